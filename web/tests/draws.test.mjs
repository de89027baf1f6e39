// Each load of the page draws its own quiz questions; ?seed=N gives the same ones on every load.
import { DESKTOP, check, openApp, tap, walk } from './lib.mjs';

const TO_LETTERS_QUIZ = [
  ['o_start', 'rm_main'], ['o_huruf', 'rm_sub_main_huruf'], ['o_judul_2_huruf', 'rm_huruf_tanya'],
];

// The first two prompts of a letters quiz (the second after a right answer), as item numbers.
async function firstPrompts(browser, query) {
  const { context, page } = await openApp(browser, DESKTOP, query);
  try {
    await walk(page, TO_LETTERS_QUIZ);
    const expected = () => page.evaluate(() => tunasTest.variable('nomorjawab'));
    await page.waitForFunction(() => tunasTest.variable('time') >= 1);
    const first = await expected();
    await tap(page, `o_${String.fromCharCode(64 + first)}_tanya`);
    await page.waitForFunction(() => tunasTest.variable('jawabbenar') === 1);
    return `${first} ${await expected()}`;
  } finally {
    await context.close();
  }
}

export const tests = [
  {
    name: 'every load asks its own questions, ?seed=N the same ones',
    async run(browser) {
      const loads = [];
      for (let i = 0; i < 4; i++) loads.push(await firstPrompts(browser, ''));
      check(new Set(loads).size > 1, `four loads all asked ${loads[0]}`);
      const seeded = [await firstPrompts(browser, '?seed=7'), await firstPrompts(browser, '?seed=7')];
      check(seeded[0] === seeded[1], `?seed=7 asked ${seeded[0]}, then ${seeded[1]}`);
    },
  },
];
