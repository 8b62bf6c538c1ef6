// Every selection of every family by real pointer input on the stage: after each click the lit
// keys (pixels of the stage) and the three texts are those of the desktop program after the same
// clicks; the family is chosen through the list itself.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, resultTexts} = require('./support/site.js');
const {decode} = require('./support/png.js');

test('all selections by pointer equal the desktop program', async () => {
  const table = expected();
  assert.strictEqual(table.selections, 289);
  const web = await open();
  const {page} = web;
  try {
    let checked = 0;
    for (const step of table.steps) {
      const action = step.action;
      // The family is chosen with the list's own choosing, not by pointer: headless Chromium
      // draws the list's popup but sends pointer input to the page beneath it, so a click on an
      // option closes the popup and presses whatever lies under it. A list that draws its popup
      // in the page (appearance: base-select) takes the click, but its arrow keys then open the
      // popup instead of choosing, unlike the desktop's list.
      if (action.do === 'choose') await page.selectOption('#c100', {index: action.value});
      else await page.mouse.click(action.x, action.y);
      const where = `step ${JSON.stringify(action)}`;
      assert.deepStrictEqual(await resultTexts(page), [step.title, step.keys, step.quality], where);
      const boxes = await page.evaluate(() => ['c91', 'c92', 'c93'].map((id) => {
        const box = document.getElementById(id);
        return [box.querySelector('input').checked ? 1 : 0, box.textContent, !box.hidden];
      }));
      assert.deepStrictEqual(boxes.map((b) => b[0]), step.ticks, where);
      assert.strictEqual(boxes[1][1], step.seventhText, where);
      assert.strictEqual(boxes[2][2], step.maj7Shown, where);
      if (!step.lit) continue;
      const shot = decode(await page.screenshot({clip: {x: 0, y: 0, width: 700, height: 500}}));
      for (const part of table.parts) {
        const colour = step.lit.includes(part.id) ? part.lit : part.normal;
        assert.deepStrictEqual(shot.at(part.sample[0], part.sample[1]), colour,
                               `${where}: key part ${part.id}`);
      }
      ++checked;
    }
    assert.strictEqual(checked, 289);
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});
