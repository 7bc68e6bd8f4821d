// The events in words and the predict questions of hand-made runs (runs.js), against the
// sentences a learner should read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as runs from './runs.js';
import { decodeRun } from '../src/run.js';
import { eventLines, cutShort } from '../src/words.js';
import { handOvers } from '../src/predict.js';
import { seconds } from '../src/grammar.js';

const ms = (x) => Math.round(x * 1000);

const LINES = {
  mutexLock: [
    '0.000 s  LOCK pressed: W and D start',
    '0.000 s  W holds the mutex; D waits for it',
    '2.56 s  W releases the mutex; D holds it',
    '5.12 s  D releases the mutex',
    '6.00 s  CLOSE pressed: the program ends',
  ],
  mutexLockUnlock: [
    '0.000 s  LOCK pressed: W #1 and D #1 start',
    '0.000 s  W #1 holds the mutex; D #1 waits for it',
    '1.00 s  UNLOCK pressed: W #2 and D #2 start',
    '1.00 s  W #2 and D #2 write at once',
    '2.56 s  W #1 releases the mutex; D #1 holds it',
    '3.56 s  W #2 and D #2 are done',
    '5.12 s  D #1 releases the mutex',
    '6.00 s  CLOSE pressed: the program ends',
  ],
  semaphoreOne: [
    '0.000 s  ONE pressed: O, T and H start',
    '0.000 s  O holds a unit of the semaphore; T and H wait for it',
    '2.56 s  O gives back a unit of the semaphore; H holds it',
    '5.12 s  H gives back a unit of the semaphore; T holds it',
    '7.68 s  T gives back a unit of the semaphore',
    '9.00 s  CLOSE pressed: the program ends',
  ],
  eventStart: [
    '0.000 s  START pressed: O, T and H start',
    '0.000 s  O writes; H waits for the events that O and T set when done',
    '0.030 s  T writes',
    '2.56 s  O sets its event',
    "2.59 s  T sets its event; H's wait ends: both events are set",
    '5.15 s  H is done',
    '6.00 s  CLOSE pressed: the program ends',
  ],
  semaphoreTwoTwo: [
    '0.000 s  TWO pressed: O #1, T #1 and H #1 start',
    "0.000 s  O #1 and T #1 hold a unit of #1 TWO's semaphore; H #1 waits for it",
    '0.300 s  TWO pressed: O #2, T #2 and H #2 start',
    "0.300 s  O #2 and T #2 hold a unit of #2 TWO's semaphore; H #2 waits for it",
    "2.56 s  O #1 and T #1 give back a unit of #1 TWO's semaphore; H #1 holds it",
    "2.86 s  O #2 and T #2 give back a unit of #2 TWO's semaphore; H #2 holds it",
    "5.12 s  H #1 gives back a unit of #1 TWO's semaphore",
    "5.42 s  H #2 gives back a unit of #2 TWO's semaphore",
    '5.70 s  CLOSE pressed: the program ends',
  ],
  refreshOnly: ['0.000 s  REFRESH pressed: the panes empty', '0.300 s  CLOSE pressed: the program ends'],
  deadlockCrossed: [
    '0.000 s  CROSSED pressed: W and D start',
    '0.000 s  W holds A; D holds B',
    '0.100 s  W waits for B; D waits for A',
    '0.100 s  W holds A and waits for B; D holds B and waits for A: a deadlock',
    '3.00 s  CLOSE pressed: the program ends; W and D still wait',
  ],
  readWriteNone: [
    '0.000 s  NONE pressed: R, S and X start',
    '0.000 s  R and S read at once',
    '0.500 s  X holds the lock, exclusive',
    "1.02 s  R has read '.' in cells 0 to 50 and now reads X in cell 51: a torn read",
    "1.02 s  S has read '.' in cells 0 to 50 and now reads X in cell 51: a torn read",
    '3.06 s  X releases the lock',
    '5.12 s  R and S are done',
    '6.00 s  CLOSE pressed: the program ends',
  ],
  broadcastAutoSignal: [
    '0.000 s  AUTO pressed: O, T and H start',
    '0.000 s  O, T and H wait for the auto-reset event',
    '0.500 s  SIGNAL pressed: it sets the auto-reset event',
    "0.500 s  O's wait ends, and the auto-reset event resets",
    '3.06 s  O is done',
    '4.00 s  CLOSE pressed: the program ends; T and H still wait',
  ],
  deadlockAll: [
    '0.000 s  ALL pressed: W and D start',
    '0.000 s  W holds A and B; D waits for them',
    '2.56 s  W releases B; W releases A; D holds B and A',
    '5.12 s  D releases A; D releases B',
    '6.00 s  CLOSE pressed: the program ends',
  ],
  broadcastCutShort: [
    '0.000 s  AUTO pressed: O, T and H start',
    '0.000 s  O, T and H wait for the auto-reset event',
    '0.500 s  SIGNAL pressed: it sets the auto-reset event',
    "0.500 s  O's wait ends, and the auto-reset event resets",
    '1.71 s  CLOSE pressed: the program ends; T and H still wait',
    '1.71 s  O is stopped by CLOSE after 121 letters',
  ],
  abandonAbandon: [
    '0.000 s  ABANDON pressed: W and D start',
    '0.000 s  W holds the mutex; D waits for it',
    "1.28 s  W is done; D's wait ends: the mutex was abandoned by W",
    '4.84 s  D releases the mutex',
    '6.00 s  CLOSE pressed: the program ends',
  ],
  queueIf: [
    '0.000 s  IF pressed: P, C1 and C2 start',
    '0.000 s  C1 holds the critical section; C1 sleeps: the queue is empty; C2 holds the critical section; C2 sleeps: the queue is empty',
    '0.010 s  P holds the critical section; P puts a in the queue: 1 letter; P leaves the critical section; P wakes every sleeper; ' +
      'C1 wakes and takes the critical section back; C1 takes a; C1 leaves the critical section; ' +
      'C2 wakes and takes the critical section back; C2 takes nothing: the queue is empty; C2 leaves the critical section',
    '0.020 s  P holds the critical section; P puts b in the queue: 1 letter; P leaves the critical section',
    '0.030 s  P holds the critical section; P puts c in the queue: 2 letters; P leaves the critical section',
    '40.0 s  CLOSE pressed: the program ends',
  ],
};

