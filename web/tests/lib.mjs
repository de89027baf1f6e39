// What the page tests share: the browser, opening the app, finding and tapping its entities, waiting
// for screens, and a small runner that prints one line per test and a closing summary.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

export const BASE_URL = process.env.TUNAS_URL || 'http://127.0.0.1:8080/';

// Chromium from $CHROMIUM, else the first of its usual names on PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no Chromium found: install the chromium package or set CHROMIUM');
}

// Nothing in the background may reach the network or make a sound while the tests run.
export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
      '--disable-sync', '--no-first-run', '--metrics-recording-only', '--mute-audio',
      '--disable-features=Translate,MediaRouter,OptimizationHints',
    ],
  });
}

export const DESKTOP = { viewport: { width: 1280, height: 720 } };
// A phone held sideways: the page is wider than 16:9, so the screen has bars left and right.
export const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

export async function openApp(browser, options = DESKTOP, query = '', initScript = null) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(BASE_URL + query);
  await waitFirstFrame(page);
  return { context, page, errors };
}

export async function waitFirstFrame(page) {
  await page.waitForFunction(() => window.tunasTest && window.tunasTest.firstFrameAt() !== null, null,
    { timeout: 15000 });
}

// A canvas pixel at a point in screen units, as [r, g, b] (Playwright's and Puppeteer's pages alike).
export const pixel = (page, x, y) => page.evaluate(([px, py]) => {
  const c = document.getElementById('canvas');
  return Array.from(c.getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3));
}, [x, y]);

// A point in screen units to a point on the page.
export const onPage = (page, x, y) => page.evaluate(([sx, sy]) => {
  const c = document.getElementById('canvas');
  const r = c.getBoundingClientRect();
  return [r.left + (sx * r.width) / c.width, r.top + (sy * r.height) / c.height];
}, [x, y]);

export const screen = (page) => page.evaluate(() => tunasTest.screen());
export const entity = (page, kind) => page.evaluate((k) => tunasTest.entity(k), kind);

export async function waitScreen(page, name, timeout = 3000) {
  try {
    await page.waitForFunction((n) => tunasTest.screen() === n, name, { timeout });
  } catch {
    throw new Error(`expected screen ${name}, still on ${await screen(page)}`);
  }
}

// Taps the middle of the first entity of the kind, with the mouse or, on a touch page, a finger.
export async function tap(page, kind, { touch = false } = {}) {
  const e = await entity(page, kind);
  if (!e) throw new Error(`no ${kind} on ${await screen(page)}`);
  if (touch) await page.touchscreen.tap(e.pageX, e.pageY);
  else await page.mouse.click(e.pageX, e.pageY);
}

// Taps its way along [kind, screen it leads to] steps.
export async function walk(page, steps, options) {
  for (const [kind, next] of steps) {
    await tap(page, kind, options);
    await waitScreen(page, next);
  }
}

export const TO_LETTER_CARDS = [
  ['o_start', 'rm_main'], ['o_huruf', 'rm_sub_main_huruf'], ['o_judul_1_huruf', 'rm_huruf_manual'],
];

export async function runTests(tests, browser) {
  const counts = { passed: 0, failed: 0 };
  for (const t of tests) {
    const started = Date.now();
    try {
      await t.run(browser);
      counts.passed++;
      console.log(`ok      ${t.name} (${Date.now() - started} ms)`);
    } catch (e) {
      counts.failed++;
      console.log(`FAILED  ${t.name}: ${e.stack || e}`);
    }
  }
  return counts;
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
}
