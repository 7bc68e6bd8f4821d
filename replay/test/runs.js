// The hand-made runs the tests replay: a LOCK, a LOCK with an UNLOCK pressed during it (two
// passes in each pane, one behind another of its letter), a Semaphore ONE and TWO, an Event
// START, a run with no writers, a Deadlock CROSSED (also with its writers letting go as the
// program ends), ORDERED, BACKOFF and a BACKOFF pressed twice (a livelock), a ReadWrite NONE
// (torn reads), a Queue IF whose consumers both sleep and one takes nothing, a Broadcast AUTO that a SIGNAL lets one writer of go, and the same closed before
// that writer is through.
import { makeRun, PACE } from './make-run.js';
import { MUTEX, SEMAPHORE, EVENT, DEADLOCK, READWRITE, BROADCAST, ABANDON, QUEUE } from './facts.js';

const PASS = 256 * PACE; // a pass's 256 letters
const ms = (x) => Math.round(x * 1000);

// A writer that waits for `objects` (`what`, in the log's words) from its start until `holds`
// (none when holds is undefined), writes 256 letters from there and releases what it held at
// its end; by: the releases that handed its wait over (make-run.js).
function writer(letter, pane, press, start, { holds, objects = [0], releases = true, what = '', by } = {}) {
  const first = (holds ?? start) + 20;
  const end = first + PASS;
  return {
    letter, pane, press, start, firstStore: first,
    waits: holds === undefined ? [] : [{ begin: start + 10, end: holds, objects, what, by }],
    releases: holds !== undefined && releases ? objects.map((object) => ({ t: end - 5, object })) : [],
    end,
  };
}

const MUTEX_OBJECTS = [['mutex', 'the mutex']];

export const mutexLock = makeRun({
  facts: MUTEX, title: 'Mutex LOCK', presses: [[0, 'LOCK']], objects: MUTEX_OBJECTS,
  writers: [writer('W', 'top', 1, 200, { holds: 500 }),
    writer('D', 'bottom', 1, 400, { holds: 500 + 20 + PASS - 5 + 3, by: [[0, 0]] })],
  close: ms(6000),
});

// LOCK, then UNLOCK a second later: UNLOCK's W and D write at once beside LOCK's W; LOCK's D
// waits until LOCK's W releases the mutex at 2.58 s.
export const mutexLockUnlock = makeRun({
  facts: MUTEX, title: 'Mutex LOCK +1s UNLOCK', presses: [[0, 'LOCK'], [ms(1000), 'UNLOCK']], objects: MUTEX_OBJECTS,
  writers: [
    writer('W', 'top', 1, 200, { holds: 500 }),
    writer('D', 'bottom', 1, 400, { holds: 500 + 20 + PASS - 5 + 3, by: [[0, 0]] }),
    writer('W', 'top', 2, ms(1000) + 150),
    writer('D', 'bottom', 2, ms(1000) + 300),
  ],
  close: ms(6000),
});

const SEM = [['semaphore', 'a unit of the semaphore']];

// ONE: O takes the unit; T and H wait; H happens to go next, then T.
const oneEnd = 500 + 20 + PASS;
export const semaphoreOne = makeRun({
  facts: SEMAPHORE, title: 'Semaphore ONE', presses: [[0, 'ONE']], objects: SEM,
  writers: [
    writer('O', 'top', 1, 100, { holds: 500 }),
    writer('T', 'middle', 1, 200, { holds: 2 * oneEnd, by: [[2, 0]] }),
    writer('H', 'bottom', 1, 300, { holds: oneEnd - 5 + 2, by: [[0, 0]] }),
  ],
  close: ms(9000),
});

// TWO: O and T take the two units; H takes O's when O gives it back.
export const semaphoreTwo = makeRun({
  facts: SEMAPHORE, title: 'Semaphore TWO', presses: [[0, 'TWO']], objects: SEM,
  writers: [
    writer('O', 'top', 1, 100, { holds: 150 }),
    writer('T', 'middle', 1, 200, { holds: 260 }),
    writer('H', 'bottom', 1, 300, { holds: 150 + 20 + PASS - 5 + 2, by: [[0, 0]] }),
  ],
  close: ms(6000),
});

