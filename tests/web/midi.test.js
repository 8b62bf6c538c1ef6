// MIDI through Web MIDI, with a stand-in MIDIAccess given to the page before it loads: the
// permission is asked only when "MIDI…" is opened; chords played select as on the desktop;
// chords clicked send their one-finger keys, chords played are not sent back.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');
const {installFakeMidi, removeMidi} = require('./support/fake-midi.js');

const status = (page) => page.$eval('#c301', (el) => el.textContent);
const noteOn = (note) => [0x90, note, 100];
const noteOff = (note) => [0x80, note, 0];

async function connect(page) {
  await page.click('#c302');
  const dialog = page.locator('dialog.midi');
  await dialog.waitFor();
  await dialog.getByLabel('MIDI-Eingang', {exact: true}).selectOption({label: 'Test-Keyboard'});
  await dialog.getByLabel('MIDI-Ausgang', {exact: true}).selectOption({label: 'Test-Keyboard'});
  await dialog.getByLabel('Einfinger-Tasten senden').check();
  await dialog.getByRole('button', {name: 'OK'}).click();
  await dialog.waitFor({state: 'detached'});
}

async function play(page, notes) {
  for (const note of notes) assert.ok(await page.evaluate((b) => window.__midi.play(b), noteOn(note)));
}

async function release(page, notes) {
  for (const note of notes) await page.evaluate((b) => window.__midi.play(b), noteOff(note));
}

test('played chords select, clicked chords are sent', async () => {
  const table = expected();
  const web = await open({init: installFakeMidi});
  const {page} = web;
  try {
    assert.strictEqual(await status(page), 'MIDI: kein Eingang');
    assert.strictEqual(await page.evaluate(() => window.__midi.asked), 0, 'asked before "MIDI…"');
    await connect(page);
    assert.strictEqual(await page.evaluate(() => window.__midi.asked), 1);
    assert.strictEqual(await status(page), 'MIDI: Test-Keyboard');

    // A full C minor seventh in both hands: as if C with "Moll" and "7th." had been clicked.
    const cm7 = [48, 60, 63, 67, 70];
    await play(page, cm7);
    const answer = answerFor(table, 0, [1, 1, 0], 1);
    const want = [answer.title, answer.keys, answer.quality];
    await page.waitForFunction((w) => ['c101', 'c102', 'c103'].map((id) =>
        document.getElementById(id).textContent).join() === w.join(), want, {timeout: 3000})
        .catch(() => {});
    assert.deepStrictEqual(await resultTexts(page), want);
    // Letting go changes nothing; nothing was sent back to the keyboard.
    await release(page, cm7);
    await page.waitForTimeout(100);
    assert.deepStrictEqual(await resultTexts(page), want);
    assert.deepStrictEqual(await page.evaluate(() => window.__midi.sent), []);

    // A one-finger fingering as the picture draws it (dis and e, MIDI 39 and 40): E minor.
    await play(page, [39, 40]);
    const em = answerFor(table, 0, [1, 0, 0], 5);
    await page.waitForFunction((w) => document.getElementById('c101').textContent === w, em.title,
                               {timeout: 3000}).catch(() => {});
    assert.deepStrictEqual(await resultTexts(page), [em.title, em.keys, em.quality]);
    await release(page, [39, 40]);

    // Notes that make no chord are named in the status.
    await play(page, [60, 66]);
    await page.waitForFunction(() => document.getElementById('c301').textContent !== 'MIDI: Test-Keyboard',
                               null, {timeout: 3000}).catch(() => {});
    assert.strictEqual(await status(page), 'kein Akkord: c,fis');
    await release(page, [60, 66]);

    // A click on the front of g sends the keys it lights, MIDI note 36 for the picture's c.
    const g = table.parts.find((p) => p.root === 8 && p.y === 400);
    await page.mouse.click(g.x + 10, g.y + 20);
    const ticks = await page.$$eval('#c91 input, #c92 input, #c93 input', (els) => els.map((el) => el.checked ? 1 : 0));
    const lit = answerFor(table, 0, ticks, 8);
    assert.deepStrictEqual(await resultTexts(page), [lit.title, lit.keys, lit.quality]);
    const notes = [...new Set(lit.lit.map((id) => table.parts.find((p) => p.id === id).root))]
                      .map((root) => 36 + root - 1).sort((a, b) => a - b);
    const sentOn = await page.evaluate(() => window.__midi.sent.filter((m) => (m[0] & 0xF0) === 0x90));
    assert.deepStrictEqual(sentOn.map((m) => m[1]).sort((a, b) => a - b), notes);
    assert.ok(sentOn.every((m) => m[0] === 0x90 && m[2] === 100), JSON.stringify(sentOn));
    // And lets them go after a while.
    await page.waitForFunction((n) => window.__midi.sent.filter((m) => (m[0] & 0xF0) === 0x80 ||
                                 ((m[0] & 0xF0) === 0x90 && m[2] === 0)).length >= n, notes.length);
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});

test('without Web MIDI the panel says so', async () => {
  const web = await open({init: removeMidi});
  const {page} = web;
  try {
    assert.strictEqual(await status(page), 'MIDI nicht verfügbar');
    await page.click('#c302');
    const dialog = page.locator('dialog.midi');
    await dialog.waitFor();
    assert.match(await dialog.textContent(), /kein Web MIDI/);
    await dialog.getByRole('button', {name: 'Schließen'}).click();
    await dialog.waitFor({state: 'detached'});
    // Everything else works as before.
    await page.mouse.click(159, 427);
    assert.strictEqual((await resultTexts(page))[2], 'Dur');
  } finally {
    await web.close();
  }
});
