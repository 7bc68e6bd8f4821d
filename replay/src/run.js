// The run the page replays, decoded from the page's inline data (its format is in
// replay/README.md): times become microseconds since the first press, delta codes are undone,
// and each writer gets its caption, its pane's index and its pass's bounds. A reader is a writer
// that reads the buffer a cell at a time and stores nothing: its pass is its reading.

import { list } from './grammar.js';
import { decodeSchedule } from './schedule.js';


// The program's panes in their order, top first, from the facts row.
function paneIndexOf(program) {
  const index = new Map();
  program.panes.forEach((pane, i) => index.set(pane.place, i));
  return index;
}

function decodeWriter(raw, presses, paneIndex) {
  const start = raw.start;
  const stores = [];
  for (let i = 0, t = start, cell = -1; i < raw.stores.length; i += 2) {
    t += raw.stores[i];
    cell += raw.stores[i + 1];
    stores.push({ t, cell });
  }
  const displays = [];
  for (let i = 0, t = start; i < raw.displays.length; i += 3) {
    t += raw.displays[i];
    displays.push({ begin: t, end: t + raw.displays[i + 1], length: raw.displays[i + 2] });
  }
  // A display of the writer's own text (a message) carries it; the others show the buffer.
  for (const [index, text] of raw.messages || []) displays[index].message = text;
  const reader = Array.isArray(raw.reads);
  const reads = [];
  for (let i = 0, t = start, cell = -1; reader && i < raw.reads.length; i += 3) {
    t += raw.reads[i];
    cell += raw.reads[i + 1];
    reads.push({ t, cell, letter: raw.reads[i + 2] });
  }
  // An appender's: the length it found for each letter, as read or claimed by an increment.
  const lengths = [];
  for (let i = 0, t = start; raw.lengths && i < raw.lengths.length; i += 3) {
    t += raw.lengths[i];
    lengths.push({ t, length: raw.lengths[i + 1], claimed: raw.lengths[i + 2] === 1 });
  }
  // A queue's producer's or consumer's steps, each { t, kind: 'sleep' (until end, null: it had
  // not returned), 'put', 'take' (letter '': it found the queue empty) or 'wake' (all: of every
  // sleeper) }, a sleep's and a wake-up's with what, its condition variable.
  const queue = [];
  for (let i = 0, t = start; raw.queue && i < raw.queue.length; i += 4) {
    t += raw.queue[i];
    const [kind, text, value] = raw.queue.slice(i + 1, i + 4);
    const letters = kind === 'put' || kind === 'take';
    const step = letters ? { t, kind, letter: text } : { t, kind, what: text };
    if (kind === 'sleep') step.end = value < 0 ? null : t + value;
    if (kind === 'wake') step.all = value === 1;
    queue.push(step);
  }
  // How a wait ended, as the event log's values: 1 timed out, 3 abandoned (it took a mutex
  // whose holder had ended holding it).
  const waits = raw.waits.map(([begin, lasted, outcome, objects, what, handedBy]) => ({
    begin: start + begin,
    end: lasted < 0 ? null : start + begin + lasted,
    timedOut: outcome === 1,
    abandoned: outcome === 3,
    objects,
    what: what || '',
    handedBy: handedBy || [], // [writer, release] pairs until decodeRun resolves them
  }));
  const releases = raw.releases.map(([at, object]) => ({ t: start + at, object }));
  const press = presses[raw.press - 1];
  return {
    letter: raw.letter,
    pane: raw.pane,
    paneIndex: paneIndex.get(raw.pane),
    press: raw.press,
    caption: press ? press.caption : '',
    start,
    waits,
    stores,
    displays,
    releases,
    reader,
    reads,
    lengths,
    queue,
    end: raw.end < 0 ? null : start + raw.end,
    left: raw.left === 1, // a scheduled run left it ready or blocked
    // The pass: from its first letter stored (a reader's first cell read) to its last display
    // ended (null: it never wrote, or never read).
    firstCell: reader ? (reads.length ? reads[0].t : null) : (stores.length ? stores[0].t : null),
    lastShown: displays.length ? displays[displays.length - 1].end : null,
  };
}

export function decodeRun(data) {
  if (data.format !== 1) throw new Error(`replay data of format ${data.format}, not 1`);
  const presses = [];
  for (let i = 0, t = 0; i < data.presses.length; i += 3) {
    t += data.presses[i];
    presses.push({ n: presses.length + 1, t, caption: data.presses[i + 1], clears: data.presses[i + 2] === 1 });
  }
  const paneIndex = paneIndexOf(data.program);
  const writers = data.writers.map((raw) => decodeWriter(raw, presses, paneIndex));
  // Releases by the user-interface thread: a press's handler setting an event.
  const releases = (data.releases || []).map(([t, object, press]) => ({
    t, object, press, caption: press > 0 ? presses[press - 1].caption : '',
  }));
  // The releases that handed each wait its objects, as the recorder found them, each { t, object,
  // by: the writer that made it, or null for a press's handler, caption: that press's }; the
  // writers are referred to in the data's order.
  for (const writer of writers) {
    for (const wait of writer.waits) {
      wait.handedBy = wait.handedBy.map(([w, r]) => (w < 0 ? { ...releases[r], by: null }
        : { ...writers[w].releases[r], by: writers[w], caption: '' }));
    }
  }
  writers.sort((a, b) => a.paneIndex - b.paneIndex || a.start - b.start);
  const objects = data.objects.map(([kind, name]) => ({ kind, name }));
  const close = data.close < 0 ? null : data.close;
  let end = close ?? 0;
  for (const writer of writers) end = Math.max(end, writer.end ?? 0, writer.lastShown ?? 0);
  for (const press of presses) end = Math.max(end, press.t);
  const run = { program: data.program, title: data.title, presses, writers, objects, releases, close, end,
    schedule: decodeSchedule(data.scheduled, writers) };
  nameWriters(run);
  nameOwnObjects(run);
  findAbandoners(run);
  return run;
}

