// MIDI through Web MIDI, with a stand-in MIDIAccess given to the page before it loads: the
// permission is asked only when "MIDI…" is opened; chords played select as on the desktop;
// chords clicked send their one-finger keys, chords played are not sent back.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');
const {installFakeMidi, removeMidi} = require('./support/fake-midi.js');

const status = (page) => page.evaluate(() => window.__shown('c301'));
const noteOn = (note) => [0x90, note, 100];
const noteOff = (note) => [0x80, note, 0];

async function connect(page, {split} = {}) {
  await page.click('#c302');
  const dialog = page.locator('dialog.midi');
  await dialog.waitFor();
  if (split) await dialog.getByLabel('Akkordtasten').selectOption({label: split});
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
        window.__shown(id)).join() === w.join(), want, {timeout: 3000})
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
    await page.waitForFunction((w) => window.__shown('c101') === w, em.title,
                               {timeout: 3000}).catch(() => {});
    assert.deepStrictEqual(await resultTexts(page), [em.title, em.keys, em.quality]);
    await release(page, [39, 40]);

    // Notes that make no chord are named in the status.
    await play(page, [60, 66]);
    await page.waitForFunction(() => window.__shown('c301') !== 'MIDI: Test-Keyboard',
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

// The dialog's lists are the desktop's: the input channel "alle außer 10" first and chosen by
// default, the chord keys "ganze Tastatur" or a split point; each box named as on the desktop.
test('the dialog offers the desktop lists, and drums and a split point count as there', async () => {
  const table = expected();
  const web = await open({init: installFakeMidi});
  const {page} = web;
  try {
    await page.click('#c302');
    const dialog = page.locator('dialog.midi');
    await dialog.waitFor();
    const boxes = await dialog.locator('select').evaluateAll((els) => els.map((el) => ({
      name: el.getAttribute('aria-label'), chosen: el.selectedOptions[0].text,
      items: [...el.options].map((o) => o.text)})));
    assert.deepStrictEqual(boxes.map((b) => [b.name, b.chosen]),
                           [['MIDI-Eingang', 'keine'], ['Kanal des Eingangs', 'alle außer 10'],
                            ['Akkordtasten', 'ganze Tastatur'], ['MIDI-Ausgang', 'keine'],
                            ['Kanal des Ausgangs', '1']]);
    assert.deepStrictEqual(boxes[0].items, ['keine', 'Test-Keyboard']);
    assert.deepStrictEqual(boxes[1].items.slice(0, 3), ['alle außer 10', 'alle', '1']);
    assert.strictEqual(boxes[1].items.length, 18);
    assert.strictEqual(boxes[2].items.length, 1 + 49);
    assert.ok(boxes[2].items.includes('unter c (Note 60)'), boxes[2].items.join());
    // Chromium's accessibility tree names them so: the two "Kanal" rows apart.
    const tree = await dialog.ariaSnapshot();
    for (const line of ['dialog "MIDI-Verbindung"', 'combobox "MIDI-Eingang"', 'combobox "Kanal des Eingangs"',
                        'combobox "Akkordtasten"', 'combobox "MIDI-Ausgang"', 'combobox "Kanal des Ausgangs"',
                        'checkbox "Einfinger-Tasten senden"'])
      assert.ok(tree.includes(line), `${line} missing in\n${tree}`);
    await dialog.getByRole('button', {name: 'Abbrechen'}).click();
    await dialog.waitFor({state: 'detached'});

    await connect(page, {split: 'unter c (Note 60)'});
    const c = answerFor(table, 0, [0, 0, 0], 13);
    const shows = async (title) => {
      await page.waitForFunction((t) => window.__shown('c101') === t, title,
                                 {timeout: 3000}).catch(() => {});
      return (await resultTexts(page))[0];
    };
    await play(page, [48, 52, 55]);  // C below the split point
    assert.strictEqual(await shows(c.title), c.title);
    // A D minor above the split point, and drums on channel 10 below it, change nothing.
    await play(page, [62, 65, 69]);
    for (const note of [38, 42, 46]) await page.evaluate((b) => window.__midi.play(b), [0x99, note, 90]);
    await page.waitForTimeout(400);
    assert.strictEqual((await resultTexts(page))[0], c.title);
    assert.strictEqual(await status(page), 'MIDI: Test-Keyboard');
    // The choice is kept whole, split point and channel included.
    const kept = await page.evaluate(() => localStorage.getItem('melvora.midi'));
    assert.deepStrictEqual(kept.split('\n'), ['Test-Keyboard', 'Test-Keyboard', '-1', '1', '1', '60', '']);
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});

// Unplugged while keys are sent: the browser's refusal is said in the status and the page goes
// on; plugged in again, the keyboard is connected by name as soon as the browser tells of it.
test('an unplugged keyboard is said, and connected again when it is back', async () => {
  const table = expected();
  const web = await open({init: installFakeMidi});
  const {page} = web;
  try {
    await connect(page);
    const click = async (root) => {
      const part = table.parts.find((p) => p.root === root && p.y === 400);
      await page.mouse.click(part.x + 10, part.y + 20);
    };
    // Unplugged, and the browser has not told of it yet: the send throws.
    await page.evaluate(() => window.__midi.unplug(false));
    await click(8);
    await page.waitForFunction(() => window.__shown('c301').includes('fehlt'),
                               null, {timeout: 3000}).catch(() => {});
    assert.strictEqual(await status(page), 'MIDI: Test-Keyboard fehlt');
    // Every click still shows its chord.
    for (const root of [1, 5, 10]) {
      await click(root);
      const answer = answerFor(table, 0, [0, 0, 0], root);
      assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality]);
    }
    assert.deepStrictEqual(web.errors, []);

    // Back: connected at the browser's word, long before any look a second later would.
    const sent = await page.evaluate(() => window.__midi.sent.length);
    await page.evaluate(() => new Promise((done) => {
      window.__midi.plug();
      setTimeout(done, 50);
    }));
    assert.strictEqual(await status(page), 'MIDI: Test-Keyboard');
    await click(8);
    assert.ok(await page.evaluate((n) => window.__midi.sent.length > n, sent));
    await play(page, [50, 53, 57]);
    const dm = answerFor(table, 0, [1, 0, 0], 3);
    await page.waitForFunction((t) => window.__shown('c101') === t, dm.title,
                               {timeout: 3000}).catch(() => {});
    assert.strictEqual((await resultTexts(page))[0], dm.title);

    // Told of at once too: gone and back again.
    await page.evaluate(() => new Promise((done) => {
      window.__midi.unplug();
      setTimeout(done, 50);
    }));
    assert.strictEqual(await status(page), 'MIDI: Test-Keyboard fehlt');
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});

// After a reload the remembered keyboard is connected again where the user allowed MIDI before
// (the browser then gives access without asking); else it waits for "MIDI…".
for (const allowed of [true, false]) {
  test(`after a reload, MIDI ${allowed ? 'allowed before' : 'never allowed'}`, async () => {
    const g = answerFor(expected(), 0, [0, 0, 0], 8);
    const web = await open({init: installFakeMidi,
                            prepare: (context) => allowed && context.grantPermissions(['midi'])});
    const {page} = web;
    try {
      await connect(page);
      await page.reload();
      await page.waitForSelector('#stage.ready');
      if (allowed) {
        await page.waitForFunction(() => window.__shown('c301') ===
                                   'MIDI: Test-Keyboard', null, {timeout: 3000}).catch(() => {});
        assert.strictEqual(await status(page), 'MIDI: Test-Keyboard');
        await play(page, [55, 59, 62]);
        await page.waitForFunction((t) => window.__shown('c101') === t,
                                   g.title, {timeout: 3000}).catch(() => {});
        assert.strictEqual((await resultTexts(page))[0], g.title);
      } else {
        await page.waitForTimeout(300);
        assert.strictEqual(await status(page), 'MIDI: Test-Keyboard fehlt');
      }
      assert.strictEqual(await page.evaluate(() => window.__midi.asked), allowed ? 1 : 0);
      assert.strictEqual(await page.locator('dialog').count(), 0);
      assert.deepStrictEqual(web.errors, []);
    } finally {
      await web.close();
    }
  });
}
