// The page address reaches the app as configuration: the colouring book's parameter mode, set with
// ?cfg.parameter_mode=1, skips the picture choice and opens the page to colour at once.
import { DESKTOP, check, openApp, screen, walk } from './lib.mjs';

// Enters the colouring book and reports where it settles and the parameter mode it read.
async function enterColouringBook(browser, query) {
  const { context, page } = await openApp(browser, DESKTOP, query);
  try {
    await walk(page, [['o_start', 'rm_main']]);
    await walk(page, [['object489', 'lvlMaster']]).catch(() => {});
    await page.waitForTimeout(300);
    return { screen: await screen(page), mode: await page.evaluate(() => tunasTest.variable('Gconfig_parameter')) };
  } finally {
    await context.close();
  }
}

export const tests = [
  {
    name: 'cfg.parameter_mode in the address turns the colouring book to its parameter mode',
    async run(browser) {
      const plain = await enterColouringBook(browser, '');
      check(plain.mode !== null, 'the colouring book does not read its configuration (Gconfig_parameter)');
      check(plain.mode === 0 && plain.screen === 'lvlMap',
        `without configuration: mode ${plain.mode} on ${plain.screen}, not 0 on the picture choice`);
      const configured = await enterColouringBook(browser, '?cfg.parameter_mode=1&p1=i%3Dnone.png');
      check(configured.mode !== 0 && configured.screen === 'lvl1',
        `with cfg.parameter_mode=1: mode ${configured.mode} on ${configured.screen}, not on the page to colour`);
    },
  },
];
