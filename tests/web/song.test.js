// "Lied…": the song dialog beside the stage shows each chord of the song typed as the program's
// song reading maps it (web_song_expected, the same C++), follows the B's meaning and the
// transposition, names what it cannot read, keeps the song over a reload and against any input,
// practises with a keyboard over Web MIDI, and prints the song's pages through the chart page.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {execFileSync} = require('child_process');
const {open} = require('./support/site.js');
const {installFakeMidi} = require('./support/fake-midi.js');

const Song = 'C Am | F G7\nHm7 E7 xyz A Bb/D C6';

function songExpected(text, family = 0, b = 'b', transpose = 0) {
  const tool = process.env.MELVORA_WEB_SONG_EXPECTED;
  if (!tool) throw new Error('MELVORA_WEB_SONG_EXPECTED names no tool');
  return JSON.parse(execFileSync(tool, [String(family), b, String(transpose)], {input: text}).toString('utf8'));
}

async function openSong(page) {
  await page.click('#c306');
  await page.locator('#song[open]').waitFor();
}

// The steps as the dialog shows them, in the song's order.
function shownSteps(page) {
  return page.$$eval('#song-steps [role=option]', (els) => els.map((el) => ({
    symbol: el.querySelector('.song-symbol').textContent,
    keys: el.querySelector('.song-keys').textContent,
    pressed: el.querySelectorAll('rect.pressed').length,
    label: el.getAttribute('aria-label'),
    marked: el.classList.contains('marked'),
    selected: el.getAttribute('aria-selected') === 'true',
  })));
}

const notesOf = (page) => page.$$eval('#song-notes li', (els) => els.map((el) => el.textContent));

// Each step as the program maps it: the window's symbol (marked where the family plays another
// chord), its keys, the keys drawn pressed, and the reason said with it and listed.
async function assertSong(page, want) {
  const steps = await shownSteps(page);
  assert.strictEqual(steps.length, want.steps.length);
  const notes = await notesOf(page);
  want.steps.forEach((w, i) => {
    const s = steps[i], at = `step ${i + 1} (${w.typed})`;
    assert.strictEqual(s.symbol, w.reason ? w.symbol + ' *' : w.symbol, at);
    assert.strictEqual(s.keys, w.keys, at);
    assert.strictEqual(s.pressed, w.notes.length, at);
    assert.strictEqual(s.marked, w.reason !== '', at);
    assert.ok(s.label.startsWith(`Schritt ${i + 1} von ${want.steps.length}: ${w.shown},`), `${at}: ${s.label}`);
    if (w.reason) {
      assert.ok(s.label.endsWith(w.reason), `${at}: ${s.label}`);
      assert.ok(notes.some((n) => n.includes(w.reason)), `${at}: ${notes}`);
    }
  });
  for (const problem of want.problems) assert.ok(notes.includes(problem), `${problem} in ${notes}`);
  if (want.namingNote) assert.ok(notes.includes(want.namingNote), notes.join('\n'));
}

