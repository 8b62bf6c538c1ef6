// Any screen: the stage scales to fit a phone or tablet in landscape and a desktop window, a tap
// works as a click, and at device pixel ratios 2 and 3 the key pictures stay sharp: every screen
// pixel of a key's fill has exactly the picture's colour, with no blur at the edges between keys.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');
const {decode} = require('./support/png.js');

const screens = [
  {name: 'phone', viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
  {name: 'tablet', viewport: {width: 1180, height: 820}, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
  {name: 'desktop', viewport: {width: 1400, height: 1000}, deviceScaleFactor: 1},
];

for (const screen of screens) {
  test(`the stage on a ${screen.name}`, async () => {
    const table = expected();
    const {name, ...context} = screen;
    const web = await open({context});
    const {page} = web;
    try {
      const box = await page.$eval('#stage', (el) => {
        const r = el.getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
      });
      const scale = Math.min(screen.viewport.width / 700, screen.viewport.height / 500);
      assert.ok(Math.abs(box.width - 700 * scale) < 0.5 && Math.abs(box.height - 500 * scale) < 0.5,
                JSON.stringify(box));
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= screen.viewport.width + 0.5 &&
                box.y + box.height <= screen.viewport.height + 0.5, JSON.stringify(box));

      // The front of e, by touch where there is touch.
      const e = table.parts.find((p) => p.id === 7);
      const at = {x: box.x + (e.x + 20) * scale, y: box.y + (e.y + 25) * scale};
      if (screen.hasTouch) await page.touchscreen.tap(at.x, at.y);
      else await page.mouse.click(at.x, at.y);
      const answer = answerFor(table, 0, [0, 0, 0], 5);
      assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality]);

      // Each key part's sample pixel, in the middle of its screen pixels: the picture's colour.
      const shot = decode(await page.screenshot());
      const d = screen.deviceScaleFactor;
      for (const part of table.parts) {
        const colour = answer.lit.includes(part.id) ? part.lit : part.normal;
        const x = Math.floor((box.x + (part.sample[0] + 0.5) * scale) * d);
        const y = Math.floor((box.y + (part.sample[1] + 0.5) * scale) * d);
        assert.deepStrictEqual(shot.at(x, y), colour, `part ${part.id} at ${x},${y}`);
      }

      // Every screen pixel inside the key parts (a stage pixel in from their edges, where two
      // pictures meet at a fractional scale) and off the labels is a colour of the pictures:
      // nothing blurred between two picture pixels, at any ratio.
      const palette = new Set(table.palette.map((c) => c.join()));
      const underLabel = (x, y) => table.labels.some(([lx, ly, lw, lh]) =>
          x >= lx - 1 && x <= lx + lw + 1 && y >= ly - 1 && y <= ly + lh + 1);
      let seen = 0;
      for (const part of table.parts) {
        const top = Math.ceil((box.y + (part.y + 1) * scale) * d);
        const bottom = (box.y + (part.y + part.h - 1) * scale) * d - 1;
        const left = Math.ceil((box.x + (part.x + 1) * scale) * d);
        const right = (box.x + (part.x + part.w - 1) * scale) * d - 1;
        for (let y = top; y < bottom; ++y) {
          for (let x = left; x < right; ++x) {
            if (underLabel((x / d - box.x) / scale, (y / d - box.y) / scale)) continue;
            assert.ok(palette.has(shot.at(x, y).join()), `part ${part.id}: ${shot.at(x, y)} at ${x},${y}`);
            ++seen;
          }
        }
      }
      assert.ok(seen > 10000, `${seen} pixels`);
    } finally {
      await web.close();
    }
  });
}
