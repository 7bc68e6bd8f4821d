// What each pane showed over the run, rebuilt from the log: a pane shows the text of its last
// display, which is the writer's message when it showed one, a reader's cells as it read them,
// else the buffer's cells at that display's start (every store logged before it), as many as
// the display's length; it shows it from the display's end, when the pane has it. A writer
// empties its pane as it starts, and a press that clears (REFRESH) empties every pane.
// A display's copy is not atomic against other writers' stores, so a text may differ from the
// one the person saw by a letter being stored at that moment. Nor does the log order two
// displays of one pane whose spans overlap (two writers of one pane showing their words at
// once): the pane took each text at some moment of its span, so either may be the one it kept.


export const CELLS = 256;

// Per pane, top first: { place, letter, changes: [{ t, begin, until, text, message }] } in time
// order: the pane has text from t on; a display that put it there began at begin (an emptying:
// begin is t), and the pane took the text at some moment between the two; until: the end of the
// first later change that surely came after it (begun once it had ended), by when the pane no
// longer shows it (Infinity: none came); message when the text is the writer's own words, not the
// buffer's letters.
export function paneHistories(run) {
  const panes = run.program.panes.map((pane) => ({ place: pane.place, letter: pane.letter, ...(pane.name ? { name: pane.name } : {}), changes: [] }));
  const background = run.program.background || '';
  const buffer = new Array(CELLS).fill(background);

  // Every store, cell read and display start in one time order; a store or read at the same time
  // as a display's start came first (the thread stores or reads, then shows).
  const steps = [];
  const read = new Map(); // per reader, the cells as it read them
  for (const writer of run.writers) {
    for (const store of writer.stores) steps.push({ t: store.t, order: 0, writer, cell: store.cell });
    if (writer.reader) read.set(writer, []);
    for (const r of writer.reads) steps.push({ t: r.t, order: 0, writer, cell: r.cell, letter: r.letter });
    for (const display of writer.displays) steps.push({ t: display.begin, order: 1, writer, display });
  }
  steps.sort((a, b) => a.t - b.t || a.order - b.order);

  const shown = [];
  for (const step of steps) {
    const cells = step.writer.reader ? read.get(step.writer) : buffer;
    if (step.order === 0) cells[step.cell] = step.writer.reader ? step.letter : step.writer.letter;
    else {
      const message = step.display.message !== undefined;
      let text = step.display.message;
      if (!message) {
        text = '';
        for (let cell = 0; cell < step.display.length; ++cell) text += cells[cell] || ' ';
      }
      shown.push({ t: step.display.end, begin: step.display.begin, pane: step.writer.paneIndex, text, message });
    }
  }
  for (const writer of run.writers) shown.push({ t: writer.start, pane: writer.paneIndex, text: '', first: true });
  for (const press of run.presses) {
    if (press.clears) panes.forEach((_, pane) => shown.push({ t: press.t, pane, text: '', first: true }));
  }
  // At one moment an emptying comes before a text shown then.
  shown.sort((a, b) => a.t - b.t || (b.first ? 1 : 0) - (a.first ? 1 : 0));
  for (const change of shown) {
    panes[change.pane].changes.push({ t: change.t, begin: change.begin ?? change.t, until: Infinity,
      text: change.text, message: change.message === true });
  }
  // Of the later changes begun once a change had ended, the first in time order ended first.
  for (const { changes } of panes) {
    changes.forEach((change, i) => {
      let j = i + 1;
      while (j < changes.length && changes[j].begin < change.t) ++j;
      if (j < changes.length) change.until = changes[j].t;
    });
  }
  return panes;
}

// The changes whose text the pane may have shown at some moment of [from, to]: begun by to and
// not surely replaced before from. The log tells no more, for a display may have been taken at
// any moment of its span.
export function changesBetween(changes, from, to) {
  return changes.filter((change) => change.begin <= to && change.until >= from);
}

// The last change at or before time t (null before any).
export function changeAt(changes, t) {
  let lo = 0;
  let hi = changes.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (changes[mid].t <= t) lo = mid + 1;
    else hi = mid;
  }
  return lo === 0 ? null : changes[lo - 1];
}

// The text a pane showed at time t: that of its last change at or before t ("" before any).
export function textAt(changes, t) {
  const change = changeAt(changes, t);
  return change ? change.text : '';
}

