// Every thread's code beside its pane (under it on a narrow screen): a list of its lines as text,
// the line it is at, or waits at, at the cursor marked by aria-current and a visible marker, and
// a few words saying where it is. While a question asks where a thread is, the marks are hidden.

import { codedThreads, placeAt } from './code.js';

const element = (tag, props = {}, ...children) => {
  const node = Object.assign(document.createElement(tag), props);
  node.append(...children);
  return node;
};

function stateWords(place, code) {
  if (place.how === 'not started') return 'not started yet';
  if (place.how === 'done') return 'done';
  const line = `line ${place.line + 1}`;
  if (place.how === 'waits') return `waits at ${line}`;
  return code[place.line]?.step === 'pause' ? `pauses at ${line}` : `at ${line}`;
}

// panes: the element holding the panes, each a `.pane` around its `[data-pane]` cells. Returns
// show(t), which marks each thread's line at t, and conceal(yes).
export function codeView(run, panes) {
  const threads = codedThreads(run);
  const views = threads.map((thread) => {
    const { writer, code } = thread;
    const items = code.map((line) => {
      const marker = element('span', { className: 'marker' });
      marker.setAttribute('aria-hidden', 'true');
      return element('li', {}, marker, element('code', { textContent: line.text }));
    });
    const state = element('span', { className: 'code-state' });
    const list = element('ol', { className: 'code-lines' }, ...items);
    const box = element('section', { className: 'code' },
      element('h3', { className: 'code-name' }, `${writer.name}'s code (${writer.caption}) `, state), list);
    box.setAttribute('aria-label', `${writer.name}'s code`);
    box.dataset.thread = writer.name;
    return { thread, items, state, box, shown: null };
  });
  for (const pane of run.program.panes) {
    const cells = panes.querySelector(`[data-pane="${pane.place}"]`);
    const mine = views.filter((v) => v.thread.writer.pane === pane.place);
    if (!cells || !mine.length) continue;
    const box = cells.closest('.pane') || cells.parentElement;
    box.classList.add('with-code');
    box.append(element('div', { className: 'pane-code' }, ...mine.map((v) => v.box)));
  }
  if (views.length) {
    panes.append(element('p', { className: 'code-note', textContent: 'The code leaves out the stop event (which ends the threads when the program closes) and the event log (from which this page is made).' }));
  }
  let concealed = false;
  let last = 0;
  const show = (t) => {
    last = t;
    for (const view of views) {
      const { writer, code, placed } = view.thread;
      const place = placeAt(code, placed, writer, t);
      const marked = concealed ? -1 : place.line;
      const key = `${marked}:${place.how}`;
      if (key === view.shown) continue;
      view.items.forEach((item, i) => {
        const current = i === marked;
        item.classList.toggle('current', current);
        item.classList.toggle('waiting', current && place.how === 'waits');
        item.firstChild.textContent = current ? '▶' : '';
        if (current) item.setAttribute('aria-current', 'step');
        else item.removeAttribute('aria-current');
      });
      view.state.textContent = concealed ? '' : `— ${stateWords(place, code)}`;
      view.box.classList.toggle('idle', place.how === 'not started' || place.how === 'done');
      view.shown = key;
    }
  };
  const conceal = (yes) => {
    concealed = yes;
    show(last);
  };
  return { show, conceal, threads };
}
