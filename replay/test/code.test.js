// Each thread's line at a moment, from its logged steps walked over its code (code-runs.js), and
// the challenges a run's data says were reached.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { decodeRun } from '../src/run.js';
import { codedThreads, placeAt } from '../src/code.js';
import { reachedChallenges } from '../src/challenges.js';
import { lockRun, backoffRun, pauseRun, scheduledLock } from './code-runs.js';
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
