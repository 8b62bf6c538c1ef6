// The stage drawn into the page at build time: shown before the program has arrived, it is the
// program's own stage after its start-up, element for element and pixel for pixel, and the
// program takes its elements over as they stand, on a desktop
// and on a phone (whose panel strip the page lays out); a tap, click, tick or key before the
// program is ready is done once it is; and a start with a choice (an address, a remembered
// family, sound or MIDI connection) shows no drawn stage but the program's once complete.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');
const {decode} = require('./support/png.js');

// The page with its WebAssembly held back until `release()` is called.
async function held(options = {}) {
  let release;
  const released = new Promise((done) => { release = done; });
  const web = await open({
    ...options,
    ready: false,
    prepare: (context) => context.route('**/melvora.wasm', async (route) => {
      const response = await route.fetch();
      await released;
      return route.fulfill({response});
    }),
  });
  return {...web, release};
}

// What the page shows of the program: the stage's and the panel's elements and the live region.
// (Playwright's screenshot leaves an empty style attribute on the form controls it hides the
// caret of; the program writes none.)
const markup = (page) => page.evaluate(() => ({
  stage: document.getElementById('stage').innerHTML.replaceAll(' style=""', ''),
  panel: document.getElementById('panel').innerHTML.replaceAll(' style=""', ''),
  region: [...document.querySelectorAll('.spoken')].map((el) => el.outerHTML),
}));

// The screen, without the page's sign that the program is still loading (shown after 400 ms
// over whatever stands there).
async function pixels(page) {
  await page.evaluate(() => document.documentElement.classList.remove('slow'));
  return decode(await page.screenshot());
}

function samePixels(a, b) {
  assert.deepStrictEqual([a.width, a.height], [b.width, b.height]);
  let differ = 0;
  const where = [];
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      if (a.at(x, y).join() === b.at(x, y).join()) continue;
      if (++differ <= 8) where.push(`(${x},${y}) ${a.at(x, y).join('/')} -> ${b.at(x, y).join('/')}`);
    }
  }
  assert.strictEqual(differ, 0, `${differ} pixels differ: ${where.join(', ')}`);
}

const screens = [
  {name: 'desktop', context: {viewport: {width: 700, height: 500}}},
  {name: 'phone in portrait',
   context: {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
  // A browser without Web MIDI, whose MIDI status reads otherwise.
  {name: 'desktop without Web MIDI', context: {viewport: {width: 700, height: 500}},
   init: () => { delete Navigator.prototype.requestMIDIAccess; }},
];

for (const screen of screens) {
  test(`on a ${screen.name} the drawn stage is the program's after its start-up`, async () => {
    const web = await held({context: screen.context, init: screen.init});
    const {page} = web;
    try {
      await page.waitForSelector('#stage.drawn', {timeout: 5000});
      assert.strictEqual(await page.locator('#stage.ready').count(), 0, 'the program is not there yet');
      const before = await markup(page), seen = await pixels(page);
      assert.ok(before.stage.length > 10000, 'the stage is drawn');
      await page.evaluate(() => { window.drawnElements = [...document.querySelectorAll('[id^=c]')]; });
      web.release();
      await page.waitForSelector('#stage.ready');
      // Its timers of the start-up (the MIDI status) have run.
      await page.waitForTimeout(300);
      assert.deepStrictEqual(await markup(page), before);
      // The program took the drawn elements over: the same elements, not copies.
      assert.deepStrictEqual(await page.evaluate(() => drawnElements.filter((el) => document.getElementById(el.id) !== el)
          .map((el) => el.id)), []);
      samePixels(await pixels(page), seen);
      assert.deepStrictEqual(web.errors, []);
    } finally {
      await web.close();
    }
  });

  test(`on a ${screen.name} a tap and a tick before the program is ready are done when it is`, async () => {
    const table = expected();
    const web = await held({context: screen.context, init: screen.init});
    const {page} = web;
    try {
      await page.waitForSelector('#stage.drawn', {timeout: 5000});
      const box = await page.locator('#stage').boundingBox(), scale = box.height / 500;
      const e = table.parts.find((p) => p.id === 7);
      const at = {x: box.x + (e.x + 20) * scale, y: box.y + (e.y + 25) * scale};
      if (screen.context.hasTouch) await page.touchscreen.tap(at.x, at.y);
      else await page.mouse.click(at.x, at.y);
      if (screen.context.hasTouch) await page.locator('#c91 span').tap();
      else await page.locator('#c91 span').click();
      assert.strictEqual(await page.isChecked('#c91 input'), false, 'ticked by the program, not before');
      assert.strictEqual(await page.locator('#stage.ready').count(), 0, 'the program is not there yet');
      web.release();
      await page.waitForSelector('#stage.ready');
      const answer = answerFor(table, 0, [1, 0, 0], 5);
      await page.waitForFunction((title) => document.getElementById('c101').textContent.startsWith(title),
                                 answer.title, {timeout: 5000});
      assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality]);
      assert.strictEqual(await page.isChecked('#c91 input'), true);
      assert.deepStrictEqual(web.errors, []);
    } finally {
      await web.close();
    }
  });
}

// Each start that the program begins with a choice, and what it then shows.
const choices = [
  {name: 'an address', path: '#familie=1&taste=5&moll=1&7th=0&maj7=0', family: 1, ticks: [1, 0, 0], root: 5},
  {name: 'a remembered family', stored: {'melvora.familie': '2'}, family: 2},
  {name: 'sound remembered as on', stored: {'melvora.ton': '1'}, family: 0},
  {name: 'a remembered MIDI connection', stored: {'melvora.midi': 'Keyboard\n\n0\n0\n1\n'}, family: 0},
];

for (const choice of choices) {
  test(`a start with ${choice.name} shows the program's stage only`, async () => {
    const table = expected();
    const web = await held({
      path: choice.path,
      init: choice.stored && `Object.entries(${JSON.stringify(choice.stored)}).forEach(([k, v]) => localStorage.setItem(k, v))`,
    });
    const {page} = web;
    try {
      // The page has read itself and drawn its frames.
      await page.waitForFunction(() => document.readyState === 'complete');
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.deepStrictEqual(await page.evaluate(() => ({
        children: document.getElementById('stage').children.length,
        visibility: getComputedStyle(document.getElementById('stage')).visibility,
      })), {children: 0, visibility: 'hidden'});
      web.release();
      await page.waitForSelector('#stage.ready');
      assert.strictEqual(await page.evaluate(() => document.getElementById('c100').selectedIndex), choice.family);
      if (choice.root) {
        const answer = answerFor(table, choice.family, choice.ticks, choice.root);
        assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality]);
      }
      assert.deepStrictEqual(web.errors, []);
    } finally {
      await web.close();
    }
  });
}

test('a key pressed on the drawn keyboard before the program is ready chooses when it is', async () => {
  const table = expected();
  const web = await held();
  const {page} = web;
  try {
    await page.waitForSelector('#stage.drawn', {timeout: 5000});
    await page.focus('#stage .keys');
    await page.keyboard.press('e');
    assert.strictEqual(await page.locator('#stage.ready').count(), 0, 'the program is not there yet');
    web.release();
    await page.waitForSelector('#stage.ready');
    const answer = answerFor(table, 0, [0, 0, 0], 5);
    await page.waitForFunction((title) => document.getElementById('c101').textContent.startsWith(title),
                               answer.title, {timeout: 5000});
    assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality]);
    assert.strictEqual(await page.evaluate(() => document.activeElement.className), 'keys', 'the focus stays');
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});
