// Each thread's code, from the facts table (a button's writer's `code`: its lines, each with the
// kind of step it is), and the line each thread is at, or waits at, at a moment of the run. A
// thread's logged steps (its start, waits begun, letters stored, cells read, releases) are walked
// over its lines in order as the scheduler walks them: a letter's or a read's line is taken once
// a cell, and a loop's last line (`again`) may lead back to the line it names. A pause is not
// logged: a thread is at a pause line between the steps on either side of it.

import { buttonOf } from './run.js';

// The writer's lines, or null when the table has none for it.
export function codeOf(run, writer) {
  const button = buttonOf(run, writer.caption);
  const role = button && button.writers.find((w) => w.letter === writer.letter);
  return role && Array.isArray(role.code) && role.code.length ? role.code : null;
}

// A release right after a wait that timed out is the back-off's: it fits a time-out's line first.
const FITS = {
  start: [['start']],
  wait: [['wait']],
  letter: [['letter']],
  read: [['read']],
  release: [['release'], ['timeout']],
  backOff: [['timeout'], ['release']],
};

// The writer's logged steps in time order: { t, kind, wait (a wait's own) }.
function stepsOf(writer) {
  const steps = [{ t: writer.start, kind: 'start', order: 0 }];
  for (const wait of writer.waits) steps.push({ t: wait.begin, kind: 'wait', wait, order: 1 });
  for (const store of writer.stores) steps.push({ t: store.t, kind: 'letter', order: 2 });
  for (const read of writer.reads) steps.push({ t: read.t, kind: 'read', order: 2 });
  for (const release of writer.releases) steps.push({ t: release.t, kind: 'release', order: 3 });
  steps.sort((a, b) => a.t - b.t || a.order - b.order);
  let timedOut = false;
  for (const step of steps) {
    if (step.kind === 'wait') timedOut = step.wait.timedOut;
    else if (step.kind === 'release' && timedOut) step.kind = 'backOff';
    else if (step.kind !== 'release') timedOut = false;
  }
  return steps;
}

// The line (from 0) of a step taken after line `from` (-1 before the first); -1 when none fits.
export function lineOf(code, from, kind) {
  for (const steps of FITS[kind]) {
    const fits = (line) => steps.includes(code[line].step);
    if (from >= 0 && from < code.length && fits(from) && (kind === 'letter' || kind === 'read')) return from;
    for (let line = from + 1; line < code.length; ++line) if (fits(line)) return line;
    // Back round a loop whose end it has reached.
    for (let end = Math.max(from, 0); end < code.length; ++end) {
      const again = code[end].again;
      if (again === undefined || again < 0) continue;
      for (let line = again; line <= end; ++line) if (fits(line)) return line;
    }
  }
  return -1;
}

// The first pause line a thread passes on its way from line `from` to line `to`, or -1. Going
// on, it passes over a time-out's lines (a back-off, up to its loop's end) that it did not take.
function pauseBetween(code, from, to) {
  const loops = (line) => (code[line].again ?? -1) >= 0;
  const passed = [];
  if (to > from) {
    for (let line = from + 1; line < to; ++line) {
      if (code[line].step !== 'timeout') passed.push(line);
      else while (line + 1 < to && !loops(line)) ++line;
    }
  } else {
    let end = -1;
    for (let line = from; line < code.length && end < 0; ++line) if (loops(line)) end = line;
    for (let line = from + 1; line <= end; ++line) passed.push(line);
    if (end >= 0) for (let line = code[end].again; line < to; ++line) passed.push(line);
  }
  return passed.find((line) => code[line].step === 'pause') ?? -1;
}

// A writer's steps, each with its line: { t, kind, line, wait }.
export function placeSteps(code, writer) {
  let from = -1;
  return stepsOf(writer).map((step) => {
    const line = lineOf(code, from, step.kind);
    if (line >= 0) from = line;
    return { ...step, line: from };
  });
}

// Where the writer is at t: { line (-1: none), how } where how is 'not started', 'at', 'waits'
// (in a wait that has not returned) or 'done'.
export function placeAt(code, placed, writer, t) {
  if (t < writer.start) return { line: -1, how: 'not started' };
  if (writer.end !== null && t >= writer.end) return { line: -1, how: 'done' };
  let k = -1;
  for (let lo = 0, hi = placed.length; lo < hi;) {
    const mid = (lo + hi) >> 1;
    if (placed[mid].t <= t) { k = mid; lo = mid + 1; } else hi = mid;
  }
  const step = placed[k];
  if (step.kind === 'wait' && (step.wait.end === null || t < step.wait.end)) return { line: step.line, how: 'waits' };
  const next = placed[k + 1];
  if (next && next.line >= 0 && step.line >= 0 && next.line !== step.line) {
    const pause = pauseBetween(code, step.line, next.line);
    if (pause >= 0) return { line: pause, how: 'at' };
  }
  return { line: step.line, how: step.line < 0 ? 'not started' : 'at' };
}

// The threads that have code, each with its lines and placed steps, for the views below.
export function codedThreads(run) {
  return run.writers.map((writer) => {
    const code = codeOf(run, writer);
    return code ? { writer, code, placed: placeSteps(code, writer) } : null;
  }).filter(Boolean);
}
