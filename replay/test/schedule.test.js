// A run a person scheduled: their choices in the events' words and on the timeline's data, the
// threads the schedule left waiting (never told as done), and who chose in the predict answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeRun } from './make-run.js';
import { lockScheduled, ms } from './scheduled-run.js';
import { MUTEX } from './facts.js';
import { decodeRun } from '../src/run.js';
import { eventLines } from '../src/words.js';
import { handOvers } from '../src/predict.js';
import { choiceWords, chooser, scheduledWords } from '../src/schedule.js';

test('a schedule line is worded as the trace names its thread', () => {
  assert.equal(choiceWords('step W#1 37'), 'step W #1 37');
  assert.equal(choiceWords('run  D #12'), 'run D #12');
  assert.equal(choiceWords('press LOCK'), 'press LOCK');
});

test('the choices begin their lines, and the threads left are told as left waiting', () => {
  assert.deepEqual(eventLines(decodeRun(lockScheduled())).map((l) => l.line), [
    '0.000 s  you chose: press LOCK',
    '0.000 s  LOCK pressed: W and D start',
    '0.005 s  you chose: step W #1 2; W holds the mutex',
    '0.005 s  you chose: step D #1 2; D waits for the mutex',
    '0.010 s  you chose: step W #1 5',
    '0.200 s  the schedule has no line left: W #1 (ready) and D #1 (blocked, waiting for the mutex) are left waiting',
    '0.500 s  CLOSE pressed: the program ends; D still waits',
  ]);
});

test('a schedule ending free hands the choosing back to the system', () => {
  const run = decodeRun(lockScheduled({ free: true }));
  const lines = eventLines(run).map((l) => l.line);
  assert.ok(lines.includes('0.150 s  you chose: free: the system schedules the rest'), lines.join('\n'));
  assert.ok(!lines.some((l) => l.includes('left waiting')));
  assert.equal(chooser(run, ms(100)), 'you');
  assert.equal(chooser(run, ms(150) - 1), 'you');
  assert.equal(chooser(run, ms(150)), 'the system');
});

test('each choice names the thread it let go, a press none', () => {
  const run = decodeRun(lockScheduled());
  assert.deepEqual(run.schedule.choices.map((c) => (c.writer ? `${c.writer.letter} #${c.writer.press}` : `press #${c.press}`)),
    ['press #1', 'W #1', 'D #1', 'W #1']);
  assert.match(scheduledWords(run), /^A person scheduled this run/);
  assert.equal(decodeRun(makeRun({ facts: MUTEX, presses: [[0, 'LOCK']], writers: [] })).schedule, null);
});

test('in a scheduled run the learner, not the system, chose who went first', () => {
  const reasons = handOvers(decodeRun(lockScheduled())).flatMap((q) => [...q.reasons, q.choice]);
  assert.ok(reasons.includes('This time you chose W; D could as well have gone.'), reasons.join('\n'));
  assert.ok(!reasons.some((r) => r.includes('the system chose')));
});
