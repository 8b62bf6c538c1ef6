// Draws the stage into the page at build time: the built page, as the program leaves it after
// its start-up, in Debian's Chromium (headless) with nothing stored and no address, is read
// back, and its stage, panel and live region are written into the page that is served. The page
// shows that stage at once where the program will draw the same (page.js); the program then takes
// its elements over as its own (src/ui/dom/WebToolkit.js).
//
// Each key picture is written as src="" with data-picture="ID": page.js gives it the page's
// picture for the screen's pixels per point, as the program does, before the stage is drawn.
// Where Web MIDI is missing the MIDI status reads otherwise: that stage is read too, and each
// element it has otherwise is kept for page.js (data-without-midi on a template).
//
// Usage: node prerender.js SITE LIVE-PAGE OUTPUT
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const {handler} = require('./serve.js');
const {chromium} = require('playwright-core');

const [site, livePage, output] = process.argv.slice(2);

function fail(message) {
  console.error(`prerender.js: ${message}`);
  process.exit(1);
}

// The site, with the page as the program alone makes it at its top.
function serve() {
  const files = handler(site), page = fs.readFileSync(livePage);
  const server = http.createServer((request, response) => {
    if (new URL(request.url, 'http://localhost').pathname !== '/') return files(request, response);
    response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-cache'}).end(page);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// In the page: the stage's, the panel's and the live region's markup, and each element of the
// stage by id, each picture's source given as its picture id.
function read() {
  const stage = document.getElementById('stage').cloneNode(true);
  for (const img of stage.querySelectorAll('img')) {
    const id = Object.keys(melvoraPictures).find((key) => melvoraPictures[key][0] === img.getAttribute('src'));
    if (!id) throw new Error(`${img.id} shows no picture of the page`);
    img.setAttribute('src', '');
    img.setAttribute('data-picture', id);
  }
  const region = document.querySelector('body > .spoken');
  return {stage: stage.innerHTML, panel: document.getElementById('panel').innerHTML,
          region: region ? region.outerHTML : '',
          elements: [...stage.querySelectorAll('[id]')].map((el) => [el.id, el.outerHTML])};
}

// The stage once the program has started and its timers of that moment have run: read twice,
// a moment apart, and the same both times.
async function stageOf(browser, url, init) {
  const context = await browser.newContext({viewport: {width: 700, height: 500}, serviceWorkers: 'block'});
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForSelector('#stage.ready', {timeout: 20000});
  await page.waitForTimeout(300);
  const first = await page.evaluate(read);
  await page.waitForTimeout(300);
  const second = await page.evaluate(read);
  await context.close();
  if (errors.length) fail(`the page said: ${errors.join('; ')}`);
  if (JSON.stringify(first) !== JSON.stringify(second)) fail('the stage still changed after its start-up');
  if (first.panel !== '') fail('the panel holds controls at 700 x 500');
  return first;
}

// The elements that read otherwise in `other`, as it holds the same ones in the same order.
function differences(base, other) {
  if (base.elements.map(([id]) => id).join() !== other.elements.map(([id]) => id).join())
    fail('without Web MIDI the stage has other elements');
  return other.elements.filter(([, markup], i) => markup !== base.elements[i][1]).map(([id, markup]) => ({id, markup}));
}

// Debian's Chromium, with its own connections to the network turned off.
function launch() {
  return chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                          args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                                 '--disable-component-update', '--disable-sync', '--disable-default-apps']});
}

(async () => {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  let drawn, withoutMidi;
  try {
    drawn = await stageOf(browser, url);
    withoutMidi = await stageOf(browser, url, () => { delete Navigator.prototype.requestMIDIAccess; });
  } finally {
    await browser.close();
    server.close();
  }
  const changed = differences(drawn, withoutMidi);
  if (changed.some(({markup}) => !/^<div [^>]*class="field/.test(markup)))
    fail(`without Web MIDI more than a text differs: ${changed.map((c) => c.id)}`);
  let page = fs.readFileSync(livePage, 'utf8');
  const put = (old, now) => {
    if (page.split(old).length !== 2) fail(`the page holds ${old} not once`);
    page = page.replace(old, () => now);
  };
  put('<main id="stage" aria-label="Melvora"></main>', `<main id="stage" aria-label="Melvora">${drawn.stage}</main>`);
  // Templates are never shown; page.js, the first script after the page's view, takes them out.
  const templates = changed.map(({id, markup}) => `<template data-without-midi="${id}">${markup}</template>\n`);
  const scripts = page.indexOf('\n<script', page.indexOf('<div id="view">'));
  if (scripts < 0) fail('the page has no script after its view');
  page = `${page.slice(0, scripts + 1)}${templates.join('')}${page.slice(scripts + 1)}`;
  put('</body>', `${drawn.region}\n</body>`);
  fs.writeFileSync(output, page);
})().catch((error) => fail(error.stack || String(error)));
