// The browser build's figures: what the page downloads (gzip), the time from navigation to the first
// frame on this machine, and the cost of a frame inside the page (game step and blit), beside the
// desktop build's frame where its benchmark is built. Run through web/bench.sh.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { BASE_URL, DESKTOP, TO_LETTER_CARDS, launch, openApp, waitFirstFrame, walk } from './tests/lib.mjs';

const site = process.env.TUNAS_SITE;
const desktopBench = process.env.TUNAS_DESKTOP_BENCH;
const FRAMES = 600;
const LOADS = 5;

function sizes() {
  const files = ['index.html', 'page.js', 'tunas.js', 'tunas.wasm', 'tunas.data', 'sw.js', 'manifest.webmanifest'];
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

// Each load in a fresh context: no offline cache and no HTTP cache.
async function firstFrame(browser) {
  const times = [];
  for (let i = 0; i < LOADS; i++) {
    const { context, page } = await openApp(browser, DESKTOP);
    times.push(await page.evaluate(() => tunasTest.firstFrameAt()));
    await context.close();
  }
  console.log(`first frame after navigation: median ${median(times).toFixed(0)} ms of ${LOADS} cold loads ` +
    `(${times.map((t) => t.toFixed(0)).join(', ')})`);
}

// Bytes over the wire (bodies as sent, compressed) before the first frame, and once the offline cache
// has taken the whole app.
async function transferred(browser) {
  const context = await browser.newContext(DESKTOP);
  const page = await context.newPage();
  const sizes = [];
  context.on('requestfinished', async (r) => sizes.push({ at: Date.now(), bytes: (await r.sizes()).responseBodySize }));
  await page.goto(BASE_URL);
  await waitFirstFrame(page);
  const first = Date.now();
  await page.waitForTimeout(3000);
  await context.close();
  const sum = (xs) => xs.reduce((a, x) => a + x.bytes, 0);
  console.log(`transferred: ${sum(sizes.filter((x) => x.at <= first))} bytes before the first frame, ` +
    `${sum(sizes)} bytes in all (${sizes.length} responses, whole app cached offline)`);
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
    ['--benchmark_filter=^Frame/', '--benchmark_format=json', '--benchmark_min_time=0.5'], { encoding: 'utf8' }));
  for (const b of out.benchmarks) {
    const ms = b.real_time * ({ ns: 1e-6, us: 1e-3, ms: 1 }[b.time_unit] ?? 1);
    console.log(`desktop frame on ${b.name.replace('Frame/', '').padEnd(16)} ${ms.toFixed(2)} ms (Google Benchmark)`);
  }
}

sizes();
const browser = await launch();
try {
  console.log(`site ${BASE_URL}, Chromium headless on this machine`);
  await firstFrame(browser);
  await transferred(browser);
  await frameCost(browser, 'rm_main', [['o_start', 'rm_main']]);
  await frameCost(browser, 'rm_huruf_manual', TO_LETTER_CARDS);
} finally {
  await browser.close();
}
desktopFrame();
