// node replay/browser/bench.js [replay.html...]: how long the replay page takes in headless
// Chromium to open (navigation to the page drawn and ready, medians of 5) and to play one second
// at 1× (60 frames of the page's own clock: the main thread's time for them). Without pages, a
// hand-made run of six writers over 5.7 s (test/runs.js). Prints Markdown table rows.
import { mkdtempSync, writeFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, basename, dirname } from 'node:path';
import { launch, open } from './browser.js';
import { fillTemplate } from './fill.js';
import { semaphoreTwoTwo } from '../test/runs.js';

const RUNS = 5;
let pages = process.argv.slice(2);
if (!pages.length) {
  const file = join(mkdtempSync(join(tmpdir(), 'replay-bench-')), 'Semaphore-TWO-0.3s-TWO.html');
  writeFileSync(file, fillTemplate(semaphoreTwoTwo));
  pages = [file];
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await launch();
for (const file of pages) {
  const opens = [];
  const plays = [];
  for (let i = 0; i < RUNS; ++i) {
    const { page } = await open(browser, file, '#t=0');
    opens.push(await page.evaluate(() => window.__replay.readyMs));
    plays.push(await page.evaluate(() => {
      window.__replay.useManualClock();
      document.getElementById('play').click();
      const start = performance.now();
      for (let frame = 0; frame < 60; ++frame) window.__replay.advance(1000 / 60);
      return performance.now() - start;
    }));
    await page.close();
  }
  const name = file.endsWith('replay.html') ? basename(dirname(file)) : basename(file, '.html');
  const kb = Math.round(statSync(file).size / 1024);
  console.log(`| Replay page of ${name} (${kb} kB): open to ready, ms, median of ${RUNS} | ${median(opens).toFixed(0)} |`);
  console.log(`| Replay page of ${name}: main-thread ms to play 1 s at 1× (60 frames), median of ${RUNS} | ${median(plays).toFixed(1)} |`);
}
await browser.close();