test('the steps as the program maps them, for the window\'s family', async () => {
  const web = await open();
  const {page, errors} = web;
  try {
    await openSong(page);
    assert.strictEqual(await page.locator('#song').getAttribute('aria-label'), 'Lied – Einfinger-Tasten');
    await page.fill('#song-text', Song);
    const yamaha = songExpected(Song, 0);
    await assertSong(page, yamaha);
    // A few facts the README states: the reasons, and the word not read with its place, while
    // the chords after it are shown.
    const byTyped = Object.fromEntries(yamaha.steps.map((s) => [s.typed, s]));
    assert.strictEqual(byTyped.Hm7.shown, 'Hm7');
    assert.strictEqual(byTyped.C6.reason, 'C6 → C: 6 gibt es im Einfinger-Modus nicht');
    assert.strictEqual(byTyped['Bb/D'].reason, 'Ais/D → Ais: der Bass d bleibt weg');
    assert.deepStrictEqual(yamaha.problems, ['Zeile 2, Spalte 8: »xyz« ist kein Akkord']);
    assert.strictEqual(yamaha.steps.length, 9);
    assert.strictEqual(await page.textContent('#song-family'), 'Familie: YAMAHA/Technics');
    // Every control named for assistive technology, each step by what it plays.
    const tree = await page.locator('#song').ariaSnapshot();
    for (const line of ['dialog "Lied – Einfinger-Tasten"', 'textbox "Akkorde des Lieds"', 'textbox "Titel des Lieds"',
                        'combobox "B ist"', 'spinbutton "Transponieren in Halbtönen"', 'list "Hinweise"',
                        'listbox "Schritte des Lieds"', 'option "Schritt 1 von 9: C,', 'button "Lied drucken"',
                        'button "Schließen"'])
      assert.ok(tree.includes(line), `${line} missing in\n${tree}`);

    // Another family chosen in the window: back in the dialog, the song is read for it.
    for (const [family, name] of [[3, 'Honer'], [2, 'Roland/Kawai/GEM']]) {
      await page.focus('#c100');
      await page.selectOption('#c100', {index: family});
      await page.focus('#song-title');
      await page.waitForFunction((n) => document.getElementById('song-family').textContent === 'Familie: ' + n, name);
      await assertSong(page, songExpected(Song, family));
    }
    assert.deepStrictEqual(errors, []);
  } finally {
    await web.close();
  }
});

test('the B\'s meaning and the transposition', async () => {
  const web = await open();
  const {page, errors} = web;
  const text = 'B F | Es Gm7\nB7 Cmaj7';
  try {
    await openSong(page);
    await page.fill('#song-text', text);
    const labels = await page.$$eval('#song-b option', (os) => os.map((o) => o.textContent));
    assert.deepStrictEqual(labels, ['b (deutsch)', 'h (englisch)']);
    assert.strictEqual(await page.locator('#song-b').getAttribute('aria-label'), 'B ist');
    const german = songExpected(text, 0, 'b');
    await assertSong(page, german);
    await page.selectOption('#song-b', {index: 1});
    const english = songExpected(text, 0, 'h');
    await assertSong(page, english);
    assert.deepStrictEqual([german.steps[0].shown, english.steps[0].shown], ['Ais', 'H']);
    for (const semitones of [2, -11, 11, 0]) {
      await page.fill('#song-transpose', String(semitones));
      await assertSong(page, songExpected(text, 0, 'h', semitones));
    }
    // Beyond the range: the end of it, as the field then shows.
    await page.fill('#song-transpose', '30');
    assert.strictEqual(await page.inputValue('#song-transpose'), '11');
    await assertSong(page, songExpected(text, 0, 'h', 11));
    await page.fill('#song-transpose', '2');
    const up = songExpected(text, 0, 'h', 2);
    assert.deepStrictEqual(up.steps.slice(0, 2).map((s) => s.shown), ['Cis', 'G']);
    await assertSong(page, up);
    assert.deepStrictEqual(errors, []);
  } finally {
    await web.close();
  }
});

// Seeded: the bytes of a pasted binary file, each as the character of its code (1..255).
// A paste: the whole text in the field at once, as one input (Playwright's fill would type a
// long text in pieces of its own).
const paste = (page, text) => page.$eval('#song-text', (el, t) => {
  el.value = t;
  el.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste'}));
}, text);

const seed = Number(process.env.MELVORA_SONG_SEED || Date.now() % 1000000);
console.log(`# MELVORA_SONG_SEED=${seed}`);
function binary(size) {
  let state = seed >>> 0 || 1;
  let out = '';
  for (let i = 0; i < size; ++i) {
    state ^= state << 13; state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5; state >>>= 0;
    out += String.fromCharCode(1 + state % 255);
  }
  return out;
}

