// Each thread's line at a moment, from its logged steps walked over its code (code-runs.js), and
// the challenges a run's data says were reached.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { decodeRun } from '../src/run.js';
import { codedThreads, placeAt } from '../src/code.js';
import { reachedChallenges } from '../src/challenges.js';
import { lineQuestion, nextQuestion } from '../src/code-questions.js';
import { lockRun, backoffRun, pauseRun, scheduledLock, scheduledBackoff } from './code-runs.js';
import { mutexLock } from './runs.js';

// [run, thread, µs, line (from 0; -1: none), how]
const PLACES = [
  [lockRun, 'W', 100, -1, 'not started'],
  [lockRun, 'W', 200, 0, 'at'],
  [lockRun, 'W', 300, 1, 'waits'],
  [lockRun, 'W', 510, 1, 'at'], // its wait returned; its first letter is next
  [lockRun, 'W', 1000000, 2, 'at'],
  [lockRun, 'D', 1000000, 1, 'waits'],
  [lockRun, 'W', 2560515, 3, 'at'], // it releases, and has not yet ended
  [lockRun, 'W', 2560520, -1, 'done'],
  [lockRun, 'D', 2560530, 1, 'at'],
  [lockRun, 'D', 3000000, 2, 'at'],
  [backoffRun, 'W', 5000, 1, 'waits'],
  [backoffRun, 'W', 50000, 2, 'at'], // holds A and pauses
  [backoffRun, 'W', 120000, 3, 'waits'],
  [backoffRun, 'W', 150150, 3, 'at'], // timed out; backs off next
  [backoffRun, 'W', 150300, 5, 'at'], // gave A back, pauses before trying again
  [backoffRun, 'W', 305000, 1, 'waits'], // round the loop
  [backoffRun, 'W', 350000, 2, 'at'],
  [backoffRun, 'W', 400150, 3, 'waits'],
  [backoffRun, 'W', 400250, 3, 'at'], // got B: no back-off's pause on its way to its letters
  [backoffRun, 'W', 410000, 6, 'at'],
  [backoffRun, 'W', 430320, 7, 'at'],
  [backoffRun, 'W', 430360, 8, 'at'],
  [pauseRun, 'X', 1000, 1, 'at'],
  [pauseRun, 'X', 500320, 2, 'waits'],
  [pauseRun, 'X', 510000, 3, 'at'],
];

test("a thread's line at a moment follows its logged steps over its code", () => {
  for (const [data, name, t, line, how] of PLACES) {
    const thread = codedThreads(decodeRun(data)).find((c) => c.writer.name === name);
    assert.deepEqual(placeAt(thread.code, thread.placed, thread.writer, t), { line, how }, `${data.title}, ${name} at ${t} µs`);
  }
});

test('a thread whose button has no code in the table shows none', () => {
  assert.deepEqual(codedThreads(decodeRun(mutexLock)), []);
  assert.deepEqual(codedThreads(decodeRun(pauseRun)).map((c) => c.writer.name), ['X']);
});

test('a challenge reached is named once, from the table; one the table lacks is not', () => {
  const reached = reachedChallenges(scheduledLock);
  assert.deepEqual(reached.map((r) => [r.t, r.challenge.id]), [[scheduledLock.challenges[0][0], 'mutex-lock-w-first']]);
  assert.deepEqual(reachedChallenges(lockRun), []);
});

test('"Which line is W at now?" asks about each thread under way in turn', () => {
  const threads = codedThreads(decodeRun(lockRun));
  const ask = (t, index) => {
    const q = lineQuestion(threads, t, index);
    return q && [q.thread.writer.name, q.line, q.waits];
  };
  assert.deepEqual(ask(100, 0), null);
  assert.deepEqual(ask(300, 5), ['W', 1, true]); // D has not started: W alone
  assert.deepEqual(ask(1000000, 0), ['W', 2, false]);
  assert.deepEqual(ask(1000000, 1), ['D', 1, true]);
  assert.deepEqual(ask(1000000, 2), ['W', 2, false]);
});

// [data, µs, could go, of them by timing out, the person chose, the next to go]
const NEXT = [
  [scheduledLock, 1000000, ['W'], [], true, 'W'], // D waits for the mutex W holds
  [scheduledLock, 2560517, ['W', 'D'], [], true, 'D'], // W has released it and not yet ended
  [scheduledLock, 3000000, ['D'], [], true, 'D'],
  [scheduledBackoff, 50000, ['W', 'D'], [], true, 'W'], // W holds A, D holds B: each may try its next
  [scheduledBackoff, 100150, ['W', 'D'], ['W'], false, 'D'], // W waits for B, which D holds; after free
  [scheduledBackoff, 120000, ['W', 'D'], ['W', 'D'], false, 'W'], // each holds what the other waits for
];

test('"Who could go next?" lists every thread that could, and who chose', () => {
  for (const [data, t, could, timesOut, person, went] of NEXT) {
    const run = decodeRun(data);
    const next = nextQuestion(run, codedThreads(run), t);
    assert.deepEqual([next.could.map((w) => w.name), [...next.timesOut].map((w) => w.name), next.person, next.went?.name],
      [could, timesOut, person, went], `${data.title} at ${t} µs`);
  }
  assert.equal(nextQuestion(decodeRun(lockRun), [], 1000000), null); // a free run: no such question
});
