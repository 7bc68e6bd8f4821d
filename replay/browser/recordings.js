// REPLAY_RECORDINGS=folder[:folder...] node --test replay/browser/recordings.js: real
// recordings' replay.html in headless Chromium, opened offline: no console error, no request of
// the page's own, under 1 MB, and at #t=X each pane shows the text the page's data says it showed
// at X. That data agrees with samples.tsv to within a sample: every sampled text is one the log
// says the pane showed between the sample before and the one after it, or was being given then
// (a display's span, from its start to its logged end), or may have been kept then (of two
// displays whose spans overlap, the pane may have taken either last). The sampler reads a pane
// now and then and misses texts that came and went between two readings. And a display copies
// the buffer a cell at a time while other writers store: on a busy machine a writer may be held
// up in mid-copy, so the text on the screen mixes cells from before and after the stores that
// came meanwhile, which the text rebuilt from the log does not show. Such a sample counts as
// agreeing when it has the length of a text the pane showed then and each of its cells holds a
// letter the log says was stored in that cell by then (or the background, while none was). A
// writer's message (Deadlock's "holds A, waits for B") is no copy: the log has its words, and it
// agrees only as a text the pane showed then.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { launch, open, paneTexts } from './browser.js';
import { decodeRun } from '../src/run.js';
import { paneHistories, textAt, changesBetween, CELLS } from '../src/panes.js';

const folders = (process.env.REPLAY_RECORDINGS || '').split(':').filter(Boolean);

// samples.tsv: a header naming the panes, then per sample its ms and each pane's text, with \r,
// \n, \t and \\ escaped.
const unescape = (field) => field.replace(/\\(.)/g, (_, c) => ({ r: '\r', n: '\n', t: '\t' })[c] ?? c);
function readSamples(folder) {
  const [header, ...rows] = readFileSync(join(folder, 'samples.tsv'), 'utf8').split('\n').filter(Boolean);
  const places = header.split('\t').slice(1);
  return {
    places,
    samples: rows.map((row) => {
      const [ms, ...texts] = row.split('\t');
      return { t: Math.round(Number(ms) * 1000), texts: places.map((_, i) => unescape(texts[i] ?? '')) };
    }),
  };
}

// The run in the page's own data.
function readRun(page) {
  const html = readFileSync(page, 'utf8');
  const json = html.split('<script type="application/json" id="replay-data">')[1].split('</script>')[0];
  return decodeRun(JSON.parse(json));
}

// The same text, or one of its length that differs in one cell.
function nearly(a, b) {
  if (a.length !== b.length) return false;
  let differences = 0;
  for (let i = 0; i < a.length && differences < 2; ++i) differences += a[i] !== b[i];
  return differences < 2;
}

// Whether the pane's history shows the text at some moment in [from, to]: the text shown at
// from, or one the pane may have shown in that span (changesBetween): its display was under way
// or done then, or it overlapped the display after it, which the pane may have taken first. The
// log has a display's end once its thread runs again after the pane took the text, which on a
// busy machine may be well after a sample saw it.
function showsBetween(changes, text, from, to) {
  if (nearly(textAt(changes, from), text)) return true;
  return changesBetween(changes, from, to).some((change) => nearly(change.text, text));
}

// How long a copy of the buffer may take on a busy machine, for the mixed texts above.
const COPY_US = 100000;

// Per cell, every letter stored in it, in time order.
function cellStores(run) {
  const cells = Array.from({ length: CELLS }, () => []);
  for (const writer of run.writers) {
    for (const store of writer.stores) cells[store.cell].push({ t: store.t, letter: writer.letter });
  }
  for (const cell of cells) cell.sort((a, b) => a.t - b.t);
  return cells;
}

// Whether a text could be a copy of the buffer made in [from, to]: the length of one the pane
// showed then, and each cell a letter that cell held at some moment of it.
function mixedBetween(changes, cells, background, text, from, to, letters) {
  const lengths = new Set([textAt(changes, from).length]);
  for (const change of changesBetween(changes, from, to)) lengths.add(change.text.length);
  if (!lengths.has(text.length)) return false;
  if ([...text].some((c) => !letters.has(c))) return false; // a message, which is no copy
  // Two writers that store one cell within microseconds of each other may be logged in the other
  // order than they stored: a cell agrees when it holds a letter the log says was stored in it by
  // then, or the background while nothing was.
  return [...text].every((letter, i) => {
    const stored = cells[i].filter((store) => store.t <= to);
    if (letter === background && (stored.length === 0 || stored[0].t > from)) return true;
    return stored.some((store) => store.letter === letter);
  });
}

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('there are recordings to check', () => assert.ok(folders.length, 'REPLAY_RECORDINGS names none'));


for (const folder of folders) {
  const file = join(folder, 'replay.html');

  test(`${folder}: every sampled text is one the log says its pane showed then`, () => {
    assert.ok(statSync(file).size < 1024 * 1024, 'the page is under 1 MB');
    const { places, samples } = readSamples(folder);
    const run = readRun(file);
    const histories = paneHistories(run);
    const cells = cellStores(run);
    const background = run.program.background || '';
    const letters = new Set([...run.program.panes.map((pane) => pane.letter), ...background]);
    assert.deepEqual(histories.map((h) => h.place), places);
    let compared = 0;
    // Samples before the first press too: the page shows the panes as they opened, empty.
    samples.forEach((sample, i) => {
      const from = i > 0 ? samples[i - 1].t : sample.t;
      const to = i + 1 < samples.length ? samples[i + 1].t : Infinity;
      places.forEach((place, pane) => {
        const changes = histories[pane].changes;
        const text = sample.texts[pane];
        assert.ok(showsBetween(changes, text, from, to) ||
          mixedBetween(changes, cells, background, text, from - COPY_US, to, letters),
          `${place} pane, sample at ${sample.t / 1e6} s: ${JSON.stringify(sample.texts[pane])} is not what the log says it showed`);
        ++compared;
      });
    });
    assert.ok(compared > 0, 'no sample');
  });

  test(`${folder}: the page opens offline and shows its data's texts at #t=X`, async () => {
    const run = readRun(file);
    const histories = paneHistories(run);
    const { page, errors, requests } = await open(browser, file);
    const end = await page.evaluate(() => Number(document.getElementById('scrub').max));
    const lines = await page.evaluate(() => window.__replay.lines);
    assert.ok(lines.length > run.presses.length, 'every press is told, and more');
    // Every half second, and 20 ms after each worded event (a press, a hand-over).
    const moments = [];
    for (let t = 0; t <= end; t += 500000) moments.push(t);
    for (const line of lines) moments.push(Math.min(end, line.t + 20000));
    for (const t of moments) {
      await page.evaluate((fragment) => { location.hash = fragment; }, `#t=${(t / 1e6).toFixed(6)}`);
      await page.waitForFunction((us) => Math.abs(window.__replay.t - us) <= 1, t);
      const shown = await paneTexts(page);
      for (const history of histories) {
        assert.equal(shown[history.place], textAt(history.changes, t), `${history.place} pane at ${t / 1e6} s`);
      }
    }
    assert.deepEqual(errors, []);
    assert.deepEqual(requests, []);
    await page.close();
  });
}
