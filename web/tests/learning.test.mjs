// What a child sees and hears on a learning screen and at the start of a quiz, read from the page's
// own canvas and the app's voices.
import { DESKTOP, TO_LETTER_CARDS, check, entity, openApp, tap, waitScreen, walk } from './lib.mjs';

// Samples, on every animation frame, the share of pixels near the box's edge (the box less its middle
// 60%) that differ clearly from how they looked before. A white card on a pale backdrop differs by
// about 80 in the sum of its channels; the faint fade a pulse leaves behind, by a few.
function sampleEdge(page, box, frames) {
  return page.evaluate(({ box, frames }) => {
    const g = document.getElementById('canvas').getContext('2d');
    const x = Math.round(box.x), y = Math.round(box.y), w = Math.round(box.w), h = Math.round(box.h);
    const inEdge = (i, j) => Math.abs(i - w / 2) > 0.3 * w || Math.abs(j - h / 2) > 0.3 * h;
    const before = g.getImageData(x, y, w, h).data;
    window.edgeSamples = [];
    window.edgeDone = false;
    let n = 0;
    const sample = () => {
      const now = g.getImageData(x, y, w, h).data;
      let edge = 0, changed = 0;
      for (let j = 0; j < h; j++) {
        for (let i = 0; i < w; i++) {
          if (!inEdge(i, j)) continue;
          const k = 4 * (j * w + i);
          edge++;
          const d = Math.abs(now[k] - before[k]) + Math.abs(now[k + 1] - before[k + 1]) +
            Math.abs(now[k + 2] - before[k + 2]);
          if (d > 30) changed++;
        }
      }
      window.edgeSamples.push(changed / edge);
      // A loaded machine may draw fewer of the app's frames than the page's: sample on until the card
      // has come back, or four times as long.
      const settled = changed / edge < 0.1;
      if (++n < frames || (!settled && n < 4 * frames)) requestAnimationFrame(sample);
      else window.edgeDone = true;
    };
    requestAnimationFrame(sample);
  }, { box, frames });
}

export const tests = [
  {
    name: 'a letter card speaks its sound and shrinks while it pulses, then stands as before',
    async run(browser) {
      const { context, page } = await openApp(browser, DESKTOP);
      try {
        await walk(page, TO_LETTER_CARDS);
        const card = await entity(page, 'o_a');
        check(card && card.w > 0, 'the letter cards (o_a) are not on rm_huruf_manual');
        check(!(await page.evaluate(() => tunasTest.soundPlaying('A'))), 'A was playing before the tap');
        // The card as it stands once the screen has settled (its files may still be arriving as it opens).
        await page.waitForTimeout(500);
        await sampleEdge(page, card, 60);
        await tap(page, 'o_a');
        await page.waitForFunction(() => tunasTest.soundPlaying('A'), null, { timeout: 500 });
        await page.waitForFunction(() => window.edgeDone, null, { timeout: 10000 });
        const samples = await page.evaluate(() => window.edgeSamples);
        const most = Math.max(...samples);
        const last = samples[samples.length - 1];
        check(most > 0.3, `the card's edge hardly changed during the pulse (at most ${most.toFixed(2)})`);
        check(last < 0.1, `the card did not come back to its size (${last.toFixed(2)} of its edge differs)`);
      } finally {
        await context.close();
      }
    },
  },
  {
    name: 'the letters quiz speaks its first prompt as soon as it opens',
    async run(browser) {
      const { context, page } = await openApp(browser, DESKTOP);
      try {
        await walk(page, [['o_start', 'rm_main'], ['o_huruf', 'rm_sub_main_huruf']]);
        check((await page.evaluate(() => tunasTest.voices())).length === 0, 'a sound was playing before the quiz');
        await tap(page, 'o_judul_2_huruf');
        await waitScreen(page, 'rm_huruf_tanya');
        check(await entity(page, 'o_tanya_huruf'), 'the letters quiz (o_tanya_huruf) is not on rm_huruf_tanya');
        // The prompt starts in the quiz's first frame: give it three animation frames at most.
        const voices = await page.evaluate(() => new Promise((done) => {
          let n = 0;
          const look = () => {
            const v = tunasTest.voices();
            if (v.length > 0 || ++n >= 3) done(v);
            else requestAnimationFrame(look);
          };
          requestAnimationFrame(look);
        }));
        check(voices.length === 1, `expected one prompt playing, found [${voices}]`);
        const expected = await page.evaluate(() => tunasTest.variable('nomorjawab'));
        check(expected >= 1 && expected <= 26, `the quiz expects item ${expected}`);
      } finally {
        await context.close();
      }
    },
  },
];
