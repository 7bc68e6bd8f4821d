// The replay page: reads the run from the page's inline data and lets a learner play it, pause,
// step from event to event, slow it down, drag the cursor, link a moment (#t=SECONDS) and
// predict each hand-over. Everything it shows is derived in the modules beside it.

import { decodeRun, buttonOf, threadName } from './run.js';
import { paneHistories } from './panes.js';
import { paneView } from './pane-view.js';
import { eventLines, cutShort } from './words.js';
import { handOvers } from './predict.js';
import { letterColours, cellColour } from './colours.js';
import { drawTimeline, holdings, TIMED_OUT } from './timeline.js';
import { list, seconds } from './grammar.js';
import { codeView } from './code-view.js';
import { showChallenges } from './challenges.js';
import { codeQuestions } from './code-questions.js';
import { scheduledWords } from './schedule.js';

const $ = (id) => document.getElementById(id);
const element = (tag, props = {}, ...children) => {
  const node = Object.assign(document.createElement(tag), props);
  node.append(...children);
  return node;
};

const data = JSON.parse($('replay-data').textContent);
const run = decodeRun(data);
const histories = paneHistories(run);
const lines = eventLines(run);
const questions = handOvers(run, lines);
const colours = letterColours(run.program, data.colours);

// The page's clock: the browser's, or one a test advances by hand (__replay.advance).
const clock = { manual: false, now: 0, read() { return this.manual ? this.now : performance.now(); } };

const state = { t: 0, playing: false, speed: 1, predict: false, asked: null, answered: new Set(), last: 0 };

// Header, look and key.
$('title').textContent = run.title;
const readers = run.writers.some((w) => w.reader);
const threads = readers ? 'reader and writer threads' : 'writer threads';
if (readers) $('source').append(' A reader\'s pane shows the cells as the reader read them.');
const atWorkOn = run.program.at_work_on || `${threads} that share one text buffer`;
$('object').textContent = run.program.object ? `${run.program.name} shows ${run.program.object} at work on ${atWorkOn}.` : '';
document.title = `${run.title} — replay`;
if (run.schedule) $('scheduled').textContent = scheduledWords(run);

const showReached = showChallenges(data, $('look'));
const looks = $('looks');
const pressed = [...new Set(run.presses.map((p) => p.caption))];
for (const caption of pressed) {
  const button = buttonOf(run, caption);
  if (!button || !button.look) continue;
  looks.append(element('p', {}, element('strong', { textContent: `${caption}: ` }), button.look));
  if (button.choice) looks.append(element('p', { className: 'choice-line', textContent: `this run: which waiting writer goes first is ${run.schedule ? 'the choice of the person who scheduled it' : "the system's choice"}` }));
}
if (cutShort(run)) looks.append(element('p', { className: 'choice-line', textContent: cutShort(run) }));
const key = $('key');
run.program.panes.forEach((pane, index) => {
  const own = run.writers.filter((w) => w.paneIndex === index);
  const reader = own.some((w) => w.reader);
  const does = (kind) => own.some((w) => w.queue.some((step) => step.kind === kind));
  const role = reader ? 'reader, reading' : does('put') ? 'producer, putting letters into the queue'
    : does('take') ? 'consumer, taking letters from it' : 'writer, writing';
  key.append(element('li', {}, element('span', { className: 'swatch', style: `background:${colours.get(pane.letter)}` }), `${threadName(pane)}: the ${pane.place} pane's ${role}`));
});
const background = run.program.background;
if (background) key.append(element('li', {}, element('span', { className: 'swatch', style: `background:${cellColour(colours, background)}` }), `${background}: what the buffer holds when the dialog opens`));
key.append(element('li', {}, element('span', { className: 'swatch', style: 'background:repeating-linear-gradient(45deg,#777 0 2px,#fff 2px 6px)' }), 'waiting, from the thread\'s start'));
if (run.writers.some((w) => w.waits.some((wait) => wait.timedOut))) {
  key.append(element('li', {}, element('span', { className: 'swatch', style: `background:repeating-linear-gradient(45deg,${TIMED_OUT} 0 2px,#fff 2px 4px)` }), 'a wait that timed out'));
}
if (run.writers.some((w) => holdings(run, w).length)) key.append(element('li', {}, element('span', { className: 'swatch', style: 'background:#e2e2e2' }), 'below a writer\'s bar: what it holds'));
key.append(element('li', { textContent: '→ a hand-over: the release that let a waiting writer go; dashed: a press' }));
if (run.schedule) key.append(element('li', { textContent: '◆ a choice of the person who scheduled the run: on the row of the thread it let go, at the top for a press' }));

