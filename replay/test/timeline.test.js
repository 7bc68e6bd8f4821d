// What the timeline draws for each thread, from hand-made runs: its waits (a timed-out one
// marked), what it holds apart from what it waits for, and press labels that never cover one
// another.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as runs from './runs.js';
import { makeRun } from './make-run.js';
import { EVENT } from './facts.js';
import { deadlockBackoff, A, B } from './picture-runs.js';
import { decodeRun } from '../src/run.js';
import { holdings, waitSpans, stagger } from '../src/timeline.js';

const held = (run, letter) => holdings(run, run.writers.find((w) => w.letter === letter))
  .map((span) => [span.from, span.to, span.objects]);

test('CROSSED: each writer holds its first mutex until the close, while it waits for the other', () => {
  const run = decodeRun(runs.deadlockCrossed);
  assert.deepEqual(held(run, 'W'), [[120, 3000000, [A]]]);
  assert.deepEqual(held(run, 'D'), [[220, 3000000, [B]]]);
  const w = run.writers.find((writer) => writer.letter === 'W');
  // The first wait counts from the thread's start; the one that never returned, to the close.
  assert.deepEqual(waitSpans(run, w).map((s) => [s.from, s.to, s.timedOut]), [[100, 120, false], [100120, 3000000, false]]);
});

const backoff = decodeRun(deadlockBackoff);

test('BACKOFF: what a writer holds changes as it takes, gives back and takes again', () => {
  assert.deepEqual(held(backoff, 'W'), [[20, 50040, [A]], [60010, 190000, [A]], [190000, 295000, [A, B]], [295000, 295010, [A]]]);
  assert.deepEqual(waitSpans(backoff, backoff.writers[0]).map((s) => s.timedOut), [false, true, false, false]);
});

test('an event is set, not held: a wait for events holds nothing', () => {
  const run = decodeRun(makeRun({
    facts: EVENT, presses: [[0, 'START']], objects: [['event', "O's event"]],
    writers: [{ letter: 'H', pane: 'bottom', press: 1, start: 0, firstStore: 1000, letters: 1, end: 20000,
      waits: [{ begin: 10, end: 900, objects: [0] }] }],
  }));
  assert.deepEqual(held(run, 'H'), []);
});

test('press labels that would run into the one before go a level up, others stay down', () => {
  // "#1 LOCK" at 0, "#2 UNLOCK" 10 px later, "#3 LOCK" 20 px later, "#4 LOCK" far off.
  assert.deepEqual(stagger([{ x: 0, width: 40 }, { x: 10, width: 50 }, { x: 20, width: 40 }, { x: 200, width: 40 }]), [0, 1, 2, 0]);
  assert.deepEqual(stagger([{ x: 0, width: 40 }, { x: 50, width: 40 }]), [0, 0]);
});
