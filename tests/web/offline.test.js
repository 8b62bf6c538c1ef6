// After one visit the page works with the network gone, and with a network that is connected
// but does not answer; the sound once "Ton" was ticked. A new build on the server is taken at
// the next start after it was seen, also when the network is too slow to wait for.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {open, expected, answerFor, resultTexts, siteRoot} = require('./support/site.js');

// The page under the control of its service worker.
async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

// Holds back every answer of the server by `milliseconds` (Infinity: never answers), as a network
// that is connected but silent or slow; the held connections are dropped when the test ends.
function hold(server, milliseconds) {
  const [handler] = server.listeners('request');
  const held = [];
  server.removeAllListeners('request');
  server.on('request', (request, response) => {
    held.push(response);
    if (milliseconds !== Infinity) setTimeout(() => handler(request, response), milliseconds);
  });
  return () => held.forEach((response) => response.destroy());
}

async function answersClick(page, table) {
  await page.waitForSelector('#stage.ready', {timeout: 5000});
  await page.mouse.click(159, 427);
  const answer = answerFor(table, 0, [0, 0, 0], 5);
  assert.deepStrictEqual(await resultTexts(page), [answer.title, answer.keys, answer.quality]);
}

test('load once, tick "Ton", cut the network, reload: the page works and sounds', async () => {
  const table = expected();
  const web = await open();
  const {page, context} = web;
  try {
    await controlled(page);
    await page.click('#c303 input');  // "Ton": the synthesizer and its sounds are fetched now
    await page.waitForFunction(() => window.melvoraSound, null, {timeout: 20000});
    await context.setOffline(true);
    assert.ok(await page.evaluate(() => fetch('index.html').then((r) => r.ok)), 'the worker answers');
    await page.reload();
    await answersClick(page, table);
    // "Ton" stayed ticked: the chord sounds from what was kept.
    await page.waitForFunction(() => window.melvoraSound && window.melvoraSound.played.length > 0,
                               null, {timeout: 20000});
    assert.strictEqual(await page.$eval('#c304', (el) => el.textContent), 'Klavier über Web Audio');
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

test('a connected network that does not answer: the page comes from the store at once', async () => {
  const table = expected();
  const web = await open();
  const {page} = web;
  let release = () => {};
  try {
    await controlled(page);
    release = hold(web.site.server, Infinity);
    const started = Date.now();
    await page.reload({waitUntil: 'commit', timeout: 5000});
    await answersClick(page, table);
    assert.ok(Date.now() - started < 5000, `${Date.now() - started} ms`);
    assert.deepStrictEqual(web.errors, []);
  } finally {
    release();
    await web.close();
  }
});

test('a new build on a slow network: taken at the next start', async () => {
  const table = expected();
  // A copy of the site, so that a new build can be put in its place.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'melvora-site-'));
  fs.cpSync(siteRoot, copy, {recursive: true});
  const web = await open({root: copy});
  const {page} = web;
  let release = () => {};
  try {
    await controlled(page);
    const index = path.join(copy, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>',
                                                                    '<meta name="build" content="neu">\n<title>'));
    release = hold(web.site.server, 3000);  // longer than the worker waits for it
    await page.reload();
    await answersClick(page, table);
    assert.strictEqual(await page.locator('meta[name=build]').count(), 0, 'this start: the kept build');
    await page.waitForTimeout(3500);  // the server's late answer is kept meanwhile
    await page.reload();
    await answersClick(page, table);
    assert.strictEqual(await page.locator('meta[name=build]').count(), 1, 'the next start: the new one');
    assert.deepStrictEqual(web.errors, []);
  } finally {
    release();
    await web.close();
    fs.rmSync(copy, {recursive: true, force: true});
  }
});
