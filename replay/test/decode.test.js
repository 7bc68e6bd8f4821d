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
  assert.deepEqual(run.objects, [{ kind: 'mutex', name: 'the </script> mutex' }, { kind: 'event', name: 'the event' }]);
  assert.deepEqual(run.releases, [{ t: 60, object: 1, press: 1, caption: 'LOCK' }]);
  assert.equal(run.close, 60000);
});

test("each writer's times are absolute again", () => {
  const [w, r, d] = run.writers; // top pane first
  assert.deepEqual(w.stores, [{ t: 150, cell: 0 }, { t: 10160, cell: 1 }]);
  assert.deepEqual(w.displays, [{ begin: 160, end: 300, length: 1 }, { begin: 10170, end: 10400, length: 2 }]);
  assert.deepEqual(w.waits, [{ begin: 110, end: 130, timedOut: false, abandoned: false, objects: [0], what: 'the mutex', handedBy: [] }]);
  assert.equal(w.reader, false);
  assert.deepEqual(w.releases, [{ t: 20200, object: 0 }]);
  assert.equal(w.end, 20210);
  assert.deepEqual(d.displays, [{ begin: 20240, end: 20500, length: 2 },
    { begin: 30000, end: 30100, length: 8, message: 'holds it' }]);
  const [{ handedBy, ...wait }] = d.waits;
  assert.deepEqual(wait, { begin: 125, end: 20205, timedOut: false, abandoned: false, objects: [0], what: 'the mutex' });
  // W's release, named by the writer's index in the data, which lists D before R.
  assert.equal(handedBy.length, 1);
  assert.equal(handedBy[0].by, w);
  assert.deepEqual([handedBy[0].t, handedBy[0].object], [20200, 0]);
  assert.equal(d.end, null);
  assert.equal(d.caption, 'LOCK');
  assert.equal(r.reader, true);
  assert.deepEqual(r.reads, [{ t: 200, cell: 0, letter: 'W' }, { t: 20250, cell: 1, letter: 'W' }, { t: 40300, cell: 2, letter: '' }]);
  assert.equal(r.firstCell, 200);
  assert.deepEqual(r.stores, []);
});

test('its panes and words follow', () => {
  const panes = paneHistories(run);
  assert.deepEqual(panes.map((p) => textAt(p.changes, 10400)), ['WW', 'W', '']);
  assert.deepEqual(panes.map((p) => textAt(p.changes, 20500)), ['WW', 'WW', 'DW']);
  assert.deepEqual(panes.map((p) => textAt(p.changes, 30100)), ['WW', 'WW', 'holds it']);
  assert.deepEqual(panes.map((p) => textAt(p.changes, 40000)), ['', '', '']);
  // The reader shows again what it read, which an empty cell ends.
  assert.deepEqual(panes.map((p) => textAt(p.changes, 40320)), ['', 'WW', '']);
  assert.deepEqual(eventLines(run).map((l) => l.line), [
    '0.000 s  LOCK pressed: W, R and D start; it sets the event',
    '0.000 s  W holds the mutex; R reads; D waits for the mutex',
    '0.020 s  W releases the </script> mutex; D holds it',
    '0.040 s  REFRESH pressed: the panes empty',
    '0.040 s  R is done',
    '0.060 s  CLOSE pressed: the program ends',
    '0.060 s  D is stopped by CLOSE after 1 letter',
  ]);
});