for (const [name, expected] of Object.entries(LINES)) {
  test(`the events of ${name} in words`, () => {
    assert.deepEqual(eventLines(decodeRun(runs[name])).map((l) => l.line), expected);
  });
}

// Per question: the panes that begin next; where the system chose, every answer that counts as
// right and what it chose; the reasons revealed; and why the panes of no right answer do not.
const ASK = 'Which panes begin to write next?';
// One question, when the ring closes.
const CROSSED = [
  { ask: 'Does anyone write now?', answer: ['none'],
    reasons: ['none: W holds A and waits for B; D holds B and waits for A: a deadlock.',
      'Each waits for what another holds, and none lets go: none of them writes again.'] },
];
const QUESTIONS = {
  mutexLock: [
    { answer: ['top'], right: [['top'], ['bottom']], reasons: ['W: the mutex was free, so it took it at once.'],
      choice: 'This time the system chose W; D could as well have gone.' },
    { answer: ['bottom'], reasons: ['D: it was waiting for the mutex that W has just released.'],
      others: ['W: it has just released the mutex: its pass is over.'] },
    { answer: ['none'], reasons: ['none: no writer was waiting for the mutex.'],
      others: ['W: its pass is over.', 'D: it has just released the mutex: its pass is over.'] },
  ],
  mutexLockUnlock: [
    { answer: ['top'], right: [['top'], ['bottom']], reasons: ['W #1: the mutex was free, so it took it at once.'],
      choice: 'This time the system chose W #1; D #1 could as well have gone.' },
    { answer: ['top', 'bottom'], reasons: ['W #2: it waits for nothing, so it writes as soon as it starts.',
      'D #2: it waits for nothing, so it writes as soon as it starts.'] },
    { answer: ['bottom'], reasons: ['D #1: it was waiting for the mutex that W #1 has just released.'],
      others: ['W #1: it has just released the mutex: its pass is over.', 'W #2: it is writing already.'] },
    { answer: ['none'], reasons: ['none: no writer was waiting for the mutex.'],
      others: ['W #2: its pass is over.', 'D #1: it has just released the mutex: its pass is over.'] },
  ],
  semaphoreOne: [
    { answer: ['top'], right: [['top'], ['middle'], ['bottom']],
      reasons: ['O: a unit of the semaphore was free, so it took it at once.'],
      choice: 'This time the system chose O; T or H could as well have gone.' },
    { answer: ['bottom'], right: [['bottom'], ['middle']],
      reasons: ['H: it was waiting for a unit of the semaphore that O has just given back.'],
      choice: 'This time the system chose H; T could as well have gone.',
      others: ['O: it has just given back a unit of the semaphore: its pass is over.'] },
    { answer: ['middle'], reasons: ['T: it was waiting for a unit of the semaphore that H has just given back.'],
      others: ['O: its pass is over.', 'H: it has just given back a unit of the semaphore: its pass is over.'] },
    { answer: ['none'], reasons: ['none: no writer was waiting for a unit of the semaphore.'],
      others: ['O: its pass is over.', 'T: it has just given back a unit of the semaphore: its pass is over.',
        'H: its pass is over.'] },
  ],
  semaphoreTwo: [
    { answer: ['top', 'middle'], right: [['top', 'middle'], ['top', 'bottom'], ['middle', 'bottom']],
      reasons: ['O: a unit of the semaphore was free, so it took it at once.',
        'T: a unit of the semaphore was free, so it took it at once.'],
      choice: 'This time the system chose O and T; H could as well have gone.' },
    { answer: ['bottom'], reasons: ['H: it was waiting for a unit of the semaphore that O has just given back.'],
      others: ['O: it has just given back a unit of the semaphore: its pass is over.',
        'T: it has just given back a unit of the semaphore: its pass is over.'] },
    { answer: ['none'], reasons: ['none: no writer was waiting for a unit of the semaphore.'],
      others: ['O: its pass is over.', 'T: its pass is over.',
        'H: it has just given back a unit of the semaphore: its pass is over.'] },
  ],
  eventStart: [
    { answer: ['top'], reasons: ['O: it waits for nothing, so it writes as soon as it starts.'],
      others: ['T: it has not started yet.', 'H: it waits for the events that O and T set when done.'] },
    { answer: ['middle'], reasons: ['T: it waits for nothing, so it writes as soon as it starts.'],
      others: ['O: it is writing already.', 'H: it still waits for the events that O and T set when done.'] },
    { answer: ['none'], reasons: ['none: H still waits for the events that O and T set when done.'],
      others: ['O: it has just set its event: its pass is over.', 'T: it is writing already.'] },
    { answer: ['bottom'], reasons: ['H: it was waiting for the events that O and T set when done, and T has just set the last of them.'],
      others: ['O: its pass is over.', 'T: it has just set its event: its pass is over.'] },
  ],
  refreshOnly: [],
  deadlockCrossed: CROSSED,
  // None at the close either, when the writers let go as the program ends.
  deadlockCrossedLetGo: CROSSED,
  // W won A before it took B: D, waiting for A, could as well have gone first.
  deadlockOrdered: [
    { answer: ['top'], right: [['top'], ['bottom']], reasons: ['W: B was free, so it took it at once.'],
      choice: 'This time the system chose W; D could as well have gone.' },
    { answer: ['none'], reasons: ['none: D holds A now, and needs B too.'],
      others: ['W: it has just released B and A: its pass is over.'] },
    { answer: ['bottom'], reasons: ['D: B was free, so it took it at once.'], others: ['W: its pass is over.'] },
    { answer: ['none'], reasons: ['none: no writer was waiting for B and A.'],
      others: ['W: its pass is over.', 'D: it has just released B and A: its pass is over.'] },
  ],
  // D's wait times out and it lets go of B, which W takes: W alone could go then.
  deadlockBackoffHandsOver: [
    { answer: ['top'], reasons: ['W: it was waiting for B that D has just released.'],
      others: ['D: its wait for A timed out, and it has just released B.'] },
    { answer: ['none'], reasons: ['none: D holds B now, and needs A too.'],
      others: ['W: it has just released B and A: its pass is over.'] },
    { answer: ['bottom'], reasons: ['D: A was free, so it took it at once.'], others: ['W: its pass is over.'] },
    { answer: ['none'], reasons: ['none: no writer was waiting for B and A.'],
      others: ['W: its pass is over.', 'D: it has just released B and A: its pass is over.'] },
  ],
  readWriteNone: [
    { ask: 'Which panes begin to read or write next?', answer: ['top', 'middle'],
      reasons: ['R: it waits for nothing, so it reads as soon as it starts.',
        'S: it waits for nothing, so it reads as soon as it starts.'],
      others: ['X: it waits for half a second, then the lock.'] },
    { ask: 'Which panes begin to read or write next?', answer: ['bottom'],
      reasons: ['X: the lock was free, so it took it at once.'],
      others: ['R: it is reading already.', 'S: it is reading already.'] },
    { ask: 'Which panes begin to read or write next?', answer: ['none'],
      reasons: ['none: no writer was waiting for the lock.'],
      others: ['R: it is reading already.', 'S: it is reading already.',
        'X: it has just released the lock: its pass is over.'] },
  ],
  // W won A and B together: D, waiting for both, could as well have gone first; it takes both as
  // W lets go of the last of them.
  deadlockAll: [
    { answer: ['top'], right: [['top'], ['bottom']], reasons: ['W: A and B were free, so it took them at once.'],
      choice: 'This time the system chose W; D could as well have gone.' },
    { answer: ['bottom'], reasons: ['D: it was waiting for B and A, and W has just released the last of them.'],
      others: ['W: it has just released B and A: its pass is over.'] },
    { answer: ['none'], reasons: ['none: no writer was waiting for A and B.'],
      others: ['W: its pass is over.', 'D: it has just released A and B: its pass is over.'] },
  ],
  // D's pass begins as W's end leaves it the mutex: no release hands it over.
  abandonAbandon: [
    { answer: ['top'], reasons: ['W: the mutex was free, so it took it at once.'], others: ['D: it waits for the mutex.'] },
    { answer: ['bottom'],
      reasons: ["D: W ended holding the mutex without releasing it, and the system handed it to D's wait, " +
        'abandoned: the buffer is as W left it.'],
      others: ['W: its pass is over.'] },
    { answer: ['none'], reasons: ['none: no writer was waiting for the mutex.'],
      others: ['W: its pass is over.', 'D: it has just released the mutex: its pass is over.'] },
  ],
  broadcastAutoSignal: [
    { answer: ['top'], right: [['top'], ['middle'], ['bottom']],
      reasons: ['O: it was waiting for the auto-reset event that SIGNAL has just set.'],
      choice: 'This time the system chose O; T or H could as well have gone.' },
  ],
};

