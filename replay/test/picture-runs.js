// Hand-made runs for the tests of the page's pictures: a Deadlock writer that backs off, and a
// Mutex run of three presses 0.3 s apart, whose labels would cover one another side by side.
import { makeRun, PACE } from './make-run.js';
import { DEADLOCK, MUTEX } from './facts.js';

export const A = 0;
export const B = 1;

// BACKOFF's W: it takes A, waits for B in vain, gives A back, takes both, writes and releases
// them.
export const deadlockBackoff = makeRun({
  facts: DEADLOCK, title: 'Deadlock backing off', presses: [[0, 'CROSSED']], objects: [['mutex', 'A'], ['mutex', 'B']],
  writers: [{
    letter: 'W', pane: 'top', press: 1, start: 0, firstStore: 200000, letters: 10, end: 300000,
    message: { t: 40, text: 'holds A, waits for B' },
    waits: [{ begin: 10, end: 20, objects: [A] }, { begin: 30, end: 50030, timedOut: true, objects: [B] },
      { begin: 60000, end: 60010, objects: [A] }, { begin: 60020, end: 190000, objects: [B] }],
    releases: [{ t: 50040, object: A }, { t: 295000, object: B }, { t: 295010, object: A }],
  }],
  close: 400000,
});

// LOCK +0.3s UNLOCK +0.3s LOCK: one writer a press, each on its own.
const pass = (letter, pane, press, start) => ({
  letter, pane, press, start, firstStore: start + 100, end: start + 100 + 256 * PACE,
});
export const mutexThreePresses = makeRun({
  facts: MUTEX, title: 'Mutex LOCK +0.3s UNLOCK +0.3s LOCK',
  presses: [[0, 'LOCK'], [300000, 'UNLOCK'], [600000, 'LOCK']],
  objects: [['mutex', 'the mutex']],
  writers: [pass('W', 'top', 1, 100), pass('D', 'bottom', 2, 300100), pass('W', 'top', 3, 600100)],
  close: 6000000,
});
