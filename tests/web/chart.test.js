// "Tabelle…" opens the chart of the family chosen as a page of its own: every cell reads as the
// window does after a click on its root with its ticks (symbol, keys, the keys drawn pressed), and
// the page prints on one A4 sheet.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor} = require('./support/site.js');

const secondLine = (text) => text.split('\n')[1];

for (const [family, name] of [[0, 'YAMAHA/Technics'], [2, 'Roland/Kawai/GEM'], [3, 'Honer']]) {
  test(`the chart of ${name}`, async () => {
    const table = expected();
    const web = await open();
    const {page, context} = web;
    try {
      await page.selectOption('#c100', {index: family});
      const [chart] = await Promise.all([context.waitForEvent('page'),
                                         page.click('#c305')]);
      await chart.waitForLoadState('load');
      const read = await chart.evaluate(() => ({
        title: document.querySelector('h1').textContent,
        columns: [...document.querySelectorAll('thead th')].slice(1).map((th) => th.textContent),
        rows: [...document.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => ({
          symbol: td.querySelector('.symbol').textContent,
          keys: td.querySelector('.keys').textContent,
          pressed: td.querySelectorAll('rect.pressed').length,
        }))),
      }));
      assert.strictEqual(read.title, 'Einfinger-Akkorde: ' + name);
      assert.strictEqual(read.rows.length, 12);
      const kinds = {Dur: [0, 0, 0], Moll: [1, 0, 0], 'Sept.': [0, 1, 0], Moll7: [1, 1, 0],
                     'Moll°': [1, 1, 0], Maj7: [0, 0, 1]};
      const expectedColumns = family === 2 ? ['Dur', 'Moll', 'Sept.', 'Moll7', 'Maj7']
                            : family === 3 ? ['Dur', 'Moll', 'Sept.', 'Moll°']
                            : ['Dur', 'Moll', 'Sept.', 'Moll7'];
      assert.deepStrictEqual(read.columns, expectedColumns);
      read.rows.forEach((row, r) => row.forEach((cell, c) => {
        const answer = answerFor(table, family, kinds[read.columns[c]], r + 1);
        assert.strictEqual(answer.quality, read.columns[c], `row ${r} column ${c}`);
        const keyNames = new Set(answer.lit.map((id) => table.parts.find((p) => p.id === id).root));
        assert.deepStrictEqual(cell, {symbol: secondLine(answer.title), keys: secondLine(answer.keys),
                                      pressed: keyNames.size}, `row ${r} column ${c}`);
      }));
      // Each small keyboard whole: every key with its outline inside what its picture shows,
      // and the picture inside its cell.
      const cut = await chart.evaluate(() => [...document.querySelectorAll('td svg')].flatMap((svg) => {
        const [vx, vy, vw, vh] = svg.getAttribute('viewBox').split(' ').map(Number);
        const cell = svg.closest('td').getBoundingClientRect(), shown = svg.getBoundingClientRect();
        const out = [...svg.querySelectorAll('rect')].filter((r) => {
          const [x, y, w, h, s] = ['x', 'y', 'width', 'height', 'stroke-width'].map((a) => Number(r.getAttribute(a)));
          return x - s / 2 < vx || y - s / 2 < vy || x + w + s / 2 > vx + vw || y + h + s / 2 > vy + vh;
        }).map((r) => r.outerHTML);
        if (shown.left < cell.left || shown.right > cell.right || shown.top < cell.top || shown.bottom > cell.bottom)
          out.push('the picture leaves its cell');
        return out;
      }));
      assert.deepStrictEqual(cut, []);
      const pdf = (await chart.pdf({preferCSSPageSize: true})).toString('latin1');
      assert.strictEqual((pdf.match(/\/Type\s*\/Page\b/g) || []).length, 1);
      const box = pdf.match(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/);
      assert.ok(box, 'no page size');
      // A4 in points.
      assert.ok(Math.abs(Number(box[1]) - 595.3) < 1.5 && Math.abs(Number(box[2]) - 841.9) < 1.5,
                box[0]);
    } finally {
      await web.close();
    }
  });
}
