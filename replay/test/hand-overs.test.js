// Which release let each pass begin, in hand-made runs: the rows of the recorder's own table
// (tests/unit/hand_over_test.cpp), each wait handed over as the recorder's decoder finds it there
// (the data's), so that the page's arrows and answers are the trace's: the page names whoever
// made the release its data refers to, a writer by its place in the data or a press's handler,
// for the last wait of a pass that did not time out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeRun, PACE } from './make-run.js';
import { MUTEX, SEMAPHORE, EVENT, DEADLOCK, BROADCAST } from './facts.js';
import { decodeRun } from '../src/run.js';
import { passCause, handOvers } from '../src/predict.js';

const ms = (x) => Math.round(x * 1000);
const MUTEX_OBJECTS = [['mutex', 'the mutex']];
const UNITS = [['semaphore', "a unit of this press's semaphore"]];

// A writer whose pass begins just after its last wait: waits [[begin, end, objects, timedOut,
// by]], releases [[t, object]], in ms; by as makeRun has it.
function writer(letter, pane, press, start, waits = [], releases = []) {
  const last = waits.length ? waits[waits.length - 1][1] : start;
  const firstStore = ms(last) + 100;
  return {
    letter, pane, press, start: ms(start), firstStore, letters: 3, end: firstStore + 3 * PACE,
    waits: waits.map(([begin, end, objects, timedOut, by]) => ({ begin: ms(begin), end: ms(end), objects, timedOut, by })),
    releases: releases.map(([t, object]) => ({ t: ms(t), object })),
  };
}

// Per writer with a pass, in the page's order (by pane, then by start): "D #1: W #1", the writer
// and its press, then who released what its pass's wait was for ("free": nobody).
function passCauses(data) {
  const run = decodeRun(data);
  return run.writers.map((w) => {
    const by = passCause(run, w).releases.map((r) => (r.by ? `${r.by.letter} #${r.by.press}` : r.who));
    return `${w.letter} #${w.press}: ${by.length ? by.join(', ') : 'free'}`;
  });
}

