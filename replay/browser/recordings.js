// REPLAY_RECORDINGS=folder[:folder...] node --test replay/browser/recordings.js: real
// recordings' replay.html in headless Chromium, opened offline: no console error, no request of
// the page's own, under 1 MB, and at #t=X each pane shows what samples.tsv says the pane showed at X, to
// within a sample. A sample's time is the recorder's, counted from its own first press; the
// page's is the log's. The two differ by the click's way from the recorder to the program, so a
// text may be that of any sample in the few milliseconds around X.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { launch, open, paneTexts } from './browser.js';

const SKEW_US = 3000;
const folders = (process.env.REPLAY_RECORDINGS || '').split(':').filter(Boolean);

// samples.tsv: a header naming the panes, then per sample its ms and each pane's text.
function readSamples(folder) {
  const [header, ...rows] = readFileSync(join(folder, 'samples.tsv'), 'utf8').split('\n').filter(Boolean);
  const places = header.split('\t').slice(1);
  return {
    places,
    samples: rows.map((row) => {
      const [ms, ...texts] = row.split('\t');
      return { t: Math.round(Number(ms) * 1000), texts: places.map((_, i) => texts[i] ?? '') };
    }),
  };
}

// The texts a pane showed at some moment in [t - skew, t + skew].
function textsAround({ samples }, pane, t) {
  const texts = new Set();
  samples.forEach((sample, i) => {
    const until = i + 1 < samples.length ? samples[i + 1].t : Infinity;
    if (until > t - SKEW_US && sample.t <= t + SKEW_US) texts.add(sample.texts[pane]);
  });
  return texts;
}

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('there are recordings to check', () => assert.ok(folders.length, 'REPLAY_RECORDINGS names none'));

for (const folder of folders) {
  test(`${folder}: the replay agrees with the samples`, async () => {
    const recorded = readSamples(folder);
    // A recording of a few seconds stays well under a megabyte.
    assert.ok(statSync(join(folder, 'replay.html')).size < 1024 * 1024, 'the page is under 1 MB');
    const page0 = await open(browser, join(folder, 'replay.html'));
    const end = await page0.page.evaluate(() => Number(document.getElementById('scrub').max));
    const lines = await page0.page.evaluate(() => window.__replay.lines);
    assert.deepEqual(page0.errors, []);
    assert.deepEqual(page0.requests, []);
    await page0.page.close();
    assert.ok(lines.length > 1, 'the events are told');
    // Every 100 ms, and 20 ms after each worded event (a hand-over, a press).
    const moments = [];
    for (let t = 0; t <= end; t += 100000) moments.push(t);
    for (const line of lines) moments.push(Math.min(end, line.t + 20000));
    const { page, errors } = await open(browser, join(folder, 'replay.html'));
    let compared = 0;
    for (const t of moments) {
      await page.evaluate((fragment) => { location.hash = fragment; }, `#t=${(t / 1e6).toFixed(6)}`);
      await page.waitForFunction((us) => Math.abs(window.__replay.t - us) <= 1, t);
      const shown = await paneTexts(page);
      recorded.places.forEach((place, pane) => {
        const possible = textsAround(recorded, pane, t);
        assert.ok(possible.has(shown[place]),
          `${place} pane at ${t / 1e6} s: the page shows ${JSON.stringify(shown[place])}, the samples ${JSON.stringify([...possible])}`);
        ++compared;
      });
    }
    assert.deepEqual(errors, []);
    assert.ok(compared > 20);
  });
}
