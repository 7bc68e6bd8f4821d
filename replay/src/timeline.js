// The timeline: one lane per pane, each writer's pass on it (waiting hatched from its thread's
// start, each wait that timed out marked on it, so that retries show one after another; then
// writing in its letter's colour, labelled with its press), the presses as dashed lines, the
// hand-overs as arrows from a release to the pass it let begin, and the cursor.

import { select, pointer } from 'd3-selection';
import { scaleLinear } from 'd3-scale';
import { axisBottom } from 'd3-axis';
import { allReleases, passCause } from './predict.js';
import { drawChoices } from './schedule.js';

const WIDTH = 1000;
const LEFT = 110;
const RIGHT = 15;
const TOP = 22;
const ROW = 20;
const LANE_GAP = 8;
// A wait that timed out, as the chart draws it.
export const TIMED_OUT = '#c0392b';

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

export function drawTimeline(svgElement, run, colours, onSeek) {
  const svg = select(svgElement);
  svg.selectAll('*').remove();
  const lanes = rows(run.writers, run.end);
  const laneTop = [];
  let y = TOP;
  run.program.panes.forEach((_, i) => {
    laneTop[i] = y;
    y += Math.max(1, (lanes.get(i) || []).length) * ROW + LANE_GAP;
  });
  const height = y + 24;
  svg.attr('viewBox', `0 0 ${WIDTH} ${height}`);
  const x = scaleLinear().domain([0, Math.max(run.end, 1)]).range([LEFT, WIDTH - RIGHT]);

  const defs = svg.append('defs');
  const hatch = defs.append('pattern').attr('id', 'hatch').attr('patternUnits', 'userSpaceOnUse')
    .attr('width', 6).attr('height', 6).attr('patternTransform', 'rotate(45)');
  hatch.append('rect').attr('width', 6).attr('height', 6).attr('fill', '#fff');
  hatch.append('line').attr('x1', 0).attr('y1', 0).attr('x2', 0).attr('y2', 6).attr('stroke', '#777').attr('stroke-width', 2);
  defs.append('marker').attr('id', 'arrow').attr('viewBox', '0 0 10 10').attr('refX', 9).attr('refY', 5)
    .attr('markerWidth', 7).attr('markerHeight', 7).attr('orient', 'auto-start-reverse')
    .append('path').attr('d', 'M0,0L10,5L0,10z').attr('fill', '#222');

  svg.append('g').selectAll('text').data(run.program.panes).join('text').attr('class', 'lane-label')
    .attr('x', 4).attr('y', (_, i) => laneTop[i] + ROW * 0.7).text((pane) => `${pane.place} pane: ${pane.letter}`);

  const rowY = (writer) => laneTop[writer.paneIndex] + writer.row * ROW + 2;
  const passes = svg.append('g').selectAll('g').data(run.writers).join('g').attr('class', 'pass');
  passes.each(function drawPass(writer) {
    const g = select(this);
    const waitedUntil = writer.firstCell ?? writer.until;
    if (writer.waits.length) {
      g.append('rect').attr('class', 'waiting').attr('x', x(writer.start)).attr('y', rowY(writer))
        .attr('width', Math.max(1, x(waitedUntil) - x(writer.start))).attr('height', ROW - 4)
        .attr('fill', 'url(#hatch)').attr('stroke', '#999');
      for (const wait of writer.waits.filter((w) => w.timedOut)) {
        g.append('rect').attr('class', 'timed-out').attr('x', x(wait.begin)).attr('y', rowY(writer) + 3)
          .attr('width', Math.max(1, x(wait.end) - x(wait.begin))).attr('height', ROW - 10).attr('fill', TIMED_OUT);
      }
    }
    if (writer.firstCell !== null) {
      g.append('rect').attr('class', 'writing').attr('x', x(writer.firstCell)).attr('y', rowY(writer))
        .attr('width', Math.max(1, x(writer.until) - x(writer.firstCell))).attr('height', ROW - 4)
        .attr('fill', colours.get(writer.letter));
      g.append('text').attr('class', 'pass-label').attr('x', x(writer.firstCell) + 4).attr('y', rowY(writer) + ROW - 8)
        .text(`${writer.letter} #${writer.press} ${writer.caption}`);
    }
    g.append('title').text(`${writer.letter}, #${writer.press} ${writer.caption}, ${writer.pane} pane`);
  });

  // Hand-overs: from the releasing writer's row at the release (from the top, for a press's
  // handler) to the pass it let begin.
  const arrows = [];
  const releases = allReleases(run);
  for (const writer of run.writers) {
    if (writer.firstCell === null) continue;
    for (const r of passCause(writer, releases).releases) {
      const fromY = r.by ? rowY(r.by) + ROW / 2 - 2 : TOP - 6;
      arrows.push({ from: [x(r.t), fromY], to: [x(writer.firstCell), rowY(writer) + ROW / 2 - 2] });
    }
  }
  svg.append('g').selectAll('path').data(arrows).join('path').attr('class', 'handover').attr('marker-end', 'url(#arrow)')
    .attr('d', (a) => {
      // Bent only up and down, so that it never reaches back before the release.
      const middle = (a.from[1] + a.to[1]) / 2;
      return `M${a.from[0]},${a.from[1]}C${a.from[0]},${middle} ${a.to[0]},${middle} ${a.to[0]},${a.to[1]}`;
    });

  const presses = svg.append('g').selectAll('g').data(run.presses).join('g').attr('class', 'press');
  presses.append('line').attr('x1', (p) => x(p.t)).attr('x2', (p) => x(p.t)).attr('y1', TOP - 6).attr('y2', y - LANE_GAP);
  presses.append('text').attr('x', (p) => x(p.t) + 2).attr('y', TOP - 9).text((p) => `#${p.n} ${p.caption}`);

  drawChoices(svg, run, x, rowY, ROW, TOP - 6);

  svg.append('g').attr('transform', `translate(0,${y})`)
    .call(axisBottom(x).ticks(10).tickFormat((us) => `${us / 1e6} s`));

  // While a learner predicts, what lies after the cursor is veiled.
  const veil = svg.append('rect').attr('id', 'veil').attr('y', TOP - 20).attr('height', y - TOP + 20)
    .attr('fill', '#f4f4f4').attr('opacity', 0.97);
  const cursor = svg.append('line').attr('id', 'cursor').attr('y1', TOP - 6).attr('y2', y);

  // Click or drag anywhere on the chart to move the cursor there.
  let dragging = false;
  const seek = (event) => onSeek(Math.min(run.end, Math.max(0, x.invert(pointer(event, svgElement)[0]))));
  svg.on('pointerdown', (event) => { dragging = true; svgElement.setPointerCapture(event.pointerId); seek(event); })
    .on('pointermove', (event) => { if (dragging) seek(event); })
    .on('pointerup pointercancel', () => { dragging = false; });

  return (t, veiled) => {
    cursor.attr('x1', x(t)).attr('x2', x(t));
    veil.attr('x', x(t) + 1).attr('width', veiled ? Math.max(0, WIDTH - x(t) - 1) : 0);
  };
}
