// The run's events in words, from the log and the program's facts: one line per moment, a press
// on its own and whatever else happened within a few milliseconds of each other together, e.g.
//   0.000 s  LOCK pressed: W and D start
//   0.001 s  W holds the mutex; D waits for it
//   2.81 s   W releases the mutex; D holds it
// A writer is told by its name: its letter, or "W #1" where several threads have that letter.

import { list, verb, release, seconds } from './grammar.js';
import { waitWords } from './run.js';
import { CELLS } from './panes.js';
import { choiceFacts } from './schedule.js';
import { appendFacts } from './appends.js';
import { queueFacts } from './queues.js';

// Happenings closer than this are one moment (half a letter's pause).
export const MOMENT_US = 5000;

// The single facts of the run, each { t, kind, who, what }, in time order.
function facts(run) {
  const all = [];
  const add = (fact) => all.push(fact);
  for (const press of run.presses) {
    const starters = run.writers.filter((w) => w.press === press.n).map((w) => w.name);
    const sets = run.releases.filter((r) => r.press === press.n).map((r) => pressReleaseWords(run, r));
    add({ t: press.t, kind: 'press', caption: press.caption, starters, clears: press.clears, sets, rank: 0 });
  }
  for (const writer of run.writers) {
    for (const wait of writer.waits) {
      const names = wait.objects.map((o) => run.objects[o].name);
      const words = waitWords(run, writer, wait);
      const lasted = wait.end === null ? Infinity : wait.end - wait.begin;
      const objects = wait.objects;
      if (lasted > MOMENT_US) add({ t: wait.begin, kind: 'wait', who: writer.name, what: words, objects, rank: 4 });
      if (wait.end === null) continue;
      if (wait.timedOut) add({ t: wait.end, kind: 'timeout', who: writer.name, what: list(names), objects, rank: 5 });
      else if (wait.abandoned) add({ t: wait.end, kind: 'abandoned', who: writer.name, what: list(names), objects, by: wait.abandonedBy?.name, rank: 6.5 });
      else add({ t: wait.end, kind: 'hold', who: writer.name, what: words, objects, events: eventsOf(run, objects), rank: 2 });
    }
    if (writer.firstCell !== null && writer.waits.length === 0) {
      add({ t: writer.firstCell, kind: writer.reader ? 'read' : 'write', who: writer.name, rank: 3 });
    }
    const torn = tornRead(run, writer);
    if (torn) add(torn);
    for (const r of writer.releases) {
      const object = run.objects[r.object];
      const words = release(object.kind);
      add({ t: r.t, kind: 'release', who: writer.name, verbs: words, what: object.name, objects: [r.object], rank: 1 });
    }
    const stopped = stoppedAfter(run, writer);
    if (stopped !== null) {
      const what = writer.reader ? 'cells' : 'letters';
      add({ t: writer.end ?? run.close, kind: 'stopped', who: writer.name, what, count: stopped, rank: 8 });
    } else if (writer.end !== null && writer.firstCell !== null) {
      const releasedLast = writer.releases.some((r) => writer.end - r.t <= MOMENT_US);
      if (!releasedLast) add({ t: writer.end, kind: 'done', who: writer.name, rank: 6 });
    }
  }
  for (const fact of deadlocks(run)) add(fact);
  for (const fact of choiceFacts(run)) add(fact);
  for (const fact of appendFacts(run)) add(fact);
  for (const fact of queueFacts(run)) add(fact);
  const stuck = livelock(run);
  if (stuck) add(stuck);
  if (run.close !== null) {
    const waiting = run.writers.filter((w) => w.waits.some((wait) => wait.end === null)).map((w) => w.name);
    add({ t: run.close, kind: 'close', waiting, rank: 7 });
  }
  all.sort((a, b) => a.t - b.t || a.rank - b.rank);
  return all;
}

// What a press's handler releases, said from the press: "sets the auto-reset event" (or "sets
// #1 AUTO's auto-reset event", where two presses' events could be confused).
function pressReleaseWords(run, r) {
  const object = run.objects[r.object];
  return `${release(object.kind).one} ${object.name}`;
}

// Whether the objects of a wait are all events, which nobody holds: a wait for them ends.
const eventsOf = (run, objects) => objects.length > 0 && objects.every((o) => run.objects[o].kind === 'event');

// The letters (a reader's cells) of a pass that CLOSE stopped before it ended, else null.
function stoppedAfter(run, writer) {
  if (writer.firstCell === null || run.close === null) return null;
  if (writer.left) return null; // a scheduled run left it waiting: told so, not as stopped
  if (writer.end !== null && writer.end < run.close) return null;
  const count = writer.reader ? writer.reads.length : writer.stores.length;
  return count < CELLS ? count : null;
}

// For the run's look: the passes that CLOSE stopped, and how a recording lets them finish.
export function cutShort(run) {
  const stopped = run.writers.filter((w) => stoppedAfter(run, w) !== null).map((w) => w.name);
  if (!stopped.length) return '';
  const one = stopped.length === 1;
  return `this run: CLOSE stopped ${list(stopped)} before ${one ? 'its pass' : 'their passes'} ended; ` +
    'a pause after the last step, such as +3s, lets a recording\'s passes finish';
}

