// What an appender's run says in words: each length a writer found ("W reads the length: 17",
// "W claims cell 17"), and each letter lost, stored into a cell that held another's letter of
// the same text ("D's letter overwrites W's in cell 17"). The text is emptied at a press that
// finds no writer of an earlier press still at work, as the program empties it.

// The facts, each { t, kind, text, rank }, in no particular order.
export function appendFacts(run) {
  const facts = [];
  for (const writer of run.writers) {
    for (const found of writer.lengths) {
      const text = found.claimed ? `${writer.name} claims cell ${found.length}` : `${writer.name} reads the length: ${found.length}`;
      facts.push({ t: found.t, kind: 'length', text, rank: 3 });
    }
  }
  if (!facts.length) return facts;
  const steps = [];
  for (const writer of run.writers) {
    for (const store of writer.stores) steps.push({ t: store.t, writer, cell: store.cell });
  }
  for (const press of run.presses) {
    const empties = run.writers.every((w) => w.press >= press.n || (w.end !== null && w.end <= press.t));
    if (empties) steps.push({ t: press.t, empties: true });
  }
  steps.sort((a, b) => a.t - b.t || (b.empties ? 1 : 0) - (a.empties ? 1 : 0));
  let owners = new Map(); // cell -> the writer whose letter it holds
  for (const step of steps) {
    if (step.empties) {
      owners = new Map();
      continue;
    }
    const before = owners.get(step.cell);
    if (before) {
      const whose = before === step.writer ? 'its own' : `${before.name}'s`;
      facts.push({ t: step.t, kind: 'lost', text: `${step.writer.name}'s letter overwrites ${whose} in cell ${step.cell}`, rank: 8 });
    }
    owners.set(step.cell, step.writer);
  }
  return facts;
}