// The panes, as they were at the cursor.
const showPanes = paneView($('panes'), histories, colours);

const threadCode = codeView(run, $('panes'));

// The events in words: a log that holds the events up to the cursor, each added as the cursor
// passes it, so that a screen reader tells each event once. Each is a button that moves the
// cursor back to it.
const log = $('lines');
const items = lines.map((l) => {
  const item = element('button', { type: 'button', className: 'line', textContent: l.line });
  item.addEventListener('click', () => seek(l.t));
  return item;
});
function showLines(current) {
  const focused = log.contains(document.activeElement);
  while (log.childElementCount > current + 1) log.lastElementChild.remove();
  while (log.childElementCount < current + 1) log.append(items[log.childElementCount]);
  if (focused && !log.contains(document.activeElement)) log.lastElementChild?.focus();
  items.forEach((item, i) => item.classList.toggle('current', i === current));
}

const moveCursor = drawTimeline($('timeline'), run, colours, (t) => seek(t));
const scrub = $('scrub');
scrub.max = String(run.end);
scrub.addEventListener('input', () => seek(Number(scrub.value)));

function render() {
  const t = state.t;
  showPanes(t);
  threadCode.show(t);
  showReached(t, state.predict);
  moveCursor(t, state.predict);
  scrub.value = String(Math.round(t));
  $('time').textContent = `${seconds(t)} of ${seconds(run.end)}${state.speed === 1 ? '' : ` at ${$('speeds').querySelector('[aria-pressed=true]').textContent}`}`;
  let current = -1;
  lines.forEach((l, i) => { if (l.t <= t) current = i; });
  showLines(current);
  $('play').textContent = state.playing ? 'Pause' : 'Play';
}

// The fragment follows the cursor (#t=SECONDS), so that a moment can be linked.
let hashWritten = '';
function writeHash() {
  hashWritten = `#t=${(state.t / 1e6).toFixed(3)}`;
  if (location.hash !== hashWritten) history.replaceState(null, '', hashWritten);
}
function readHash() {
  if (location.hash === hashWritten) return;
  const match = /^#t=(-?[0-9.]+)$/.exec(location.hash);
  // Rounded to the microsecond the times are counted in: 1.033359 * 1e6 is 1033358.9999999999.
  if (match) seek(Math.round(Number(match[1]) * 1e6));
}

function seek(t) {
  state.t = Math.min(run.end, Math.max(0, t));
  closeQuestion();
  render();
  writeHash();
}

function setPlaying(playing) {
  state.playing = playing && state.asked === null;
  if (state.playing && state.t >= run.end) state.t = 0;
  state.last = clock.read();
  render();
  if (!state.playing) writeHash();
}

// One step of the page's clock: the cursor moves by the time passed times the speed, stopping
// before a hand-over to ask about it when predicting.
let lastHash = 0;
function tick() {
  const now = clock.read();
  const elapsed = now - state.last;
  state.last = now;
  if (!state.playing) return;
  let t = state.t + elapsed * 1000 * state.speed;
  if (state.predict) {
    const index = questions.findIndex((q, i) => !state.answered.has(i) && q.stop >= state.t && q.stop <= t);
    if (index >= 0) {
      state.t = questions[index].stop;
      ask(index);
      return;
    }
  }
  if (t >= run.end) {
    state.t = run.end;
    state.playing = false;
    render();
    writeHash();
    return;
  }
  state.t = t;
  render();
  if (now - lastHash > 250) { lastHash = now; writeHash(); }
}
function frame() {
  tick();
  requestAnimationFrame(frame);
}

