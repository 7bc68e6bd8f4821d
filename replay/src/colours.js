// A colour per letter: the facts table's colours (the data's "colours"), else one of a few in
// the panes' order; a letter of no pane (a background such as Vestrel's I) is grey unless the
// table gives it one. Letters drawn on a colour are black or white, whichever stands out more:
// either reaches 4.5:1 against any colour.
const PALETTE = ['#3b6fb6', '#d9822b', '#2f9b57', '#9b4fb0', '#c0392b'];
const GREY = '#bbbbbb';
const BLACK = '#000000';
const WHITE = '#ffffff';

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

// The relative luminance of "#rrggbb", as the Web Content Accessibility Guidelines define it.
function luminance(colour) {
  const channels = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16) / 255)
    .map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2];
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
export function contrast(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// The colour of a letter drawn on that background.
export function inkOn(background) {
  return contrast(background, BLACK) >= contrast(background, WHITE) ? BLACK : WHITE;
}
