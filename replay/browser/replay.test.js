// The replay page in a real browser (Debian's Chromium, headless), opened offline from file://:
// pages of the hand-made runs in replay/test, written as the recorder writes them, and, when
// REPLAY_RECORDINGS names folders, real recordings' replay.html checked against their
// samples.tsv. A screenshot of each page goes to REPLAY_SCREENSHOTS when it is set.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, open, paneTexts, readPixels } from './browser.js';
import { fillTemplate } from './fill.js';
import * as runs from '../test/runs.js';
import { decodeRun } from '../src/run.js';
import { paneHistories, textAt } from '../src/panes.js';

const folder = mkdtempSync(join(tmpdir(), 'replay-'));
const pages = {};
for (const name of ['mutexLockUnlock', 'semaphoreOne', 'eventStart', 'refreshOnly', 'broadcastAutoSignal', 'queueIf']) {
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
  // their panes, the mixture (at 1.033359 s too, which times 1e6 is no whole number in floating
  // point), the hand-over, the end.
  for (const seconds of [0, 0.0005, 0.5, 1.0002, 1.033359, 1.5, 2.5605, 2.6, 4, 6]) {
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
  // The focused ¼× button takes Space; Esc hands the keys back to the page.
  await page.keyboard.press('Escape');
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
  assert.equal(await page.textContent('#lines .current'), next.line);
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

test('where the system chose, what it could as well have chosen is right too', async () => {
  // O gives back the unit; H takes it, and T could as well have.
  for (const [tick, verdict] of [['bottom', /^Right\. This time the system chose H; T could as well have gone\./],
    ['middle', /^Right\. This time the system chose H; T could as well have gone\./],
    ['top', /^Not quite: you chose O \(top pane\)\. This time the system chose H; T could as well have gone\./]]) {
    const { page } = await open(browser, pages.semaphoreOne, '#t=1');
    await page.evaluate(() => window.__replay.useManualClock());
    await page.check('#predict');
    await page.click('#play');
    await page.evaluate(() => window.__replay.advance(3000));
    await page.check(`#question input[value="${tick}"]`);
    await page.click('#question button[type="submit"]');
    const answer = await page.textContent('#question');
    assert.match(answer, verdict, tick);
    assert.match(answer, /H: it was waiting for a unit of the semaphore that O has just given back\./);
    // O is in no right answer: why not is said.
    assert.match(answer, /O: it has just given back a unit of the semaphore: its pass is over\./);
    await page.close();
  }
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
  await page.keyboard.press('Escape'); // the focused box would take Space
  await page.keyboard.press('Space');
  await page.evaluate(() => window.__replay.advance(100));
  // The first hand-over: O takes the semaphore's unit.
  const stop = await page.evaluate(() => window.__replay.t);
  assert.equal(stop, await page.evaluate(() => window.__replay.questions[0].stop));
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

// Opens a page with predict on and plays it until its first question after `from` (µs) opens.
async function untilQuestion(file, from) {
  const { page } = await open(browser, file, `#t=${from / 1e6}`);
  await page.evaluate(() => window.__replay.useManualClock());
  await page.check('#predict');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Space');
  await page.evaluate(() => window.__replay.advance(20000));
  assert.equal(await page.isVisible('#question input'), true, 'a question is open');
  return page;
}

test('while a question is open, nothing after the cursor is drawn', async () => {
  // The issue's own cases: before W's release hands D the mutex (D's pass, its arrow and its
  // label lie ahead), and before SIGNAL lets O go (the arrow runs from the top, at the cursor).
  for (const [name, from] of [['mutexLockUnlock', 2000000], ['broadcastAutoSignal', 0]]) {
    const page = await untilQuestion(pages[name], from);
    const t = await page.evaluate(() => window.__replay.t);
    // No element drawn for a later moment shows; and there are such elements to hide.
    const drawn = await page.$$eval('#timeline [data-t]', (nodes, t) => nodes.filter((n) => Number(n.dataset.t) > t)
      .map((n) => n.checkVisibility()), t);
    assert.ok(drawn.length > 0, `${name}: something to hide`);
    assert.deepEqual(drawn.filter(Boolean), [], `${name}: drawn after the cursor`);
    // Every pixel after the cursor, over the lanes and the presses' labels, is the band's grey,
    // but for the words that say it is hidden and the labels of presses made by then; with
    // predict off, the same pixels show the run.
    const band = await page.locator('.hidden-future rect').boundingBox();
    const spared = [await page.locator('.hidden-future text').boundingBox()];
    for (const label of await page.locator('#timeline .press text').all()) {
      if (await label.isVisible()) spared.push(await label.boundingBox());
    }
    // Inside the band by a pixel, whose edges blend with what lies beside it.
    const clip = { x: band.x + 2, y: band.y + 1, width: band.width - 3, height: band.height - 2 };
    const other = async () => {
      const { width, rgba } = await readPixels(browser, await page.screenshot({ clip }));
      let count = 0;
      for (let i = 0; i < rgba.length; i += 4) {
        const x = clip.x + (i / 4) % width;
        const y = clip.y + Math.floor(i / 4 / width);
        if (spared.some((r) => x >= r.x - 1 && x <= r.x + r.width + 1 && y >= r.y - 1 && y <= r.y + r.height + 1)) continue;
        if (rgba[i] !== 0xee || rgba[i + 1] !== 0xee || rgba[i + 2] !== 0xee) ++count;
      }
      return count;
    };
    assert.equal(await other(), 0, `${name}: pixels after the cursor`);
    await page.uncheck('#predict');
    assert.ok(await other() > 100, `${name}: the run after the cursor, with predict off`);
    await page.close();
  }
});

test('the keys go to the focused control first', async () => {
  const { page } = await open(browser, pages.semaphoreOne, '#t=0');
  await page.evaluate(() => window.__replay.useManualClock());
  const playing = () => page.evaluate(() => window.__replay.playing);
  // Space ticks the Predict box, and presses ½×, and plays neither time.
  await page.focus('#predict');
  await page.keyboard.press('Space');
  assert.equal(await page.isChecked('#predict'), true);
  await page.focus('[data-speed="0.5"]');
  await page.keyboard.press('Space');
  assert.equal(await page.getAttribute('[data-speed="0.5"]', 'aria-pressed'), 'true');
  assert.equal(await playing(), false);
  // Arrows, which a button does not take, step; Esc leaves the button, and Space plays.
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.evaluate(() => window.__replay.t), (await page.evaluate(() => window.__replay.lines))[1].t);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await page.evaluate(() => window.__replay.t), 0);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Space');
  assert.equal(await playing(), true);
  // The question takes the focus; Space ticks an answer's box, and Enter before any is ticked
  // tells nothing.
  await page.evaluate(() => window.__replay.advance(100));
  assert.equal(await page.evaluate(() => document.activeElement.value), 'top');
  await page.keyboard.press('Enter');
  assert.equal(await page.isVisible('#question input'), true);
  assert.match(await page.textContent('#question'), /Tick a pane, or none/);
  assert.doesNotMatch(await page.textContent('#question'), /you chose/);
  await page.keyboard.press('Space');
  assert.equal(await page.isChecked('#question input[value="top"]'), true);
  // "none" and a pane exclude each other.
  await page.check('#question input[value="none"]');
  assert.equal(await page.isChecked('#question input[value="top"]'), false);
  await page.check('#question input[value="top"]');
  await page.focus('#question input[value="top"]');
  await page.keyboard.press('Enter');
  assert.match(await page.textContent('#question'), /^Right\./);
  // Continue has the focus: Space presses it, and the replay goes on.
  await page.keyboard.press('Space');
  assert.equal(await page.isVisible('#question'), false);
  assert.equal(await playing(), true);
  // The line that says so is on the page.
  assert.match(await page.textContent('#keys'), /Space plays or pauses; ← and → go to the previous or next event/);
  assert.equal(await page.isVisible('#keys'), true);
  await page.close();
});

test('the subtitle says what the threads share, and a pane the table names is called by its name', async () => {
  const mutex = (await open(browser, pages.mutexLockUnlock)).page;
  assert.equal(await mutex.textContent('#object'), 'Mutex shows a mutex at work on writer threads that share one text buffer.');
  await mutex.close();
  const { page } = await open(browser, pages.queueIf);
  assert.equal(await page.textContent('#object'),
    'Queue shows a condition variable at work on a producer thread and two consumer threads that share one queue of eight cells.');
  assert.deepEqual(await page.$$eval('.pane-label', (labels) => labels.map((l) => l.textContent)),
    ['top pane: P', 'middle pane: C1', 'bottom pane: C2']);
  assert.deepEqual(await page.$$eval('#key li', (items) => items.map((i) => i.textContent).slice(0, 3)), [
    "P: the top pane's producer, putting letters into the queue",
    "C1: the middle pane's consumer, taking letters from it",
    "C2: the bottom pane's consumer, taking letters from it",
  ]);
  await page.close();
});

test('the event lines are buttons that a key reaches', async () => {
  const { page } = await open(browser, pages.mutexLockUnlock, '#t=3');
  const lines = await page.evaluate(() => window.__replay.lines);
  const second = page.locator('#lines button').nth(1);
  await second.focus();
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => window.__replay.t), lines[1].t);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), lines[1].line);
  await page.close();
});

