// Any screen: the stage scales to fit a phone in either orientation, a tablet and a desktop window
// with nothing cut off and nothing to scroll sideways; on a touch screen the panel's controls are
// at least 44 x 44 pixels; a tap works as a click; turning the phone fits the page again; and at
// device pixel ratios 2 and 3 the key pictures stay sharp: they are drawn from the pictures made
// for that ratio, and every screen pixel of a key's fill has exactly a colour of the picture
// shown, with no blur at the edges between keys.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');
const fs = require('fs');
const path = require('path');
const {decode} = require('./support/png.js');

const phone = {deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const screens = [
  {name: 'phone in portrait', viewport: {width: 390, height: 844}, ...phone},
  {name: 'phone in landscape', viewport: {width: 844, height: 390}, ...phone},
  {name: 'tablet', viewport: {width: 1180, height: 820}, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
  {name: 'desktop', viewport: {width: 1400, height: 1000}, deviceScaleFactor: 1},
];

// Where the stage, its visible controls and the panel's controls are, in page pixels.
function layout(page) {
  return page.evaluate(() => {
    const rect = (el) => {
      const r = el.getBoundingClientRect();
      return {id: el.id, x: r.x, y: r.y, width: r.width, height: r.height};
    };
    const shown = (el) => !el.hidden && el.getClientRects().length > 0;
    const stage = document.getElementById('stage');
    const inStage = [...stage.children, ...stage.querySelector('.keys').children]
                        .filter((el) => shown(el) && !el.classList.contains('keys') && !el.classList.contains('mark'));
    const panel = [...document.querySelectorAll('[id^=c3]')].filter((el) => /^c3\d\d$/.test(el.id) && shown(el));
    // The family's name beside the list's arrow: its width within the list's room for text.
    const list = document.getElementById('c100'), style = getComputedStyle(list);
    const probe = list.parentNode.appendChild(document.createElement('span'));
    probe.style.cssText = `position:absolute;white-space:pre;font:${style.font}`;
    probe.textContent = list.options[list.selectedIndex].text;
    const name = {text: probe.offsetWidth, room: list.clientWidth - parseFloat(style.paddingLeft) -
                  parseFloat(style.paddingRight), appearance: style.appearance};
    probe.remove();
    return {stage: rect(stage), controls: inStage.map(rect), panel: panel.map(rect), name,
            width: document.documentElement.clientWidth, innerWidth: innerWidth,
            scrollWidth: document.documentElement.scrollWidth};
  });
}

const inside = (r, w, h) => r.x >= -0.5 && r.y >= -0.5 && r.x + r.width <= w + 0.5 && r.y + r.height <= h + 0.5;
const apart = (a, b) => a.x + a.width <= b.x + 0.5 || b.x + b.width <= a.x + 0.5 ||
                        a.y + a.height <= b.y + 0.5 || b.y + b.height <= a.y + 0.5;

function checkFits(found, screen) {
  const {width, height} = screen.viewport;
  assert.strictEqual(found.width, width, 'the page is as wide as the screen');
  assert.strictEqual(found.innerWidth, width, 'nothing widened the page');
  assert.ok(found.scrollWidth <= width, `nothing to scroll sideways: ${found.scrollWidth}`);
  for (const r of [...found.controls, ...found.panel]) assert.ok(inside(r, width, height), JSON.stringify(r));
  assert.strictEqual(found.panel.length, 6, 'all six controls of the panel are shown');
  // A list drawn by the system puts its arrow over the text; this one keeps it in its padding.
  assert.strictEqual(found.name.appearance, 'none');
  assert.ok(found.name.text <= found.name.room, JSON.stringify(found.name));
  if (screen.hasTouch) {
    for (const r of found.panel.filter((p) => /^c30[2356]$/.test(p.id))) {
      assert.ok(r.width >= 44 && r.height >= 44, `a finger's target: ${JSON.stringify(r)}`);
    }
    for (const r of found.panel) {
      for (const c of found.controls) assert.ok(apart(r, c), `${r.id} over ${c.id}`);
    }
  } else {
    // Where it fits as it is, the stage is the desktop window's, scaled whole.
    const scale = Math.min(width / 700, height / 500);
    assert.ok(Math.abs(found.stage.width - 700 * scale) < 0.5 && Math.abs(found.stage.height - 500 * scale) < 0.5,
              JSON.stringify(found.stage));
  }
}

// The page's own pictures for `ratio` (1, 2 or 3), decoded.
async function pagePictures(page, ratio) {
  const sources = await page.evaluate((r) => Object.values(melvoraPictures).map((sizes) => sizes[r - 1]), ratio);
  return sources.map((source) => decode(Buffer.from(source.split(',')[1], 'base64')));
}

function pixelsOf(picture) {
  const colours = [];
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) colours.push(picture.at(x, y).join());
  }
  return colours;
}

