// Moving between screens on the page: mouse and finger taps land on the entity under them through the
// letterbox, and the back key reaches the screens that listen for it.
import {
  DESKTOP, PHONE, TO_LETTER_CARDS, check, entity, openApp, screen, tap, waitFirstFrame, waitScreen, walk,
} from './lib.mjs';

const BACK_BY_CLOSE_BUTTONS = [['o_close_huruf', 'rm_sub_main_huruf'], ['o_close_1', 'rm_main']];

async function startScreenIsDrawn(page) {
  check((await screen(page)) === 'rm_mulai', `opened on ${await screen(page)}`);
  const distinct = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 997) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  });
  check(distinct > 8, `the start screen looks blank (${distinct} colours)`);
}

export const tests = [
  {
    // A page taller than 16:9 puts the bars above and below the screen.
    name: 'mouse taps go through the menus to the letter cards and back by the close buttons',
    async run(browser) {
      const { context, page, errors } = await openApp(browser, { viewport: { width: 1000, height: 800 } });
      try {
        await startScreenIsDrawn(page);
        if (process.env.TUNAS_SHOTS) await page.screenshot({ path: `${process.env.TUNAS_SHOTS}/start.png` });
        await walk(page, TO_LETTER_CARDS);
        const removed = await page.evaluate(() => tunasTest.callCount('ads_remove_banner'));
        await walk(page, BACK_BY_CLOSE_BUTTONS);
        const after = await page.evaluate(() => tunasTest.callCount('ads_remove_banner'));
        check(after === removed + 2, `the close buttons removed the banner ${after - removed} times, not 2`);
        check(errors.length === 0, `page errors: ${errors.join('; ')}`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a finger taps the same way on a phone held sideways, and a tap on the letterbox does nothing',
    async run(browser) {
      const { context, page } = await openApp(browser, PHONE);
      try {
        await startScreenIsDrawn(page);
        const bar = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().left);
        check(bar > 20, `expected bars beside the screen, the canvas starts at ${bar}px`);
        await page.touchscreen.tap(bar / 2, 195);
        await page.waitForTimeout(100);
        check((await screen(page)) === 'rm_mulai', `a tap on the bar led to ${await screen(page)}`);
        await walk(page, TO_LETTER_CARDS, { touch: true });
        await walk(page, BACK_BY_CLOSE_BUTTONS, { touch: true });
        const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]);
        check(scrolled.join() === '0,0,1', `the page moved or zoomed: ${scrolled}`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'Escape and Backspace are the back key where a screen listens for it, and leave the page alone',
    async run(browser) {
      const { context, page } = await openApp(browser, DESKTOP);
      try {
        const address = page.url();
        await walk(page, TO_LETTER_CARDS);
        // The letter cards have no back-key handler: the key does nothing there.
        await page.keyboard.press('Escape');
        await page.waitForTimeout(100);
        check((await screen(page)) === 'rm_huruf_manual', `Escape on the letter cards led to ${await screen(page)}`);
        await walk(page, [['o_close_huruf', 'rm_sub_main_huruf'], ['o_close_1', 'rm_main']]);
        for (const key of ['Escape', 'Backspace']) {
          await walk(page, [['o_hijaiyah', 'rm_sub_main_hijaiyah'], ['o_judul_1_hijaiyah', 'rm_hijaiyah_manual']]);
          check(await entity(page, 'o_alif'), 'the Arabic letter cards (o_alif) are not on rm_hijaiyah_manual');
          await page.keyboard.press(key);
          await waitScreen(page, 'rm_main');
        }
        check(page.url() === address, `Backspace left the page for ${page.url()}`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'ending the app stops its frames, and the page that cannot close offers to start again',
    async run(browser) {
      const { context, page } = await openApp(browser, DESKTOP);
      try {
        await tap(page, 'o_close_iklanlagu');
        await page.waitForFunction(() => document.body.classList.contains('ended'), null, { timeout: 2000 });
        check((await page.evaluate(() => tunasTest.callCount('end_app'))) === 1, 'end_app was not called once');
        const frames = await page.evaluate(async () => {
          tunasTest.timingReset();
          await new Promise((r) => setTimeout(r, 200));
          return tunasTest.timing().frames;
        });
        check(frames === 0, `${frames} frames ran after the end`);
        await Promise.all([page.waitForEvent('load'), page.click('#again')]);
        await waitFirstFrame(page);
        check((await screen(page)) === 'rm_mulai', `started again on ${await screen(page)}`);
      } finally {
        await context.close();
      }
    },
  },
];
