// The colouring book in the browser: a stroke painted with the mouse shows on the canvas where it was
// drawn; pictures named by "i=" come from this site only, and a missing one leaves the placeholder sheet;
// the print button prints through the browser only when the configuration asks for it (the shipped
// settings do); undo takes strokes back; a painting is kept in the browser's storage across reloads, and
// storage refused is said in a note.
import {
  BASE_URL, DESKTOP, check, entity, onPage, openApp, pixel, tap, waitFirstFrame, waitScreen, walk,
} from './lib.mjs';

// Opens the app with the query and walks into the colouring book as far as it goes by itself.
async function openBook(browser, query, { initScript } = {}) {
  const app = await openApp(browser, DESKTOP, query, initScript);
  await walk(app.page, [['o_start', 'rm_main'], ['object489', 'lvlMap']]).catch(() => {});
  return app;
}

async function openPage(browser, query = '', options) {
  const app = await openBook(browser, query, options);
  // In parameter mode the book passes the choice by itself.
  if (!query.includes('parameter_mode')) await tap(app.page, 'HUD_btnLevel');
  await waitScreen(app.page, 'lvl1');
  await app.page.waitForTimeout(1500);  // the pens slide into place
  return app;
}

// A stroke with the mouse from one point to another, in screen units.
async function drag(page, from, to) {
  const [x0, y0] = await onPage(page, ...from);
  const [x1, y1] = await onPage(page, ...to);
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  await page.waitForTimeout(50);
  await page.mouse.move(x1, y1);
  await page.waitForTimeout(50);
  await page.mouse.up();
  await page.waitForTimeout(100);
}

const same = (a, b, tolerance = 2) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

