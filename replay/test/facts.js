// Facts rows for the tests' hand-made runs, in the shape of Thread/programs.json's rows. They
// are the tests' own input: the sentences expected below follow from these words.

const mutexWaits = (waits) => [{ letter: 'W', waits }, { letter: 'D', waits }];

export const MUTEX = {
  name: 'Mutex',
  object: 'a mutex',
  background: '',
  panes: [{ place: 'top', control: 1007, letter: 'W' }, { place: 'bottom', control: 1006, letter: 'D' }],
  buttons: [
    { caption: 'LOCK', control: 1003, writers: mutexWaits('the mutex'), choice: true, rules: { at_once: 1, shared_guard: true },
      look: 'One pane fills while the other stays empty; then the other fills over it.' },
    { caption: 'UNLOCK', control: 1002, writers: mutexWaits(''), choice: false, rules: {},
      look: 'Both panes grow at once, their letters mixed.' },
    { caption: 'REFRESH', control: 1000, writers: [] },
    { caption: 'CLOSE', control: 1001, writers: [] },
  ],
  demo: 'LOCK',
  see: '',
  gallery: ['LOCK', '+6s', 'UNLOCK'],
};

const semaphoreWriters = ['O', 'T', 'H'].map((letter) => ({ letter, waits: 'a unit of the semaphore' }));
const semaphoreButton = (caption, control, units) => ({
  caption, control, writers: semaphoreWriters, choice: units < 3, rules: { at_once: units },
  look: `${units} of the three write at once.`,
});

export const SEMAPHORE = {
  name: 'Semaphore',
  object: 'a semaphore',
  background: '',
  panes: [{ place: 'top', control: 1005, letter: 'O' }, { place: 'middle', control: 1006, letter: 'T' },
    { place: 'bottom', control: 1007, letter: 'H' }],
  buttons: [semaphoreButton('THREE', 1002, 3), semaphoreButton('TWO', 1003, 2), semaphoreButton('ONE', 1004, 1),
    { caption: 'REFRESH', control: 1000, writers: [] }, { caption: 'CLOSE', control: 1001, writers: [] }],
  demo: 'TWO',
  see: '',
  gallery: ['TWO'],
};

export const EVENT = {
  name: 'Event',
  object: 'two auto-reset events',
  background: '',
  panes: SEMAPHORE.panes,
  buttons: [
    { caption: 'START', control: 1002, choice: false, rules: { after: { H: ['O', 'T'] } },
      writers: [{ letter: 'O', waits: '' }, { letter: 'T', waits: '' }, { letter: 'H', waits: 'the events that O and T set when done' }],
      look: 'O and T write at once; H writes once both are done.' },
    { caption: 'REFRESH', control: 1000, writers: [] }, { caption: 'CLOSE', control: 1001, writers: [] }],
  demo: 'START',
  see: '',
  gallery: ['START'],
};

export const VESTREL = { ...MUTEX, name: 'Vestrel', background: 'I' };

// A program whose two writers take two mutexes in opposite orders.
export const DEADLOCK = {
  name: 'Deadlock',
  object: 'two mutexes taken in opposite orders',
  background: '',
  panes: MUTEX.panes,
  buttons: [
    { caption: 'ORDERED', control: 1002, choice: true, rules: { at_once: 1, shared_guard: true },
      writers: [{ letter: 'W', waits: 'A, then B' }, { letter: 'D', waits: 'A, then B' }],
      look: 'One pane fills, then the other.' },
    { caption: 'CROSSED', control: 1003, choice: false, rules: { endless: true },
      writers: [{ letter: 'W', waits: 'A, then B' }, { letter: 'D', waits: 'B, then A' }],
      look: 'Neither pane ever shows a letter.' },
    { caption: 'BACKOFF', control: 1004, choice: true, rules: { at_once: 1, shared_guard: true },
      writers: [{ letter: 'W', waits: 'A, then B for at most 50 ms' }, { letter: 'D', waits: 'B, then A for at most 50 ms' }],
      look: 'Each backs off and tries again, until one pane fills.' },
    { caption: 'REFRESH', control: 1000, writers: [] }, { caption: 'CLOSE', control: 1001, writers: [] },
    { caption: 'ALL', control: 1007, choice: true, rules: { at_once: 1, shared_guard: true },
      writers: [{ letter: 'W', waits: 'A and B at once' }, { letter: 'D', waits: 'B and A at once' }],
      look: 'One pane fills, then the other: each takes both mutexes at once, or neither.' }],
  demo: 'CROSSED',
  see: '',
  gallery: ['CROSSED', '+3s'],
};

