// The timeline: one lane per pane, each writer's thread on a row of it: its waits hatched (the
// first from its thread's start; cross-hatched in red where a wait timed out), its pass in its
// letter's colour, labelled with its press, and below them what it holds (a mutex, a unit, the
// lock) while it holds it. Above, the presses as dashed lines, their labels staggered so that
// none covers another; the hand-overs as arrows from a release to the pass it let begin; the
// cursor. The chart is drawn at the width it is shown at, so its text keeps its size on a narrow
// screen, and drawn again when that width changes. Each element drawn for a moment carries it
// (data-t, µs), so that hideTheFuture can leave out what lies after the cursor.

import { select, pointer } from 'd3-selection';
import { scaleLinear } from 'd3-scale';
import { axisBottom } from 'd3-axis';
import { passCause } from './predict.js';
import { drawChoices } from './schedule.js';
import { inkOn } from './colours.js';
import { list } from './grammar.js';
import { threadName } from './run.js';
import { hideTheFuture } from './future.js';

const NARROW = 560; // px: below this, shorter lane labels and a narrower margin for them
const RIGHT = 15;
const BAR = 14; // a wait's or a pass's bar
const HOLD = 12; // the band below it, for what the thread holds
const ROW_GAP = 5;
const LANE_GAP = 8;
// A wait that timed out, as the chart draws it.
export const TIMED_OUT = '#c0392b';
const PRESS_LINE = 12; // the height of a row of press labels
export const FONT_PX = 10; // the chart's smallest text

// What a thread may hold after its wait for it returned, until it releases it: a mutex, the
// critical section, the lock or a unit of a semaphore. An event's wait takes nothing.
const HELD_KINDS = new Set(['mutex', 'critical section', 'lock', 'semaphore']);

// A text's width in px at a font size, roughly, for a font of the system's sans-serif: enough
// to leave room for it, so that labels are drawn only where they fit.
const textWidth = (text, size) => text.length * size * 0.6;

// A thread's waits as drawn: [{ from, to, timedOut, wait }]. A first wait before any letter
// counts from the thread's start: getting there is part of it. One that never returned lasts
// until the close (or the run's end).
export function waitSpans(run, writer) {
  const stop = run.close ?? run.end;
  return writer.waits.map((wait, i) => {
    const beforeLetters = writer.firstCell === null || writer.firstCell > wait.begin;
    const from = i === 0 && beforeLetters ? writer.start : wait.begin;
    return { from, to: wait.end ?? Math.max(stop, wait.begin), timedOut: wait.timedOut, wait };
  });
}

// What a thread held over time: [{ from, to, objects }], each span one set of objects (in the
// order of their names), in time order, with no span holding nothing. It holds an object from the end of a wait for it that did
// not time out until its own next release of it, else until it ends (or the run does).
export function holdings(run, writer) {
  const holds = [];
  const until = writer.end ?? run.close ?? run.end;
  for (const wait of writer.waits) {
    if (wait.end === null || wait.timedOut) continue;
    for (const object of wait.objects) {
      if (!HELD_KINDS.has(run.objects[object]?.kind)) continue;
      const release = writer.releases.find((r) => r.object === object && r.t >= wait.end);
      holds.push({ object, from: wait.end, to: release ? release.t : Math.max(until, wait.end) });
    }
  }
  const times = [...new Set(holds.flatMap((h) => [h.from, h.to]))].sort((a, b) => a - b);
  const spans = [];
  for (let i = 0; i + 1 < times.length; ++i) {
    const [from, to] = [times[i], times[i + 1]];
    const objects = holds.filter((h) => h.from <= from && h.to >= to).map((h) => h.object)
      .filter((o, j, all) => all.indexOf(o) === j)
      .sort((a, b) => run.objects[a].name.localeCompare(run.objects[b].name));
    if (!objects.length) continue;
    const last = spans[spans.length - 1];
    if (last && last.to === from && last.objects.join() === objects.join()) last.to = to;
    else spans.push({ from, to, objects });
  }
  return spans;
}

// Each label a level (0 the lowest), the lowest on which it does not run into the one before:
// labels [{ x, width }] in the order of x.
export function stagger(labels, gap = 4) {
  const ends = [];
  return labels.map(({ x, width }) => {
    let level = ends.findIndex((end) => end + gap <= x);
    if (level < 0) level = ends.length;
    ends[level] = x + width;
    return level;
  });
}

// Passes that overlap in one lane go on rows of their own, so that each is seen whole.
function rows(writers, end) {
  const lanes = new Map();
  for (const writer of writers) {
    // A thread lasts until it ends (one that waited until the stop request, too), or until the
    // run's end when it had not ended by then.
    const until = writer.end ?? end;
    const lane = lanes.get(writer.paneIndex) || [];
    let row = lane.findIndex((busyUntil) => busyUntil <= writer.start);
    if (row < 0) row = lane.length;
    lane[row] = until;
    lanes.set(writer.paneIndex, lane);
    writer.row = row;
    writer.until = until;
  }
  return lanes;
}

