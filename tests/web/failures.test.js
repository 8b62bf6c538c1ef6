// What goes wrong is said in the page, in German, at once: a program that does not arrive whole,
// a slow one (a sign that it loads), a MIDI access that throws or never answers, a sound set
// that cannot be fetched; stored values of any size or content do not stop the start.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');

const wasmFaults = [
  {name: 'truncated', change: (body) => body.subarray(0, body.length >> 1)},
  {name: 'corrupt', change: (body) => Buffer.from(body).fill(0x5a, 8, 4000)},
  {name: 'missing', status: 404},
];

for (const fault of wasmFaults) {
  test(`a ${fault.name} melvora.wasm: the page says what to do`, async () => {
    const web = await open({
      ready: false,
      prepare: (context) => context.route('**/melvora.wasm', async (route) => {
        if (fault.status) return route.fulfill({status: fault.status, body: 'nicht gefunden'});
        const response = await route.fetch();
        return route.fulfill({response, body: fault.change(await response.body())});
      }),
    });
    try {
      const notice = web.page.locator('#failure');
      await notice.waitFor({state: 'visible', timeout: 5000});
      assert.match(await notice.textContent(), /nicht geladen werden.*neu laden/s);
      assert.ok(await web.page.getByRole('button', {name: 'Neu laden'}).isVisible());
      assert.strictEqual(await web.page.locator('#loading').isVisible(), false);
      assert.deepStrictEqual(web.errors, []);
    } finally {
      await web.close();
    }
  });
}

test('a slow melvora.wasm: the page says it is loading, then starts', async () => {
  const table = expected();
  const web = await open({
    ready: false,
    prepare: (context) => context.route('**/melvora.wasm', async (route) => {
      const response = await route.fetch();
      await new Promise((done) => setTimeout(done, 2500));
      return route.fulfill({response});
    }),
  });
  const {page} = web;
  try {
    await page.locator('#loading').waitFor({state: 'visible', timeout: 2000});
    await page.waitForSelector('#stage.ready');
    assert.strictEqual(await page.locator('#loading').isVisible(), false);
    await page.mouse.click(159, 427);
    const answer = answerFor(table, 0, [0, 0, 0], 5);
    assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality]);
  } finally {
    await web.close();
  }
});

// Stored values the program did not write: each start goes on as with nothing stored.
const stored = [
  {name: 'a 512 KB MIDI choice', values: {'melvora.midi': 'x'.repeat(512 * 1024)}},
  {name: 'a MIDI choice of 256 K short lines', values: {'melvora.midi': 'ü\n'.repeat(256 * 1024)}},
  {name: 'a 512 KB sound choice', values: {'melvora.ton': '1'.repeat(512 * 1024)}},
  {name: 'choices out of range', values: {'melvora.midi': 'a\nb\n99\n-1\n1\n', 'melvora.ton': '\u0000\ud83c'}},
];

for (const {name, values} of stored) {
  test(`${name} in the browser's storage: the page starts`, async () => {
    const table = expected();
    const again = await open({prepare: (context) => context.addInitScript(
        (v) => Object.entries(v).forEach(([k, t]) => localStorage.setItem(k, t)), values)});
    try {
      await again.page.mouse.click(159, 427);
      const answer = answerFor(table, 0, [0, 0, 0], 5);
      assert.deepStrictEqual(await resultTexts(again.page), [answer.title, answer.keys, answer.quality]);
      assert.strictEqual(await again.page.isChecked('#c303 input'), false, '"Ton" is off');
      assert.deepStrictEqual(again.errors, []);
    } finally {
      await again.close();
    }
  });
}

// Web MIDI stand-ins whose request throws, or never settles.
const midiFaults = [
  {name: 'throws', request: 'throw new DOMException("kaputt", "InvalidStateError")'},
  {name: 'never answers', request: 'return new Promise(() => {})'},
];

for (const fault of midiFaults) {
  test(`a MIDI access that ${fault.name}: said in the page, asked once`, async () => {
    const web = await open({prepare: (context) => context.addInitScript(`
        window.__asked = 0;
        Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', {configurable: true,
            value() { window.__asked += 1; ${fault.request}; }});`)});
    const {page} = web;
    try {
      await page.click('#c302');
      if (fault.name === 'never answers') {
        await page.waitForTimeout(300);
        assert.strictEqual(await page.locator('dialog').count(), 0, 'the browser\'s own question is open');
        await page.click('#c302');
      }
      const dialog = page.getByRole('dialog', {name: 'MIDI-Verbindung'});
      await dialog.waitFor();
      assert.match(await dialog.textContent(),
                   fault.name === 'throws' ? /nicht erlaubt oder im Browser nicht verfügbar/ : /noch nicht geantwortet/);
      await dialog.getByRole('button', {name: 'Schließen'}).click();
      assert.strictEqual(await page.evaluate(() => window.__asked), 1);
      assert.deepStrictEqual(web.errors, []);
    } finally {
      await web.close();
    }
  });
}

test('a sound set that cannot be fetched: said when "Ton" is ticked', async () => {
  const web = await open({prepare: (context) => context.route(/\/(sounds|synth)\//, (route) => route.abort())});
  const {page} = web;
  try {
    await page.click('#c303 input');
    await page.waitForFunction(() => document.getElementById('c304').textContent === 'kein Ton verfügbar',
                               null, {timeout: 5000});
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});
