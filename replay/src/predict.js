// The hand-overs a learner is asked to predict: each moment a waiting writer is released or a
// new pass is about to begin, and each deadlock. The replay stops just before it, asks which
// panes begin to write next (a choice per pane, or none) and then tells the answer and why, e.g.
//   D: it was waiting for the mutex that W has just released.
//   This time the system chose T; O or H could as well have gone.
// Where the system chose, every choice it could as well have made counts as right.

import { list, verb, release } from './grammar.js';
import { MOMENT_US, deadlocks, eventLines } from './words.js';
import { buttonOf, waitWords, waitsWords, threadName } from './run.js';
import { chooser } from './schedule.js';

// Every release of the run, each { t, object, by, who, kind }: by the writer that made it, or
// null for a press's handler; who names either ("W", "SIGNAL"); kind is its object's.
export function allReleases(run) {
  const all = [];
  const add = (r, by, who) => all.push({ t: r.t, object: r.object, by, who, kind: run.objects[r.object].kind });
  for (const writer of run.writers) for (const r of writer.releases) add(r, writer, writer.name);
  for (const r of run.releases) add(r, null, r.caption);
  return all;
}

// The releases that handed a wait its objects, as the recorder's decoder found them (per object,
// the latest release that handed it over; none where the wait found it free), each as
// allReleases gives it.
function endingReleases(run, wait) {
  return wait.handedBy.map((r) => ({ t: r.t, object: r.object, by: r.by, who: r.by ? r.by.name : r.caption,
    kind: run.objects[r.object].kind }));
}

// The wait that let a writer's pass begin: its last one, which did not time out.
function lastWait(writer) {
  const done = writer.waits.filter((w) => w.end !== null && !w.timedOut);
  return done.length ? done[done.length - 1] : null;
}

// Why a writer's pass began when it did: the wait that let it (null: it waited for nothing), the
// releases that ended that wait (none: what it waited for was free), and when that became so.
export function passCause(run, writer) {
  const wait = lastWait(writer);
  if (!wait) return { t: writer.firstCell, wait: null, releases: [] };
  const ending = endingReleases(run, wait);
  // An event set before the wait began lets it go as it begins.
  const t = ending.length ? Math.max(wait.begin, ...ending.map((r) => r.t)) : wait.end;
  return { t, wait, releases: ending };
}

// Why the pass began, in words. A wait for one object is told by that object's name ("the mutex
// that W has just released"), a wait for all of several by what the wait is for.
function reasonFor(run, writer, why) {
  if (!why.wait) {
    return `${writer.name}: it waits for nothing, so it ${writer.reader ? 'reads' : 'writes'} as soon as it starts.`;
  }
  const one = why.wait.objects.length === 1;
  const what = one ? run.objects[why.wait.objects[0]].name : waitWords(run, writer, why.wait);
  if (why.wait.abandoned) {
    const by = why.wait.abandonedBy ? why.wait.abandonedBy.name : 'its holder';
    return `${writer.name}: ${by} ended holding ${what} without releasing it, and the system handed it ` +
      `to ${writer.name}'s wait, abandoned: the buffer is as ${by} left it.`;
  }
  if (!why.releases.length) {
    return one ? `${writer.name}: ${what} was free, so it took it at once.`
      : `${writer.name}: ${what} were free, so it took them at once.`;
  }
  const done = release(run.objects[why.releases[0].object].kind).done;
  // A wait for all of several objects: the last release let it go.
  const last = why.releases.reduce((a, b) => (b.t > a.t ? b : a));
  if (last.t < why.wait.begin) {
    return `${writer.name}: ${last.who} had already ${done} ${one ? what : `the last of ${what}`}, so it went at once.`;
  }
  if (one) return `${writer.name}: it was waiting for ${what} that ${last.who} has just ${done}.`;
  return `${writer.name}: it was waiting for ${what}, and ${last.who} has just ${done} the last of them.`;
}

// How the answers name a writer: as run.js names it ("W", or "W #1" where there are several).
const nameOf = (writer) => writer.name;

// A writer's wait under way through the moment that begins at t: begun by its end, not ended in it.
function waitThrough(writer, t) {
  const end = t + MOMENT_US;
  return writer.waits.find((w) => w.begin <= end && (w.end === null || w.end > end)) || null;
}

// Writers that were waiting, when `chosen` were let go, for an object one of them had waited
// for and taken (one let go by its second mutex had first won the first), and were not let go.
function rivals(run, chosen, at) {
  const taken = (writer) => writer.waits.filter((w) => !w.timedOut && w.end !== null && w.end <= at + MOMENT_US);
  const objects = new Set(chosen.flatMap((c) => taken(c.writer).flatMap((w) => w.objects)));
  const writers = new Set(chosen.map((c) => c.writer));
  return run.writers.filter((w) => !writers.has(w) && w.waits.some((wait) =>
    wait.objects.some((o) => objects.has(o)) && wait.begin <= at + MOMENT_US &&
    (wait.end === null || wait.end > at + MOMENT_US)));
}

