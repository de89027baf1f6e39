// What matters on a phone, in a second engine: Firefox ESR from Debian's packages, driven over WebDriver
// BiDi by puppeteer-core. The first frame, a walk to the colouring page and a stroke, offline after one
// visit, the back button, and a package that stalls.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { BASE_URL, check, onPage, pixel } from './lib.mjs';

const STALL_MS = 800;  // the page's 10 s watch, shortened for the test
const here = fileURLToPath(new URL('.', import.meta.url));
const SITE = process.env.TUNAS_SITE || `${here}/../../build/web/site`;

function firefoxPath() {
  if (process.env.FIREFOX) return process.env.FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  return null;
}

// One Firefox for all the tests here, each test in a browser context of its own.
let firefox = null;
async function withFirefox(f) {
  const path = firefoxPath();
  if (!path) throw new Error('no Firefox found: install the firefox-esr package or set FIREFOX');
  if (!firefox) {
    firefox = await puppeteer.launch({ browser: 'firefox', executablePath: path, headless: true,
      extraPrefsFirefox: { 'media.volume_scale': '0.0' } });
    process.once('beforeExit', () => firefox && firefox.close());
  }
  const context = await firefox.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e && e.message ? e.message : e)));
  try {
    await f(page, errors);
  } finally {
    await context.close();
  }
}

const firstFrame = (page) => page.waitForFunction(() => window.tunasTest && tunasTest.firstFrameAt() !== null,
  { timeout: 20000 });
const screenIs = (page, name, timeout = 10000) => page.waitForFunction((n) => tunasTest.screen() === n, { timeout }, name)
  .catch(async () => { throw new Error(`expected ${name}, still on ${await page.evaluate(() => tunasTest.screen())}`); });

async function tap(page, kind) {
  const e = await page.evaluate((k) => tunasTest.entity(k), kind);
  if (!e) throw new Error(`no ${kind} on ${await page.evaluate(() => tunasTest.screen())}`);
  await page.mouse.click(e.pageX, e.pageY);
}

async function walk(page, steps) {
  for (const [kind, next] of steps) {
    await tap(page, kind);
    await screenIs(page, next);
  }
}

const freePort = () => new Promise((resolve) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});

// A server of the site of this test's own, which the test can stop to cut the network.
async function ownServer() {
  if (!existsSync(SITE)) throw new Error(`no site at ${SITE}`);
  const port = await freePort();
  const server = spawn('python3', [`${here}/../serve.py`, '--port', String(port), SITE], { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    if (await fetch(url).then(() => true, () => false)) return { url, stop: () => server.kill() };
    await new Promise((r) => setTimeout(r, 100));
  }
  server.kill();
  throw new Error('the test server did not start');
}

export const tests = [
  {
    name: 'Firefox: the first frame, with no page errors',
    run: () => withFirefox(async (page, errors) => {
      await page.goto(BASE_URL);
      await firstFrame(page);
      check(await page.evaluate(() => tunasTest.screen()) === 'rm_mulai', 'the app did not open on its start screen');
      const at = await page.evaluate(() => tunasTest.firstFrameAt());
      check(at > 0 && at < 10000, `the first frame came at ${at} ms`);
      check(errors.length === 0, `page errors: ${errors.join('; ')}`);
    }),
  },
  {
    name: 'Firefox: a walk to the colouring page, and a stroke shows where it was drawn',
    run: () => withFirefox(async (page, errors) => {
      await page.goto(BASE_URL);
      await firstFrame(page);
      await walk(page, [['o_start', 'rm_main'], ['object489', 'lvlMap'], ['HUD_btnLevel', 'lvl1']]);
      await new Promise((r) => setTimeout(r, 1500));  // the pens slide into place
      const points = [[300, 300], [430, 310], [560, 320]];
      const before = [];
      for (const [x, y] of points) before.push(await pixel(page, x, y));
      const [x0, y0] = await onPage(page, 300, 300);
      const [x1, y1] = await onPage(page, 560, 320);
      await page.mouse.move(x0, y0);
      await page.mouse.down();
      await new Promise((r) => setTimeout(r, 50));
      for (let i = 1; i <= 4; i++) {
        await page.mouse.move(x0 + ((x1 - x0) * i) / 4, y0 + ((y1 - y0) * i) / 4);
        await new Promise((r) => setTimeout(r, 40));
      }
      await page.mouse.up();
      await new Promise((r) => setTimeout(r, 200));
      for (const [i, [x, y]] of points.entries()) {
        const got = await pixel(page, x, y);
        check(got.some((v, k) => Math.abs(v - before[i][k]) > 40), `at ${x},${y} the canvas still shows ${got}: no stroke`);
      }
      check(errors.length === 0, `page errors: ${errors.join('; ')}`);
    }),
  },
  {
    name: 'Firefox: after one visit the app opens with the server gone, every part of it',
    run: () => withFirefox(async (page) => {
      const server = await ownServer();
      try {
        await page.goto(server.url);
        await firstFrame(page);
        await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, { timeout: 20000 });
        await page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          if (!navigator.serviceWorker.controller) {
            await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
          }
        });
        server.stop();
        const online = await page.evaluate(() => fetch('sw.js?probe', { cache: 'no-store' }).then(() => true, () => false));
        check(!online, 'the server still answered');
        await page.reload();
        await firstFrame(page);
        await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, { timeout: 20000 });
        await walk(page, [['o_start', 'rm_main'], ['o_huruf', 'rm_sub_main_huruf'], ['o_judul_1_huruf', 'rm_huruf_manual']]);
        await tap(page, 'o_a');
        await page.waitForFunction(() => tunasTest.voices().includes('A'), { timeout: 3000 });
        check(await page.evaluate(() => tunasTest.callCount('missing_sound')) === 0, 'a sound was missing offline');
      } finally {
        server.stop();
      }
    }),
  },
  {
    name: 'Firefox: the back button is the app\'s back key',
    run: () => withFirefox(async (page) => {
      await page.goto(BASE_URL);
      await firstFrame(page);
      await walk(page, [['o_start', 'rm_main'], ['o_tulis', 'rm_sub_main2']]);
      await page.goBack({ waitUntil: 'load', timeout: 3000 }).catch(() => {});
      await screenIs(page, 'rm_main', 5000);
      check(await page.evaluate(() => location.pathname) === '/', 'the page was left');
    }),
  },
  {
    name: 'Firefox: a package that stalls shows the retry button, and the retry goes on',
    run: () => withFirefox(async (page) => {
      await page.evaluateOnNewDocument((ms) => { window.tunasStallMs = ms; }, STALL_MS);
      let stall = true;
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (stall && request.url().endsWith('/tunas-menu.data')) return;  // never answered
        request.continue().catch(() => {});
      });
      await page.goto(BASE_URL);
      await firstFrame(page);
      await tap(page, 'o_start');
      await page.waitForSelector('#failed', { visible: true, timeout: 15000 });
      const text = await page.evaluate(() => document.getElementById('failed-why').textContent);
      check(/tunas-menu\.data.*macet/.test(text), `the page said '${text}'`);
      stall = false;
      await page.click('#retry');
      await screenIs(page, 'rm_main', 15000);
      check(!(await page.evaluate(() => document.body.classList.contains('failed'))), 'the failure stayed');
    }),
  },
];
