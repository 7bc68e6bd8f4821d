// Hand-made runs for the tests, written in the page's data format (replay/README.md) as the
// recorder writes it: each writer is described by its start, waits, pass and releases, and its
// 256 stores and displays are laid out a letter every 10 ms from its first store; a reader's 256
// cells read and displays a cell every 20 ms from its first read, each cell read as the writers'
// stores left it by then.

export const PACE = 10000; // µs between a writer's letters
const DISPLAY_AFTER = 50; // µs from a store to its display's start
const HELD = 200; // µs a display takes

// facts: the program's facts row; presses: [[t, caption, clears]]; writers: descriptions with
// letter, pane, press, start, firstStore (or null), letters (256 by default), waits:
// [{ begin, end (null: never), timedOut, abandoned, objects, what, by }], releases: [{ t, object }], end (null:
// never), message: { t, text } (a display of the writer's own text at t, before its letters);
// a reader has firstRead in place of firstStore. A wait's by: the releases that handed it its
// objects, as the recorder's decoder finds them, each [writer, release]: the index of the writer
// in writers and of the release in its releases, or -1 and the index in pressReleases. pressReleases: [[t, object, press]], releases
// by a press's handler. A queue's thread has queue: its steps, each { t, kind ('sleep', 'put',
// 'take', 'wake'), letter (put or taken, '' for nothing), what (a sleep's or wake-up's condition
// variable), end (a sleep's, null: never), all (a wake-up's) }, and no stores (firstStore null).
export function makeRun({ facts, title = '', presses, objects = [], writers, close = -1, pressReleases = [] }) {
  const cells = new Array(256).fill(facts.background || '');
  const stores = [];
  writers.forEach((w, index) => {
    const count = w.firstStore === null ? 0 : (w.letters ?? 256);
    for (let i = 0; i < count; ++i) stores.push({ t: w.firstStore + i * PACE, cell: i, index });
  });
  stores.sort((a, b) => a.t - b.t);
  // The length of the text each store's display shows: the buffer up to its first empty cell.
  const lengths = new Map();
  for (const s of stores) {
    cells[s.cell] = writers[s.index].letter;
    let length = 0;
    while (length < 256 && cells[length]) ++length;
    lengths.set(s, length);
  }
  // What a reader read in a cell at t: the letter of the last store to it before t.
  const readAt = (cell, t) => {
    let letter = facts.background || '';
    for (const s of stores) if (s.cell === cell && s.t < t) letter = writers[s.index].letter;
    return letter;
  };
  const data = {
    format: 1,
    program: facts,
    title,
    presses: [],
    objects,
    writers: [],
    releases: pressReleases,
    close,
  };
  let previous = 0;
  for (const [t, caption, clears] of presses) {
    data.presses.push(t - previous, caption, clears ? 1 : 0);
    previous = t;
  }
  writers.forEach((w, index) => {
    const own = stores.filter((s) => s.index === index);
    const raw = {
      letter: w.letter, pane: w.pane, press: w.press, tid: 100 + index, start: w.start,
      waits: (w.waits || []).map((wait) => [wait.begin - w.start, wait.end === null ? -1 : wait.end - wait.begin,
        wait.timedOut ? 1 : wait.abandoned ? 3 : 0, wait.objects, wait.what || '', ...(wait.by ? [wait.by] : [])]),
      stores: [], displays: [], messages: [],
      releases: (w.releases || []).map((r) => [r.t - w.start, r.object]),
      end: w.end === null ? -1 : w.end - w.start,
    };
    let t = w.start;
    let cell = -1;
    for (const s of own) {
      raw.stores.push(s.t - t, s.cell - cell);
      t = s.t;
      cell = s.cell;
    }
    t = w.start;
    if (w.message) {
      raw.displays.push(w.message.t - t, HELD, w.message.text.length);
      raw.messages.push([0, w.message.text]);
      t = w.message.t;
    }
    for (const s of own) {
      raw.displays.push(s.t + DISPLAY_AFTER - t, HELD, lengths.get(s));
      t = s.t + DISPLAY_AFTER;
    }
    if (w.firstRead !== undefined) {
      raw.reads = [];
      let at = w.start;
      for (let cell = 0; cell < 256; ++cell) {
        const read = w.firstRead + cell * 2 * PACE;
        raw.reads.push(read - at, 1, readAt(cell, read));
        raw.displays.push(read + DISPLAY_AFTER - t, HELD, cell + 1);
        at = read;
        t = read + DISPLAY_AFTER;
      }
    }
    if (w.queue) {
      raw.queue = [];
      let at = w.start;
      for (const step of w.queue) {
        const sleep = step.kind === 'sleep';
        const value = sleep ? (step.end === null ? -1 : step.end - step.t) : step.all ? 1 : 0;
        raw.queue.push(step.t - at, step.kind, step.letter ?? step.what ?? '', value);
        at = step.t;
      }
    }
    data.writers.push(raw);
  });
  return data;
}
