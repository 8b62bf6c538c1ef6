// A static host that serves the WebAssembly under another type than application/wasm (as some
// do for an extension they do not know): the page cannot compile it as it arrives, and starts all
// the same, its first click answered as on the desktop.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor, resultTexts} = require('./support/site.js');

test('the WebAssembly served as application/octet-stream: the page starts', async () => {
  const table = expected();
  let served = 0;
  const web = await open({
    prepare: (context) => context.route('**/melvora.wasm', async (route) => {
      const response = await route.fetch();
      ++served;
      await route.fulfill({response, headers: {...response.headers(), 'content-type': 'application/octet-stream'}});
    }),
  });
  const {page} = web;
  try {
    assert.ok(served >= 2, `the WebAssembly asked for ${served} times: compiled as it came, then whole`);
    await page.mouse.click(159, 427);
    const answer = answerFor(table, 0, [0, 0, 0], 5);
    assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality]);
    assert.deepStrictEqual(web.errors, []);
  } finally {
    await web.close();
  }
});
