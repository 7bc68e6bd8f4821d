// The panes on the page: each pane's text at the cursor, a letter per cell in its letter's
// colour (the letter in black or white, whichever stands out), or, when the text is the writer's
// own words (Deadlock's "holds A, waits for B"), those words as plain text over the empty cells.
// The text of the element with data-pane is the pane's text.

import { changeAt, CELLS } from './panes.js';
import { cellColour, inkOn } from './colours.js';
import { threadName } from './run.js';

export function paneView(container, histories, colours) {
  const views = histories.map((pane) => {
    const cells = document.createElement('div');
    cells.className = 'cells';
    cells.dataset.pane = pane.place;
    const spans = [];
    for (let i = 0; i < CELLS; ++i) spans.push(cells.appendChild(document.createElement('span')));
    const message = cells.appendChild(document.createElement('p'));
    message.className = 'message';
    const label = document.createElement('div');
    label.className = 'pane-label';
    label.textContent = `${pane.place} pane: ${threadName(pane)}`;
    const box = document.createElement('div');
    box.className = 'pane';
    box.append(label, cells);
    container.append(box);
    return { cells, spans, message, letters: '', words: '' };
  });

  // Shows each pane's text at time t; only the cells that change are touched.
  return (t) => histories.forEach((pane, i) => {
    const change = changeAt(pane.changes, t);
    const text = change ? change.text : '';
    const view = views[i];
    const words = change && change.message ? text : '';
    const letters = words ? '' : text;
    if (words !== view.words) {
      view.message.textContent = words;
      view.cells.classList.toggle('showing-message', words !== '');
      view.words = words;
    }
    if (letters === view.letters) return;
    for (let cell = 0; cell < CELLS; ++cell) {
      const c = letters[cell] ?? '';
      if (c === (view.letters[cell] ?? '')) continue;
      const span = view.spans[cell];
      span.textContent = c;
      // A blank cell, one the buffer does not hold yet, stays uncoloured.
      const background = c.trim() !== '' ? cellColour(colours, c) : '';
      span.style.background = background;
      span.style.color = background ? inkOn(background) : '';
    }
    view.letters = letters;
  });
}
