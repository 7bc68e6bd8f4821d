// While a learner predicts, the timeline shows nothing after the cursor. Whatever is drawn for
// a later moment carries that moment (data-t, µs) and is not drawn at all: a pass that begins,
// a hand-over's arrow, a press's line and label. What began earlier is clipped at the cursor,
// so that no bar shows where it ends. Drawn under the clipped parts, a plain band marks where
// the rest is hidden.

export function hideTheFuture(svg, { width, top, bottom }) {
  const clip = svg.select('defs').append('clipPath').attr('id', 'past').append('rect')
    .attr('x', 0).attr('y', 0).attr('height', bottom).attr('width', width);
  const band = svg.insert('g', ':first-child').attr('class', 'hidden-future').attr('display', 'none');
  const cover = band.append('rect').attr('y', top).attr('height', bottom - top).attr('fill', '#eee');
  const label = band.append('text').attr('y', (top + bottom) / 2).attr('text-anchor', 'middle')
    .attr('dominant-baseline', 'middle').text('hidden while you predict');
  let marked = null;
  let shownUpTo = Infinity;
  return {
    clipPath: 'url(#past)',
    // Shows what was drawn up to `t` (µs; Infinity: all), given the chart's scale x.
    show(t, x) {
      if (t === shownUpTo) return;
      shownUpTo = t;
      marked ??= svg.selectAll('[data-t]').nodes().map((node) => ({ node, t: Number(node.dataset.t) }));
      for (const m of marked) m.node.style.display = m.t > t ? 'none' : '';
      const edge = t === Infinity ? width : x(t);
      clip.attr('width', edge);
      band.attr('display', t === Infinity ? 'none' : null);
      cover.attr('x', edge).attr('width', Math.max(0, width - edge));
      label.attr('x', (edge + width) / 2).attr('display', width - edge > 150 ? null : 'none');
    },
  };
}
