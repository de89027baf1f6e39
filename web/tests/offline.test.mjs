// The page installs itself for offline use: once its service worker runs, a reload with no network at
// all still opens the app, with every part of it: a letter card offline still speaks.
import { BASE_URL, DESKTOP, TO_LETTER_CARDS, check, screen, tap, waitFirstFrame, walk } from './lib.mjs';

export const tests = [
  {
    name: 'a second load with the network cut opens the app from the offline cache, every part of it',
    async run(browser) {
      const context = await browser.newContext(DESKTOP);
      const page = await context.newPage();
      try {
        await page.goto(BASE_URL);
        await waitFirstFrame(page);
        await page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          if (!navigator.serviceWorker.controller) {
            await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
          }
        });
        await context.setOffline(true);
        const online = await page.evaluate(() => fetch('sw.js?probe', { cache: 'no-store' }).then(() => true, () => false));
        check(!online, 'the network was still reachable');
        await page.reload();
        await waitFirstFrame(page);
        check((await screen(page)) === 'rm_mulai', `the offline page opened on ${await screen(page)}`);
        const launched = await page.evaluate(() => performance.getEntriesByType('navigation')[0].transferSize);
        check(launched === 0, `the page itself came over the network (${launched} bytes)`);
        await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 10000 });
        await walk(page, TO_LETTER_CARDS);
        await tap(page, 'o_a');
        await page.waitForFunction(() => tunasTest.voices().includes('A'), null, { timeout: 3000 });
        check(await page.evaluate(() => tunasTest.callCount('missing_sound')) === 0, 'a sound was missing offline');
      } finally {
        await context.close();
      }
    },
  },
];
