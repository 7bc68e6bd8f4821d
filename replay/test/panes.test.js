// The panes' texts at a moment, rebuilt from hand-made runs' stores and displays.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as runs from './runs.js';
import { makeRun } from './make-run.js';
import { VESTREL, DEADLOCK } from './facts.js';
import { decodeRun } from '../src/run.js';
import { paneHistories, textAt, changesBetween } from '../src/panes.js';

const at = (data, t) => paneHistories(decodeRun(data)).map((pane) => textAt(pane.changes, t));
const letter = (l, n) => l.repeat(n);

// [run, µs since the first press, texts top first]
const CASES = [
  ['mutexLock', 0, ['', '']],
  // W's first letter is stored at 520 µs and shown from 770 µs.
  ['mutexLock', 769, ['', '']],
  ['mutexLock', 770, ['W', '']],
  ['mutexLock', 500000, [letter('W', 50), '']],
  // D's 10th letter over W's pass: D holds the mutex at 2.560518 s and stores 20 µs later.
  ['mutexLock', 2560538 + 9 * 10000 + 250, [letter('W', 256), letter('D', 10) + letter('W', 246)]],
  ['mutexLock', 6000000, [letter('W', 256), letter('D', 256)]],
  // UNLOCK's W empties the top pane as it starts at 1.00015 s, and its D at 1.0003 s; their
  // letters mix with LOCK's W's, still writing, from 1.00017 s.
  ['mutexLockUnlock', 1000149, [letter('W', 100), '']],
  ['mutexLockUnlock', 1000150, ['', '']],
  ['mutexLockUnlock', 1000170 + 250, ['W' + letter('W', 99), '']],
  ['mutexLockUnlock', 1000320 + 250, ['W' + letter('W', 99), 'D' + letter('W', 99)]],
  ['refreshOnly', 0, ['', '']],
  // A message is its own text, shown from its display's end (W's at 330 µs), not the buffer's.
  ['deadlockCrossed', 329, ['', '']],
  ['deadlockCrossed', 1000, ['holds A, waits for B', 'holds B, waits for A']],
  // A reader shows the cells as it read them: dots up to cell 50 and then X's, although X has by
  // then stored its letter in every cell the reader shows (R's 61st cell is shown from 1.20045 s).
  ['readWriteNone', 200 + 60 * 20000 + 250, [letter('.', 51) + letter('X', 10), letter('.', 51) + letter('X', 9),
    letter('X', 70) + letter('.', 186)]],
];

for (const [name, t, expected] of CASES) {
  test(`${name}'s panes at ${t} µs`, () => assert.deepEqual(at(runs[name], t), expected));
}

test('a pane over a background shows the background beyond the letters stored', () => {
  const data = makeRun({
    facts: VESTREL, presses: [[0, 'UNLOCK']],
    writers: [{ letter: 'W', pane: 'top', press: 1, start: 0, firstStore: 100, letters: 3, end: 30100 }],
  });
  assert.deepEqual(at(data, 30000), ['WWW' + letter('I', 253), '']);
});

test('REFRESH empties every pane', () => {
  const data = makeRun({
    facts: VESTREL, presses: [[0, 'UNLOCK'], [15000, 'REFRESH', true]],
    writers: [{ letter: 'D', pane: 'bottom', press: 1, start: 0, firstStore: 100, letters: 3, end: 30100 }],
  });
  assert.deepEqual(at(data, 14999), ['', 'DD' + letter('I', 254)]);
  assert.deepEqual(at(data, 15000), ['', '']);
  assert.deepEqual(at(data, 20400), ['', 'DDD' + letter('I', 253)]);
});

// BACKOFF pressed twice: a W that backs off and the other W, which takes the mutex it gave back,
// show their words in the top pane at once. The pane took each at some moment of its display, so
// after both it may show either, whichever display ended last, until a display that began after
// both had ended (REFRESH's emptying here).
test('two displays of one pane at once: either text may be the one it kept', () => {
  const data = makeRun({
    facts: DEADLOCK, presses: [[0, 'BACKOFF'], [50000, 'BACKOFF'], [400000, 'REFRESH', true]],
    writers: [
      { letter: 'W', pane: 'top', press: 1, start: 100, firstStore: null, end: null,
        message: { t: 200000, text: 'backs off' } },
      { letter: 'W', pane: 'top', press: 2, start: 50100, firstStore: null, end: null,
        message: { t: 200100, text: 'holds A, waits for B' } },
    ],
  });
  const [top] = paneHistories(decodeRun(data));
  const between = (from, to) => changesBetween(top.changes, from, to).map((change) => change.text);
  assert.equal(textAt(top.changes, 300000), 'holds A, waits for B');
  assert.deepEqual(between(300000, 300000), ['backs off', 'holds A, waits for B']);
  assert.deepEqual(between(199999, 199999), ['']);
  assert.deepEqual(between(400001, 500000), ['']);
});