for (const [name, expected] of Object.entries(QUESTIONS)) {
  test(`the hand-overs of ${name} to predict`, () => {
    const questions = handOvers(decodeRun(runs[name]));
    assert.deepEqual(questions.map(({ ask, answer, right, reasons, choice, others }) => ({ ask, answer, right, reasons, choice, others })),
      expected.map((q) => ({ ask: ASK, right: [q.answer], choice: '', others: [], ...q })));
  });
}

// A run that CLOSE cut short says so beside what to look for, and how to let it finish.
const CUT_SHORT = {
  broadcastCutShort: "this run: CLOSE stopped O before its pass ended; a pause after the last step, such as +3s, lets a recording's passes finish",
  broadcastAutoSignal: '',
  readWriteNone: '',
};

for (const [name, expected] of Object.entries(CUT_SHORT)) {
  test(`whether ${name} was cut short`, () => {
    assert.equal(cutShort(decodeRun(runs[name])), expected);
  });
}

test('each question stops before any line that tells what it asks about', () => {
  // The replay stops just before a hand-over, and before a line that tells it along with what
  // came a little earlier (D's wait timing out, just before it lets go of B for W).
  for (const [name, data] of Object.entries(runs)) {
    const run = decodeRun(data);
    const lines = eventLines(run);
    for (const q of handOvers(run)) {
      assert.ok(q.stop < q.t, `${name}: stops before ${q.t}`);
      const early = lines.filter((l) => l.t <= q.stop && l.until >= q.t);
      assert.deepEqual(early.map((l) => l.line), [], `${name}: told by ${q.stop}`);
    }
  }
  assert.equal(handOvers(decodeRun(runs.mutexLockUnlock))[2].stop, 256 * 10000 + 520 - 5 - 1, "before W's release");
  const backoff = handOvers(decodeRun(runs.deadlockBackoffHandsOver))[0];
  assert.equal(backoff.t, ms(150) + 240, "D's release of B");
  assert.equal(backoff.stop, ms(150) + 230 - 1, "before D's wait times out");
});

test('seconds are shown to three figures, three decimals below a second', () => {
  assert.deepEqual([0, 1000, 999499, 2812345, 12345678].map(seconds), ['0.000 s', '0.001 s', '0.999 s', '2.81 s', '12.3 s']);
});

test('a livelock is told once, as one, and not as a deadlock', () => {
  const lines = eventLines(decodeRun(runs.deadlockBackoffTwice)).map((l) => l.text);
  assert.deepEqual(lines.filter((text) => text.endsWith('a livelock')),
    ['W and D time out and try again in turn, and no pane fills: a livelock']);
  assert.deepEqual(lines.filter((text) => text.includes('deadlock')), []);
  // The retries, one after another, and no pass.
  assert.ok(lines.filter((text) => /stops? waiting for/.test(text)).length >= 5, lines.join('\n'));
  assert.deepEqual(lines.filter((text) => / writes?\b| done/.test(text)), []);
});

test('a deadlock is no livelock', () => {
  assert.deepEqual(eventLines(decodeRun(runs.deadlockCrossed)).filter((l) => l.text.includes('livelock')), []);
});
