// The browser build's figures on a slow phone: a sideways page of 800 x 360 CSS px with touch, the CPU
// slowed 4 times and a slow mobile network (150 ms latency, 1.6 Mbit/s down, 750 kbit/s up), all through
// the DevTools protocol. Each figure is the median of cold loads (a fresh context: no offline cache, no
// HTTP cache). Run through `web/bench.sh --phone`; figures, not checks.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { BASE_URL, launch } from './tests/lib.mjs';

const site = process.env.TUNAS_SITE;
const LOADS = Number(process.env.TUNAS_PHONE_LOADS || 3);
const PHONE = { viewport: { width: 800, height: 360 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const CPU_SLOWDOWN = 4;

// The main menu's activities: the button and the screen it opens.
const ACTIVITIES = [
  ['o_huruf', 'rm_sub_main_huruf'], ['o_hijaiyah', 'rm_sub_main_hijaiyah'], ['o_angka', 'rm_sub_main_angka'],
  ['o_bentuk', 'rm_sub_main_bentuk'], ['o_warna', 'rm_sub_main_warna'], ['o_buah', 'rm_sub_main_buah'],
  ['o_hewan', 'rm_sub_main_hewan'], ['o_kendaraan', 'rm_sub_main_transport'], ['o_musik', 'rm_sub_main_musik'],
  ['o_tulis', 'rm_sub_main2'], ['o_menu_lagu', 'rm_menu1'], ['object489', 'lvlMap'],
];
// Further in, each tapped at once when the screen before it shows.
const DEEPER = [
  [['o_huruf', 'rm_sub_main_huruf'], ['o_judul_1_huruf', 'rm_huruf_manual']],
  [['o_hewan', 'rm_sub_main_hewan'], ['o_judul_1_hewan', 'rm_hewan_manual']],
  [['o_huruf', 'rm_sub_main_huruf'], ['o_judul_2_huruf', 'rm_huruf_tanya']],
  [['o_tulis', 'rm_sub_main2'], ['o_sub_tulis_1', 'rm_hal_2']],
  [['object489', 'lvlMap'], ['HUD_btnLevel', 'lvl1']],
  [['o_menu_lagu', 'rm_menu1'], ['o_lagu1', 'rm_panjangumur']],
];

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => `${(n / 1000).toFixed(0)} KB`;

// The files the page downloads, as served with brotli; the packages grouped.
function sizes() {
  const served = (f) => (existsSync(`${site}/${f}.br`) ? readFileSync(`${site}/${f}.br`) : readFileSync(`${site}/${f}`)).length;
  const data = readdirSync(site).filter((f) => f.endsWith('.data')).sort();
  const rest = data.filter((f) => f !== 'tunas-first.data');
  const page = ['index.html', 'page.js', 'sw.js', 'manifest.webmanifest'];
  const all = ['tunas.wasm', 'tunas.js', ...data, ...page].reduce((a, f) => a + served(f), 0);
  const first = ['index.html', 'page.js', 'tunas.wasm', 'tunas.js', 'tunas-first.data'].reduce((a, f) => a + served(f), 0);
  console.log(`bytes, brotli, as served: tunas.wasm ${kb(served('tunas.wasm'))}, tunas.js ${kb(served('tunas.js'))}, ` +
    `first package ${kb(served('tunas-first.data'))}, the other ${rest.length} packages ` +
    `${kb(rest.reduce((a, f) => a + served(f), 0))}; the first frame's ${kb(first)}; everything ${kb(all)}`);
  for (const f of rest) console.log(`  ${f.padEnd(28)} ${kb(served(f)).padStart(8)}`);
}

async function openPhone(browser) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', NETWORK);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  // Screen changes noted in the page itself, at the display refresh that shows them.
  await page.addInitScript(() => {
    window.tunasScreens = [];
    const watch = () => {
      const t = window.tunasTest;
      if (t) {
        const s = t.screen();
        const last = window.tunasScreens[window.tunasScreens.length - 1];
        if (!last || last.screen !== s) window.tunasScreens.push({ screen: s, at: performance.now() });
      }
      if (!window.tunasStopWatching) requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  return { context, page, cdp };
}

const firstFrame = (page) => page.waitForFunction(() => window.tunasTest && tunasTest.firstFrameAt() !== null, null,
  { timeout: 60000, polling: 50 });

// Taps the entity with a finger and gives the time (ms, page clock) from the tap to its screen.
async function tapUntil(page, kind, next) {
  const e = await page.evaluate((k) => tunasTest.entity(k), kind);
  if (!e) throw new Error(`no ${kind} on ${await page.evaluate(() => tunasTest.screen())}`);
  const at = await page.evaluate(() => performance.now());
  await page.touchscreen.tap(e.pageX, e.pageY);
  await page.waitForFunction((n) => window.tunasScreens.some((s) => s.screen === n), next, { timeout: 60000, polling: 50 });
  return page.evaluate(([n, t]) => window.tunasScreens.find((s) => s.screen === n).at - t, [next, at]);
}

// One cold load: the first frame, every package in, and, when asked, a tap on start at the first frame and
// then at once on an activity, with the time from each tap to its screen.
async function coldLoad(browser, activity) {
  const { context, page } = await openPhone(browser);
  try {
    await page.goto(BASE_URL, { waitUntil: 'commit' });
    await firstFrame(page);
    const row = { first: await page.evaluate(() => tunasTest.firstFrameAt()) };
    if (activity) {
      row.menu = await tapUntil(page, 'o_start', 'rm_main');
      const steps = Array.isArray(activity[0]) ? activity : [activity];
      row.steps = [];
      for (const step of steps) row.steps.push(await tapUntil(page, ...step));
      row.activity = row.steps[0];
    } else {
      await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 120000, polling: 200 });
      row.rest = await page.evaluate(() => tunasTest.restArrivedAt());
    }
    return row;
  } finally {
    await context.close();
  }
}

// The main thread's busy share while the main menu stands still, from the DevTools protocol's task time.
async function idleBusy(browser) {
  const { context, page, cdp } = await openPhone(browser);
  try {
    await page.goto(BASE_URL, { waitUntil: 'commit' });
    await firstFrame(page);
    await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 120000, polling: 500 });
    const e = await page.evaluate(() => tunasTest.entity('o_start'));
    await page.touchscreen.tap(e.pageX, e.pageY);
    await page.waitForFunction(() => tunasTest.screen() === 'rm_main', null, { timeout: 10000, polling: 200 });
    await page.evaluate(() => { window.tunasStopWatching = true; });
    await page.waitForTimeout(3000);
    await cdp.send('Performance.enable');
    const metric = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
      return { task: m.TaskDuration, at: m.Timestamp };
    };
    const a = await metric();
    await new Promise((r) => setTimeout(r, 10000));
    const b = await metric();
    return (100 * (b.task - a.task)) / (b.at - a.at);
  } finally {
    await context.close();
  }
}

