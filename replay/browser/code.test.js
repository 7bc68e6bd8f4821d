// Each thread's code beside its pane in Chromium, with its line marked at the cursor; under the
// pane on a narrow screen; text a person can select and a screen reader reads, at 4.5:1 or more;
// and the challenges a run reached, named by their ids.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, open } from './browser.js';
import { fillTemplate } from './fill.js';
import { lockRun, scheduledLock, LOCK_CODE, MUTEX_CHALLENGES } from '../test/code-runs.js';

const folder = mkdtempSync(join(tmpdir(), 'replay-code-'));
const page = (name, data) => {
  const file = join(folder, `${name}.html`);
  writeFileSync(file, fillTemplate(data));
  return file;
};
const lock = page('lock', lockRun);
const scheduled = page('scheduled', scheduledLock);

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// Per thread: its lines' texts, the index of the one marked current (-1: none) and its words.
const marks = (p) => p.$$eval('.code', (boxes) => boxes.map((box) => {
  const items = [...box.querySelectorAll('li')];
  return {
    thread: box.dataset.thread,
    lines: items.map((li) => li.querySelector('code').textContent),
    current: items.findIndex((li) => li.getAttribute('aria-current') === 'step'),
    marker: items.map((li) => li.querySelector('.marker').textContent).join(''),
    state: box.querySelector('.code-state').textContent,
  };
}));

test("each thread's code is beside its pane, its line marked at the cursor", async () => {
  const { page: p, errors } = await open(browser, lock, '#t=1');
  const shown = await marks(p);
  assert.deepEqual(shown.map((s) => s.thread), ['W', 'D']);
  for (const s of shown) assert.deepEqual(s.lines, LOCK_CODE.map((l) => l.text));
  assert.deepEqual(shown.map((s) => [s.current, s.marker, s.state]), [[2, '▶', '— at line 3'], [1, '▶', '— waits at line 2']]);
  // The code of a pane is in its box; the note is said once.
  assert.equal(await p.$$eval('.pane', (panes) => panes.map((pane) => pane.querySelector('.code')?.dataset.thread).join()), 'W,D');
  assert.equal(await p.$$eval('.code-note', (notes) => notes.length), 1);
  assert.match(await p.textContent('.code-note'), /stop event.*event log/);
  // The cursor moves on: W is done, D writes.
  await p.evaluate(() => { location.hash = '#t=3'; });
  await p.waitForFunction(() => window.__replay.t === 3000000);
  assert.deepEqual((await marks(p)).map((s) => [s.current, s.state]), [[-1, '— done'], [2, '— at line 3']]);
  assert.deepEqual(errors, []);
  await p.close();
});

test('the code is beside the pane on a wide screen and under it below 600 px', async () => {
  for (const [width, beside] of [[1200, true], [599, false], [360, false]]) {
    const { page: p } = await open(browser, lock, '#t=1', { width, height: 900 });
    const [cells, code] = await p.evaluate(() => ['[data-pane="top"]', '.code[data-thread="W"]'].map((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    }));
    if (beside) assert.ok(code.left >= cells.right && code.top < cells.bottom, `${width} px: beside`);
    else assert.ok(code.top >= cells.bottom, `${width} px: under`);
    await p.close();
  }
});

// How well the code's text stands out from what is behind it, at its worst.
const leastContrast = (p) => p.evaluate(() => {
  const rgb = (text) => text.match(/[\d.]+/g).map(Number);
  const luminance = ([r, g, b]) => [r, g, b].map((c) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  }).reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
  const backdrop = (node) => {
    for (let n = node; n; n = n.parentElement) {
      const c = rgb(getComputedStyle(n).backgroundColor);
      if (c.length < 4 || c[3] > 0) return c.slice(0, 3);
    }
    return [255, 255, 255];
  };
  const ratio = (node) => {
    const [a, b] = [luminance(rgb(getComputedStyle(node).color)), luminance(backdrop(node))];
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  };
  return Math.min(...[...document.querySelectorAll('.code-lines code, .code-name, .code-state, .code-note')].map(ratio));
});

