// The app comes in parts, and each can fail to arrive or stall: the page then shows a picture, one line
// saying what failed and a button that tries again; once the part comes, the app starts or goes on. The
// start screen shows before the other packages have come; a screen waits only for its own packages,
// which the page fetches ahead of the rest when the screen is asked for.
import { BASE_URL, DESKTOP, check, screen, tap, waitFirstFrame, waitScreen } from './lib.mjs';

const FIRST = 'tunas-first.data';
const MENU = 'tunas-menu.data';
const LETTERS = 'tunas-huruf-menu.data';
const STALL_MS = 800;  // the page's 10 s watch, shortened for the tests

const failures = [
  [FIRST, 'a missing file', (route) => route.fulfill({ status: 404, body: 'not here' }), /tunas-first\.data.*404/],
  [FIRST, 'a server error', (route) => route.fulfill({ status: 500, body: 'broken' }), /tunas-first\.data.*500/],
  [FIRST, 'a lost connection', (route) => route.abort('internetdisconnected'), /tunas-first\.data.*tidak ada sambungan/],
  [FIRST, 'a damaged package', (route) => route.fulfill({ status: 200, body: '\xff\xff\xff\x7fjunk' }), /tunas-first\.data.*rusak/],
  [MENU, 'a lost connection', (route) => route.abort('internetdisconnected'), /tunas-menu\.data.*tidak ada sambungan/],
  [MENU, 'a package cut short', async (route) => {
    const whole = await (await route.fetch()).body();
    await route.fulfill({ status: 200, body: whole.subarray(0, whole.length >> 1) });
  }, /tunas-menu\.data.*rusak/],
];

// No service worker: this is the first visit, with nothing stored offline yet.
async function firstVisit(browser, file, answer) {
  const context = await browser.newContext({ ...DESKTOP, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.addInitScript((ms) => { window.tunasStallMs = ms; }, STALL_MS);
  await page.route(`**/${file}`, answer);
  await page.goto(BASE_URL);
  return { context, page };
}

// The failure on screen: its picture and line, no sprout; then the retry, after which the app starts
// (or goes on) and the start button leads to the main menu.
async function failsAndRecovers(page, line, letThrough) {
  await page.waitForSelector('#failed', { state: 'visible', timeout: 15000 });
  const text = await page.textContent('#failed-why');
  check(line.test(text), `the page said '${text}'`);
  check(!(await page.isVisible('#loading svg')), 'the loading sprout is still showing');
  check(await page.isVisible('#failed svg'), 'no picture with the message');
  letThrough();
  await page.click('#retry');
  await waitFirstFrame(page);
  await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 20000 });
  check(!(await page.isVisible('#failed')), 'the failure stayed on screen after the app started');
  if ((await screen(page)) === 'rm_mulai') await tap(page, 'o_start');
  await waitScreen(page, 'rm_main');
}

const failing = failures.map(([file, what, answer, line]) => ({
  name: `${file}: ${what} shows what failed with a retry button, and the retry starts the app`,
  async run(browser) {
    let failed = true;
    const { context, page } = await firstVisit(browser, file, (route) => (failed ? answer(route) : route.continue()));
    try {
      if (file !== FIRST) {
        await waitFirstFrame(page);
        await tap(page, 'o_start');
      }
      await failsAndRecovers(page, line, () => { failed = false; });
    } finally {
      await context.close();
    }
  },
}));

// Every download of the page in turn never answers: the page says it stalled and the retry goes on.
// The packages after the first stall where the screen that waits for them is asked for.
const STALLS = [
  ['page.js', null], ['tunas.js', null], ['tunas.wasm', null], [FIRST, null],
  [MENU, ['o_start', 'rm_main']], [LETTERS, ['o_start', 'rm_main', 'o_huruf', 'rm_sub_main_huruf']],
];

