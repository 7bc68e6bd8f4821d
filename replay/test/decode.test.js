// The data the recorder writes (tests/unit/replay_data.json, which its C++ tests hold the
// recorder to) decodes to the run it was made from: absolute times, cells, waits, releases.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { decodeRun } from '../src/run.js';
import { paneHistories, textAt } from '../src/panes.js';
import { eventLines } from '../src/words.js';

const data = JSON.parse(readFileSync(new URL('../../tests/unit/replay_data.json', import.meta.url), 'utf8'));
const run = decodeRun(data);

test('presses, objects and the close decode as written', () => {
  assert.deepEqual(run.presses, [{ n: 1, t: 0, caption: 'LOCK', clears: false }, { n: 2, t: 40000, caption: 'REFRESH', clears: true }]);
  assert.deepEqual(run.objects, [{ kind: 'mutex', name: 'the </script> mutex' }]);
  assert.equal(run.close, 60000);
});

test("each writer's times are absolute again", () => {
  const [w, d] = run.writers;
  assert.deepEqual(w.stores, [{ t: 150, cell: 0 }, { t: 10160, cell: 1 }]);
  assert.deepEqual(w.displays, [{ begin: 160, end: 300, length: 1 }, { begin: 10170, end: 10400, length: 2 }]);
  assert.deepEqual(w.waits, [{ begin: 110, end: 130, timedOut: false, objects: [0] }]);
  assert.deepEqual(w.releases, [{ t: 20200, object: 0 }]);
  assert.equal(w.end, 20210);
  assert.deepEqual(d.displays, [{ begin: 20240, end: 20500, length: 2 },
    { begin: 30000, end: 30100, length: 8, message: 'holds it' }]);
  assert.deepEqual(d.waits, [{ begin: 125, end: 20205, timedOut: false, objects: [0] }]);
  assert.equal(d.end, null);
  assert.equal(d.caption, 'LOCK');
});

test('its panes and words follow', () => {
  const panes = paneHistories(run);
  assert.deepEqual(panes.map((p) => textAt(p.changes, 10400)), ['WW', '']);
  assert.deepEqual(panes.map((p) => textAt(p.changes, 20500)), ['WW', 'DW']);
  assert.deepEqual(panes.map((p) => textAt(p.changes, 30100)), ['WW', 'holds it']);
  assert.deepEqual(panes.map((p) => textAt(p.changes, 40000)), ['', '']);
  assert.deepEqual(eventLines(run).map((l) => l.line), [
    '0.000 s  LOCK pressed: W and D start',
    '0.000 s  W holds the mutex; D waits for it',
    '0.020 s  W releases the </script> mutex; D holds it',
    '0.040 s  REFRESH pressed: the panes empty',
    '0.060 s  CLOSE pressed: the program ends',
  ]);
});