for (const screen of screens) {
  test(`the stage on a ${screen.name}`, async () => {
    const table = expected();
    const {name, ...context} = screen;
    const web = await open({context});
    const {page} = web;
    try {
      const found = await layout(page);
      checkFits(found, screen);
      const box = found.stage, scale = box.height / 500;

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
      // pictures meet at a fractional scale) and off the labels is a colour of the pictures
      // drawn for the screen's ratio: nothing blurred between two picture pixels, at any ratio.
      const palette = new Set(d === 1 ? table.palette.map((c) => c.join())
                                      : (await pagePictures(page, d)).flatMap(pixelsOf));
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

test('a phone turned to landscape and back fits the page again each time', async () => {
  const portrait = screens[0], landscape = screens[1];
  const {name, ...context} = portrait;
  const web = await open({context});
  try {
    for (const screen of [landscape, portrait, landscape]) {
      await web.page.setViewportSize(screen.viewport);
      await web.page.waitForFunction((w) => document.documentElement.clientWidth === w, screen.viewport.width);
      // The resize event comes before the next frame is drawn.
      await web.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
      checkFits(await layout(web.page), screen);
    }
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});

// A 24-bit BMP file as the program carries it, read like a decoded PNG.
function readBmp(file) {
  const bytes = fs.readFileSync(file), width = bytes.readInt32LE(18), height = bytes.readInt32LE(22);
  const stride = (width * 3 + 3) & ~3, start = bytes.readUInt32LE(10);
  return {width, height, at(x, y) {
    const i = start + (height - 1 - y) * stride + x * 3;
    return [bytes[i + 2], bytes[i + 1], bytes[i]];
  }};
}

test("the page's key pictures at ratio 1 are the program's own", async () => {
  const web = await open();
  try {
    const ids = await web.page.evaluate(() => Object.keys(melvoraPictures));
    const pictures = await pagePictures(web.page, 1);
    assert.strictEqual(ids.length, 10);
    ids.forEach((id, i) => {
      const bmp = readBmp(path.join(__dirname, '../../assets', `key-${id}.bmp`));
      assert.deepStrictEqual([pictures[i].width, pictures[i].height], [bmp.width, bmp.height], id);
      assert.deepStrictEqual(pixelsOf(pictures[i]), pixelsOf(bmp), id);
    });
  } finally {
    await web.close();
  }
});

// At a whole ratio and scale 1 each key is shown as the picture drawn for that ratio, screen
// pixel for screen pixel (off the note names over it), and that picture has more than its
// picture pixels scaled up: shading at the screen's own pixels.
for (const ratio of [2, 3]) {
  test(`at ${ratio} pixels per point the keys are drawn from pictures made for it`, async () => {
    const table = expected();
    const web = await open({context: {deviceScaleFactor: ratio}});
    const {page} = web;
    try {
      const shown = await page.evaluate(() => [...document.querySelectorAll('#stage img')].map((el) => {
        const rect = el.getBoundingClientRect();
        const id = Object.keys(melvoraPictures).find((key) => melvoraPictures[key].includes(el.currentSrc));
        return {id, at: melvoraPictures[id] && melvoraPictures[id].indexOf(el.currentSrc) + 1,
                x: rect.x, y: rect.y, width: rect.width, height: rect.height};
      }));
      assert.ok(shown.length >= table.parts.length, `${shown.length} pictures`);
      for (const picture of shown) {
        assert.strictEqual(picture.at, ratio, `picture ${picture.id} at ${picture.x},${picture.y}`);
      }
      const ids = await page.evaluate(() => Object.keys(melvoraPictures));
      const sharper = await pagePictures(page, ratio), plain = await pagePictures(page, 1);
      const shot = decode(await page.screenshot());
      const underLabel = (x, y) => table.labels.some(([lx, ly, lw, lh]) =>
          x >= lx - 1 && x <= lx + lw + 1 && y >= ly - 1 && y <= ly + lh + 1);
      // Pictures later in the page are drawn over the earlier ones (the black keys).
      const covered = (i, x, y) => shown.slice(i + 1).some((r) => x >= r.x && x < r.x + r.width &&
                                                                 y >= r.y && y < r.y + r.height);
      let compared = 0, finer = 0;
      for (const [i, picture] of shown.entries()) {
        const drawn = sharper[ids.indexOf(picture.id)], scaled = plain[ids.indexOf(picture.id)];
        assert.strictEqual(drawn.width, picture.width * ratio, `picture ${picture.id}`);
        for (let y = 0; y < drawn.height; ++y) {
          for (let x = 0; x < drawn.width; ++x) {
            const [px, py] = [picture.x + x / ratio, picture.y + y / ratio];
            if (underLabel(px, py) || covered(i, px, py)) continue;
            const at = [picture.x * ratio + x, picture.y * ratio + y];
            assert.deepStrictEqual(shot.at(...at), drawn.at(x, y), `picture ${picture.id} at ${at}`);
            ++compared;
            if (drawn.at(x, y).join() !== scaled.at(Math.floor(x / ratio), Math.floor(y / ratio)).join()) ++finer;
          }
        }
      }
      assert.ok(compared > 100000, `${compared} pixels compared`);
      assert.ok(finer > 1000, `${finer} pixels finer than the picture's own`);
    } finally {
      await web.close();
    }
  });
}
