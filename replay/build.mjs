// Builds the replay page's template, replay-template.html, from src/ and the pinned packages in
// node_modules (npm ci): one self-contained HTML file with the bundled script and the styles
// inline, the bundled packages' licences in a comment, and @@REPLAY_DATA@@ and @@REPLAY_TITLE@@
// where the recorder puts the run's data and title.
//
//   node build.mjs [output]     (default: replay-template.html beside this script)
import { build, transform } from 'esbuild';
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';

const here = dirname(fileURLToPath(import.meta.url));
const output = process.argv[2] || join(here, 'replay-template.html');

const script = await build({
  entryPoints: [join(here, 'src/main.js')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2020',
  legalComments: 'none',
  charset: 'utf8',
  write: false,
  metafile: true,
});
const js = script.outputFiles[0].text.trim();
const css = (await transform(readFileSync(join(here, 'src/style.css'), 'utf8'), { loader: 'css', minify: true })).code.trim();

// Every package the bundle took code from keeps its licence with it.
const packages = new Set();
for (const input of Object.keys(script.metafile.inputs)) {
  const match = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input);
  if (match) packages.add(match[1]);
}
const licences = [...packages].sort().map((name) => {
  const root = join(here, 'node_modules', name);
  const { version, license } = JSON.parse(readFileSync(join(root, 'package.json'), 'utf8'));
  const text = readFileSync(join(root, 'LICENSE'), 'utf8').trim();
  return `${name} ${version} (${license}):\n${text}`;
});
const notice = `<!--\nThis page bundles these packages from the npm registry:\n\n${licences.join('\n\n')}\n-->\n`;

const page = readFileSync(join(here, 'src/page.html'), 'utf8');
if (js.includes('</script') || js.includes('@@REPLAY_')) throw new Error('the bundle would end its <script> early');
const html = page.replace('<html lang="en">', `${notice}<html lang="en">`)
  .replace('@@REPLAY_STYLE@@', () => css)
  .replace('@@REPLAY_SCRIPT@@', () => js);
writeFileSync(output, html);
console.log(`wrote ${output} (${html.length} bytes)`);