// Writers top pane first.
const byPane = (a, b) => a.paneIndex - b.paneIndex;

// Every way of taking `count` of `items`.
function choose(items, count) {
  if (count === 0) return [[]];
  if (items.length < count) return [];
  const [first, ...rest] = items;
  return [...choose(rest, count - 1).map((c) => [first, ...c]), ...choose(rest, count)];
}

// The answers that count as right, each a list of panes in their order: the panes of those that
// went, and where the system chose among waiting writers, those of every other choice it could
// as well have made, as many writers going.
function rightAnswers(fixed, chosen, rivalsOf) {
  const sets = new Map();
  for (const pick of choose([...chosen, ...rivalsOf], chosen.length)) {
    const panes = [...new Set([...fixed, ...pick].sort(byPane).map((w) => w.pane))];
    sets.set(panes.join(), panes);
  }
  return [...sets.values()];
}

// "it has just released the mutex", "it has just set its event".
function releasedWords(run, writer, releases) {
  const own = `${nameOf(writer)}'s `;
  const names = [...new Set(releases.map((r) => {
    const name = run.objects[r.object].name;
    return name.startsWith(own) ? `its ${name.slice(own.length)}` : name;
  }))];
  return `it has just ${release(run.objects[releases[0].object].kind).done} ${list(names)}`;
}

// Why a writer does not begin to write (or read) in the moment that begins at t.
function notNow(run, writer, t) {
  const end = t + MOMENT_US;
  const name = nameOf(writer);
  const doing = writer.reader ? 'reading' : 'writing';
  const wrote = writer.firstCell !== null && writer.firstCell < t;
  const over = writer.end !== null && writer.end <= end;
  const released = writer.releases.filter((r) => r.t >= t - MOMENT_US && r.t <= end);
  const timedOut = writer.waits.find((w) => w.timedOut && w.end !== null && w.end >= t - MOMENT_US && w.end <= end);
  const gaveUp = timedOut ? `its wait for ${list(timedOut.objects.map((o) => run.objects[o].name))} timed out` : '';
  if (released.length) {
    const done = releasedWords(run, writer, released);
    if (gaveUp) return `${name}: ${gaveUp}, and ${done}.`;
    return `${name}: ${done}${wrote && over ? ': its pass is over' : ''}.`;
  }
  if (gaveUp) return `${name}: ${gaveUp}.`;
  if (writer.end !== null && writer.end < t) return `${name}: ${wrote ? 'its pass is over' : 'it has ended'}.`;
  const wait = waitThrough(writer, t);
  if (wait) return `${name}: it ${wait.begin < t ? 'still waits' : 'waits'} for ${waitWords(run, writer, wait)}.`;
  if (wrote) return `${name}: it is ${doing} already.`;
  const facts = waitsWords(run, writer);
  return facts ? `${name}: it waits for ${facts}.` : `${name}: it has not begun ${doing} yet.`;
}

// Why each pane of no right answer does not begin now: said of each of its writers that had
// started, else of the last that ended, else that none had started; `told` are said already.
function whyNot(run, right, t, told = []) {
  const inSome = new Set(right.flat());
  const reasons = [];
  run.program.panes.forEach((pane, index) => {
    if (inSome.has(pane.place)) return;
    const ofPane = run.writers.filter((w) => w.paneIndex === index && w.start <= t + MOMENT_US);
    const running = ofPane.filter((w) => w.end === null || w.end >= t - MOMENT_US);
    const about = running.length ? running : ofPane.slice(-1);
    if (!about.length) reasons.push(`${threadName(pane)}: it has not started yet.`);
    for (const writer of about) if (!told.includes(writer)) reasons.push(notNow(run, writer, t));
  });
  return reasons;
}