// Predict: the question before a hand-over, then the answer and its reasons.
function paneName(place) {
  const pane = run.program.panes.find((p) => p.place === place);
  return `${threadName(pane)} (${place} pane)`;
}
const choiceName = (choice) => (choice === 'none' ? 'none' : paneName(choice));
function ask(index) {
  const q = questions[index];
  state.asked = index;
  state.playing = false;
  render();
  writeHash();
  const box = $('question');
  box.replaceChildren(element('p', { className: 'ask', textContent: `${q.ask} Tick each pane that does, or none.` }));
  const choices = run.program.panes.map((p) => p.place).concat('none');
  const form = element('form');
  const inputs = choices.map((choice) => {
    const input = element('input', { type: 'checkbox', name: 'pane', value: choice });
    form.append(element('label', {}, input, ` ${choiceName(choice)}`));
    return input;
  });
  // "none" and the panes exclude each other.
  form.addEventListener('change', (event) => {
    if (!event.target.checked || !inputs.includes(event.target)) return;
    const none = event.target.value === 'none';
    for (const input of inputs) if ((input.value === 'none') !== none) input.checked = false;
  });
  const note = element('p', { className: 'note' });
  const more = codeQuestions(run, threadCode.threads, state.t, index);
  form.append(...more.fields, element('button', { type: 'submit', textContent: 'Check' }), note);
  threadCode.conceal(more.fields.length > 0);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const picked = inputs.filter((i) => i.checked).map((i) => i.value);
    // Nothing ticked is no answer ("none" is one): Enter on a box before any is ticked asks again.
    if (!picked.length) {
      note.textContent = 'Tick a pane, or none, then Check.';
      return;
    }
    reveal(index, picked, more.answers(form));
  });
  box.append(form);
  box.hidden = false;
  inputs[0].focus();
}
function reveal(index, picked, more = []) {
  const q = questions[index];
  state.answered.add(index);
  const right = q.right.some((answer) => answer.length === picked.length && answer.every((p) => picked.includes(p)));
  const verdict = right ? 'Right.' : `Not quite: you chose ${list(picked.map(choiceName))}.`;
  const box = $('question');
  const next = q.answer[0] === 'none' ? 'none' : list(q.answer.map(paneName));
  box.replaceChildren(
    element('p', { className: right ? 'right' : 'wrong', textContent: q.choice ? `${verdict} ${q.choice}` : verdict }),
    element('p', { className: 'answer', textContent: `Next: ${next}.` }),
    ...q.reasons.map((r) => element('p', { className: 'reason', textContent: r })),
    ...q.others.map((r) => element('p', { className: 'reason other', textContent: r })),
    ...more,
  );
  threadCode.conceal(false);
  const resume = element('button', { type: 'button', textContent: 'Continue' });
  resume.addEventListener('click', () => { closeQuestion(); setPlaying(true); });
  box.append(resume);
  resume.focus();
}
function closeQuestion() {
  state.asked = null;
  $('question').hidden = true;
  threadCode.conceal(false);
}

// Controls.
function step(direction) {
  const target = direction > 0 ? lines.find((l) => l.t > state.t) : [...lines].reverse().find((l) => l.t < state.t);
  setPlaying(false);
  seek(target ? target.t : direction > 0 ? run.end : 0);
}
$('play').addEventListener('click', () => setPlaying(!state.playing));
$('previous').addEventListener('click', () => step(-1));
$('next').addEventListener('click', () => step(1));
for (const button of $('speeds').querySelectorAll('button')) {
  button.addEventListener('click', () => {
    state.speed = Number(button.dataset.speed);
    for (const other of $('speeds').querySelectorAll('button')) other.setAttribute('aria-pressed', String(other === button));
    render();
  });
}
$('predict').addEventListener('change', (event) => {
  state.predict = event.target.checked;
  state.answered.clear();
  if (!state.predict) closeQuestion();
  render();
});
// The page's keys (the line #keys tells them). A focused control takes its own keys first:
// Space ticks a box or presses a button, a slider takes the arrows; Esc leaves the control, so
// that the page's keys work again.
const ARROWS_PASS = new Set(['checkbox', 'button', 'submit', 'reset']);
function takesKey(target, key) {
  if (!(target instanceof Element)) return false;
  if (target.isContentEditable || target.matches('textarea, select')) return true;
  if (target instanceof HTMLInputElement) return key === ' ' ? target.type !== 'range' : !ARROWS_PASS.has(target.type);
  return key === ' ' && target.matches('button, a[href], summary');
}
const KEYS = { ' ': () => setPlaying(!state.playing), ArrowRight: () => step(1), ArrowLeft: () => step(-1) };
document.addEventListener('keydown', (event) => {
  if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
  const focused = document.activeElement;
  if (event.key === 'Escape' && focused instanceof HTMLElement && focused !== document.body) {
    focused.blur();
    return;
  }
  const action = KEYS[event.key];
  if (!action || takesKey(event.target, event.key)) return;
  event.preventDefault();
  action();
});
window.addEventListener('hashchange', readHash);

// For the browser tests: the page's state and its clock.
window.__replay = {
  useManualClock() { clock.manual = true; clock.now = 0; state.last = 0; },
  advance(ms) { clock.now += ms; tick(); },
  get t() { return state.t; },
  get playing() { return state.playing; },
  lines: lines.map((l) => ({ t: l.t, line: l.line })),
  questions: questions.map(({ t, stop, ask, answer, right, reasons, choice, others }) => ({ t, stop, ask, answer, right, reasons, choice, others })),
  // Milliseconds from the navigation's start until the page was drawn and ready.
  readyMs: 0,
};

render();
readHash();
window.__replay.readyMs = performance.now();
requestAnimationFrame(frame);
