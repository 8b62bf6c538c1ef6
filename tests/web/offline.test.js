// After one visit the page works with the network gone: reloaded offline it starts and answers.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');

test('load once, cut the network, reload: the page works', async () => {
  const table = expected();
  const web = await open();
  const {page, context} = web;
  try {
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker has taken the page over once it controls it.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await context.setOffline(true);
    assert.ok(await page.evaluate(() => fetch('index.html').then((r) => r.ok)), 'the worker answers');
    await page.reload();
    await page.waitForSelector('#stage.ready');
    await page.mouse.click(159, 427);
    const answer = answerFor(table, 0, [0, 0, 0], 5);
    assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality]);
    // A browser that never visited cannot load the page now: the network is really gone.
    const other = await web.browser.newContext({offline: true});
    const cold = await other.newPage();
    await assert.rejects(cold.goto(web.site.url));
    await other.close();
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});
