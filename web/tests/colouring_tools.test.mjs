// The colouring page's tools at 800 x 360 CSS px, a phone held sideways: every control's hit area
// measured on the page. Pens a whole slot wide with no gap between them and at least 50 x 90 of the
// page's 1280 x 720 units, every button and swatch at least 80 x 80, none over another. The table of
// sizes is printed, for the README.
import { check, openApp, tap, waitScreen, walk } from './lib.mjs';

const SMALL = { viewport: { width: 800, height: 360 }, hasTouch: true };

// Every shown control, with its box in CSS px as far as it lies on the canvas (where it can be
// pressed), and the page's CSS px per screen unit.
const controls = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  const r = c.getBoundingClientRect();
  const all = tunasTest.entities().map((e) => {
    const left = Math.max(e.left, r.left), top = Math.max(e.top, r.top);
    const right = Math.min(e.left + e.width, r.right), bottom = Math.min(e.top + e.height, r.bottom);
    return { kind: e.kind, left, top, width: right - left, height: bottom - top };
  });
  return { k: r.width / c.width, all };
});

const apart = (p, q) => p.left + p.width <= q.left + 0.01 || q.left + q.width <= p.left + 0.01 ||
  p.top + p.height <= q.top + 0.01 || q.top + q.height <= p.top + 0.01;

function checkNoOverlap(all, state) {
  for (let i = 0; i < all.length; i++)
    for (let j = i + 1; j < all.length; j++)
      check(apart(all[i], all[j]), `${state}: ${all[i].kind} and ${all[j].kind} overlap`);
}

// One line per kind: how many, and the smallest hit area in CSS px.
function table(all) {
  const by = new Map();
  for (const e of all) {
    const t = by.get(e.kind) || { n: 0, w: Infinity, h: Infinity };
    t.n++, t.w = Math.min(t.w, e.width), t.h = Math.min(t.h, e.height);
    by.set(e.kind, t);
  }
  return [...by].map(([kind, t]) => `${kind} x${t.n}: ${t.w.toFixed(1)} x ${t.h.toFixed(1)}`).join('; ');
}

export const tests = [
  {
    name: 'at 800 x 360 every control of the colouring page is large enough and none covers another',
    async run(browser) {
      const { context, page, errors } = await openApp(browser, SMALL);
      try {
        await walk(page, [['o_start', 'rm_main'], ['object489', 'lvlMap']], { touch: true });
        await tap(page, 'HUD_btnLevel', { touch: true });
        await waitScreen(page, 'lvl1');
        await page.waitForTimeout(1800);  // the pens slide into place
        const { k, all } = await controls(page);
        const pens = all.filter((e) => e.kind === 'Pen' || e.kind === 'Eraser').sort((a, b) => a.left - b.left);
        check(pens.length === 25, `${pens.length} pens and eraser`);
        for (let i = 0; i < pens.length; i++) {
          check(pens[i].width >= 50 * k - 0.01 && pens[i].height >= 90 * k - 0.01,
            `pen ${i}: ${pens[i].width} x ${pens[i].height} CSS px`);
          if (i > 0) {
            const gap = pens[i].left - (pens[i - 1].left + pens[i - 1].width);
            check(Math.abs(gap) < 0.01, `a gap of ${gap} CSS px before pen ${i}`);
          }
        }
        for (const kind of ['HUDbtn_back', 'HUDbtn_print', 'HUDbtn_undo', 'HUD_penw', 'Bucket']) {
          const e = all.find((x) => x.kind === kind);
          check(e, `no ${kind}`);
          check(e.width >= 80 * k - 0.01 && e.height >= 80 * k - 0.01, `${kind}: ${e.width} x ${e.height} CSS px`);
        }
        checkNoOverlap(all, 'pens');
        console.log(`        800 x 360, ${k.toFixed(3)} CSS px a unit: ${table(all)}`);
        await tap(page, 'Bucket', { touch: true });
        await page.waitForTimeout(200);
        const bucket = await controls(page);
        const swatches = bucket.all.filter((e) => e.kind === 'Bucket_Colors');
        check(swatches.length === 24, `${swatches.length} swatches`);
        for (const s of swatches) check(s.width >= 80 * k - 0.01 && s.height >= 80 * k - 0.01, `a swatch ${s.width} x ${s.height}`);
        checkNoOverlap(bucket.all, 'bucket mode');
        console.log(`        in bucket mode: ${table(bucket.all.filter((e) => e.kind === 'Bucket_Colors'))}`);
        const shots = process.env.TUNAS_SHOTS;
        if (shots) await page.screenshot({ path: `${shots}/colouring_tools_800x360_bucket.png` });
        await tap(page, 'Bucket', { touch: true });
        await page.waitForTimeout(300);
        if (shots) await page.screenshot({ path: `${shots}/colouring_tools_800x360.png` });
        check(errors.length === 0, `page errors: ${errors.join('; ')}`);
      } finally {
        await context.close();
      }
    },
  },
];