// Who left each abandoned wait its mutex: of the other writers whose waits took it before, the
// one that took it last (null when none is known). No release hands such a wait over.
function findAbandoners(run) {
  for (const writer of run.writers) {
    for (const wait of writer.waits) {
      if (!wait.abandoned) continue;
      let by = null;
      let at = -Infinity;
      for (const other of run.writers) {
        if (other === writer) continue;
        for (const w of other.waits) {
          if (w.end === null || w.timedOut || w.end > wait.end || w.end <= at) continue;
          if (!w.objects.includes(wait.objects[0])) continue;
          by = other;
          at = w.end;
        }
      }
      wait.abandonedBy = by;
    }
  }
}

// A writer is named by its letter, or by its pane's name where the table gives one (Queue's
// "C1"), or, when the run has several threads of that letter, by that and its press as the
// timeline labels it: "W #1", "W #3".
function nameWriters(run) {
  const count = new Map();
  for (const writer of run.writers) count.set(writer.letter, (count.get(writer.letter) || 0) + 1);
  for (const writer of run.writers) {
    const called = threadName(run.program.panes[writer.paneIndex]) || writer.letter;
    writer.called = called;
    writer.name = count.get(writer.letter) > 1 ? `${called} #${writer.press}` : called;
  }
}

// What the page calls a pane's threads: the table's name for them, else their letter.
export function threadName(pane) {
  return pane ? pane.name || pane.letter : '';
}

// The log calls what a press made for its own writers "this press's ..." ("a unit of this
// press's semaphore"). The page says "the semaphore"; "O's event" for an event that one writer
// sets and does not wait for; and "#1 TWO's semaphore" only where two presses' objects of one
// name could be confused. "this press's O and T" are that press's writers.
const OWN = "this press's ";
function nameOwnObjects(run) {
  const plain = (text) => text.split(OWN).join('the ');
  // The presses whose words say each plain text, to find the ones two presses share.
  const pressesOf = new Map();
  const note = (text, press) => {
    if (!text.includes(OWN)) return;
    pressesOf.set(plain(text), (pressesOf.get(plain(text)) || new Set()).add(press));
  };
  const owners = run.objects.map((_, o) => {
    const waiters = run.writers.filter((w) => w.waits.some((wait) => wait.objects.includes(o)));
    const setters = run.writers.filter((w) => w.releases.some((r) => r.object === o));
    const byPress = run.releases.find((r) => r.object === o);
    const press = waiters[0]?.press ?? setters[0]?.press ?? byPress?.press ?? 0;
    const setter = setters.length === 1 && !waiters.includes(setters[0]) ? setters[0] : null;
    return { press, setter };
  });
  run.objects.forEach((object, o) => note(object.name, owners[o].press));
  for (const writer of run.writers) for (const wait of writer.waits) note(wait.what, writer.press);
  const confused = new Set([...pressesOf].filter(([, presses]) => presses.size > 1).map(([text]) => text));
  // A text about press `press`'s own objects in the page's words.
  const words = (text, press) => {
    if (!text.includes(OWN)) return text;
    const writers = run.writers.filter((w) => w.press === press);
    const named = text.replace(/this press's ([A-Z](?:(?:, | and )[A-Z])*)\b/g, (_, letters) =>
      letters.replace(/[A-Z]/g, (letter) => writers.find((w) => w.letter === letter)?.name ?? letter));
    const caption = run.presses[press - 1]?.caption;
    return named.split(OWN).join(confused.has(plain(text)) && caption ? `#${press} ${caption}'s ` : 'the ');
  };
  run.objects.forEach((object, o) => {
    const { press, setter } = owners[o];
    object.name = setter && object.name.startsWith(OWN) ? `${setter.name}'s ${object.name.slice(OWN.length)}`
      : words(object.name, press);
  });
  for (const writer of run.writers) for (const wait of writer.waits) wait.what = words(wait.what, writer.press);
}

// The facts row of the button a press pressed.
export function buttonOf(run, caption) {
  return run.program.buttons.find((button) => button.caption === caption);
}

// What a writer waits for before it writes, in the facts table's words ("" for nothing).
export function waitsWords(run, writer) {
  const button = buttonOf(run, writer.caption);
  const role = button && button.writers.find((w) => w.letter === writer.letter);
  return role ? role.waits : '';
}

// What one wait of a writer is for: the log's words for it, else the facts table's for a writer
// that waits once, else the objects' names.
export function waitWords(run, writer, wait) {
  if (wait.what) return wait.what;
  const facts = writer.waits.length === 1 ? waitsWords(run, writer) : '';
  return facts || list(wait.objects.map((o) => run.objects[o].name));
}
