// The app comes in parts, and each can fail to arrive: the page then shows a picture, one line saying
// what failed and a button that tries again; once the part comes, the app starts or goes on. The start
// screen shows before the rest of the assets has come, and waits for it to change screen.
import { BASE_URL, DESKTOP, check, screen, tap, waitFirstFrame, waitScreen } from './lib.mjs';

const FIRST = 'tunas-first.data';
const REST = 'tunas-rest.data';

const failures = [
  [FIRST, 'a missing file', (route) => route.fulfill({ status: 404, body: 'not here' }), /tunas-first\.data.*404/],
  [FIRST, 'a server error', (route) => route.fulfill({ status: 500, body: 'broken' }), /tunas-first\.data.*500/],
  [FIRST, 'a lost connection', (route) => route.abort('internetdisconnected'), /tunas-first\.data.*tidak ada sambungan/],
  [FIRST, 'a damaged package', (route) => route.fulfill({ status: 200, body: '\xff\xff\xff\x7fjunk' }), /tunas-first\.data.*rusak/],
  [REST, 'a lost connection', (route) => route.abort('internetdisconnected'), /tunas-rest\.data.*tidak ada sambungan/],
];

// No service worker: this is the first visit, with nothing stored offline yet.
async function firstVisit(browser, file, answer) {
  const context = await browser.newContext({ ...DESKTOP, serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.route(`**/${file}`, answer);
  await page.goto(BASE_URL);
  return { context, page };
}

const failing = failures.map(([file, what, answer, line]) => ({
  name: `${file}: ${what} shows what failed with a retry button, and the retry starts the app`,
  async run(browser) {
    let failed = true;
    const { context, page } = await firstVisit(browser, file, (route) => (failed ? answer(route) : route.continue()));
    try {
      await page.waitForSelector('#failed', { state: 'visible', timeout: 10000 });
      const text = await page.textContent('#failed-why');
      check(line.test(text), `the page said '${text}'`);
      check(!(await page.isVisible('#loading svg')), 'the loading sprout is still showing');
      check(await page.isVisible('#failed svg'), 'no picture with the message');
      failed = false;
      await page.click('#retry');
      await waitFirstFrame(page);
      await page.waitForFunction(() => tunasTest.restArrivedAt() !== null, null, { timeout: 10000 });
      check(!(await page.isVisible('#failed')), 'the failure stayed on screen after the app started');
      check((await screen(page)) === 'rm_mulai', `the app opened on ${await screen(page)}`);
      await tap(page, 'o_start');
      await waitScreen(page, 'rm_main');
    } finally {
      await context.close();
    }
  },
}));

export const tests = [...failing, {
  name: 'the start screen shows before the rest of the assets, and a tap on start waits for them',
  async run(browser) {
    let letThrough;
    const held = new Promise((resolve) => { letThrough = resolve; });
    const { context, page } = await firstVisit(browser, REST, async (route) => { await held; await route.continue(); });
    try {
      await waitFirstFrame(page);
      check((await screen(page)) === 'rm_mulai', `the app opened on ${await screen(page)}`);
      check(await page.evaluate(() => tunasTest.restArrivedAt() === null), 'the rest had arrived');
      await tap(page, 'o_start');
      await page.waitForTimeout(300);
      check((await screen(page)) === 'rm_mulai', `the start went on to ${await screen(page)} without its assets`);
      check(await page.isVisible('#loading svg'), 'no sprout while the app waits');
      letThrough();
      await waitScreen(page, 'rm_main', 10000);
      check(!(await page.isVisible('#loading svg')), 'the sprout stayed after the rest had come');
      await tap(page, 'o_huruf');
      await waitScreen(page, 'rm_sub_main_huruf');
    } finally {
      await context.close();
    }
  },
}];
