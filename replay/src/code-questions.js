// Predict mode's questions about the code, asked beside "Which panes write next?": "Which line is
// W at now?" about a thread under way, the threads taking turns from question to question; and,
// in a run a person scheduled, "Who could go next?": every thread that could take its next step,
// and whether that choice was theirs or, after "free", the system's.

import { placeAt } from './code.js';
import { list } from './grammar.js';
import { chooser } from './schedule.js';

// The thread asked about at question `index` and its line at t, or null when no thread with code
// is under way. threads: codedThreads(run).
export function lineQuestion(threads, t, index) {
  const under = threads.map((thread) => ({ thread, place: placeAt(thread.code, thread.placed, thread.writer, t) }))
    .filter(({ place }) => place.line >= 0);
  if (!under.length) return null;
  const { thread, place } = under[index % under.length];
  return { thread, line: place.line, waits: place.how === 'waits' };
}

// Whether each object is free at t (a release was its latest happening, or, for anything but an
// event, nothing has happened to it), given every release and every wait that took it.
function freeAt(run, t) {
  const latest = run.objects.map((object) => ({ t: -Infinity, free: object.kind !== 'event' }));
  const note = (object, at, free) => {
    if (at <= t && at >= latest[object].t) latest[object] = { t: at, free };
  };
  for (const writer of run.writers) {
    for (const wait of writer.waits) {
      if (wait.end !== null && !wait.timedOut) for (const object of wait.objects) note(object, wait.end, false);
    }
  }
  for (const writer of run.writers) for (const r of writer.releases) note(r.object, r.t, true);
  for (const r of run.releases) note(r.object, r.t, true);
  return (object) => latest[object].free;
}

// The writer whose next logged step comes first after t.
function nextToMove(run, t) {
  let best = null;
  let bestT = Infinity;
  for (const writer of run.writers) {
    const times = [writer.start, writer.end, ...writer.waits.flatMap((w) => [w.begin, w.end]),
      ...writer.stores.map((s) => s.t), ...writer.reads.map((r) => r.t), ...writer.releases.map((r) => r.t)];
    for (const at of times) if (at !== null && at > t && at < bestT) { bestT = at; best = writer; }
  }
  return best;
}

// In a scheduled run: the threads under way at t (the choices offered), those that could go next,
// each by taking its step or, blocked in a wait whose next line is a time-out's, by letting it time
// out; who chose, and whom. Null for a free run.
export function nextQuestion(run, threads, t) {
  if (!run.schedule) return null;
  const free = freeAt(run, t);
  const under = run.writers.filter((w) => w.start <= t && (w.end === null || w.end > t));
  const could = [];
  const timesOut = new Set();
  for (const writer of under) {
    const wait = writer.waits.find((w) => w.begin <= t && (w.end === null || w.end > t));
    if (!wait || wait.objects.every(free)) { could.push(writer); continue; }
    const coded = threads.find((c) => c.writer === writer);
    const place = coded && placeAt(coded.code, coded.placed, writer, t);
    if (place && place.line >= 0 && coded.code[place.line + 1]?.step === 'timeout') {
      could.push(writer);
      timesOut.add(writer);
    }
  }
  return { under, could, timesOut, person: chooser(run, t) === 'you', went: nextToMove(run, t) };
}

const element = (tag, props = {}, ...children) => {
  const node = Object.assign(document.createElement(tag), props);
  node.append(...children);
  return node;
};

// The questions' fields for the form at the stop t of question `index`, and, once it is sent,
// the answers: { fields: [elements], answers(form) → [elements] }.
export function codeQuestions(run, threads, t, index) {
  const fields = [];
  const answers = [];
  const asked = lineQuestion(threads, t, index);
  if (asked) {
    const { thread, line, waits } = asked;
    const name = thread.writer.name;
    const set = element('fieldset', { className: 'line-question' }, element('legend', { textContent: `Which line is ${name} at now?` }));
    thread.code.forEach((l, i) => set.append(element('label', {},
      element('input', { type: 'radio', name: 'line', value: String(i) }), ' ', element('code', { textContent: `${i + 1}. ${l.text}` }))));
    fields.push(set);
    answers.push((form) => {
      const picked = form.querySelector('input[name="line"]:checked');
      const right = picked && Number(picked.value) === line;
      return element('p', { className: right ? 'right' : 'wrong' },
        `${right ? 'Right: ' : 'Not quite: '}${name} ${waits ? 'waits at' : 'is at'} line ${line + 1}, `,
        element('code', { textContent: thread.code[line].text }), '.');
    });
  }
  const next = nextQuestion(run, threads, t);
  if (next && next.under.length) {
    const set = element('fieldset', { className: 'next-question' }, element('legend', { textContent: 'Who could go next? (several may be right)' }));
    for (const writer of next.under) {
      set.append(element('label', {}, element('input', { type: 'checkbox', name: 'next', value: writer.name }), ` ${writer.name}`));
    }
    set.append(element('label', {}, element('input', { type: 'checkbox', name: 'next', value: 'nobody' }), ' nobody'));
    fields.push(set);
    answers.push((form) => {
      const picked = [...form.querySelectorAll('input[name="next"]:checked')].map((i) => i.value).sort();
      const names = next.could.map((w) => w.name);
      const right = (names.length ? [...names] : ['nobody']).sort().join() === picked.join();
      const each = next.could.map((w) => (next.timesOut.has(w) ? `${w.name} (by letting its wait time out)` : w.name));
      const who = next.went ? (next.person ? `The choice was yours: you let ${next.went.name} go.` : `The choice was the system's: it let ${next.went.name} go.`)
        : (next.person ? 'The choice was yours.' : "The choice was the system's.");
      return element('p', { className: right ? 'right' : 'wrong' },
        `${right ? 'Right: ' : 'Not quite: '}${each.length ? `${list(each)} could go next` : 'nobody could go next'}. ${who}`);
    });
  }
  return { fields, answers: (form) => answers.map((answer) => answer(form)) };
}
