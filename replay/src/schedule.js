// A run that a person scheduled (the programs' step mode): their choices, each the schedule line
// that let one thread take its steps or made a press, in words ("you chose: step W #1") and as
// marks on the timeline; and, when the schedule ran out, which threads were left waiting.

import { list } from './grammar.js';

// The schedule's part of the page's data (replay/README.md), or null for a free run. writers:
// the run's, decoded, each with its letter and press.
export function decodeSchedule(raw, writers) {
  if (!raw) return null;
  const choices = raw.choices.map(([t, line, letter, press]) => ({
    t,
    line,
    // The thread it let go; null for a press, for `free`, or for a thread the run never had.
    writer: letter ? writers.find((w) => w.letter === letter && w.press === press) ?? null : null,
    press: letter ? 0 : press,
  }));
  const free = choices.find((c) => c.line.trim() === 'free');
  return { choices, playedOut: raw.playedOut < 0 ? null : raw.playedOut, freeAt: free ? free.t : null };
}

// A schedule line as the learner reads it: a thread named as the trace names it, "W #1".
export function choiceWords(line) {
  return line.trim().replace(/\s+/g, ' ').replace(/\b([A-Za-z]) ?#(\d+)/, '$1 #$2');
}

// Who chose the order at t: "you" while the schedule held the threads, else "the system".
export function chooser(run, t) {
  const schedule = run.schedule;
  if (!schedule) return 'the system';
  return schedule.freeAt === null || t < schedule.freeAt ? 'you' : 'the system';
}

// The sentence the page's header adds for a scheduled run.
export function scheduledWords(run) {
  if (!run.schedule) return '';
  const end = run.schedule.playedOut !== null
    ? ' The recording ends when the schedule has no line left: nobody is there to choose.'
    : run.schedule.freeAt !== null ? ' After "free", the system schedules the rest.' : '';
  return `A person scheduled this run: they chose which thread took each step, and when to press (◆ on the timeline, "you chose" below).${end}`;
}

// What the words tell of the schedule, as facts for words.js: { t, kind, text, rank }. A choice
// begins its line, and what it let happen within the moment follows it there.
export function choiceFacts(run) {
  const schedule = run.schedule;
  if (!schedule) return [];
  const facts = schedule.choices.map((c) => {
    const words = choiceWords(c.line);
    const free = words === 'free' ? ': the system schedules the rest' : '';
    return { t: c.t, kind: 'choice', text: `you chose: ${words}${free}`, rank: -1 };
  });
  if (schedule.playedOut !== null) {
    const left = run.writers.filter((w) => w.left).map((w) => {
      const wait = w.waits.find((x) => x.end === null && x.begin <= schedule.playedOut);
      const what = wait ? (wait.what || list(wait.objects.map((o) => run.objects[o].name))) : '';
      return `${w.letter} #${w.press} (${wait ? `blocked, waiting for ${what}` : 'ready'})`;
    });
    const who = left.length ? `: ${list(left)} ${left.length === 1 ? 'is' : 'are'} left waiting` : '';
    facts.push({ t: schedule.playedOut, kind: 'left', text: `the schedule has no line left${who}`, rank: 9 });
  }
  return facts;
}

// The choices on the timeline: a diamond at each choice's time on the row of the thread it let
// go, or at the top, where the presses are, for a press; and "left waiting" at the end of each
// thread the schedule left when it ran out. x: the time scale; rowY(writer): the top of a
// writer's bar; barHeight: its height; topY: the presses' line.
export function drawChoices(svg, run, x, rowY, barHeight, topY) {
  const schedule = run.schedule;
  if (!schedule) return;
  const g = svg.append('g').attr('class', 'choices');
  for (const choice of schedule.choices) {
    const cx = x(choice.t);
    const cy = choice.writer ? rowY(choice.writer) + barHeight / 2 : topY;
    const mark = g.append('path').attr('class', 'choice').attr('d', `M${cx},${cy - 5}L${cx + 4},${cy}L${cx},${cy + 5}L${cx - 4},${cy}Z`);
    mark.append('title').text(`you chose: ${choiceWords(choice.line)}`);
  }
  if (schedule.playedOut === null) return;
  for (const writer of run.writers.filter((w) => w.left)) {
    // At the bar's end, clear of the labels at its start.
    g.append('text').attr('class', 'left-waiting').attr('x', x(writer.until ?? run.end) - 4)
      .attr('text-anchor', 'end').attr('y', rowY(writer) + barHeight - 3).text('left waiting');
  }
}
