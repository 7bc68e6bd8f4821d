// A colour per pane's letter, in the panes' order; a letter of no pane (a background such as
// Vestrel's I) is grey.
const PALETTE = ['#3b6fb6', '#d9822b', '#2f9b57', '#9b4fb0', '#c0392b'];
export const OTHER = '#bbbbbb';

export function letterColours(program) {
  const colours = new Map();
  program.panes.forEach((pane, i) => colours.set(pane.letter, PALETTE[i % PALETTE.length]));
  return colours;
}
