// What a queue's run says in words: each put with the letters the queue then holds ("P puts c
// in the queue: 3 letters"), each take ("C1 takes a", or "C2 takes nothing: the queue is empty"
// where a woken consumer did not check again), each sleep on a condition variable and its end,
// and each wake-up that finds a sleeper.

// The facts, each { t, kind, text, rank }, in no particular order.
export function queueFacts(run) {
  const facts = [];
  const steps = [];
  for (const writer of run.writers) for (const step of writer.queue) steps.push({ ...step, writer });
  if (!steps.length) return facts;
  steps.sort((a, b) => a.t - b.t);
  const puts = (writer) => writer.queue.some((step) => step.kind === 'put');
  let count = 0;
  for (const step of steps) {
    const who = step.writer.name;
    switch (step.kind) {
      case 'put':
        ++count;
        facts.push({ t: step.t, kind: 'queue', rank: 3, order: 1, text: `${who} puts ${step.letter} in the queue: ${letters(count)}` });
        break;
      case 'take':
        if (step.letter) --count;
        facts.push({ t: step.t, kind: 'queue', rank: 3, order: 1,
          text: step.letter ? `${who} takes ${step.letter}` : `${who} takes nothing: the queue is empty` });
        break;
      case 'sleep': {
        const why = puts(step.writer) ? 'the queue is full' : 'the queue is empty';
        facts.push({ t: step.t, kind: 'queue', rank: 4, order: 3, text: `${who} sleeps: ${why}` });
        if (step.end !== null) {
          facts.push({ t: step.end, kind: 'queue', rank: 2, order: 0, text: `${who} wakes and takes ${lockOf(run, step)} back` });
        }
        break;
      }
      case 'wake': {
        // A wake-up that finds nobody asleep on its condition variable changes nothing.
        const asleep = steps.some((s) => s.kind === 'sleep' && s.what === step.what && s.writer !== step.writer &&
          s.t < step.t && (s.end === null || s.end > step.t));
        if (asleep) {
          facts.push({ t: step.t, kind: 'queue', rank: 1, order: 3, text: `${who} wakes ${step.all ? 'every sleeper' : 'a sleeper'}` });
        }
        break;
      }
      default: break;
    }
  }
  return facts;
}

const letters = (count) => `${count} ${count === 1 ? 'letter' : 'letters'}`;

// The lock a sleeper left and takes back: what its last wait before the sleep took.
function lockOf(run, sleep) {
  const waits = sleep.writer.waits.filter((wait) => wait.end !== null && wait.end <= sleep.t && wait.objects.length);
  const last = waits[waits.length - 1];
  return last ? run.objects[last.objects[0]].name : 'its lock';
}