// START: O and T write at once and set their events (O's at 2.56 s, T's 30 ms later); H,
// waiting for both, writes after T's. The objects and the wait have the log's words.
const oEnd = 120 + PASS;
export const eventStart = makeRun({
  facts: EVENT, title: 'Event START', presses: [[0, 'START']],
  objects: [['event', "this press's event"], ['event', "this press's event"]],
  writers: [
    { ...writer('O', 'top', 1, 100), releases: [{ t: oEnd - 5, object: 0 }] },
    { ...writer('T', 'middle', 1, 30100), releases: [{ t: oEnd + 30000 - 5, object: 1 }] },
    writer('H', 'bottom', 1, 300, { holds: oEnd + 30000 - 5 + 4, objects: [0, 1], releases: false,
      what: "the events that this press's O and T set when done", by: [[0, 0], [1, 0]] }),
  ],
  close: ms(6000),
});

export const refreshOnly = makeRun({
  facts: MUTEX, title: 'Mutex REFRESH', presses: [[0, 'REFRESH', true]], writers: [], close: ms(300),
});

const OWN_UNIT = "a unit of this press's semaphore";
// TWO, and TWO again 0.3 s later: six writers over about 5.4 s, the size of a long recording;
// each press's semaphore has the log's name.
export const semaphoreTwoTwo = makeRun({
  facts: SEMAPHORE, title: 'Semaphore TWO +0.3s TWO', presses: [[0, 'TWO'], [ms(300), 'TWO']],
  objects: [['semaphore', OWN_UNIT], ['semaphore', OWN_UNIT]],
  writers: [
    writer('O', 'top', 1, 100, { holds: 150, what: OWN_UNIT }),
    writer('T', 'middle', 1, 200, { holds: 260, what: OWN_UNIT }),
    writer('H', 'bottom', 1, 300, { holds: 150 + 20 + PASS - 5 + 2, what: OWN_UNIT, by: [[0, 0]] }),
    writer('O', 'top', 2, ms(300) + 100, { holds: ms(300) + 150, objects: [1], what: OWN_UNIT }),
    writer('T', 'middle', 2, ms(300) + 200, { holds: ms(300) + 260, objects: [1], what: OWN_UNIT }),
    writer('H', 'bottom', 2, ms(300) + 300, { holds: ms(300) + 150 + 20 + PASS - 5 + 2, objects: [1], what: OWN_UNIT,
      by: [[3, 0]] }),
  ],
  close: ms(5700),
});

// CROSSED: W takes A, D takes B, each says so, and each then waits for the other's until the
// close; `letGo`: and lets go of what it holds as the program ends, as the recorder logs it.
const crossed = (letGo) => makeRun({
  facts: DEADLOCK, title: 'Deadlock CROSSED +3s', presses: [[0, 'CROSSED']],
  objects: [['mutex', 'A'], ['mutex', 'B']],
  writers: [
    { letter: 'W', pane: 'top', press: 1, start: 100, firstStore: null, end: null,
      message: { t: 130, text: 'holds A, waits for B' },
      waits: [{ begin: 110, end: 120, objects: [0] }, { begin: 100120, end: null, objects: [1] }],
      releases: letGo ? [{ t: ms(3000) + 150, object: 0 }] : [] },
    { letter: 'D', pane: 'bottom', press: 1, start: 200, firstStore: null, end: null,
      message: { t: 230, text: 'holds B, waits for A' },
      waits: [{ begin: 210, end: 220, objects: [1] }, { begin: 100230, end: null, objects: [0] }],
      releases: letGo ? [{ t: ms(3000) + 160, object: 1 }] : [] },
  ],
  close: ms(3000),
});
export const deadlockCrossed = crossed(false);
export const deadlockCrossedLetGo = crossed(true);

