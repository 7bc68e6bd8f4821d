// node speedscope_load.js TRACE.json: opens speedscope's own page (from its npm package, offline:
// every request that is not a file is refused) in headless Chromium, loads the trace through the
// page's file input as a person's "Browse" does, and prints one JSON line: the page's text once
// it has drawn the profile, and every error the page reported. Exit code 1 when it could not.
const path = require('path');
const puppeteer = require('puppeteer-core');

(async () => {
  const page_ = path.join(path.dirname(require.resolve('speedscope/package.json')),
                          'dist', 'release', 'index.html');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'shell',
    // The profile is drawn with WebGL, in software here.
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader'],
  });
  try {
    const page = await browser.newPage();
    const errors = [];
    await page.setRequestInterception(true);
    page.on('request', r => (r.url().startsWith('file:') ? r.continue() : r.abort()));
    page.on('pageerror', e => errors.push(String(e)));
    // The refused web font is the one error expected.
    page.on('console', m => {
      if (m.type() === 'error' && !m.text().includes('ERR_FAILED')) errors.push(m.text());
    });
    page.goto('file://' + page_).catch(() => {});  // a refused font keeps "load" from coming
    const input = await page.waitForSelector('input[type=file]', {timeout: 30000});
    await input.uploadFile(process.argv[2]);
    await page.waitForFunction(() => /\(\d+\/\d+\)/.test(document.body.innerText),
                               {timeout: 30000}).catch(() => {});
    const text = await page.evaluate(() => document.body.innerText);
    console.log(JSON.stringify({text, errors}));
  } finally {
    await browser.close();
  }
})().catch(e => {
  console.log(JSON.stringify({text: '', errors: [String(e)]}));
  process.exit(1);
});
