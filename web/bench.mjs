// The browser build's figures: what the page downloads, where the time from navigation to the first
// frame goes on this machine, cold and warm, the bytes over the wire before the first frame and in all,
// and the cost of a frame inside the page (game step and blit), beside the desktop build's frame where
// its benchmark is built. Run through web/bench.sh.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { BASE_URL, DESKTOP, TO_LETTER_CARDS, launch, openApp, waitFirstFrame, walk } from './tests/lib.mjs';

const site = process.env.TUNAS_SITE;
const desktopBench = process.env.TUNAS_DESKTOP_BENCH;
const FRAMES = 600;
const LOADS = 9;

function sizes() {
  const files = ['index.html', 'page.js', 'tunas.js', 'tunas.wasm', 'tunas-first.data', 'tunas-rest.data', 'sw.js',
    'manifest.webmanifest'];
  let raw = 0, gz = 0, br = 0;
  console.log('download           bytes      gzip -9     brotli (as served)');
  for (const f of files) {
    const b = readFileSync(`${site}/${f}`);
    const z = gzipSync(b, { level: 9 }).length;
    const r = existsSync(`${site}/${f}.br`) ? readFileSync(`${site}/${f}.br`).length : z;
    raw += b.length; gz += z; br += Math.min(r, z);
    console.log(`  ${f.padEnd(20)} ${String(b.length).padStart(9)} ${String(z).padStart(10)} ${String(r).padStart(10)}`);
  }
  console.log(`  ${'all'.padEnd(20)} ${String(raw).padStart(9)} ${String(gz).padStart(10)} ${String(br).padStart(10)}`);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// In the page, once the rest of the assets is in: when each step of the start was done, in ms after
// navigation, and the bytes that came over the network (headers and bodies as sent; nothing for what
// the offline cache answered) before the first frame and in all.
function timeline() {
  const nav = performance.getEntriesByType('navigation')[0];
  const res = performance.getEntriesByType('resource');
  const end = (n) => Math.max(...res.filter((e) => e.name.endsWith(`/${n}`)).map((e) => e.responseEnd));
  const mark = (n) => performance.getEntriesByName(n)[0].startTime;
  const first = tunasTest.firstFrameAt();
  const rest = tunasTest.restArrivedAt();
  const bytes = (until) => [nav, ...res].filter((e) => e.responseEnd <= until).reduce((a, e) => a + e.transferSize, 0);
  return {
    'page.js in': end('page.js'),
    'tunas.js, tunas.wasm, first package in': Math.max(end('tunas.js'), end('tunas.wasm'), end('tunas-first.data')),
    'wasm compiled and instantiated': mark('tunas-wasm-ready'),
    'main() entered (runtime ready)': mark('tunas-main'),
    'start screen opened (main done)': mark('tunas-started'),
    'first frame on the canvas': first,
    'rest of the assets in': rest,
    bytesFirst: bytes(first),
    bytesAll: bytes(rest),
  };
}

const waitRest = (page) => page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 15000 });

function report(what, rows) {
  console.log(`${what}, median of ${rows.length} loads (ms after navigation):`);
  for (const key of Object.keys(rows[0]).filter((k) => !k.startsWith('bytes'))) {
    console.log(`  ${key.padEnd(40)} ${median(rows.map((r) => r[key])).toFixed(0).padStart(5)}`);
  }
  console.log(`  first frames: ${rows.map((r) => r['first frame on the canvas'].toFixed(0)).join(', ')}`);
  console.log(`  bytes over the network: ${median(rows.map((r) => r.bytesFirst))} before the first frame, ` +
    `${median(rows.map((r) => r.bytesAll))} in all`);
}

// Cold: each load in a fresh context, with no offline cache and no HTTP cache. Warm: reloads once the
// service worker holds the whole app.
async function loads(browser) {
  const cold = [];
  for (let i = 0; i < LOADS; i++) {
    const { context, page } = await openApp(browser, DESKTOP);
    await waitRest(page);
    cold.push(await page.evaluate(timeline));
    await context.close();
  }
  report('cold', cold);

  const { context, page } = await openApp(browser, DESKTOP);
  await waitRest(page);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    }
  });
  const warm = [];
  for (let i = 0; i < LOADS; i++) {
    await page.reload();
    await waitFirstFrame(page);
    await waitRest(page);
    warm.push(await page.evaluate(timeline));
  }
  await context.close();
  report('warm (offline cache)', warm);
}

async function frameCost(browser, name, steps) {
  const { context, page } = await openApp(browser, DESKTOP);
  await walk(page, steps);
  await page.waitForTimeout(300);
  await page.evaluate(() => tunasTest.timingReset());
  await page.waitForFunction((n) => tunasTest.timing().frames >= n, FRAMES, { timeout: FRAMES * 50, polling: 200 });
  const t = await page.evaluate(() => tunasTest.timing());
  await context.close();
  console.log(`browser frame on ${name.padEnd(16)} step ${(t.stepMs / t.frames).toFixed(2)} ms + blit ` +
    `${(t.blitMs / t.frames).toFixed(2)} ms (mean of ${t.frames} frames)`);
}

function desktopFrame() {
  if (!desktopBench || !existsSync(desktopBench)) {
    console.log('desktop frame: build/default/bench/tunas-bench is not built; browser figures only');
    return;
  }
  const out = JSON.parse(execFileSync(desktopBench,
    ['--benchmark_filter=^Frame/[a-z_]+$', '--benchmark_format=json', '--benchmark_min_time=0.5'], { encoding: 'utf8' }));
  for (const b of out.benchmarks) {
    const ms = b.real_time * ({ ns: 1e-6, us: 1e-3, ms: 1 }[b.time_unit] ?? 1);
    console.log(`desktop frame on ${b.name.replace('Frame/', '').padEnd(16)} ${ms.toFixed(2)} ms (Google Benchmark)`);
  }
}

sizes();
const browser = await launch();
try {
  console.log(`site ${BASE_URL}, Chromium headless on this machine`);
  await loads(browser);
  await frameCost(browser, 'rm_main', [['o_start', 'rm_main']]);
  await frameCost(browser, 'rm_huruf_manual', TO_LETTER_CARDS);
} finally {
  await browser.close();
}
desktopFrame();
