// The page installs itself for offline use: once its service worker runs, a reload with no network at
// all still opens the app.
import { BASE_URL, DESKTOP, check, screen, waitFirstFrame } from './lib.mjs';

export const tests = [
  {
    name: 'a second load with the network cut opens the start screen from the offline cache',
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
      } finally {
        await context.close();
      }
    },
  },
];
