// The hand-overs a learner is asked to predict: each moment a waiting writer is released or a
// new pass is about to begin. The replay stops just before it, asks which panes write next (a
// choice per pane, several may be right, or none) and then tells the answer and why, e.g.
//   D: it was waiting for the mutex that W has just released.
//   the system chose T; O or H could as well have gone

import { list, verb, release } from './grammar.js';
import { MOMENT_US } from './words.js';
import { buttonOf, waitWords } from './run.js';
import { chooser } from './schedule.js';

// Every release of the run, each { t, object, by, who }: by the writer that made it, or null
// for a press's handler; who names either ("W", "SIGNAL").
export function allReleases(run) {
  const all = [];
  for (const writer of run.writers) {
    for (const r of writer.releases) all.push({ t: r.t, object: r.object, by: writer, who: writer.name });
  }
  for (const r of run.releases) all.push({ t: r.t, object: r.object, by: null, who: r.caption });
  return all;
}

// The releases that ended a wait: per object it waited on, the latest release of that object
// logged before the wait returned, made while the writer was already waiting.
function endingReleases(releases, wait) {
  const found = [];
  for (const object of wait.objects) {
    let best = null;
    for (const r of releases) {
      if (r.object !== object || r.t > wait.end || r.t < wait.begin) continue;
      if (!best || r.t > best.t) best = r;
    }
    if (best) found.push(best);
  }
  return found;
}

// The wait that let a writer's pass begin: its last one, which did not time out.
function lastWait(writer) {
  const done = writer.waits.filter((w) => w.end !== null && !w.timedOut);
  return done.length ? done[done.length - 1] : null;
}

// Why a writer's pass began when it did: the wait that let it (null: it waited for nothing), the
// releases that ended that wait (none: what it waited for was free), and when that became so.
// releases: the run's, as allReleases gives them.
export function passCause(writer, releases) {
  const wait = lastWait(writer);
  if (!wait) return { t: writer.firstCell, wait: null, releases: [] };
  const ending = endingReleases(releases, wait);
  const t = ending.length ? Math.max(...ending.map((r) => r.t)) : wait.end;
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
  if (!why.releases.length) {
    return `${writer.name}: ${what} was free, so it took it at once.`;
  }
  const done = release(run.objects[why.releases[0].object].kind).done;
  if (one) return `${writer.name}: it was waiting for ${what} that ${why.releases[0].who} has just ${done}.`;
  // A wait for all of several objects: the last release let it go.
  const last = why.releases.reduce((a, b) => (b.t > a.t ? b : a));
  return `${writer.name}: it was waiting for ${what}, and ${last.who} has just ${done} the last of them.`;
}

// Writers that were waiting for one of the same objects when `chosen` were let go, and were not.
function rivals(run, chosen, at) {
  const objects = new Set(chosen.flatMap((c) => (c.why.wait ? c.why.wait.objects : [])));
  const letters = new Set(chosen.map((c) => c.writer));
  return run.writers.filter((w) => !letters.has(w) && w.waits.some((wait) =>
    wait.objects.some((o) => objects.has(o)) && wait.begin <= at + MOMENT_US &&
    (wait.end === null || wait.end > at + MOMENT_US)));
}

// Writers still waiting after a release that let none of them go, each with that wait.
function stillWaiting(run, objectIds, at) {
  const found = [];
  for (const writer of run.writers) {
    const wait = writer.waits.find((w) => w.objects.some((o) => objectIds.includes(o)) &&
      w.begin <= at && (w.end === null || w.end > at));
    if (wait) found.push({ writer, wait });
  }
  return found;
}

// The questions: { t (the replay stops just before it), answer: [pane places], reasons: [...] }.
export function handOvers(run) {
  const moments = [];
  const releases = allReleases(run);
  for (const writer of run.writers) {
    if (writer.firstCell === null) continue;
    const why = passCause(writer, releases);
    moments.push({ t: why.t, writer, why });
  }
  for (const r of releases) moments.push({ t: r.t, release: r });
  moments.sort((a, b) => a.t - b.t);

  const groups = [];
  for (const m of moments) {
    const last = groups[groups.length - 1];
    if (last && m.t - last[0].t <= MOMENT_US) last.push(m);
    else groups.push([m]);
  }

  return groups.map((group) => {
    const t = group[0].t;
    const chosen = group.filter((m) => m.writer);
    const reasons = chosen.map((m) => reasonFor(run, m.writer, m.why));
    if (chosen.length) {
      const choice = chosen.some((m) => m.why.wait && buttonOf(run, m.writer.caption)?.choice);
      const others = choice ? rivals(run, chosen, t) : [];
      if (others.length) {
        const names = [...new Set(others.map((w) => w.name))];
        reasons.push(`${chooser(run, t)} chose ${list(chosen.map((m) => m.writer.name))}; ` +
          `${list(names, 'or')} could as well have gone`);
      }
    } else {
      const released = group.filter((m) => m.release);
      const objects = released.map((m) => m.release.object);
      const waiters = stillWaiting(run, objects, t);
      const waiting = [...new Set(waiters.map((w) => w.writer.name))];
      const words = [...new Set(waiters.map((w) => waitWords(run, w.writer, w.wait)))];
      const names = list([...new Set(objects.map((o) => run.objects[o].name))]);
      const what = words.length === 1 && words[0] ? ` for ${words[0]}` : '';
      reasons.push(waiting.length
        ? `none: ${list(waiting)} still ${verb('wait', waiting.length)}${what}.`
        : `none: no writer was waiting for ${names}.`);
    }
    const panes = [...new Set(chosen.map((m) => m.writer.pane))];
    return { t, answer: panes.length ? panes : ['none'], reasons };
  });
}