export const tests = [
  {
    name: 'a stroke painted with the mouse shows on the canvas where it was drawn',
    async run(browser) {
      const { context, page, errors } = await openPage(browser);
      try {
        await tap(page, 'Pen');  // the first pen: crimson
        await page.waitForTimeout(100);
        const [x0, y0] = await onPage(page, 300, 300);
        const [x1, y1] = await onPage(page, 560, 320);
        await page.mouse.move(x0, y0);
        await page.mouse.down();
        await page.waitForTimeout(50);  // the press is seen in a frame of its own, where it began
        for (let i = 1; i <= 4; i++) {
          await page.mouse.move(x0 + ((x1 - x0) * i) / 4, y0 + ((y1 - y0) * i) / 4);
          await page.waitForTimeout(40);
        }
        await page.mouse.up();
        await page.waitForTimeout(200);
        const crimson = [221, 3, 63];
        for (const [x, y] of [[300, 300], [430, 310], [560, 320]]) {
          const got = await pixel(page, x, y);
          check(same(got, crimson), `at ${x},${y} the canvas shows ${got}, not the crimson stroke`);
        }
        const away = await pixel(page, 430, 360);
        check(same(away, [255, 255, 255]), `away from the stroke the page is ${away}, not white`);
        check(errors.length === 0, `page errors: ${errors.join('; ')}`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'undo takes back the last stroke and then the one before',
    async run(browser) {
      const { context, page, errors } = await openPage(browser);
      try {
        await drag(page, [60, 100], [200, 100]);
        await drag(page, [100, 60], [100, 200]);
        const ink = [43, 42, 41], white = [255, 255, 255];
        check(same(await pixel(page, 100, 150), ink), 'the second stroke did not show');
        await tap(page, 'HUDbtn_undo');
        await page.waitForTimeout(100);
        check(same(await pixel(page, 100, 150), white), 'undo left the second stroke');
        check(same(await pixel(page, 150, 100), ink), 'undo took the first stroke too');
        await tap(page, 'HUDbtn_undo');
        await page.waitForTimeout(100);
        check(same(await pixel(page, 150, 100), white), 'a second undo left the first stroke');
        check(errors.length === 0, `page errors: ${errors.join('; ')}`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a missing "i=" picture leaves the placeholder sheet and the page working',
    async run(browser) {
      const { context, page, errors } = await openPage(browser, '?cfg.parameter_mode=1&p1=i%3Dmissing.png');
      try {
        const frame = await pixel(page, 640, 22);
        check(same(frame, [200, 200, 200]), `the placeholder's frame shows ${frame}`);
        const [x, y] = await onPage(page, 640, 300);
        await page.mouse.click(x, y);
        await page.waitForTimeout(200);
        const dot = await pixel(page, 640, 300);
        check(same(dot, [43, 42, 41]), `a tap on the sheet paints ${dot}, not the start colour`);
        check(errors.length === 0, `page errors: ${errors.join('; ')}`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'a named picture that never answers holds back only the colouring page, which then shows its placeholder',
    async run(browser) {
      const context = await browser.newContext(DESKTOP);
      const page = await context.newPage();
      await page.route('**/stalled.png', () => {});  // never answered
      try {
        await page.goto(`${BASE_URL}?cfg.parameter_mode=1&p1=i%3Dstalled.png`);
        await waitFirstFrame(page);
        const first = await page.evaluate(() => tunasTest.firstFrameAt());
        check(first < 5000, `the first frame waited for the named picture (${Math.round(first)} ms)`);
        await walk(page, [['o_start', 'rm_main'], ['object489', 'lvlMaster']]).catch(() => {});
        await page.waitForTimeout(1500);
        const meanwhile = await page.evaluate(() => tunasTest.screen());
        check(meanwhile !== 'lvl1', 'the colouring page opened before its named picture had come or failed');
        await waitScreen(page, 'lvl1', 15000);
        await page.waitForTimeout(300);
        const frame = await pixel(page, 640, 22);
        check(same(frame, [200, 200, 200]), `the placeholder's frame shows ${frame}`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: '"i=" pictures come from this site only',
    async run(browser) {
      const own = await openPage(browser, '?cfg.parameter_mode=1&p1=i%3Dicon-192.png');
      try {
        const inside = await pixel(own.page, 96, 150);
        check(!same(inside, [255, 255, 255]) && !same(inside, [200, 200, 200]),
          `the site's own picture does not show at the page's corner (${inside})`);
      } finally {
        await own.context.close();
      }
      const foreign = await openBook(browser, '?cfg.parameter_mode=1&p1=i%3Dhttp%3A%2F%2F203.0.113.7%2Fx.png');
      try {
        await waitScreen(foreign.page, 'lvl1');
        await foreign.page.waitForTimeout(300);
        const frame = await pixel(foreign.page, 640, 22);
        check(same(frame, [200, 200, 200]), `a picture from elsewhere replaced the placeholder (${frame})`);
        const calls = await foreign.page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
        const off = calls.filter((u) => u.includes('203.0.113.7'));
        check(off.length === 0, `the page asked another site: ${off.join(', ')}`);
      } finally {
        await foreign.context.close();
      }
    },
  },
  {
    name: 'the print button prints through the browser only when the configuration asks for it',
    async run(browser) {
      const countPrints = () => { window.printsAsked = 0; window.print = () => { window.printsAsked += 1; }; };
      for (const [query, expected] of [['?cfg.printPage=1', 1], ['', 1], ['?bare=1', 0]]) {
        const { context, page } = await openPage(browser, query, { initScript: countPrints });
        try {
          const e = await entity(page, 'HUDbtn_print');
          await page.mouse.click(e.pageX, e.pageY);
          await page.waitForTimeout(1800);  // a second of preview and a tenth of a second of print
          const prints = await page.evaluate(() => window.printsAsked);
          check(prints === expected, `${query || 'the shipped settings'}: ${prints} prints, not ${expected}`);
          check(await entity(page, 'Pen') !== null, 'the pens are not back after the print');
        } finally {
          await context.close();
        }
      }
    },
  },
  {
    name: 'a painting is kept across reloading the page, the last stroke saved as the page is hidden',
    async run(browser) {
      const { context, page, errors } = await openPage(browser);
      try {
        // The first stroke is saved as it ends; the second, within two seconds of it, as the page is
        // hidden (as the browser says when the tab is left).
        await drag(page, [60, 100], [300, 100]);
        await drag(page, [60, 200], [300, 200]);
        await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
        await page.waitForTimeout(300);
        await page.reload();
        await page.waitForFunction(() => window.tunasTest && window.tunasTest.firstFrameAt() !== null);
        await walk(page, [['o_start', 'rm_main'], ['object489', 'lvlMap']]).catch(() => {});
        await tap(page, 'HUD_btnLevel');
        await waitScreen(page, 'lvl1');
        await page.waitForTimeout(300);
        const ink = [43, 42, 41];
        check(same(await pixel(page, 150, 100), ink), 'the first stroke was not kept');
        check(same(await pixel(page, 150, 200), ink), 'the stroke saved as the page was hidden was not kept');
        check(await page.evaluate(() => document.getElementById('kept-note').hidden), 'the note shows');
        check(errors.length === 0, `page errors: ${errors.join('; ')}`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'storage refused: the page paints as ever and a note says the pictures cannot be kept',
    async run(browser) {
      const refuse = () => {
        window.indexedDB.open = () => { throw new DOMException('refused', 'SecurityError'); };
      };
      const { context, page, errors } = await openPage(browser, '', { initScript: refuse });
      const warnings = [];
      page.on('console', (m) => { if (m.text().includes('cannot be kept')) warnings.push(m.text()); });
      try {
        const [x, y] = await onPage(page, 640, 300);
        for (let i = 0; i < 3; i++) {
          await page.mouse.click(x + 40 * i, y);
          await page.waitForTimeout(2200);
        }
        check(same(await pixel(page, 640, 300), [43, 42, 41]), 'a tap did not paint');
        check(await page.evaluate(() => !document.getElementById('kept-note').hidden), 'no note for a parent');
        check(warnings.length <= 1, `said ${warnings.length} times`);
        check(errors.length === 0, `page errors: ${errors.join('; ')}`);
      } finally {
        await context.close();
      }
    },
  },
];
