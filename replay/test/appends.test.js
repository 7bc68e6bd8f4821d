// The words and panes of an appenders' run: the lengths they found and the letters lost.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { APPEND } from './facts.js';
import { decodeRun } from '../src/run.js';
import { eventLines } from '../src/words.js';
import { paneHistories, textAt } from '../src/panes.js';

// W and D each append two letters, one after the other: both find the same length each time
// (PLAIN), or each claims a cell of its own (INTERLOCKED). Times in µs; each writer finds its
// cell, 10 ms later stores, and shows the text (lengths: the text's, up to its first empty cell).
function twoAppenders(caption, found, texts) {
  const writer = (letter, pane, at, cells, shown) => ({
    letter, pane, press: 1, tid: letter === 'W' ? 101 : 102, start: 0,
    waits: [], releases: [], messages: [],
    lengths: [at, cells[0], caption === 'INTERLOCKED' ? 1 : 0, 20000, cells[1], caption === 'INTERLOCKED' ? 1 : 0],
    stores: [at + 10000, cells[0] + 1, 20000, cells[1] - cells[0]],
    displays: [at + 10050, 100, shown[0], 20000, 100, shown[1]],
    end: at + 40000,
  });
  return decodeRun({
    format: 1, program: APPEND, title: `Append ${caption}`, presses: [0, caption, 0], objects: [],
    writers: [writer('W', 'top', 1000, found.W, texts.W), writer('D', 'bottom', 2000, found.D, texts.D)],
    releases: [], close: -1,
  });
}

test('a length read and a letter that overwrites another are told', () => {
  const run = twoAppenders('PLAIN', { W: [0, 1], D: [0, 1] }, { W: [1, 2], D: [1, 2] });
  const text = eventLines(run).map((line) => line.text).join('\n');
  assert.match(text, /W reads the length: 0; D reads the length: 0/);
  assert.match(text, /D's letter overwrites W's in cell 0/);
  assert.match(text, /D's letter overwrites W's in cell 1/);
  // The panes show the text as the stores left it: D's letters over W's.
  const [top, bottom] = paneHistories(run);
  assert.equal(textAt(top.changes, 25000), 'W');
  assert.equal(textAt(top.changes, 35000), 'DW');
  assert.equal(textAt(bottom.changes, 50000), 'DD');
});

test('claimed cells are told, and no letter is lost', () => {
  const run = twoAppenders('INTERLOCKED', { W: [0, 2], D: [1, 3] }, { W: [1, 3], D: [2, 4] });
  const text = eventLines(run).map((line) => line.text).join('\n');
  assert.match(text, /W claims cell 0; D claims cell 1/);
  assert.doesNotMatch(text, /overwrites/);
  const [, bottom] = paneHistories(run);
  assert.equal(textAt(bottom.changes, 50000), 'WDWD');
});