test('the song is kept over a reload, and any text is safe', async () => {
  const web = await open();
  const {page, errors} = web;
  try {
    await openSong(page);
    await page.fill('#song-text', Song);
    await page.fill('#song-title', 'Mein Lied');
    await page.selectOption('#song-b', {index: 1});
    await page.fill('#song-transpose', '-3');
    const want = songExpected(Song, 0, 'h', -3);
    await assertSong(page, want);

    // The page gone without the dialog closed, as in a crash: everything typed is back.
    await page.reload();
    await page.waitForSelector('#stage.ready');
    await openSong(page);
    assert.strictEqual(await page.inputValue('#song-text'), Song);
    assert.strictEqual(await page.inputValue('#song-title'), 'Mein Lied');
    assert.strictEqual(await page.$eval('#song-b', (s) => s.selectedIndex), 1);
    assert.strictEqual(await page.inputValue('#song-transpose'), '-3');
    await assertSong(page, want);

    // A pasted binary file: read and shown as far as it goes, kept, and back after a reload.
    const small = binary(4096);
    await paste(page, small);
    const pasted = await page.inputValue('#song-text');
    assert.ok((await notesOf(page)).length > 0);
    await page.reload();
    await page.waitForSelector('#stage.ready');
    await openSong(page);
    assert.ok((await page.inputValue('#song-text')) === pasted, 'the pasted binary kept');

    // A text beyond what is kept: said in one line, the dialog goes on, the last kept stays.
    const large = binary(200 * 1024);
    await paste(page, large);
    const notes = await notesOf(page);
    assert.ok(notes.includes('Der Text ist länger als 64 KiB: gelesen wird nur sein Anfang, behalten wird er nicht.'),
              notes.slice(-3).join('\n'));
    assert.ok((await shownSteps(page)).length <= 2000);
    // The field keeps it as pasted (a text field's lines end in line feeds).
    assert.ok((await page.inputValue('#song-text')) === large.replace(/\r\n?/g, '\n'), 'the text stays as pasted');
    // What else changes meanwhile is kept, and the song kept before stays.
    await page.fill('#song-title', 'Anderer Titel');
    await page.reload();
    await page.waitForSelector('#stage.ready');
    await openSong(page);
    assert.ok((await page.inputValue('#song-text')) === pasted, 'the song kept before');
    assert.strictEqual(await page.inputValue('#song-title'), 'Anderer Titel');
    // The most chords a song shows, and the line that says so.
    await paste(page, 'Am7 '.repeat(2100));
    assert.strictEqual((await shownSteps(page)).length, 2000);
    assert.ok((await notesOf(page)).includes('Zeile 1, Spalte 8001: mehr als 2000 Akkorde: der Rest wird nicht gezeigt'));
    await page.fill('#song-text', 'C G');
    await assertSong(page, songExpected('C G', 0, 'h', -3));
    assert.deepStrictEqual(errors, []);
  } finally {
    await web.close();
  }
});

test('a stored song of any size or content is read safely', async () => {
  const huge = 'C '.repeat(600 * 1024);
  const web = await open({init: `try { localStorage.setItem('melvora.lied.text', ${JSON.stringify(huge)});
    localStorage.setItem('melvora.lied.transponieren', '99'); localStorage.setItem('melvora.lied.b', '\\u0000x'); } catch (e) {}`});
  const {page, errors} = web;
  try {
    await openSong(page);
    assert.strictEqual(await page.inputValue('#song-text'), '');
    assert.strictEqual(await page.inputValue('#song-transpose'), '0');
    assert.strictEqual(await page.$eval('#song-b', (s) => s.selectedIndex), 0);
    assert.strictEqual(await page.textContent('#song-practise'), 'Keine Akkorde.');
    assert.deepStrictEqual(errors, []);
  } finally {
    await web.close();
  }
});

