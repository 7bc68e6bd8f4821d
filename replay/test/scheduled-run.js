// A hand-made run that a person scheduled (step mode), in the page's data format, for the words'
// tests and the browser's.
import { makeRun } from './make-run.js';
import { MUTEX } from './facts.js';

export const ms = (x) => Math.round(x * 1000);

// LOCK, as the schedule pressed it: W is let take the mutex, then D try it, blocked; W is stepped
// through five letters. The schedule has no line left at 0.2 s; CLOSE at 0.5 s.
export function lockScheduled({ free = false } = {}) {
  const data = makeRun({
    facts: MUTEX, title: 'Mutex lock-step', presses: [[0, 'LOCK']], objects: [['mutex', 'the mutex']],
    writers: [
      { letter: 'W', pane: 'top', press: 1, start: 200, firstStore: ms(10), letters: 5, end: null,
        waits: [{ begin: ms(5), end: ms(5) + 100, objects: [0], what: 'the mutex' }] },
      { letter: 'D', pane: 'bottom', press: 1, start: 300, firstStore: null, end: null,
        waits: [{ begin: ms(5) + 160, end: null, objects: [0], what: 'the mutex' }] },
    ],
    close: ms(500),
  });
  data.scheduled = {
    choices: [[0, 'press LOCK', '', 1], [ms(5), 'step W#1 2', 'W', 1], [ms(5) + 150, 'step D#1 2', 'D', 1],
      [ms(10), 'step W #1 5', 'W', 1]].concat(free ? [[ms(150), 'free', '', 0]] : []),
    playedOut: free ? -1 : ms(200),
  };
  if (!free) for (const writer of data.writers) writer.left = 1;
  return data;
}