// ORDERED: W takes A and then B and writes; D, waiting for A all the while, takes it as W lets go
// of both, and B a tenth of a second later.
const wEnd = 160 + PASS;
const dFirst = wEnd + ms(100) + 30;
export const deadlockOrdered = makeRun({
  facts: DEADLOCK, title: 'Deadlock ORDERED', presses: [[0, 'ORDERED']], objects: [['mutex', 'A'], ['mutex', 'B']],
  writers: [
    { letter: 'W', pane: 'top', press: 1, start: 100, firstStore: 160, end: wEnd,
      waits: [{ begin: 110, end: 120, objects: [0] }, { begin: 130, end: 140, objects: [1] }],
      releases: [{ t: wEnd - 10, object: 1 }, { t: wEnd - 5, object: 0 }] },
    { letter: 'D', pane: 'bottom', press: 1, start: 200, firstStore: dFirst, end: dFirst + PASS,
      waits: [{ begin: 210, end: wEnd - 2, objects: [0], by: [[0, 1]] }, { begin: dFirst - 20, end: dFirst - 10, objects: [1] }],
      releases: [{ t: dFirst + PASS - 10, object: 1 }, { t: dFirst + PASS - 5, object: 0 }] },
  ],
  close: ms(6000),
});

// BACKOFF: W takes A, D takes B, each then waits for the other's; D's wait times out, D lets go
// of B, which W was waiting for, and tries again once W is done.
const backedOff = ms(150) + 230;
const wBackEnd = backedOff + 30 + PASS;
const dBackFirst = wBackEnd + ms(100) + 30;
export const deadlockBackoffHandsOver = makeRun({
  facts: DEADLOCK, title: 'Deadlock BACKOFF', presses: [[0, 'BACKOFF']], objects: [['mutex', 'A'], ['mutex', 'B']],
  writers: [
    { letter: 'W', pane: 'top', press: 1, start: 100, firstStore: backedOff + 30, end: wBackEnd,
      waits: [{ begin: 110, end: 120, objects: [0] }, { begin: 100120, end: backedOff + 13, objects: [1], by: [[1, 0]] }],
      releases: [{ t: wBackEnd - 10, object: 1 }, { t: wBackEnd - 5, object: 0 }] },
    { letter: 'D', pane: 'bottom', press: 1, start: 200, firstStore: dBackFirst, end: dBackFirst + PASS,
      waits: [{ begin: 210, end: 220, objects: [1] }, { begin: 100230, end: backedOff, timedOut: true, objects: [0] },
        { begin: ms(170), end: wBackEnd - 8, objects: [1], by: [[0, 0]] },
        { begin: dBackFirst - 20, end: dBackFirst - 10, objects: [0] }],
      releases: [{ t: backedOff + 10, object: 1 }, { t: dBackFirst + PASS - 10, object: 1 }, { t: dBackFirst + PASS - 5, object: 0 }] },
  ],
  close: ms(6000),
});

// ALL: W takes A and B in one wait; D waits for B and A all the while, and takes both as W lets
// go of them.
const allWEnd = 130 + PASS;
const allDFirst = allWEnd + 20;
export const deadlockAll = makeRun({
  facts: DEADLOCK, title: 'Deadlock ALL', presses: [[0, 'ALL']], objects: [['mutex', 'A'], ['mutex', 'B']],
  writers: [
    { letter: 'W', pane: 'top', press: 1, start: 100, firstStore: 130, end: allWEnd,
      message: { t: 105, text: 'waits for A and B' },
      waits: [{ begin: 110, end: 120, objects: [0, 1], what: 'A and B' }],
      releases: [{ t: allWEnd - 10, object: 1 }, { t: allWEnd - 5, object: 0 }] },
    { letter: 'D', pane: 'bottom', press: 1, start: 200, firstStore: allDFirst, end: allDFirst + PASS,
      message: { t: 205, text: 'waits for B and A' },
      waits: [{ begin: 210, end: allWEnd - 2, objects: [1, 0], what: 'B and A', by: [[0, 0], [0, 1]] }],
      releases: [{ t: allDFirst + PASS - 10, object: 0 }, { t: allDFirst + PASS - 5, object: 1 }] },
  ],
  close: ms(6000),
});

