// The replay page in a real browser (Debian's Chromium, headless), opened offline from file://:
// pages of the hand-made runs in replay/test, written as the recorder writes them, and, when
// REPLAY_RECORDINGS names folders, real recordings' replay.html checked against their
// samples.tsv. A screenshot of each page goes to REPLAY_SCREENSHOTS when it is set.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, open, paneTexts } from './browser.js';
import { fillTemplate } from './fill.js';
import * as runs from '../test/runs.js';
import { decodeRun } from '../src/run.js';
import { paneHistories, textAt } from '../src/panes.js';

const folder = mkdtempSync(join(tmpdir(), 'replay-'));
const pages = {};
for (const name of ['mutexLockUnlock', 'semaphoreOne', 'eventStart', 'refreshOnly']) {
  pages[name] = join(folder, `${name}.html`);
  writeFileSync(pages[name], fillTemplate(runs[name]));
}

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const expectedAt = (name, us) => Object.fromEntries(paneHistories(decodeRun(runs[name])).map((pane) => [pane.place, textAt(pane.changes, us)]));

test('every page opens offline with no console error and no request of its own', async () => {
  for (const [name, file] of Object.entries(pages)) {
    const { page, errors, requests } = await open(browser, file);
    await page.keyboard.press('Space');
    await page.waitForTimeout(300); // the real clock runs a few frames
    await page.keyboard.press('Space');
    assert.deepEqual(errors, [], name);
    assert.deepEqual(requests, [], name);
    if (process.env.REPLAY_SCREENSHOTS) await page.screenshot({ path: join(process.env.REPLAY_SCREENSHOTS, `${name}.png`), fullPage: true });
    await page.close();
  }
});

test('#t=X opens that moment: each pane shows its text at X', async () => {
  // Before W's first letter shows, within LOCK's W pass, just after UNLOCK's writers emptied
  // their panes, the mixture, the hand-over, the end.
  for (const seconds of [0, 0.0005, 0.5, 1.0002, 1.5, 2.5605, 2.6, 4, 6]) {
    const { page } = await open(browser, pages.mutexLockUnlock, `#t=${seconds}`);
    assert.equal(await page.evaluate(() => window.__replay.t), Math.round(seconds * 1e6));
    assert.deepEqual(await paneTexts(page), expectedAt('mutexLockUnlock', Math.round(seconds * 1e6)), `at ${seconds} s`);
    await page.close();
  }
});

test('Play moves the cursor, Pause holds it, and the fragment follows', async () => {
  const { page } = await open(browser, pages.mutexLockUnlock, '#t=1');
  await page.evaluate(() => window.__replay.useManualClock());
  await page.click('#play');
  await page.evaluate(() => window.__replay.advance(500));
  assert.equal(await page.evaluate(() => window.__replay.t), 1500000);
  await page.click('#play');
  assert.equal(await page.textContent('#play'), 'Play');
  await page.evaluate(() => window.__replay.advance(500));
  assert.equal(await page.evaluate(() => window.__replay.t), 1500000);
  assert.equal(await page.evaluate(() => location.hash), '#t=1.500');
  assert.deepEqual(await paneTexts(page), expectedAt('mutexLockUnlock', 1500000));
  await page.close();
});

test('a quarter speed moves the cursor a quarter as far', async () => {
  const { page } = await open(browser, pages.semaphoreOne, '#t=0.2');
  await page.evaluate(() => window.__replay.useManualClock());
  const travel = async () => {
    const from = await page.evaluate(() => window.__replay.t);
    await page.keyboard.press('Space');
    await page.evaluate(() => window.__replay.advance(800));
    await page.keyboard.press('Space');
    return (await page.evaluate(() => window.__replay.t)) - from;
  };
  const full = await travel();
  await page.click('[data-speed="0.25"]');
  const quarter = await travel();
  assert.equal(full, 800000);
  assert.equal(quarter, 200000);
  await page.close();
});

