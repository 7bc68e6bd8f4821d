// The few words the event sentences and the predict answers are made of: lists of letters,
// verbs that agree with them, and what releasing each kind of object is called.

// "W", "W and D", "O, T and H"; with "or" for alternatives.
export function list(items, conjunction = 'and') {
  if (items.length <= 1) return items.join('');
  return `${items.slice(0, -1).join(', ')} ${conjunction} ${items[items.length - 1]}`;
}

// A verb of the present tense agreeing with a subject of `count` writers.
const VERBS = {
  start: ['starts', 'start'],
  hold: ['holds', 'hold'],
  wait: ['waits', 'wait'],
  write: ['writes', 'write'],
  read: ['reads', 'read'],
  be: ['is', 'are'],
  stop: ['stops', 'stop'],
  have: ['has', 'have'],
};
export function verb(name, count) {
  return VERBS[name][count === 1 ? 0 : 1];
}

// Releasing an object of each kind the log names: what the writer does to it, singular and
// plural, and its past participle. The object's own name says the rest ("a unit of its press's
// semaphore").
const RELEASES = {
  mutex: { one: 'releases', many: 'release', done: 'released' },
  'critical section': { one: 'leaves', many: 'leave', done: 'left' },
  semaphore: { one: 'gives back', many: 'give back', done: 'given back' },
  event: { one: 'sets', many: 'set', done: 'set' },
  lock: { one: 'releases', many: 'release', done: 'released' },
};
export function release(kind) {
  return RELEASES[kind] || RELEASES.mutex;
}

// Seconds as the sentences show them: three decimals below a second, then three digits.
export function seconds(us) {
  const s = us / 1e6;
  const digits = Math.abs(s) < 1 ? 3 : Math.abs(s) < 10 ? 2 : 1;
  return `${s.toFixed(digits)} s`;
}