// NONE: R and S read dots a cell every 20 ms from 0.2 ms; X, half a second later, takes the lock
// nobody else takes and writes twice as fast, overtaking both readers at cell 51.
const xFirst = ms(500) + 330;
export const readWriteNone = makeRun({
  facts: READWRITE, title: 'ReadWrite NONE', presses: [[0, 'NONE']], objects: [['lock', 'the lock']],
  writers: [
    { letter: 'R', pane: 'top', press: 1, start: 100, firstStore: null, firstRead: 200, end: 200 + 2 * PASS },
    { letter: 'S', pane: 'middle', press: 1, start: 150, firstStore: null, firstRead: 250, end: 250 + 2 * PASS },
    { letter: 'X', pane: 'bottom', press: 1, start: 300, firstStore: xFirst,
      waits: [{ begin: xFirst - 30, end: xFirst - 20, objects: [0], what: 'the lock, exclusive' }],
      releases: [{ t: xFirst + PASS - 5, object: 0 }], end: xFirst + PASS },
  ],
  close: ms(6000),
});

// AUTO: O, T and H wait for the press's event; SIGNAL's handler sets it half a second later and
// lets O go; T and H still wait at the close.
const signalled = ms(500) + 50;
export const broadcastAutoSignal = makeRun({
  facts: BROADCAST, title: 'Broadcast AUTO +0.5s SIGNAL', presses: [[0, 'AUTO'], [ms(500), 'SIGNAL']],
  objects: [['event', "this press's auto-reset event"]],
  pressReleases: [[signalled, 0, 2]],
  writers: [
    { ...writer('O', 'top', 1, 100, { holds: signalled + 10, releases: false, by: [[-1, 0]] }) },
    { letter: 'T', pane: 'middle', press: 1, start: 200, firstStore: null, end: null,
      waits: [{ begin: 210, end: null, objects: [0] }] },
    { letter: 'H', pane: 'bottom', press: 1, start: 300, firstStore: null, end: null,
      waits: [{ begin: 310, end: null, objects: [0] }] },
  ],
  close: ms(4000),
});

// AUTO, then SIGNAL, closed 1.22 s later, when O has written 121 of its letters: CLOSE stops its
// pass, which the recorder cuts short at its last step; T and H still wait.
const cutAt = signalled + 10 + 20 + 121 * PACE - 5000;
export const broadcastCutShort = makeRun({
  facts: BROADCAST, title: 'Broadcast AUTO +0.5s SIGNAL +1.2s', presses: [[0, 'AUTO'], [ms(500), 'SIGNAL']],
  objects: [['event', "this press's auto-reset event"]],
  pressReleases: [[signalled, 0, 2]],
  writers: [
    { ...writer('O', 'top', 1, 100, { holds: signalled + 10, releases: false, by: [[-1, 0]] }), letters: 121,
      end: cutAt + 3000 },
    { letter: 'T', pane: 'middle', press: 1, start: 200, firstStore: null, end: null,
      waits: [{ begin: 210, end: null, objects: [0] }] },
    { letter: 'H', pane: 'bottom', press: 1, start: 300, firstStore: null, end: null,
      waits: [{ begin: 310, end: null, objects: [0] }] },
  ],
  close: cutAt,
});

