// The built site served on localhost and opened in a fresh browser page for one test.
'use strict';
const path = require('path');
const {execFileSync} = require('child_process');
const {serve} = require('../../../site/serve.js');
const {launch} = require('./browser.js');

const siteRoot = process.env.MELVORA_WEB_SITE ||
                 path.resolve(__dirname, '../../../build/web/site');

// The desktop program's answers, from the native tool the build made.
function expected() {
  const tool = process.env.MELVORA_WEB_EXPECTED;
  if (!tool) throw new Error('MELVORA_WEB_EXPECTED names no tool');
  return JSON.parse(execFileSync(tool, {maxBuffer: 64 << 20}).toString('utf8'));
}

// Opens the page at 700 x 500 (scale 1: a stage pixel is a screen pixel) unless told otherwise;
// `prepare` gets the browser context before the page is opened; with `ready: false` the page is
// not waited for; `root` serves another copy of the site.
async function open(options = {}) {
  const site = await serve(options.root || siteRoot);
  const browser = await launch();
  const close = async () => {
    // A route still handling a request (a second fetch of a file the test spoils) ends with
    // the page: what it meets then is no fault of the page.
    for (const context of browser.contexts()) await context.unrouteAll({behavior: 'ignoreErrors'});
    await browser.close();
    await site.close();
  };
  try {
    const context = await browser.newContext({viewport: {width: 700, height: 500}, ...options.context});
    // A field's text as shown, without the spoken form beside it for assistive technology.
    await context.addInitScript(() => {
      window.__shown = (id) => [...document.getElementById(id).childNodes]
          .filter((node) => !(node.classList && node.classList.contains('said')))
          .map((node) => node.textContent).join('');
    });
    if (options.init) await context.addInitScript(options.init);
    if (options.prepare) await options.prepare(context);
    const page = await context.newPage();
    const errors = [], said = [];
    page.on('pageerror', (error) => errors.push(error.message));
    // What the page logs as errors, so that a page that never gets ready tells why.
    page.on('console', (message) => {
      if (message.type() === 'error') said.push(message.text());
    });
    await page.goto(site.url + (options.path || ''));
    if (options.ready === false) return {site, browser, context, page, errors, close};
    await page.waitForSelector('#stage.ready').catch((error) => {
      throw new Error(`${error.message}\nthe page: ${JSON.stringify([...errors, ...said])}`);
    });
    return {site, browser, context, page, errors, close};
  } catch (error) {
    // A page that does not come up must not leave its browser and server running.
    await close();
    throw error;
  }
}

// The three result fields as the page shows them.
function resultTexts(page) {
  return page.evaluate(() => ['c101', 'c102', 'c103'].map((id) =>
    [...document.getElementById(id).childNodes]
        .filter((node) => !(node.classList && node.classList.contains('said')))
        .map((node) => node.textContent).join('')));
}

module.exports = {open, expected, resultTexts, siteRoot};

// The desktop program's answer after a click on `root` of `family` with these ticks.
function answerFor(table, family, ticks, root) {
  const step = table.steps.find((s) => s.lit && s.family === family && s.root === root &&
                                       s.ticks.join() === ticks.join());
  if (!step) throw new Error(`no answer for ${family} ${ticks} ${root}`);
  return step;
}

module.exports.answerFor = answerFor;