async function connect(page) {
  await page.click('#c302');
  const dialog = page.locator('dialog.midi');
  await dialog.waitFor();
  await dialog.getByLabel('MIDI-Eingang', {exact: true}).selectOption({label: 'Test-Keyboard'});
  await dialog.getByRole('button', {name: 'OK'}).click();
  await dialog.waitFor({state: 'detached'});
}

// The chord held until `done` holds in the page (the input reads a chord once its keys
// settle), then let go.
async function chord(page, notes, done, arg) {
  for (const note of notes) assert.ok(await page.evaluate((b) => window.__midi.play(b), [0x90, note, 100]));
  await page.waitForFunction(done, arg, {timeout: 3000}).catch(() => {});
  for (const note of notes) await page.evaluate((b) => window.__midi.play(b), [0x80, note, 0]);
}
const windowShows = (symbol) => window.__shown('c101').split('\n')[1] === symbol;
const finished = () => document.getElementById('song-practise').textContent.startsWith('Geschafft');

const secondLine = (text) => text.split('\n')[1];

// The window shows the step's chord as after a click: its symbol and keys.
async function assertWindowShows(page, step) {
  await page.waitForFunction((s) => window.__shown('c101').split('\n')[1] === s, step.symbol,
                             {timeout: 3000}).catch(() => {});
  const shown = await page.evaluate(() => ['c101', 'c102'].map((id) => window.__shown(id)));
  assert.deepStrictEqual(shown.map(secondLine), [step.symbol, step.keys]);
}

async function assertCurrent(page, index) {
  await page.waitForFunction((i) => {
    const el = document.getElementById('song-step-' + i);
    return el && el.getAttribute('aria-selected') === 'true';
  }, index, {timeout: 3000}).catch(() => {});
  const selected = (await shownSteps(page)).map((s, i) => (s.selected ? i : -1)).filter((i) => i >= 0);
  assert.deepStrictEqual(selected, [index]);
  assert.strictEqual(await page.getAttribute('#song-steps', 'aria-activedescendant'), 'song-step-' + index);
}

test('practice with a keyboard over Web MIDI, by click and by arrow keys', async () => {
  const web = await open({init: installFakeMidi});
  const {page, errors} = web;
  const text = 'C Am | F G7';
  const want = songExpected(text, 0);
  try {
    await connect(page);
    await openSong(page);
    await page.fill('#song-text', text);
    await assertCurrent(page, 0);
    await page.evaluate(() => {
      const region = document.querySelector('.spoken');
      window.__said = [];
      new MutationObserver(() => window.__said.push(region.textContent))
          .observe(region, {childList: true, characterData: true, subtree: true});
    });
    // Each chord played as its one-finger keys: the next is marked and the window shows it.
    for (let i = 0; i + 1 < want.steps.length; ++i) {
      await chord(page, want.steps[i].notes, windowShows, want.steps[i + 1].symbol);
      await assertCurrent(page, i + 1);
      await assertWindowShows(page, want.steps[i + 1]);
      const practise = await page.textContent('#song-practise');
      assert.ok(practise.startsWith(`Jetzt: ${want.steps[i + 1].shown} – Tasten ${want.steps[i + 1].keys}`), practise);
      // Said through the page's live region, in the spoken form, beside the window's chord.
      const said = (await page.evaluate(() => window.__said.splice(0))).map((t) => t.trim());
      assert.ok(said.some((t) => t.startsWith('Jetzt, ') &&
                                 t.endsWith(`Schritt ${i + 2} von ${want.steps.length}`)), said.join(' / '));
    }
    // A chord other than the current one moves nothing on.
    await chord(page, want.steps[0].notes, windowShows, want.steps[0].symbol);
    await assertCurrent(page, want.steps.length - 1);
    await chord(page, want.steps[want.steps.length - 1].notes, finished);
    assert.strictEqual(await page.textContent('#song-practise'), 'Geschafft: alle 4 Akkorde gespielt.');

    // A click on a step, and the arrow keys, Home and End in the steps' list.
    await page.click('#song-step-1');
    await assertCurrent(page, 1);
    await assertWindowShows(page, want.steps[1]);
    for (const [key, index] of [['ArrowRight', 2], ['ArrowLeft', 1], ['End', 3], ['ArrowRight', 3], ['Home', 0]]) {
      await page.keyboard.press(key);
      await assertCurrent(page, index);
      await assertWindowShows(page, want.steps[index]);
    }
    // The dialog by keyboard alone: Tab goes from the song to its title, choices, steps and buttons.
    await page.focus('#song-text');
    const order = [];
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepStrictEqual(order, ['song-title', 'song-b', 'song-transpose', 'song-steps', 'song-print', 'song-close']);
    await page.keyboard.press('Escape');
    await page.locator('#song').waitFor({state: 'hidden'});
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'c306');
    // Opened again: the song as it was, its step still chosen.
    await page.keyboard.press('Enter');
    await page.locator('#song[open]').waitFor();
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'song-text');
    assert.strictEqual(await page.inputValue('#song-text'), text);
    await assertCurrent(page, 0);
    // And practice goes on in it.
    await chord(page, want.steps[0].notes, windowShows, want.steps[1].symbol);
    await assertCurrent(page, 1);
    assert.deepStrictEqual(errors, []);
  } finally {
    await web.close();
  }
});

