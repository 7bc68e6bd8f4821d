// Debian's Chromium, headless, driven by playwright-core: a page opened offline from file://,
// with the console's errors and every request the page makes kept for the tests to check.
import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

export async function launch() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    // The sandbox cannot start as root; as anyone else it stays on.
    chromiumSandbox: process.getuid() !== 0,
    // The browser's own requests (updates, field trials, ...) are not the page's: turn them off.
    args: ['--disable-background-networking', '--disable-component-update', '--no-first-run',
      '--disable-default-apps', '--disable-sync', '--disable-domain-reliability', '--disable-gpu'],
  });
}

// Opens a page at a fragment; returns { page, errors, requests }.
export async function open(browser, file, fragment = '', { width = 1200, height = 1100 } = {}) {
  const page = await browser.newPage({ viewport: { width, height } });
  const errors = [];
  const requests = [];
  const url = pathToFileURL(file).href;
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('request', (request) => { if (request.url().split('#')[0] !== url) requests.push(request.url()); });
  await page.goto(url + fragment);
  await page.waitForFunction(() => window.__replay !== undefined);
  return { page, errors, requests };
}

// The text of each data-pane element, by place.
export async function paneTexts(page) {
  return page.$$eval('[data-pane]', (panes) => Object.fromEntries(panes.map((p) => [p.dataset.pane, p.textContent])));
}

// A screenshot's pixels, { width, height, rgba: a Buffer of four bytes per pixel }, decoded by a
// blank page of the same browser.
export async function readPixels(browser, png) {
  const page = await browser.newPage();
  const { width, height, base64 } = await page.evaluate(async (png) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const bytes = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { width: bitmap.width, height: bitmap.height, base64: btoa(binary) };
  }, png.toString('base64'));
  await page.close();
  return { width, height, rgba: Buffer.from(base64, 'base64') };
}
