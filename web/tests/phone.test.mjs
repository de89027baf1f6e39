// A phone: held upright the page asks to be turned and the app waits; held sideways the app fills the
// height with buttons a finger can hit; the phone's back button is the app's back key.
import { BASE_URL, check, openApp, waitScreen, walk } from './lib.mjs';

const UPRIGHT = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const SIDEWAYS = { width: 800, height: 360 };
const MIN_BUTTON_PX = 48;

const shot = (page, name) =>
  process.env.TUNAS_SHOTS ? page.screenshot({ path: `${process.env.TUNAS_SHOTS}/${name}.png` }) : null;
const framesRun = (page) => page.evaluate(() => tunasTest.timing().frames);

// Screens to measure, each reached from the one before by a tap on [kind, screen].
const ROUND = [
  [null, 'rm_mulai'], ['o_start', 'rm_main'], ['o_huruf', 'rm_sub_main_huruf'],
  ['o_judul_1_huruf', 'rm_huruf_manual'], ['o_close_huruf', 'rm_sub_main_huruf'],
  ['o_judul_2_huruf', 'rm_huruf_tanya'], ['o_close_huruf', 'rm_sub_main_huruf'], ['o_close_1', 'rm_main'],
  ['o_hijaiyah', 'rm_sub_main_hijaiyah'], ['o_judul_2_hijaiyah', 'rm_hijaiyah_tanya'],
  ['o_close_hijaiyah', 'rm_sub_main_hijaiyah'], ['o_close_1', 'rm_main'], ['o_menu_lagu', 'rm_menu1'],
];

export const tests = [
  {
    name: 'upright the page shows the turn-me picture and the app waits; turned, it goes on at once, full height, buttons of 48 px and more',
    async run(browser) {
      // Upright from the start, the app has not drawn a frame yet: wait for it to be loaded instead.
      const context = await browser.newContext(UPRIGHT);
      const page = await context.newPage();
      try {
        await page.goto(BASE_URL);
        await page.waitForFunction(() => window.tunasTest, null, { timeout: 15000 });
        const cover = await page.evaluate(() => {
          const turn = document.getElementById('turn').getBoundingClientRect();
          return {
            turn: [turn.width, turn.height],
            canvas: getComputedStyle(document.getElementById('canvas')).visibility,
          };
        });
        check(cover.turn[0] === 360 && cover.turn[1] === 640, `the turn-me picture covers ${cover.turn}`);
        check(cover.canvas === 'hidden', `the app shows beside the turn-me picture (${cover.canvas})`);
        await shot(page, 'phone-upright');
        const before = await framesRun(page);
        await page.waitForTimeout(300);
        check((await framesRun(page)) === before, 'the app ran frames while the phone was upright');

        await page.setViewportSize(SIDEWAYS);
        await page.waitForFunction((n) => tunasTest.timing().frames > n + 2, before, { timeout: 1000 });
        const layout = await page.evaluate(() => ({
          turn: getComputedStyle(document.getElementById('turn')).display,
          canvas: document.getElementById('canvas').getBoundingClientRect().height,
        }));
        check(layout.turn === 'none', 'the turn-me picture stays on a phone held sideways');
        check(layout.canvas === SIDEWAYS.height, `the app is ${layout.canvas} px high of ${SIDEWAYS.height}`);
        await shot(page, 'phone-sideways');

        let smallest = { size: Infinity };
        for (const [kind, next] of ROUND) {
          if (kind) await walk(page, [[kind, next]], { touch: true });
          else await waitScreen(page, next);
          await page.waitForTimeout(50);
          for (const e of await page.evaluate(() => tunasTest.entities())) {
            const size = Math.min(e.width, e.height);
            if (size < smallest.size) smallest = { size, kind: e.kind, screen: next };
          }
        }
        check(smallest.size >= MIN_BUTTON_PX,
          `the smallest button, ${smallest.kind} on ${smallest.screen}, is ${smallest.size.toFixed(1)} px`);
        console.log(`        smallest button sideways: ${smallest.kind} on ${smallest.screen}, ${smallest.size.toFixed(1)} CSS px`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'the back button is the back key: a tracing page back to the writing menu, then to the main menu, and the page stays',
    async run(browser) {
      const { context, page } = await openApp(browser, { ...UPRIGHT, viewport: SIDEWAYS });
      try {
        const address = page.url();
        await walk(page, [['o_start', 'rm_main'], ['o_tulis', 'rm_sub_main2'], ['o_sub_tulis_1', 'rm_hal_2']],
          { touch: true });
        for (const expected of ['rm_sub_main2', 'rm_main', 'rm_main']) {
          await page.goBack({ waitUntil: 'commit' }).catch(() => {});
          await page.waitForTimeout(200);
          check(page.url() === address, `the back button left the app for ${page.url()}`);
          await waitScreen(page, expected);
        }
        // The app is still alive and answers taps.
        await walk(page, [['o_tulis', 'rm_sub_main2']], { touch: true });
      } finally {
        await context.close();
      }
    },
  },
];