test('the song printed on A4 pages through the chart page', async () => {
  const web = await open();
  const {page, context, errors} = web;
  // Twenty lines of six chords: more rows than one page holds.
  const text = 'Hänschen klein\n' + Array.from({length: 20}, () => 'C Am | F G7 C6 D/Fis').join('\n') + '\nXq7';
  const want = songExpected(text, 0);
  try {
    await openSong(page);
    await page.fill('#song-text', text);
    const [sheet] = await Promise.all([context.waitForEvent('page'), page.click('#song-print')]);
    await sheet.waitForLoadState('load');
    const read = await sheet.evaluate(() => ({
      title: document.querySelector('h1').textContent,
      pages: document.querySelectorAll('.page').length,
      cells: [...document.querySelectorAll('.cell')].map((c) => ({
        symbol: c.querySelector('.symbol').textContent,
        keys: c.querySelector('.keys').textContent,
        pressed: c.querySelectorAll('rect.pressed').length,
        bar: c.classList.contains('bar-after'),
      })),
      notes: [...document.querySelectorAll('.notes li')].map((li) => li.textContent),
    }));
    assert.strictEqual(read.title, `${want.title} – YAMAHA/Technics`);
    assert.strictEqual(read.cells.length, want.steps.length);
    read.cells.forEach((cell, i) => {
      const w = want.steps[i];
      assert.ok(w.reason ? /^.+ \(\d\)$/.test(cell.symbol) && cell.symbol.startsWith(w.symbol + ' (')
                         : cell.symbol === w.symbol, `${i}: ${cell.symbol}`);
      assert.deepStrictEqual([cell.keys, cell.pressed], [w.keys, w.notes.length], `${i}`);
    });
    assert.strictEqual(read.cells.filter((c) => c.bar).length, 20);
    for (const reason of new Set(want.steps.map((s) => s.reason).filter(Boolean)))
      assert.ok(read.notes.some((n) => n.endsWith(reason)), reason);
    assert.ok(read.notes.some((n) => n.endsWith(want.problems[0])), read.notes.join('\n'));
    assert.ok(read.pages >= 2, `${read.pages} pages`);
    const pdf = (await sheet.pdf({preferCSSPageSize: true})).toString('latin1');
    assert.strictEqual((pdf.match(/\/Type\s*\/Page\b/g) || []).length, read.pages);
    const box = pdf.match(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/);
    assert.ok(box && Math.abs(Number(box[1]) - 595.3) < 1.5 && Math.abs(Number(box[2]) - 841.9) < 1.5,
              box && box[0]);
    assert.deepStrictEqual(errors, []);
  } finally {
    await web.close();
  }
});