test('the page has a language, and its log tells each event once and no letter', async () => {
  const { page } = await open(browser, pages.mutexLockUnlock, '#t=0');
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.equal(await page.getAttribute('#lines', 'role'), 'log');
  // Nothing else on the page speaks up by itself but the question; no pane is inside either.
  const live = await page.$$eval('[aria-live]:not([aria-live="off"]), [role=log], [role=status], [role=alert], output:not([aria-live="off"])',
    (nodes) => nodes.map((n) => n.id));
  assert.deepEqual(live.sort(), ['lines', 'question']);
  assert.equal(await page.$$eval('[data-pane]', (panes) => panes.filter((p) => p.closest('#lines, #question')).length), 0);
  // Played from the start to the end, the log is added each line once, in order, and nothing else.
  await page.evaluate(() => {
    window.__told = [];
    new MutationObserver((records) => {
      for (const r of records) {
        if (r.type !== 'childList') window.__told.push(`${r.type}`);
        for (const node of r.addedNodes) window.__told.push(node.textContent);
      }
    }).observe(document.getElementById('lines'), { childList: true, subtree: true, characterData: true, attributes: false });
    window.__replay.useManualClock();
  });
  await page.keyboard.press('Space');
  for (let i = 0; i < 200; ++i) await page.evaluate(() => window.__replay.advance(50));
  const lines = await page.evaluate(() => window.__replay.lines.map((l) => l.line));
  assert.deepEqual(await page.evaluate(() => window.__told), lines.slice(1));
  await page.close();
});