const CASES = {
  aFreeMutex: [makeRun({
    facts: MUTEX, presses: [[0, 'LOCK']], objects: MUTEX_OBJECTS,
    writers: [writer('W', 'top', 1, 1, [[1.1, 1.2, [0]]])],
  }), ['W #1: free']],
  aMutexReleasedLongBefore: [makeRun({
    facts: MUTEX, presses: [[0, 'LOCK'], [ms(6000), 'LOCK']], objects: MUTEX_OBJECTS,
    writers: [0, 1].flatMap((press) => {
      const at = press * 6000;
      return [
        writer('W', 'top', press + 1, at + 1, [[at + 1.1, at + 1.2, [0]]], [[at + 2561, 0]]),
        writer('D', 'bottom', press + 1, at + 1.5, [[at + 1.6, at + 2561.5, [0], false, [[2 * press, 0]]]], [[at + 5510, 0]]),
      ];
    }),
  }), ['W #1: free', 'W #2: free', 'D #1: W #1', 'D #2: W #2']],
  aBackOff: [makeRun({
    facts: DEADLOCK, presses: [[0, 'BACKOFF']], objects: [['mutex', 'A'], ['mutex', 'B']],
    writers: [
      writer('W', 'top', 1, 1, [[1.1, 1.2, [0]], [1.3, 101.3, [1], true], [150.1, 150.2, [0]], [150.3, 150.4, [1]]],
        [[101.5, 0], [2700, 1], [2700.1, 0]]),
      writer('D', 'bottom', 1, 1.5, [[1.6, 1.7, [1]], [1.8, 101.8, [0], true], [160.1, 2700.05, [1], false, [[0, 1]]],
        [2700.2, 2700.3, [0]]],
        [[102, 1]]),
    ],
  }), ['W #1: free', 'D #1: free']],
  twoWaiters: [makeRun({
    facts: MUTEX, presses: [[0, 'LOCK'], [ms(1), 'LOCK']], objects: MUTEX_OBJECTS,
    writers: [
      writer('W', 'top', 1, 0.2, [[0.3, 0.4, [0]]], [[2561, 0]]),
      writer('D', 'bottom', 1, 0.5, [[0.6, 2561.2, [0], false, [[0, 0]]]], [[5122, 0]]),
      writer('W', 'top', 2, 1.2, [[1.3, 5122.2, [0], false, [[1, 0]]]], [[7683, 0]]),
      writer('D', 'bottom', 2, 1.5, [[1.6, 7683.2, [0], false, [[2, 0]]]]),
    ],
  }), ['W #1: free', 'W #2: D #1', 'D #1: W #1', 'D #2: W #2']],
  anEventSetByAPressBeforeTheWait: [makeRun({
    facts: BROADCAST, presses: [[0, 'AUTO'], [ms(100), 'SIGNAL']], objects: [['event', "this press's auto-reset event"]],
    pressReleases: [[ms(100.05), 0, 2]],
    writers: [writer('O', 'top', 1, 199, [[200, 200.1, [0], false, [[-1, 0]]]])],
  }), ['O #1: SIGNAL']],
  eventsSetBeforeTheWaitForBoth: [makeRun({
    facts: EVENT, presses: [[0, 'START']], objects: [['event', "this press's event"], ['event', "this press's event"]],
    writers: [
      writer('O', 'top', 1, 1, [], [[2561, 0]]),
      writer('T', 'middle', 1, 1.5, [], [[2562, 1]]),
      writer('H', 'bottom', 1, 6000, [[6000.1, 6000.3, [0, 1], false, [[0, 0], [1, 0]]]]),
    ],
  }), ['O #1: free', 'T #1: free', 'H #1: O #1, T #1']],
  aUnitGivenBackBeforeTheWait: [makeRun({
    facts: SEMAPHORE, presses: [[0, 'ONE']], objects: UNITS,
    writers: [
      writer('O', 'top', 1, 1, [[1.1, 1.2, [0]]], [[2561, 0]]),
      writer('H', 'bottom', 1, 3000, [[3000.1, 3000.2, [0], false, [[0, 0]]]]),
    ],
  }), ['O #1: free', 'H #1: O #1']],
  twoReleasesOfOneObject: [makeRun({
    facts: SEMAPHORE, presses: [[0, 'ONE']], objects: UNITS,
    writers: [
      writer('O', 'top', 1, 1, [[1.1, 1.2, [0]]], [[2561, 0]]),
      writer('T', 'middle', 1, 1.5, [[1.6, 5122.5, [0], false, [[2, 0]]]]),
      writer('H', 'bottom', 1, 2, [[2.1, 2561.5, [0], false, [[0, 0]]]], [[5122, 0]]),
    ],
  }), ['O #1: free', 'T #1: H #1', 'H #1: O #1']],
  itsOwnUnitBack: [makeRun({
    facts: SEMAPHORE, presses: [[0, 'ONE']], objects: UNITS,
    writers: [writer('O', 'top', 1, 1, [[1.1, 1.2, [0]], [200, 200.1, [0]]], [[100, 0]])],
  }), ['O #1: free']],
};

for (const [name, [data, expected]] of Object.entries(CASES)) {
  test(`who hands over: ${name}`, () => assert.deepEqual(passCauses(data), expected));
}

test('an event set before the wait lets the pass begin as the wait does, and says so', () => {
  const [data] = CASES.anEventSetByAPressBeforeTheWait;
  const run = decodeRun(data);
  assert.equal(passCause(run, run.writers[0]).t, ms(200));
  const question = handOvers(run).find((q) => q.answer.includes('top'));
  assert.deepEqual(question.reasons.slice(0, 1),
    ['O: SIGNAL had already set the auto-reset event, so it went at once.']);
});
