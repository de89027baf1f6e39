// The app's data package can fail to arrive: the page then shows a picture, one line saying what
// failed and a button that tries again; once the file comes, the app starts.
import { BASE_URL, DESKTOP, check, screen, waitFirstFrame } from './lib.mjs';

const failures = [
  ['a missing file', (route) => route.fulfill({ status: 404, body: 'not here' }), /tunas\.data.*404/],
  ['a server error', (route) => route.fulfill({ status: 500, body: 'broken' }), /tunas\.data.*500/],
  ['a lost connection', (route) => route.abort('internetdisconnected'), /tunas\.data.*tidak ada sambungan/],
];

export const tests = failures.map(([what, answer, line]) => ({
  name: `${what} shows what failed with a retry button, and the retry starts the app`,
  async run(browser) {
    // No service worker: this is the first visit, with nothing stored offline yet.
    const context = await browser.newContext({ ...DESKTOP, serviceWorkers: 'block' });
    const page = await context.newPage();
    try {
      let failing = true;
      await page.route('**/tunas.data', (route) => (failing ? answer(route) : route.continue()));
      await page.goto(BASE_URL);
      await page.waitForSelector('#failed', { state: 'visible', timeout: 10000 });
      const text = await page.textContent('#failed-why');
      check(line.test(text), `the page said '${text}'`);
      check(!(await page.isVisible('#loading svg')), 'the loading sprout is still showing');
      check(await page.isVisible('#failed svg'), 'no picture with the message');
      failing = false;
      await page.click('#retry');
      await waitFirstFrame(page);
      check(!(await page.isVisible('#failed')), 'the failure stayed on screen after the app started');
      check((await screen(page)) === 'rm_mulai', `the app opened on ${await screen(page)}`);
    } finally {
      await context.close();
    }
  },
}));