// A finger painting the colouring page: the app's step and blit, and the main thread's busy share.
async function paintCost(browser) {
  const { context, page, cdp } = await openPhone(browser);
  try {
    await page.goto(BASE_URL, { waitUntil: 'commit' });
    await firstFrame(page);
    await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 120000, polling: 500 });
    await tapUntil(page, 'o_start', 'rm_main');
    await tapUntil(page, 'object489', 'lvlMap');
    await tapUntil(page, 'HUD_btnLevel', 'lvl1').catch(async () => {
      const map = await page.evaluate(() => tunasTest.entities().map((x) => x.kind));
      throw new Error(`no page to colour among ${map.join(' ')}`);
    });
    await page.evaluate(() => { window.tunasStopWatching = true; });
    await page.waitForTimeout(1000);
    const r = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect());
    await cdp.send('Performance.enable');
    const before = (await cdp.send('Performance.getMetrics')).metrics;
    await page.evaluate(() => tunasTest.timingReset());
    const x0 = r.left + r.width * 0.2, y0 = r.top + r.height * 0.5;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x0, y: y0 }] });
    const started = Date.now();
    for (let i = 0; Date.now() - started < 9000; i++) {
      const x = x0 + (r.width * 0.5) * ((i % 200) / 200), y = y0 + r.height * 0.2 * Math.sin(i / 10);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
      await new Promise((res) => setTimeout(res, 16));
    }
    const t = await page.evaluate(() => tunasTest.timing());
    const after = (await cdp.send('Performance.getMetrics')).metrics;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const m = (list, n) => list.find((x) => x.name === n).value;
    const busy = (100 * (m(after, 'TaskDuration') - m(before, 'TaskDuration'))) / (m(after, 'Timestamp') - m(before, 'Timestamp'));
    return `${(t.stepMs / t.frames).toFixed(2)} ms step + ${(t.blitMs / t.frames).toFixed(2)} ms blit ` +
      `(mean over ${t.frames} frames), main thread ${busy.toFixed(1)} % busy`;
  } finally {
    await context.close();
  }
}