test('a step lands on the next event, and back', async () => {
  const { page } = await open(browser, pages.mutexLockUnlock, '#t=1.2');
  const lines = await page.evaluate(() => window.__replay.lines);
  const next = lines.find((l) => l.t > 1200000);
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.evaluate(() => window.__replay.t), next.t);
  assert.equal(await page.textContent('#lines li.current'), next.line);
  assert.match(next.line, /W #1 releases the mutex; D #1 holds it/);
  await page.keyboard.press('ArrowLeft');
  const previous = [...lines].reverse().find((l) => l.t < next.t);
  assert.equal(await page.evaluate(() => window.__replay.t), previous.t);
  await page.close();
});

test('predict mode asks before a hand-over and reveals the writer and the reason', async () => {
  const { page } = await open(browser, pages.mutexLockUnlock, '#t=1.5');
  await page.evaluate(() => window.__replay.useManualClock());
  await page.check('#predict');
  await page.click('#play');
  await page.evaluate(() => window.__replay.advance(3000));
  assert.equal(await page.isVisible('#question'), true);
  // Stopped just before W's release: LOCK's D has not yet written.
  const stop = await page.evaluate(() => window.__replay.t);
  assert.equal(stop, 256 * 10000 + 520 - 5 - 1);
  assert.equal(await page.evaluate(() => window.__replay.playing), false);
  assert.deepEqual(await paneTexts(page), expectedAt('mutexLockUnlock', stop));
  assert.deepEqual(await page.$$eval('#question input', (inputs) => inputs.map((i) => i.value)), ['top', 'bottom', 'none']);
  await page.check('#question input[value="bottom"]');
  await page.click('#question button[type="submit"]');
  const answer = await page.textContent('#question');
  assert.match(answer, /Right\./);
  assert.match(answer, /Next: D \(bottom pane\)\./);
  assert.match(answer, /D #1: it was waiting for the mutex that W #1 has just released\./);
  await page.click('#question button');
  await page.evaluate(() => window.__replay.advance(10));
  assert.ok((await page.evaluate(() => window.__replay.t)) > stop);
  await page.close();
});

test('a choice the system made is revealed as such', async () => {
  const { page } = await open(browser, pages.semaphoreOne, '#t=1');
  await page.evaluate(() => window.__replay.useManualClock());
  await page.check('#predict');
  await page.click('#play');
  await page.evaluate(() => window.__replay.advance(3000));
  await page.check('#question input[value="middle"]');
  await page.click('#question button[type="submit"]');
  const answer = await page.textContent('#question');
  assert.match(answer, /Not quite/);
  assert.match(answer, /H: it was waiting for a unit of the semaphore that O has just given back\./);
  assert.match(answer, /the system chose H; T could as well have gone/);
  await page.close();
});

test('dragging on the timeline moves the cursor, and the panes and fragment follow', async () => {
  const { page } = await open(browser, pages.mutexLockUnlock, '#t=0');
  const box = await page.locator('#timeline').boundingBox();
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width * 0.3, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.6, y, { steps: 5 });
  await page.mouse.up();
  const t = await page.evaluate(() => window.__replay.t);
  // The axis spans the run from a margin on the left; well past its middle is past 2.56 s.
  assert.ok(t > 2600000 && t < 6000000, `the cursor at ${t} µs`);
  assert.deepEqual(await paneTexts(page), expectedAt('mutexLockUnlock', t));
  assert.equal(await page.evaluate(() => location.hash), `#t=${(t / 1e6).toFixed(3)}`);
  await page.close();
});

test('an open question holds the replay until it is answered', async () => {
  const { page } = await open(browser, pages.semaphoreOne, '#t=0');
  await page.evaluate(() => window.__replay.useManualClock());
  await page.check('#predict');
  await page.keyboard.press('Space');
  await page.evaluate(() => window.__replay.advance(100));
  // The first hand-over: O takes the semaphore's unit.
  const stop = await page.evaluate(() => window.__replay.t);
  assert.equal(stop, (await page.evaluate(() => window.__replay.questions[0].t)) - 1);
  // Space and time passing neither move on nor ask afresh: a choice made stays.
  await page.check('#question input[value="top"]');
  await page.focus('#play');
  await page.keyboard.press('Space');
  await page.evaluate(() => window.__replay.advance(100));
  assert.equal(await page.evaluate(() => window.__replay.t), stop);
  assert.equal(await page.evaluate(() => window.__replay.playing), false);
  assert.equal(await page.isChecked('#question input[value="top"]'), true);
  await page.close();
});