// A torn read: a reader that read the background in every cell so far reads a writer's letter,
// stored since, in the next: what it shows is half old text and half new.
function tornRead(run, reader) {
  const background = run.program.background || '';
  if (!reader.reader || !background) return null;
  let cells = 0;
  for (const r of reader.reads) {
    if (r.letter === background) ++cells;
    else if (r.letter && cells > 0 && r.cell === cells) {
      const upTo = cells === 1 ? 'cell 0' : `cells 0 to ${cells - 1}`;
      return { t: r.t, kind: 'torn', rank: 8,
        text: `${reader.name} has read '${background}' in ${upTo} and now reads ${r.letter} in cell ${r.cell}: a torn read` };
    } else return null;
  }
  return null;
}

// Deadlocks: a wait that closes a ring of writers, each waiting for what the next one holds,
// none of whose waits ends within a moment. Told as "W holds A and waits for B; D holds B and
// waits for A: a deadlock"; `ring` holds its writers.
export function deadlocks(run) {
  const found = [];
  const heldAt = (writer, object, t) => {
    let held = false;
    for (const wait of writer.waits) {
      if (!wait.timedOut && wait.end !== null && wait.end <= t && wait.objects.includes(object)) held = true;
    }
    for (const r of writer.releases) if (r.t <= t && r.object === object) held = false;
    return held;
  };
  // A wait with a time limit ends by itself: backing off is no deadlock.
  const waitingAt = (writer, t) => writer.waits.find((w) => !w.timedOut && w.begin <= t && (w.end === null || w.end > t + MOMENT_US));
  for (const writer of run.writers) {
    for (const wait of writer.waits) {
      const t = wait.begin;
      if (!waitingAt(writer, t)) continue;
      // Follow who holds what each waits for until the ring closes or breaks.
      const ring = [];
      let current = writer;
      while (current && !ring.includes(current)) {
        const waiting = waitingAt(current, t);
        if (!waiting) { current = null; break; }
        const object = waiting.objects[0];
        ring.push(current);
        current = run.writers.find((other) => other !== ring[ring.length - 1] && heldAt(other, object, t));
      }
      if (current !== writer || ring.length < 2) continue;
      // Told from the topmost pane's writer on.
      const first = ring.indexOf(ring.reduce((a, b) => (b.paneIndex < a.paneIndex ? b : a)));
      ring.push(...ring.splice(0, first));
      const parts = ring.map((w) => {
        const held = run.objects.map((_, o) => o).filter((o) => heldAt(w, o, t));
        const wanted = waitingAt(w, t).objects;
        return `${w.name} holds ${list(held.map((o) => run.objects[o].name))} and waits for ${list(wanted.map((o) => run.objects[o].name))}`;
      });
      found.push({ t, kind: 'deadlock', text: `${parts.join('; ')}: a deadlock`, rank: 8, ring });
    }
  }
  return found;
}

// A livelock: writers that store no letter and whose waits time out, as they try again in turn,
// after the last press and the last letter stored. Told once, at the first such retry, as "W and D
// time out and try again in turn, and no pane fills: a livelock".
function livelock(run) {
  const lastPress = Math.max(...run.presses.map((p) => p.t));
  const lastStore = Math.max(-Infinity, ...run.writers.map((w) => (w.stores.length ? w.stores[w.stores.length - 1].t : -Infinity)));
  const since = Math.max(lastPress, lastStore);
  const retrying = run.writers.filter((w) => !w.stores.length && w.waits.some((wait) => wait.timedOut && wait.end > since));
  if (retrying.length < 2) return null;
  const t = Math.min(...retrying.map((w) => w.waits.find((wait) => wait.timedOut && wait.end > since).end));
  const letters = [...new Set(retrying.map((w) => w.letter))];
  return { t, kind: 'livelock', text: `${list(letters)} time out and try again in turn, and no pane fills: a livelock`, rank: 8 };
}

// Facts of one kind about one thing, said of all their writers at once: "O and T hold ...";
// in a moment told as it happened, only facts told one after the other.
function merge(group, asItHappened) {
  const clauses = [];
  for (const fact of group) {
    const same = (asItHappened ? clauses.slice(-1) : clauses).find((c) => c.kind === fact.kind && c.what === fact.what && fact.who !== undefined &&
      sameObjects(c.objects, fact.objects));
    if (same && !same.who.includes(fact.who)) {
      same.who.push(fact.who);
      same.counts.push(fact.count);
    } else if (!same) clauses.push({ ...fact, who: fact.who === undefined ? [] : [fact.who], counts: [fact.count] });
  }
  return clauses;
}

// Whether two clauses are about the very same objects, so that the second may say "it".
const sameObjects = (a, b) => (!a && !b) || (!!a && !!b && a.length === b.length && a.every((o) => b.includes(o)));

