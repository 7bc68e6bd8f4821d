// A colour per letter: the facts table's colours (the data's "colours"), else one of a few in
// the panes' order; a letter of no pane (a background such as Vestrel's I) is grey unless the
// table gives it one.
const PALETTE = ['#3b6fb6', '#d9822b', '#2f9b57', '#9b4fb0', '#c0392b'];
const GREY = '#bbbbbb';

export function letterColours(program, table = {}) {
  const colours = new Map(Object.entries(table));
  program.panes.forEach((pane, i) => {
    if (!colours.has(pane.letter)) colours.set(pane.letter, PALETTE[i % PALETTE.length]);
  });
  return colours;
}

// The colour of a cell showing that letter.
export function cellColour(colours, letter) {
  return colours.get(letter) || GREY;
}
