// The whole job from the keyboard alone, and what assistive technology finds: the Tab order of
// the desktop, the keyboard picture's keys, the names in the accessibility tree, and the live
// regions' texts after each step, which must be the desktop program's for that selection.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');

// What the page's live region says now (its every second text ends in a no-break space).
const announced = (page) => page.$eval('.spoken', (el) => el.textContent.replace(/\u00a0$/, ''));

function focusedName(page) {
  return page.evaluate(() => {
    const el = document.activeElement;
    return el.getAttribute('aria-label') || (el.labels && el.labels[0] && el.labels[0].textContent) ||
           el.textContent;
  });
}

test('the keyboard-only job, with the live regions after each step', async () => {
  const table = expected();
  const web = await open();
  const {page} = web;
  try {
    const order = [];
    for (let i = 0; i < 8; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focusedName(page));
    }
    assert.deepStrictEqual(order, ['Moll', '7th.', 'Keyboard-Familie', 'Klaviatur',
                                   'MIDI-Verbindung einstellen', 'Ton',
                                   'Akkordtabelle der gewählten Familie drucken',
                                   'Lied, Akkorde eines Lieds als Einfinger-Tasten']);

    // Round to the start again, tick "Moll", choose CASIO in the list, then keys by letters.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.strictEqual(await focusedName(page), 'Moll');
    await page.keyboard.press('Space');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowDown');
    assert.strictEqual(await page.$eval('#c100', (el) => el.selectedIndex), 1);
    await page.keyboard.press('Tab');
    assert.strictEqual(await focusedName(page), 'Klaviatur');

    const steps = [['e', 5], ['ArrowRight', 6], ['Shift+C', 13], ['b', 11], ['End', 17],
                   ['Home', 1], ['ArrowLeft', 1], ['Shift+E', 17], ['Enter', 17], ['h', 12]];
    for (const [key, root] of steps) {
      await page.keyboard.press(key);
      const answer = answerFor(table, 1, [1, 0, 0], root);
      assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality], key);
      // Said once, in the desktop's words, also when it is the same again.
      assert.ok(answer.spoken, key);
      assert.strictEqual(await announced(page), answer.spoken, key);
      // The key chosen is the current one for assistive technology, and the lit keys read so.
      const current = await page.$eval('.keys', (el) => el.getAttribute('aria-activedescendant'));
      const chosen = table.parts.filter((p) => p.root === root).map((p) => 'c' + p.id);
      assert.ok(chosen.includes(current), `${key}: current ${current}`);
      // Each key is one button, its first part; a lit key says so in its name.
      const pressed = await page.$$eval('.keys [role=button]', (els) => els.filter((el) =>
          el.getAttribute('aria-label').endsWith(', drücken')).map((el) => el.id));
      const litRoots = new Set(answer.lit.map((id) => table.parts.find((p) => p.id === id).root));
      const buttons = [...litRoots].map((r) => 'c' + table.parts.find((p) => p.root === r).id);
      assert.deepStrictEqual(pressed.sort(), buttons.sort(), key);
    }
    // The focus mark is on the current key while the keyboard has the focus.
    assert.ok(await page.$eval('.mark', (el) => getComputedStyle(el).display !== 'none'));
    await page.keyboard.press('Tab');
    assert.strictEqual(await focusedName(page), 'MIDI-Verbindung einstellen');
    assert.ok(await page.$eval('.mark', (el) => getComputedStyle(el).display === 'none'));
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});

test('the accessibility tree names every control', async () => {
  const web = await open();
  const {page} = web;
  try {
    await page.mouse.click(159, 427);  // the front of e
    const tree = await page.locator('#stage').ariaSnapshot();
    for (const line of ['checkbox "Moll"', 'checkbox "7th."', 'combobox "Keyboard-Familie"',
                        'option "YAMAHA/Technics" [selected]', 'toolbar "Klaviatur"',
                        'button "Taste c"', 'button "Taste e, drücken"', 'button "Taste e eingestrichen"',
                        'button "MIDI-Verbindung einstellen"', 'checkbox "Ton"',
                        'button "Akkordtabelle der gewählten Familie drucken"'])
      assert.ok(tree.includes(line), `${line} missing in\n${tree}`);
    // The result fields are read where they stand, in their spoken form ("Taste(n)" as a word);
    // only the one live region (outside the stage) says what changed.
    assert.ok(/QTB-Akkord E Tasten e Dur/.test(tree), tree);
    assert.ok(!tree.includes('status'), tree);
    assert.strictEqual(await page.$$eval('#stage [role=status], #stage [aria-live]', (els) => els.length), 0);
    // 17 keys; the note labels and the keys' second pictures are not objects of their own.
    assert.strictEqual((tree.match(/button "Taste /g) || []).length, 17);
    assert.ok(!/text: (des|cis|h\/B)/.test(tree), tree);
    // "maj7" is hidden for YAMAHA and shows for Roland, as a check box of its own.
    assert.ok(!tree.includes('maj7'));
    await page.selectOption('#c100', {index: 2});
    assert.ok((await page.locator('#stage').ariaSnapshot()).includes('checkbox "maj7"'));
    // And the live region tells of it, as the desktop does.
    assert.match(await announced(page), /maj7 eingeblendet$/);
  } finally {
    await web.close();
  }
});