test('the code is text to select and read, at 4.5:1 or more', async () => {
  // Before D starts, while W writes and D waits, once W is done.
  for (const moment of ['#t=0.0003', '#t=1', '#t=3']) {
    const { page: p } = await open(browser, lock, moment);
    const least = await leastContrast(p);
    assert.ok(least >= 4.5, `${moment}: contrast ${least.toFixed(2)}:1`);
    await p.close();
  }
  const { page: p } = await open(browser, lock, '#t=0.0005');
  const found = await p.evaluate(() => {
    const nodes = [...document.querySelectorAll('.code-lines code, .code-name, .code-state, .code-note')];
    window.getSelection().selectAllChildren(document.querySelector('.code-lines'));
    return {
      selected: window.getSelection().toString(),
      selectable: nodes.every((n) => getComputedStyle(n).userSelect !== 'none'),
      // What a screen reader is given: a list, and the current line among its items.
      roles: [...document.querySelectorAll('.code-lines')].map((list) => list.tagName),
      current: document.querySelector('.code[data-thread="D"] [aria-current] code')?.textContent,
      markerHidden: [...document.querySelectorAll('.marker')].every((m) => m.getAttribute('aria-hidden') === 'true'),
    };
  });
  assert.ok(found.selectable);
  assert.match(found.selected, /WaitForSingleObject\(mutex, INFINITE\)/);
  assert.deepEqual(found.roles, ['OL', 'OL']);
  assert.equal(found.current, LOCK_CODE[1].text); // D waits at its wait
  assert.ok(found.markerHidden, 'aria-current says it to a reader, the marker to the eye');
  await p.close();
});

test("a challenge reached is named by its id, with its goal and lesson; one not reached is not", async () => {
  const { page: p, errors } = await open(browser, scheduled);
  const reached = await p.$$eval('[data-challenge-reached]', (found) => found.map((e) => [e.dataset.challengeReached, e.textContent]));
  const challenge = MUTEX_CHALLENGES.find((c) => c.id === 'mutex-lock-w-first');
  assert.equal(reached.length, 1);
  assert.equal(reached[0][0], challenge.id);
  assert.ok(reached[0][1].includes(challenge.goal) && reached[0][1].includes(challenge.lesson), reached[0][1]);
  // While predicting, it is hidden until the cursor has reached it.
  await p.evaluate(() => { location.hash = '#t=1'; });
  await p.check('#predict');
  assert.equal(await p.isVisible('[data-challenge-reached]'), false);
  await p.evaluate((t) => { location.hash = `#t=${t / 1e6}`; }, scheduledLock.challenges[0][0]);
  await p.waitForFunction(() => window.__replay.t > 2e6);
  assert.equal(await p.isVisible('[data-challenge-reached]'), true);
  assert.deepEqual(errors, []);
  await p.close();
  const { page: none } = await open(browser, lock);
  assert.equal(await none.$$eval('[data-challenge-reached]', (found) => found.length), 0);
  await none.close();
});

test('predict also asks which line a thread is at and, in a scheduled run, who could go next', async () => {
  const { page: p, errors } = await open(browser, scheduled, '#t=1.5');
  await p.evaluate(() => window.__replay.useManualClock());
  await p.check('#predict');
  await p.click('#play');
  await p.evaluate(() => window.__replay.advance(3000));
  // Stopped just before W's release: the marks are hidden while the question asks for them.
  assert.equal(await p.evaluate(() => window.__replay.t), 256 * 10000 + 520 - 5 - 1);
  assert.equal(await p.$$eval('.code [aria-current]', (found) => found.length), 0);
  assert.equal(await p.textContent('#question .line-question legend'), 'Which line is D at now?');
  assert.equal(await p.textContent('#question .next-question legend'), 'Who could go next? (several may be right)');
  assert.deepEqual(await p.$$eval('#question input[name="next"]', (inputs) => inputs.map((i) => i.value)), ['W', 'D', 'nobody']);
  await p.check('#question input[value="bottom"]');
  await p.check('#question input[name="line"][value="1"]');
  await p.check('#question input[name="next"][value="D"]');
  await p.click('#question button[type="submit"]');
  const answer = await p.textContent('#question');
  assert.match(answer, /Right\./); // the panes: D writes next
  assert.match(answer, /Right: D waits at line 2, WaitForSingleObject\(mutex, INFINITE\)\./);
  assert.match(answer, /Not quite: W could go next\. The choice was yours: you let W go\./);
  assert.equal(await p.$$eval('.code [aria-current]', (found) => found.length), 2);
  assert.deepEqual(errors, []);
  await p.close();
});