function draw(svgElement, run, colours, onSeek, width) {
  const svg = select(svgElement);
  svg.selectAll('*').remove();
  const narrow = width < NARROW;
  const left = narrow ? 66 : 110;
  const x = scaleLinear().domain([0, Math.max(run.end, 1)]).range([left, width - RIGHT]);
  const name = (o) => run.objects[o]?.name ?? '';

  // The presses' labels, right of their line (left of it at the chart's end), staggered upwards
  // from just above the lanes.
  const pressLabels = run.presses.map((p) => {
    const text = `#${p.n} ${p.caption}`;
    const w = textWidth(text, FONT_PX);
    return { press: p, text, x: Math.min(x(p.t) + 2, width - 2 - w), width: w };
  }).sort((a, b) => a.x - b.x);
  const levels = stagger(pressLabels);
  const top = 10 + PRESS_LINE * Math.max(1, ...levels.map((l) => l + 1));

  const held = new Map(run.writers.map((w) => [w, holdings(run, w)]));
  const anyHeld = [...held.values()].some((spans) => spans.length);
  const row = BAR + (anyHeld ? HOLD + 1 : 0) + ROW_GAP;
  const lanes = rows(run.writers, run.end);
  const laneTop = [];
  let y = top;
  run.program.panes.forEach((_, i) => {
    laneTop[i] = y;
    y += Math.max(1, (lanes.get(i) || []).length) * row + LANE_GAP;
  });
  const height = y + 24;
  svg.attr('viewBox', `0 0 ${width} ${height}`).attr('width', width).attr('height', height);

  const defs = svg.append('defs');
  const hatch = (id, colour, crossed) => {
    const pattern = defs.append('pattern').attr('id', id).attr('patternUnits', 'userSpaceOnUse')
      .attr('width', 6).attr('height', 6).attr('patternTransform', 'rotate(45)');
    pattern.append('rect').attr('width', 6).attr('height', 6).attr('fill', '#fff');
    pattern.append('line').attr('x1', 0).attr('y1', 0).attr('x2', 0).attr('y2', 6).attr('stroke', colour).attr('stroke-width', 2);
    if (crossed) pattern.append('line').attr('x1', 0).attr('y1', 3).attr('x2', 6).attr('y2', 3).attr('stroke', colour).attr('stroke-width', 1.5);
  };
  hatch('hatch', '#777', false);
  hatch('hatch-timed-out', TIMED_OUT, true);
  defs.append('marker').attr('id', 'arrow').attr('viewBox', '0 0 10 10').attr('refX', 9).attr('refY', 5)
    .attr('markerWidth', 7).attr('markerHeight', 7).attr('orient', 'auto-start-reverse')
    .append('path').attr('d', 'M0,0L10,5L0,10z').attr('fill', '#222');

  svg.append('g').selectAll('text').data(run.program.panes).join('text').attr('class', 'lane-label')
    .attr('x', 4).attr('y', (_, i) => laneTop[i] + BAR - 3)
    .text((pane) => (narrow ? `${pane.place}: ${threadName(pane)}` : `${pane.place} pane: ${threadName(pane)}`));

  const rowY = (writer) => laneTop[writer.paneIndex] + writer.row * row + 2;
  // A label inside a bar, the first of its texts that fits (none when none does); on a ground
  // of its own over a hatched bar.
  const label = (g, className, texts, from, to, barY, fill, ground) => {
    const text = texts.find((t) => textWidth(t, FONT_PX) + 8 <= x(to) - x(from));
    if (!text) return;
    if (ground) {
      g.append('rect').attr('class', 'label-ground').attr('data-t', from).attr('x', x(from) + 2).attr('y', barY + 2)
        .attr('width', textWidth(text, FONT_PX) + 4).attr('height', BAR - 4).attr('fill', ground);
    }
    g.append('text').attr('class', className).attr('data-t', from).attr('x', x(from) + 4).attr('y', barY + FONT_PX)
      .attr('fill', fill).text(text);
  };
  const future = hideTheFuture(svg, { width, top: 0, bottom: y });
  const passes = svg.append('g').attr('clip-path', future.clipPath).selectAll('g').data(run.writers).join('g')
    .attr('class', 'pass').attr('data-t', (writer) => writer.start);
  passes.each(function drawPass(writer) {
    const g = select(this);
    const barY = rowY(writer);
    for (const span of waitSpans(run, writer)) {
      g.append('rect').attr('class', span.timedOut ? 'waiting timed-out' : 'waiting').attr('data-t', span.from)
        .attr('x', x(span.from)).attr('y', barY).attr('width', Math.max(1, x(span.to) - x(span.from))).attr('height', BAR)
        .attr('fill', span.timedOut ? 'url(#hatch-timed-out)' : 'url(#hatch)').attr('stroke', span.timedOut ? TIMED_OUT : '#999')
        .append('title').text(`${writer.called} waits for ${list(span.wait.objects.map(name))}${span.timedOut ? ': timed out' : ''}`);
      const names = list(span.wait.objects.map(name));
      label(g, 'wait-label', [`waits for ${names}`, names], span.from, span.to, barY, '#222', '#fff');
    }
    if (writer.firstCell !== null) {
      const colour = colours.get(writer.letter);
      g.append('rect').attr('class', 'writing').attr('data-t', writer.firstCell).attr('x', x(writer.firstCell)).attr('y', barY)
        .attr('width', Math.max(1, x(writer.until) - x(writer.firstCell))).attr('height', BAR)
        .attr('fill', colour);
      label(g, 'pass-label', [`${writer.called} #${writer.press} ${writer.caption}`, writer.called], writer.firstCell, writer.until, barY, inkOn(colour));
    }
    for (const span of held.get(writer)) {
      const names = list(span.objects.map(name));
      const words = `holds ${names}`;
      g.append('rect').attr('class', 'holding').attr('data-t', span.from).attr('x', x(span.from)).attr('y', barY + BAR + 1)
        .attr('width', Math.max(1, x(span.to) - x(span.from))).attr('height', HOLD)
        .append('title').text(`${writer.called} ${words}`);
      label(g, 'hold-label', [words, names, 'holds'], span.from, span.to, barY + BAR, '#222');
    }
    g.append('title').text(`${writer.called}, #${writer.press} ${writer.caption}, ${writer.pane} pane`);
  });

  // Hand-overs: from the releasing writer's row at the release (from the top, for a press's
  // handler) to the pass it let begin.
  const arrows = [];
  for (const writer of run.writers) {
    if (writer.firstCell === null) continue;
    for (const r of passCause(run, writer).releases) {
      const fromY = r.by ? rowY(r.by) + BAR / 2 : top - 6;
      arrows.push({ t: Math.max(r.t, writer.firstCell), from: [x(r.t), fromY], to: [x(writer.firstCell), rowY(writer) + BAR / 2] });
    }
  }
  svg.append('g').attr('clip-path', future.clipPath).selectAll('path').data(arrows).join('path').attr('class', 'handover')
    .attr('data-t', (a) => a.t).attr('marker-end', 'url(#arrow)')
    .attr('d', (a) => {
      // Bent only up and down, so that it never reaches back before the release.
      const middle = (a.from[1] + a.to[1]) / 2;
      return `M${a.from[0]},${a.from[1]}C${a.from[0]},${middle} ${a.to[0]},${middle} ${a.to[0]},${a.to[1]}`;
    });

  const labelY = (i) => top - 4 - PRESS_LINE * levels[i];
  const presses = svg.append('g').selectAll('g').data(pressLabels).join('g').attr('class', 'press')
    .attr('data-t', (p) => p.press.t);
  presses.append('line').attr('x1', (p) => x(p.press.t)).attr('x2', (p) => x(p.press.t))
    .attr('y1', (_, i) => labelY(i) - FONT_PX + 2).attr('y2', y - LANE_GAP);
  presses.append('text').attr('x', (p) => p.x).attr('y', (_, i) => labelY(i)).text((p) => p.text);

  drawChoices(svg, run, x, rowY, BAR, top - 6);

  svg.append('g').attr('transform', `translate(0,${y})`)
    .call(axisBottom(x).ticks(Math.max(2, Math.floor((width - left) / 80))).tickFormat((us) => `${us / 1e6} s`));

  const cursor = svg.append('line').attr('id', 'cursor').attr('y1', top - 6).attr('y2', y);

  // Click or drag anywhere on the chart to move the cursor there.
  let dragging = false;
  const seek = (event) => onSeek(Math.min(run.end, Math.max(0, x.invert(pointer(event, svgElement)[0]))));
  svg.on('pointerdown', (event) => { dragging = true; svgElement.setPointerCapture(event.pointerId); seek(event); })
    .on('pointermove', (event) => { if (dragging) seek(event); })
    .on('pointerup pointercancel', () => { dragging = false; });

  return (t, predicting) => {
    cursor.attr('x1', x(t)).attr('x2', x(t));
    future.show(predicting ? t : Infinity, x);
  };
}

// Draws the chart into the svg at its container's width, and again whenever that changes;
// returns the function that moves the cursor (and, while predicting, hides what lies after it).
export function drawTimeline(svgElement, run, colours, onSeek) {
  const widthNow = () => Math.max(280, Math.floor(svgElement.parentElement.clientWidth) || 1000);
  let width = widthNow();
  let move = draw(svgElement, run, colours, onSeek, width);
  let last = [0, false];
  new ResizeObserver(() => {
    if (widthNow() === width) return;
    width = widthNow();
    move = draw(svgElement, run, colours, onSeek, width);
    move(...last);
  }).observe(svgElement.parentElement);
  return (t, predicting) => {
    last = [t, predicting];
    move(t, predicting);
  };
}
