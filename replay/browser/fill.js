// Writes a run's data into the page template as the recorder does: the JSON in the data
// script (with < escaped, so no text of the data can end the script) and the title.
import { readFileSync } from 'node:fs';

const template = readFileSync(new URL('../replay-template.html', import.meta.url), 'utf8');
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');

export function fillTemplate(data) {
  const json = JSON.stringify(data).replace(/</g, '\\u003c');
  return template.replace('@@REPLAY_DATA@@', () => json).replace('@@REPLAY_TITLE@@', () => escapeHtml(data.title));
}