// BACKOFF pressed twice: the two W share A, the two D share B, and each holder of one waits 50 ms
// for the other, times out, gives its first back to its twin and tries again, in turn, until the
// close; no letter is stored.
function backingOff(letter, pane, press, start, first, second) {
  const waits = [];
  const releases = [];
  // Each round of 300 ms: the first mutex (held from round's start + 10 ms), then 50 ms for the
  // second, timed out; released; again half a round later for the twin.
  for (let round = 0; round < 5; ++round) {
    const t = start + round * 300000 + (press - 1) * 150000;
    waits.push({ begin: t, end: t + 10000, objects: [first] });
    waits.push({ begin: t + 100000, end: t + 150000, timedOut: true, objects: [second] });
    releases.push({ t: t + 150000, object: first });
  }
  // Given up at the stop request, as the program closes.
  waits.push({ begin: start + 1500000 + (press - 1) * 150000, end: null, objects: [first] });
  return { letter, pane, press, start, firstStore: null, end: ms(2000) + 500, waits, releases };
}
export const deadlockBackoffTwice = makeRun({
  facts: DEADLOCK, title: 'Deadlock BACKOFF +0.05s BACKOFF +2s', presses: [[0, 'BACKOFF'], [ms(50), 'BACKOFF']],
  objects: [['mutex', 'A'], ['mutex', 'B']],
  writers: [
    backingOff('W', 'top', 1, 100, 0, 1), backingOff('D', 'bottom', 1, 200, 1, 0),
    backingOff('W', 'top', 2, ms(50) + 100, 0, 1), backingOff('D', 'bottom', 2, ms(50) + 200, 1, 0),
  ],
  close: ms(2000),
});

// ABANDON: W takes the mutex, writes 128 letters and ends holding it; D, waiting since W took it,
// gets it abandoned as W's thread ends, says so for a second and writes its pass.
const abandonWEnd = 150 + 128 * PACE;
const abandonDGets = abandonWEnd + 100;
const abandonDFirst = abandonDGets + ms(1000);
export const abandonAbandon = makeRun({
  facts: ABANDON, title: 'Abandon ABANDON', presses: [[0, 'ABANDON']], objects: MUTEX_OBJECTS,
  writers: [
    { letter: 'W', pane: 'top', press: 1, start: 100, firstStore: 150, letters: 128, end: abandonWEnd,
      waits: [{ begin: 110, end: 120, objects: [0] }] },
    { letter: 'D', pane: 'bottom', press: 1, start: 105, firstStore: abandonDFirst, end: abandonDFirst + PASS,
      message: { t: abandonDGets + 50, text: 'the mutex was abandoned: W stopped at cell 128' },
      waits: [{ begin: 130, end: abandonDGets, abandoned: true, objects: [0] }],
      releases: [{ t: abandonDFirst + PASS - 5, object: 0 }] },
  ],
  close: ms(6000),
});

// IF: C1 and C2 take the critical section and sleep on notEmpty, the queue being empty; P puts a
// and wakes them both. C1 takes a; C2, which does not check again, takes nothing. P then puts b
// and c, and nobody sleeps to be woken. A consumer's take and its leaving the critical section
// are logged within the same microsecond.
const section = (begin, end) => ({ begin, end, objects: [0], what: 'the critical section' });
const leaves = (t) => ({ t, object: 0 });
const putRound = (t, letter, wakes) => ({
  waits: [section(t - 10, t)],
  queue: [{ t: t + 10, kind: 'put', letter }, { t: t + 30, kind: 'wake', what: 'notEmpty', all: true }],
  releases: [leaves(t + 20)],
  wakes,
});
const rounds = [putRound(10000, 'a'), putRound(20000, 'b'), putRound(30000, 'c')];
const consumer = (letter, pane, start, awake, taken) => ({
  letter, pane, press: 1, start, firstStore: null, end: null,
  waits: [section(start + 10, start + 15)],
  queue: [{ t: start + 20, kind: 'sleep', what: 'notEmpty', end: awake }, { t: awake + 10, kind: 'take', letter: taken },
    { t: awake + 15, kind: 'wake', what: 'notFull', all: false }],
  releases: [leaves(awake + 10)],
});
export const queueIf = makeRun({
  facts: QUEUE, title: 'Queue IF', presses: [[0, 'IF']], objects: [['critical section', 'the critical section']],
  writers: [
    { letter: 'P', pane: 'top', press: 1, start: 100, firstStore: null, end: null,
      waits: rounds.flatMap((r) => r.waits), queue: rounds.flatMap((r) => r.queue), releases: rounds.flatMap((r) => r.releases) },
    consumer('C', 'middle', 200, 10040, 'a'),
    consumer('K', 'bottom', 300, 10060, ''),
  ],
  close: ms(40000),
});