// A program whose two readers (R, S) read a buffer of dots beside a writer (X).
const readers = (waits, xWaits) => [{ letter: 'R', waits }, { letter: 'S', waits }, { letter: 'X', waits: xWaits }];
export const READWRITE = {
  name: 'ReadWrite',
  object: 'a slim reader/writer lock',
  background: '.',
  panes: [{ place: 'top', control: 1005, letter: 'R' }, { place: 'middle', control: 1006, letter: 'S' },
    { place: 'bottom', control: 1007, letter: 'X' }],
  buttons: [
    { caption: 'NONE', control: 1002, choice: false, rules: {}, writers: readers('', 'half a second, then the lock'),
      look: 'X overtakes the readers: each shows dots and then X, a torn read.' },
    { caption: 'REFRESH', control: 1003, writers: [] }, { caption: 'CLOSE', control: 1004, writers: [] }],
  demo: 'NONE',
  see: '',
  gallery: ['NONE'],
};

// A program whose press starts three writers that wait for one event, set by another press.
export const BROADCAST = {
  name: 'Broadcast',
  object: 'an auto-reset or a manual-reset event',
  background: '',
  panes: SEMAPHORE.panes,
  buttons: [
    { caption: 'AUTO', control: 1000, choice: true, rules: { endless: true },
      writers: ['O', 'T', 'H'].map((letter) => ({ letter, waits: 'the auto-reset event' })),
      look: 'Each SIGNAL lets one writer go.' },
    { caption: 'SIGNAL', control: 1002, writers: [] },
    { caption: 'REFRESH', control: 1003, writers: [] }, { caption: 'CLOSE', control: 1004, writers: [] }],
  demo: 'AUTO',
  see: '',
  gallery: ['AUTO', '+0.5s', 'SIGNAL'],
};

// A program whose two writers append to one text: PLAIN reads its length, INTERLOCKED claims a
// cell by an atomic increment.
export const APPEND = {
  name: 'Append',
  object: 'a lost update',
  background: '',
  panes: MUTEX.panes,
  buttons: [
    { caption: 'PLAIN', control: 1000, choice: false, rules: {}, writers: mutexWaits(''),
      look: 'The text grows by about one letter for every two stored.' },
    { caption: 'INTERLOCKED', control: 1001, choice: false, rules: {}, writers: mutexWaits(''),
      look: 'The text ends with all 256 letters.' },
    { caption: 'REFRESH', control: 1003, writers: [] }, { caption: 'CLOSE', control: 1004, writers: [] }],
  demo: 'PLAIN',
  see: '',
  gallery: ['PLAIN'],
};

// A program whose W ends holding its click's mutex, which D's wait then takes, abandoned.
export const ABANDON = {
  name: 'Abandon',
  object: 'a mutex that its owner never released',
  background: '',
  panes: MUTEX.panes,
  buttons: [
    { caption: 'ABANDON', control: 1001, writers: mutexWaits('the mutex'), choice: false, rules: { at_once: 1, own_objects: true },
      look: 'D writes over a buffer that is half W.' },
    { caption: 'REFRESH', control: 1003, writers: [] }, { caption: 'CLOSE', control: 1004, writers: [] }],
  demo: 'ABANDON',
  see: '',
  gallery: ['ABANDON', '+5s'],
};

// A producer P and two consumers, C1 and C2, of letters through a queue: IF lets a woken consumer
// take without checking the queue again.
const queueWaits = ['P', 'C', 'K'].map((letter) => ({ letter, waits: 'the critical section' }));
export const QUEUE = {
  name: 'Queue',
  object: 'a condition variable',
  at_work_on: 'a producer thread and two consumer threads that share one queue of eight cells',
  background: '',
  items: 'abcdefgh',
  panes: [{ place: 'top', control: 1004, letter: 'P' }, { place: 'middle', control: 1005, letter: 'C', name: 'C1' },
    { place: 'bottom', control: 1006, letter: 'K', name: 'C2' }],
  buttons: [
    { caption: 'WHILE', control: 1000, choice: true, rules: {}, writers: queueWaits, look: 'No pane shows a ?.' },
    { caption: 'IF', control: 1001, choice: true, rules: {}, writers: queueWaits, look: 'A pane shows a ?.' },
    { caption: 'REFRESH', control: 1002, writers: [] }, { caption: 'CLOSE', control: 1003, writers: [] }],
  demo: ['IF'],
  see: '',
  gallery: ['IF'],
};