const stalling = [{
  name: 'each download that stalls (page.js, tunas.js, tunas.wasm, every package) shows the retry button, and the retry goes on',
  async run(browser) {
    // Every package, from the first one's list, with a screen that waits for it.
    const probe = await browser.newContext({ ...DESKTOP, serviceWorkers: 'block' });
    const listed = await (async () => {
      const page = await probe.newPage();
      await page.goto(BASE_URL);
      await waitFirstFrame(page);
      return page.evaluate(() => tunasTest.packages().map((p) => p.file));
    })();
    await probe.close();
    check(listed.length >= 10, `only ${listed.length} packages after the first`);
    const cases = [...STALLS];
    for (const f of listed) if (!cases.some(([g]) => g === f)) cases.push([f, null]);
    for (const [file, steps] of cases) {
      let stall = true;
      const { context, page } = await firstVisit(browser, file, async (route) => {
        if (!stall) return route.continue();
        // Headers and nothing more, for longer than the page waits.
        await new Promise((r) => setTimeout(r, STALL_MS * 2));
        return route.abort('timedout').catch(() => {});
      });
      try {
        if (steps) {
          await waitFirstFrame(page);
          for (let i = 0; i < steps.length - 2; i += 2) {
            await tap(page, steps[i]);
            await waitScreen(page, steps[i + 1], 10000);
          }
          await tap(page, steps[steps.length - 2]);
          await page.waitForSelector('#failed', { state: 'visible', timeout: 15000 });
          check(/macet/.test(await page.textContent('#failed-why')), `${file}: the page said '${await page.textContent('#failed-why')}'`);
          stall = false;
          await page.click('#retry');
          await waitScreen(page, steps[steps.length - 1], 10000);
        } else if (STALLS.some(([g]) => g === file)) {
          await page.waitForSelector('#failed', { state: 'visible', timeout: 15000 });
          const text = await page.textContent('#failed-why');
          check(text.includes(file) && /macet/.test(text), `${file}: the page said '${text}'`);
          stall = false;
          await page.click('#retry');
          await waitFirstFrame(page);
          await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 20000 });
        } else {
          // A package no screen waits for yet: nothing shows, the others come, and it comes later.
          await waitFirstFrame(page);
          await page.waitForFunction((f) => tunasTest.packages().some((p) => p.file === f && p.state === 'failed'),
            file, { timeout: 20000 });
          check(!(await page.isVisible('#failed')), `${file}: a failure showed while no screen waits for it`);
          await page.waitForFunction((f) => tunasTest.packages().filter((p) => p.file !== f).every((p) => p.state === 'in'),
            file, { timeout: 30000 });
          stall = false;
          await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 20000 });
        }
        check(!(await page.isVisible('#failed')), `${file}: the failure stayed`);
      } finally {
        await context.close();
      }
    }
  },
}];

export const tests = [...failing, ...stalling, {
  name: 'the start screen shows before the other packages, a tap on start waits for the menu\'s only, and a screen tapped early is fetched first',
  async run(browser) {
    const held = new Map();  // file -> release
    const { context, page } = await firstVisit(browser, '*.data', async (route) => {
      const file = new URL(route.request().url()).pathname.split('/').pop();
      if (file === FIRST) return route.continue();
      await new Promise((resolve) => held.set(file, resolve));
      return route.continue();
    });
    try {
      await waitFirstFrame(page);
      check((await screen(page)) === 'rm_mulai', `the app opened on ${await screen(page)}`);
      check(await page.evaluate(() => tunasTest.restArrivedAt() === null), 'the rest had arrived');
      await tap(page, 'o_start');
      await page.waitForTimeout(300);
      check((await screen(page)) === 'rm_mulai', `the start went on to ${await screen(page)} without its assets`);
      check(await page.isVisible('#loading svg'), 'no sprout while the app waits');
      check(held.has(MENU), `the menu's package was not asked for first: ${[...held.keys()].join(' ')}`);
      held.get(MENU)();
      await waitScreen(page, 'rm_main', 10000);
      check(!(await page.isVisible('#loading svg')), 'the sprout stayed after the menu had come');
      // The songs come last in the background; tapped now, the song list is asked for at once.
      await tap(page, 'o_menu_lagu');
      await page.waitForFunction(() => tunasTest.packages().some((p) => p.name === 'songs-menu' && p.state === 'coming'),
        null, { timeout: 3000 });
      for (const [, release] of held) release();
      await page.waitForFunction(() => true);
      const release = setInterval(() => { for (const [, r] of held) r(); }, 50);
      try {
        await waitScreen(page, 'rm_menu1', 10000);
        await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 20000 });
      } finally {
        clearInterval(release);
      }
    } finally {
      await context.close();
    }
  },
}];