// Why no pass begins at a release: who still waits, or who took the object and needs more;
// { text, told: the writers it speaks of }.
function noneReason(run, group, t) {
  const objects = group.filter((m) => m.release).map((m) => m.release.object);
  const names = list([...new Set(objects.map((o) => run.objects[o].name))]);
  const waiting = run.writers.map((writer) => ({ writer, wait: waitThrough(writer, t) }))
    .filter(({ wait }) => wait && wait.objects.some((o) => objects.includes(o)));
  if (waiting.length) {
    const who = [...new Set(waiting.map((w) => nameOf(w.writer)))];
    const words = [...new Set(waiting.map((w) => waitWords(run, w.writer, w.wait)))];
    const what = words.length === 1 && words[0] ? ` for ${words[0]}` : '';
    return { text: `none: ${list(who)} still ${verb('wait', who.length)}${what}.`, told: waiting.map((w) => w.writer) };
  }
  // A writer that takes the object now, but needs more before it writes.
  const took = run.writers.flatMap((writer) => writer.waits.filter((w) => !w.timedOut && w.end !== null &&
    w.end >= t && w.end <= t + MOMENT_US && w.objects.some((o) => objects.includes(o))).map((wait) => ({ writer, wait })));
  if (took.length) {
    const named = (objects) => list(objects.map((o) => run.objects[o].name));
    const clauses = took.map(({ writer, wait }) => {
      const next = writer.waits.find((w) => w.begin >= wait.end);
      const more = next ? `, and needs ${named(next.objects)} too` : ', but does not write yet';
      return `${nameOf(writer)} holds ${named(wait.objects)} now${more}`;
    });
    return { text: `none: ${clauses.join('; ')}.`, told: took.map((w) => w.writer) };
  }
  return { text: `none: no writer was waiting for ${names}.`, told: [] };
}

// A deadlock's question: the ring closes, and none of its waits ever ends.
function deadlockQuestion(deadlock) {
  return {
    t: deadlock.t,
    ask: 'Does anyone write now?',
    answer: ['none'],
    right: [['none']],
    reasons: [`none: ${deadlock.text}.`,
      'Each waits for what another holds, and none lets go: none of them writes again.'],
    choice: '',
    others: [],
  };
}

// The question of one moment's happenings (within MOMENT_US of the first, at t).
function question(run, group) {
  const t = group[0].t;
  const went = group.filter((m) => m.writer);
  const deadlock = group.find((m) => m.deadlock);
  if (deadlock && !went.length) return deadlockQuestion(deadlock.deadlock);
  const reasons = went.map((m) => reasonFor(run, m.writer, m.why));
  let choice = '';
  let right;
  let told = [];
  if (went.length) {
    const chose = (m) => m.why.wait && buttonOf(run, m.writer.caption)?.choice;
    const chosen = went.filter(chose);
    const others = chosen.length ? rivals(run, chosen, t) : [];
    if (others.length) {
      const names = [...new Set(others.map(nameOf))];
      choice = `This time ${chooser(run, t)} chose ${list(chosen.map((m) => nameOf(m.writer)))}; ` +
        `${list(names, 'or')} could as well have gone.`;
    }
    right = rightAnswers(went.filter((m) => !chose(m)).map((m) => m.writer), chosen.map((m) => m.writer), others);
  } else {
    const none = noneReason(run, group, t);
    reasons.push(none.text);
    told = none.told;
    right = [['none']];
  }
  const panes = [...new Set(went.map((m) => m.writer).sort(byPane).map((w) => w.pane))];
  const reading = run.writers.some((w) => w.reader) ? 'read or write' : 'write';
  return {
    t,
    ask: `Which panes begin to ${reading} next?`,
    answer: panes.length ? panes : ['none'],
    right,
    reasons,
    choice,
    others: whyNot(run, right, t, told),
  };
}

// The questions, in time order, each { t, stop, ask, answer (the panes whose pass begins, or
// ['none']), right (every answer that counts as right), reasons, choice (what the system chose,
// where it could as well have chosen otherwise) and others (why the panes of no right answer do
// not begin) }. The replay stops at `stop`, 1 µs before the moment t, or before the event line
// that first tells of it, when that line begins a little earlier ("D stops waiting for mutex A;
// D releases mutex B; W holds it"). What happens once CLOSE is pressed is the program ending,
// and is not asked about. lines: the run's event lines, as eventLines gives them.
export function handOvers(run, lines = eventLines(run)) {
  const moments = [];
  const releases = allReleases(run);
  for (const writer of run.writers) {
    if (writer.firstCell === null) continue;
    const why = passCause(run, writer);
    moments.push({ t: why.t, writer, why });
  }
  for (const r of releases) moments.push({ t: r.t, release: r });
  for (const d of deadlocks(run)) {
    if (d.ring.every((writer) => waitThrough(writer, d.t)?.end === null)) moments.push({ t: d.t, deadlock: d });
  }
  const asked = moments.filter((m) => run.close === null || m.t < run.close).sort((a, b) => a.t - b.t);

  const groups = [];
  for (const m of asked) {
    const last = groups[groups.length - 1];
    if (last && m.t - last[0].t <= MOMENT_US) last.push(m);
    else groups.push([m]);
  }
  const stopBefore = (t) => Math.min(t, ...lines.filter((l) => l.t < t && l.until >= t).map((l) => l.t)) - 1;
  return groups.map((group) => ({ ...question(run, group), stop: stopBefore(group[0].t) }));
}
