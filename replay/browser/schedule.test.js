// A scheduled run's page in headless Chromium: it says that a person scheduled the run, marks
// each choice on the timeline (on its thread's row, a press's at the top) and in the events, and
// labels the threads the schedule left waiting. A screenshot goes to REPLAY_SCREENSHOTS when set.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, open } from './browser.js';
import { fillTemplate } from './fill.js';
import { lockScheduled } from '../test/scheduled-run.js';

const file = join(mkdtempSync(join(tmpdir(), 'replay-')), 'scheduled.html');
writeFileSync(file, fillTemplate(lockScheduled()));

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('a scheduled run\'s page marks the learner\'s choices', async () => {
  const { page, errors, requests } = await open(browser, file);
  assert.deepEqual(errors, []);
  assert.deepEqual(requests, []);
  assert.match(await page.textContent('#scheduled'), /^A person scheduled this run/);
  const marks = await page.$$eval('#timeline .choice', (paths) => paths.map((p) => ({
    title: p.querySelector('title').textContent, y: p.getBBox().y + p.getBBox().height / 2,
  })));
  assert.deepEqual(marks.map((m) => m.title), ['you chose: press LOCK', 'you chose: step W #1 2', 'you chose: step D #1 2', 'you chose: step W #1 5']);
  // W's marks on one row, D's on a lower one, the press's above both.
  const [press, w, d, w2] = marks.map((m) => m.y);
  assert.equal(w, w2);
  assert.ok(press < w && w < d, JSON.stringify(marks));
  assert.equal(await page.$$eval('#timeline .left-waiting', (labels) => labels.length), 2);
  const lines = await page.evaluate(() => window.__replay.lines.map((l) => l.line));
  assert.ok(lines.some((l) => l.endsWith('you chose: step W #1 5')), lines.join('\n'));
  if (process.env.REPLAY_SCREENSHOTS) await page.screenshot({ path: join(process.env.REPLAY_SCREENSHOTS, 'scheduled.png'), fullPage: true });
  await page.close();
});
