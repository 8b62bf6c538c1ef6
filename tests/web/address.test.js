// The address carries the selection: the family, the chord's key and the ticks. A link or a
// reload shows the same chord; the family is remembered without an address too; an address the
// page did not write starts the page as usual.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');

// What the page shows: the three texts, the family's index and the ticks.
function shown(page) {
  return page.evaluate(() => ({
    family: document.getElementById('c100').selectedIndex,
    ticks: ['c91', 'c92', 'c93'].map((id) => document.querySelector(`#${id} input`).checked ? 1 : 0),
  })).then(async (state) => ({...state, texts: await resultTexts(page)}));
}

async function choose(page, table, family, ticks, root) {
  await page.selectOption('#c100', {index: family});
  for (const [i, id] of ['c91', 'c92', 'c93'].entries()) {
    if (await page.isChecked(`#${id} input`) !== (ticks[i] === 1)) await page.click(`#${id} input`);
  }
  const part = table.parts.find((p) => p.root === root);
  await page.mouse.click(part.sample[0], part.sample[1]);
}

const cases = [
  {family: 0, ticks: [0, 0, 0], root: 5},
  {family: 1, ticks: [1, 0, 0], root: 5},
  {family: 2, ticks: [0, 0, 1], root: 10},
  {family: 3, ticks: [1, 1, 0], root: 14},
];

test('a chord chosen, its address opened as a link and reloaded: the same chord', async () => {
  const table = expected();
  const web = await open();
  try {
    for (const {family, ticks, root} of cases) {
      const answer = answerFor(table, family, ticks, root);
      const wanted = {family, ticks, texts: [answer.title, answer.keys, answer.quality]};
      await choose(web.page, table, family, ticks, root);
      assert.deepStrictEqual(await shown(web.page), wanted);
      const address = web.page.url();
      assert.match(new URL(address).hash, /^#familie=\d&taste=\d+&moll=[01]&7th=[01]&maj7=[01]$/);

      // Another browser, as a link sent to someone.
      const other = await web.browser.newContext({viewport: {width: 700, height: 500}});
      const page = await other.newPage();
      await page.goto(address);
      await page.waitForSelector('#stage.ready');
      assert.deepStrictEqual(await shown(page), wanted, address);
      await page.reload();
      await page.waitForSelector('#stage.ready');
      assert.deepStrictEqual(await shown(page), wanted, `${address} reloaded`);
      await other.close();
    }
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});

test('the family is remembered without an address', async () => {
  const web = await open();
  const {page} = web;
  try {
    await page.selectOption('#c100', {index: 2});
    await page.goto(web.site.url);
    await page.waitForSelector('#stage.ready');
    assert.strictEqual(await page.$eval('#c100', (el) => el.selectedIndex), 2);
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});

test('an address changed by hand shows what it says', async () => {
  const table = expected();
  const web = await open();
  const {page} = web;
  try {
    await page.evaluate(() => { location.hash = 'familie=1&taste=5&moll=1&7th=0&maj7=0'; });
    const answer = answerFor(table, 1, [1, 0, 0], 5);
    // The title as shown, without its spoken form beside it for assistive technology.
    await page.waitForFunction((title) => [...document.getElementById('c101').childNodes]
        .filter((node) => !(node.classList && node.classList.contains('said')))
        .map((node) => node.textContent).join('') === title, answer.title);
    assert.deepStrictEqual(await shown(page), {family: 1, ticks: [1, 0, 0],
                                               texts: [answer.title, answer.keys, answer.quality]});
  } finally {
    await web.close();
  }
});

const strange = ['familie=9&taste=99&moll=2', 'x', 'familie=&taste=-1', 'familie=1' + '&x=1'.repeat(500),
                 'familie=0&taste=5%00&moll=1'];

test('addresses the page did not write: it starts as usual', async () => {
  const table = expected();
  const web = await open();
  try {
    for (const hash of strange) {
      const context = await web.browser.newContext({viewport: {width: 700, height: 500}});
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.goto(`${web.site.url}#${hash}`);
      await page.waitForSelector('#stage.ready');
      await page.mouse.click(159, 427);
      // The answer to the state the page shows (an address may hold a usable part).
      const {family, ticks} = await shown(page);
      const answer = answerFor(table, family, ticks, 5);
      assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality], hash);
      assert.deepStrictEqual(errors, [], hash);
      await context.close();
    }
  } finally {
    await web.close();
  }
});
