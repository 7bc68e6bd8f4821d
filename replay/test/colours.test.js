// Every letter the page draws on a colour (a pane's cell, a pass's label) stands out from it by
// at least 4.5:1, for every colour of the facts table and the page's own fallbacks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { contrast, inkOn, letterColours, cellColour } from '../src/colours.js';

const table = JSON.parse(readFileSync(new URL('../../Thread/programs.json', import.meta.url), 'utf8'));

test('the contrast ratio is the one the guidelines define', () => {
  assert.equal(contrast('#000000', '#ffffff'), 21);
  assert.equal(contrast('#0072B2', '#0072B2'), 1);
  // White letters on the table's colours, as they were measured on the page.
  for (const [colour, ratio] of [['#E69F00', 2.25], ['#56B4E9', 2.31], ['#B0B0B0', 2.17], ['#D9D9D9', 1.41]]) {
    assert.equal(contrast('#ffffff', colour).toFixed(2), ratio.toFixed(2), colour);
  }
});

test('every letter of every program reaches 4.5:1 against its cell', () => {
  const checked = [];
  for (const program of table.programs) {
    const colours = letterColours(program, table.colours);
    const letters = [...program.panes.map((pane) => pane.letter), ...program.background];
    // A pane's letter, its background's, and one the table has no colour for (grey).
    for (const letter of [...letters, '?']) {
      const cell = cellColour(colours, letter);
      const ratio = contrast(inkOn(cell), cell);
      assert.ok(ratio >= 4.5, `${program.name}: ${letter} on ${cell} reaches ${ratio.toFixed(2)}:1`);
      checked.push(letter);
    }
  }
  assert.ok(checked.length > 20);
});

test("the page's own colours, for letters the table has none for, reach 4.5:1 too", () => {
  const program = { panes: 'ABCDEFGHIJ'.split('').map((letter) => ({ letter })) };
  for (const [letter, cell] of letterColours(program)) {
    assert.ok(contrast(inkOn(cell), cell) >= 4.5, `${letter} on ${cell}`);
  }
});
