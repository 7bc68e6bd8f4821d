// The page's pictures in a real browser: on a screen as narrow as 360 px nothing spills over
// its width and the timeline's text keeps a readable size; press labels never cover one
// another; Deadlock's writers show what they hold apart from what they wait for, and a writer's
// words as text; and every letter on a colour reaches 4.5:1 against it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, open, paneTexts } from './browser.js';
import { fillTemplate } from './fill.js';
import * as runs from '../test/runs.js';
import * as pictureRuns from '../test/picture-runs.js';
import { contrast } from '../src/colours.js';

const table = JSON.parse(readFileSync(new URL('../../Thread/programs.json', import.meta.url), 'utf8'));
const folder = mkdtempSync(join(tmpdir(), 'replay-pictures-'));
const all = { ...runs, ...pictureRuns };
const pages = {};
for (const name of ['mutexLockUnlock', 'semaphoreTwoTwo', 'readWriteNone', 'deadlockCrossed', 'deadlockBackoff', 'mutexThreePresses']) {
  pages[name] = join(folder, `${name}.html`);
  // In the table's colours, as the recorder writes them.
  writeFileSync(pages[name], fillTemplate({ ...all[name], colours: table.colours }));
}

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// The smallest size any text of the timeline is drawn at, in CSS px.
const smallestChartText = (page) => page.$$eval('#timeline text', (texts) => Math.min(...texts
  .map((text) => parseFloat(getComputedStyle(text).fontSize) * text.getScreenCTM().a)));

// Bounding boxes that overlap, by their texts.
const overlapping = (page, selector) => page.$$eval(selector, (elements) => {
  const boxes = elements.map((e) => ({ text: e.textContent, box: e.getBoundingClientRect() }));
  const found = [];
  boxes.forEach((a, i) => boxes.slice(i + 1).forEach((b) => {
    if (a.box.left < b.box.right && b.box.left < a.box.right && a.box.top < b.box.bottom && b.box.top < a.box.bottom) found.push(`${a.text} / ${b.text}`);
  }));
  return found;
});

test('at 360 px and up, the page is no wider than the screen and its chart text stays readable', async () => {
  for (const width of [360, 400, 1280]) {
    for (const [name, file] of Object.entries(pages)) {
      const { page, errors } = await open(browser, file, '#t=0.7', { width, height: 800 });
      const scrollWidth = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(scrollWidth <= width, `${name} at ${width} px is ${scrollWidth} px wide`);
      const smallest = await smallestChartText(page);
      assert.ok(smallest >= 9.5, `${name} at ${width} px: the timeline has text of ${smallest.toFixed(1)} px`);
      assert.deepEqual(await overlapping(page, '.press text'), [], `${name} at ${width} px`);
      assert.deepEqual(errors, [], name);
      await page.close();
    }
  }
});

test('the chart is drawn again at its new width when the window changes', async () => {
  const { page } = await open(browser, pages.mutexThreePresses, '#t=1', { width: 1280, height: 800 });
  await page.setViewportSize({ width: 360, height: 800 });
  await page.waitForFunction(() => document.getElementById('timeline').getBoundingClientRect().width < 360);
  assert.ok(await smallestChartText(page) >= 9.5);
  assert.deepEqual(await overlapping(page, '.press text'), []);
  await page.close();
});

test("Deadlock: a writer's words show as text, and what it holds apart from what it waits for", async () => {
  const { page } = await open(browser, pages.deadlockCrossed, '#t=1');
  assert.deepEqual(await paneTexts(page), { top: 'holds A, waits for B', bottom: 'holds B, waits for A' });
  // The words in one element of their own, no letter in a cell.
  assert.deepEqual(await page.$$eval('.message', (m) => m.map((e) => e.checkVisibility() ? e.textContent : '')), ['holds A, waits for B', 'holds B, waits for A']);
  assert.equal(await page.$$eval('.cells span', (spans) => spans.filter((s) => s.textContent).length), 0);
  assert.deepEqual(await page.$$eval('.holding title', (t) => t.map((e) => e.textContent)), ['W holds A', 'D holds B']);
  assert.deepEqual(await page.$$eval('.hold-label', (t) => t.map((e) => e.textContent)), ['holds A', 'holds B']);
  assert.equal(await page.$$eval('.waiting.timed-out', (r) => r.length), 0);
  await page.close();

  // A writer that backs off: its timed-out wait drawn apart from the others, and its words give
  // way to its letters.
  const backoff = await open(browser, pages.deadlockBackoff, '#t=0.295');
  assert.equal(await backoff.page.$$eval('.waiting.timed-out', (r) => r.length), 1);
  assert.equal(await backoff.page.$$eval('.waiting', (r) => r.length), 4);
  assert.deepEqual(await backoff.page.$$eval('.holding title', (t) => t.map((e) => e.textContent)),
    ['W holds A', 'W holds A', 'W holds A and B', 'W holds A']);
  assert.equal((await paneTexts(backoff.page)).top, 'W'.repeat(10));
  assert.equal(await backoff.page.$eval('.message', (e) => e.checkVisibility()), false);
  await backoff.page.close();
});

// "rgb(r, g, b)" as "#rrggbb".
const hex = (rgb) => `#${rgb.match(/\d+/g).slice(0, 3).map((c) => Number(c).toString(16).padStart(2, '0')).join('')}`;

test('every letter drawn on a colour reaches 4.5:1 against it', async () => {
  for (const [name, at] of [['mutexLockUnlock', 2.6], ['readWriteNone', 2], ['semaphoreTwoTwo', 5.5]]) {
    const { page } = await open(browser, pages[name], `#t=${at}`);
    const cells = await page.$$eval('.cells span', (spans) => spans.filter((s) => s.textContent)
      .map((s) => [s.textContent, getComputedStyle(s).color, getComputedStyle(s).backgroundColor]));
    const labels = await page.$$eval('.pass-label', (texts) => texts.map((t) => [t.textContent,
      getComputedStyle(t).fill, getComputedStyle(t.previousElementSibling).fill]));
    assert.ok(cells.length >= 256 && labels.length >= 2, name);
    for (const [letter, ink, cell] of [...cells, ...labels]) {
      const ratio = contrast(hex(ink), hex(cell));
      assert.ok(ratio >= 4.5, `${name}: ${letter} in ${ink} on ${cell}: ${ratio.toFixed(2)}:1`);
    }
    await page.close();
  }
});