function clauseText(clause, previous) {
  const n = clause.who.length;
  const who = list(clause.who);
  const same = sameObjects(clause.objects, previous?.objects);
  const it = same ? (clause.objects?.length > 1 ? 'them' : 'it') : clause.what;
  switch (clause.kind) {
    case 'press': {
      const parts = [];
      if (clause.starters.length) parts.push(`${list(clause.starters)} ${verb('start', clause.starters.length)}`);
      else if (clause.clears) parts.push('the panes empty');
      if (clause.sets.length) parts.push(`it ${list(clause.sets)}`);
      return `${clause.caption} pressed${parts.length ? `: ${parts.join('; ')}` : ''}`;
    }
    case 'wait': return `${who} ${verb('wait', n)} for ${it}`;
    case 'hold': {
      if (!clause.events) return `${who} ${verb('hold', n)} ${it}`;
      // Nobody holds an event: the wait for it ends, and an auto-reset event resets.
      const ends = `${list(clause.who.map((w) => `${w}'s`))} ${n === 1 ? 'wait ends' : 'waits end'}`;
      const count = clause.objects.length;
      if (count > 1) return `${ends}: ${count === 2 ? 'both' : `all ${count}`} events are set`;
      if (clause.what.includes('auto-reset')) return `${ends}, and ${clause.what} resets`;
      if (clause.what.includes('manual-reset')) return `${ends}; ${clause.what} stays set`;
      return `${ends}: ${clause.what} is set`;
    }
    case 'timeout': return `${who} ${verb('stop', n)} waiting for ${clause.what}`;
    // Its holder ended holding it: "D's wait ends: the mutex was abandoned by W".
    case 'abandoned': {
      const ends = `${list(clause.who.map((w) => `${w}'s`))} ${n === 1 ? 'wait ends' : 'waits end'}`;
      return `${ends}: ${clause.what} was abandoned${clause.by ? ` by ${clause.by}` : ''}`;
    }
    case 'write': return `${who} ${verb('write', n)}${n > 1 ? ' at once' : ''}`;
    case 'read': return `${who} ${verb('read', n)}${n > 1 ? ' at once' : ''}`;
    case 'release': {
      // "O sets its event" rather than "O sets O's event".
      const own = `${who}'s `;
      const what = n === 1 && clause.what.startsWith(own) ? `its ${clause.what.slice(own.length)}` : clause.what;
      return `${who} ${n === 1 ? clause.verbs.one : clause.verbs.many} ${what}`;
    }
    case 'done': return `${who} ${verb('be', n)} done`;
    case 'stopped': {
      // "O is stopped by CLOSE after 121 letters", "O and T are ... after 121 and 111 letters".
      const counts = clause.counts;
      const noun = counts.every((c) => c === 1) ? clause.what.slice(0, -1) : clause.what;
      const after = counts.every((c) => c === counts[0]) ? `${counts[0]} ${noun}${n > 1 ? ' each' : ''}` : `${list(counts.map(String))} ${noun}`;
      return `${who} ${verb('be', n)} stopped by CLOSE after ${after}`;
    }
    case 'deadlock': case 'livelock': case 'torn': case 'choice': case 'left': case 'length': case 'lost': case 'queue':
      return clause.text;
    case 'close': {
      const waiting = clause.waiting.length ? `; ${list(clause.waiting)} still ${verb('wait', clause.waiting.length)}` : '';
      return `CLOSE pressed: the program ends${waiting}`;
    }
    default: return '';
  }
}

// Where facts of one moment are told as they happened, the order of a thread's own steps logged
// within the same microsecond: it holds its lock, puts or takes, leaves the lock, wakes others.
const stepOrder = (fact) => fact.order ?? ({ hold: 0, release: 2 }[fact.kind] ?? 3);

// The run's lines: { t, until, text, line } in time order, line being "0.000 s  LOCK pressed:
// ...", and until the time of the last happening it tells.
export function eventLines(run) {
  const lines = [];
  let group = [];
  const flush = () => {
    if (!group.length) return;
    let previous = null;
    // A queue's moment is told as it happened: its lesson is the order of puts, takes and wake-ups.
    const asItHappened = group.some((fact) => fact.kind === 'queue');
    const ordered = [...group].sort(asItHappened ? (a, b) => a.t - b.t || stepOrder(a) - stepOrder(b)
      : (a, b) => a.rank - b.rank || a.t - b.t);
    const parts = merge(ordered, asItHappened).map((clause) => {
      const text = clauseText(clause, previous);
      previous = clause;
      return text;
    });
    const t = group[0].t;
    const text = parts.join('; ');
    lines.push({ t, until: group[group.length - 1].t, text, line: `${seconds(t)}  ${text}` });
    group = [];
  };
  for (const fact of facts(run)) {
    const alone = (kind) => kind === 'press' || kind === 'close' || kind === 'deadlock' || kind === 'livelock' || kind === 'torn' || kind === 'left';
    // A learner's choice begins a line, which tells what it let happen.
    const begins = fact.kind === 'choice';
    if (group.length && (alone(fact.kind) || begins || alone(group[0].kind) || fact.t - group[0].t > MOMENT_US)) flush();
    group.push(fact);
  }
  flush();
  return lines;
}