const browser = await launch();
try {
  console.log(`site ${BASE_URL}; headless Chromium, ${PHONE.viewport.width} x ${PHONE.viewport.height} CSS px with touch, ` +
    `CPU ${CPU_SLOWDOWN}x slower, ${NETWORK.latency} ms latency, 1.6 Mbit/s down, 750 kbit/s up; medians of ${LOADS} cold loads`);
  sizes();
  const cold = [];
  for (let i = 0; i < LOADS; i++) cold.push(await coldLoad(browser, null));
  console.log(`cold start to the first frame: ${(median(cold.map((r) => r.first)) / 1000).toFixed(2)} s ` +
    `(${cold.map((r) => (r.first / 1000).toFixed(2)).join(', ')})`);
  console.log(`every package in: ${(median(cold.map((r) => r.rest)) / 1000).toFixed(1)} s after navigation`);
  const idle = [];
  for (let i = 0; i < LOADS; i++) idle.push(await idleBusy(browser));
  console.log(`main menu idle, main thread busy: ${median(idle).toFixed(2)} % of the wall clock ` +
    `(${idle.map((x) => x.toFixed(2)).join(', ')})`);
  console.log(`a frame while a finger paints the colouring page: ${await paintCost(browser)}`);
  console.log('from a tap at the first frame, cold: start -> main menu, then at once an activity -> its screen');
  const menus = [];
  for (const activity of ACTIVITIES) {
    const rows = [];
    for (let i = 0; i < LOADS; i++) rows.push(await coldLoad(browser, activity));
    menus.push(...rows.map((r) => r.menu));
    console.log(`  ${activity[0].padEnd(12)} -> ${activity[1].padEnd(22)} ${(median(rows.map((r) => r.activity)) / 1000).toFixed(2)} s ` +
      `after its tap (main menu ${(median(rows.map((r) => r.menu)) / 1000).toFixed(2)} s after start's)`);
  }
  console.log('further in, each tapped as soon as the screen before it shows:');
  for (const steps of DEEPER) {
    const rows = [];
    for (let i = 0; i < LOADS; i++) rows.push(await coldLoad(browser, steps));
    menus.push(...rows.map((r) => r.menu));
    console.log(`  ${steps.map(([b, s], k) => `${b} -> ${s} ${(median(rows.map((r) => r.steps[k])) / 1000).toFixed(2)} s`).join(', ')}`);
  }
  console.log(`  start -> main menu, over all ${menus.length} loads: median ${(median(menus) / 1000).toFixed(2)} s, ` +
    `worst ${(Math.max(...menus) / 1000).toFixed(2)} s`);
} finally {
  await browser.close();
}
