// Hand-made runs whose facts give the writers' code (as the table's `code`) and the program's
// challenges: a Mutex LOCK, a Deadlock BACKOFF that backs off once and then gets through, a
// ReadWrite NONE whose X pauses before its wait, and a LOCK that a person scheduled and that
// reached a challenge.
import { makeRun, PACE } from './make-run.js';
import { MUTEX, DEADLOCK, READWRITE } from './facts.js';

const PASS = 256 * PACE;
const line = (text, step, more = {}) => ({ text, step, ...more });

export const LOCK_CODE = [
  line('SetWindowText(pane, "")', 'start'),
  line('WaitForSingleObject(mutex, INFINITE)', 'wait'),
  line("for each cell: buffer[cell] = 'W'; SetWindowText(pane, buffer); Sleep(10)", 'letter'),
  line('ReleaseMutex(mutex)', 'release'),
];

const withCode = (facts, caption, code) => ({
  ...facts,
  buttons: facts.buttons.map((b) => (b.caption === caption ? { ...b, writers: b.writers.map((w) => ({ ...w, code })) } : b)),
});

export const MUTEX_CHALLENGES = [
  { id: 'mutex-unlock-alternate', button: 'UNLOCK', goal: 'Under UNLOCK, make the first ten cells alternate W and D.',
    check: { kind: 'pane_matches', panes: ['top'], pattern: '^(WD){5}' }, hint: 'Take turns.',
    lesson: 'Without the mutex, any mix can happen.' },
  { id: 'mutex-lock-at-once', button: 'LOCK', goal: 'Under LOCK, make W and D write at once.',
    check: { kind: 'at_once', count: 2 }, hint: 'Try both.', lesson: 'The mutex lets one thread in at a time.',
    impossible: 'The mutex.' },
  { id: 'mutex-lock-w-first', button: 'LOCK', goal: 'Under LOCK, let W write first.',
    check: { kind: 'first_to_write', letters: 'W' }, hint: 'Let W take the mutex.',
    lesson: 'Which thread goes first is the scheduler\'s choice.' },
];

export const MUTEX_CODED = { ...withCode(MUTEX, 'LOCK', LOCK_CODE), challenges: MUTEX_CHALLENGES };

// LOCK: W from 200 µs takes the mutex at 500; D from 400 waits from 410 until W releases it.
const wEnd = 520 + PASS;
export const lockRun = makeRun({
  facts: MUTEX_CODED, title: 'Mutex LOCK', presses: [[0, 'LOCK']], objects: [['mutex', 'the mutex']],
  writers: [
    { letter: 'W', pane: 'top', press: 1, start: 200, firstStore: 520, end: wEnd,
      waits: [{ begin: 210, end: 500, objects: [0] }], releases: [{ t: wEnd - 5, object: 0 }] },
    { letter: 'D', pane: 'bottom', press: 1, start: 400, firstStore: wEnd + 20, end: wEnd + 20 + PASS,
      waits: [{ begin: 410, end: wEnd - 2, objects: [0], by: [[0, 0]] }], releases: [{ t: wEnd + 15 + PASS, object: 0 }] },
  ],
  close: 6000000,
});

export const BACKOFF_CODE = [
  line('SetWindowText(pane, "")', 'start'),
  line('WaitForSingleObject(first, INFINITE)', 'wait'),
  line('Sleep(100)', 'pause', { ms: 100 }),
  line('if (WaitForSingleObject(second, 50) == WAIT_TIMEOUT) {', 'wait'),
  line('  ReleaseMutex(first)', 'timeout'),
  line('  Sleep(10 to 60); go back to the first wait }', 'pause', { ms: 60, again: 1 }),
  line('for each cell: store, show, Sleep(10)', 'letter'),
  line('ReleaseMutex(second)', 'release'),
  line('ReleaseMutex(first)', 'release'),
];

// BACKOFF: W takes A at once, waits 50 ms for B and backs off; then takes A again, gets B and
// writes three letters.
export const backoffRun = makeRun({
  facts: withCode({ ...DEADLOCK, buttons: [...DEADLOCK.buttons, { caption: 'BACKOFF', control: 1004, choice: false, rules: {},
    writers: [{ letter: 'W', waits: 'A, then B' }, { letter: 'D', waits: 'B, then A' }] }] }, 'BACKOFF', BACKOFF_CODE),
  title: 'Deadlock BACKOFF', presses: [[0, 'BACKOFF']], objects: [['mutex', 'A'], ['mutex', 'B']],
  writers: [
    { letter: 'W', pane: 'top', press: 1, start: 100, firstStore: 400300, letters: 3, end: 430400,
      waits: [{ begin: 110, end: 10110, objects: [0] }, { begin: 100110, end: 150110, timedOut: true, objects: [1] },
        { begin: 300100, end: 310100, objects: [0] }, { begin: 400100, end: 400200, objects: [1] }],
      releases: [{ t: 150200, object: 0 }, { t: 430300, object: 1 }, { t: 430350, object: 0 }] },
  ],
  close: 1000000,
});

export const X_CODE = [
  line('SetWindowText(pane, "")', 'start'),
  line('Sleep(500)', 'pause', { ms: 500 }),
  line('AcquireSRWLockExclusive(lock)', 'wait'),
  line("for each cell: buffer[cell] = 'X'; SetWindowText(pane, buffer); Sleep(10)", 'letter'),
  line('ReleaseSRWLockExclusive(lock)', 'release'),
];

export const pauseRun = makeRun({
  facts: withCode(READWRITE, 'NONE', X_CODE), title: 'ReadWrite NONE', presses: [[0, 'NONE']], objects: [['lock', 'the lock']],
  writers: [
    { letter: 'X', pane: 'bottom', press: 1, start: 300, firstStore: 500400, letters: 2, end: 520500,
      waits: [{ begin: 500300, end: 500350, objects: [0], what: 'the lock, exclusive' }],
      releases: [{ t: 520400, object: 0 }] },
  ],
  close: 1000000,
});

// The LOCK above as a person scheduled it: W, then D, then W's 300 steps. The log says that a
// challenge was reached, twice, and names one that the table does not have.
export const scheduledLock = {
  ...lockRun,
  title: 'Mutex LOCK (scheduled)',
  scheduled: { choices: [[205, 'step W#1', 'W', 1], [405, 'step D#1', 'D', 1], [450, 'step W#1 300', 'W', 1]], playedOut: -1 },
  challenges: [[wEnd + 30, 'mutex-lock-w-first'], [wEnd + 40, 'mutex-lock-w-first'], [wEnd + 50, 'no-such-challenge']],
};

// BACKOFF as a person scheduled it, with D beside W: D takes B and waits for A, which W holds,
// while W waits for B; either may let its wait time out. At 1 ms the person let the system
// schedule the rest ("free").
const backoff = backoffRun;
export const scheduledBackoff = {
  ...backoff,
  title: 'Deadlock BACKOFF (scheduled)',
  writers: [...backoff.writers, {
    letter: 'D', pane: 'bottom', press: 1, tid: 200, start: 150,
    waits: [[10, 10, 0, [1], ''], [100050, -1, 0, [0], '']], stores: [], displays: [], messages: [], releases: [], end: -1,
  }],
  scheduled: { choices: [[105, 'step W#1', 'W', 1], [155, 'step D#1', 'D', 1], [100000, 'free', '', 0]], playedOut: -1 },
};
