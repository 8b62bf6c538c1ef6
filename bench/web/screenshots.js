// The README's pictures of the web edition: E minor for YAMAHA on a phone in portrait and in
// landscape (device pixel ratio 3), a tablet (ratio 2), all by touch, and a desktop-sized window;
// and the song dialog beside the stage, on the desktop-sized window.
// Chromium runs with the tests' pinned fonts (tests/e2e/support/pinned-fonts.conf), so that a
// face the page does not bring itself is the same on every machine.
// Usage: node bench/web/screenshots.js SITE DOCS
'use strict';
const path = require('path');
const {serve} = require('../../site/serve.js');
const {launch} = require('../../tests/web/support/browser.js');

const touch = {isMobile: true, hasTouch: true};
const screens = [
  ['web-phone-portrait.png', {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, ...touch}],
  ['web-phone.png', {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, ...touch}],
  ['web-tablet.png', {viewport: {width: 1180, height: 820}, deviceScaleFactor: 2, ...touch}],
  ['web-desktop.png', {viewport: {width: 1280, height: 800}, deviceScaleFactor: 1}],
];

(async () => {
  const site = await serve(path.resolve(process.argv[2] || 'build/web/site'));
  const docs = path.resolve(process.argv[3] || 'docs');
  const fonts = path.resolve(__dirname, '../../tests/e2e/support/pinned-fonts.conf');
  const browser = await launch({env: {...process.env, FONTCONFIG_FILE: fonts}});
  try {
    for (const [name, options] of screens) {
      const context = await browser.newContext(options);
      const page = await context.newPage();
      await page.goto(site.url);
      await page.waitForSelector('#stage.ready');
      const box = await page.$eval('#stage', (el) => {
        const r = el.getBoundingClientRect();
        return {x: r.x, y: r.y, scale: r.height / 500};
      });
      const at = (x, y) => ({x: box.x + x * box.scale, y: box.y + y * box.scale});
      const click = async (x, y) => {
        const p = at(x, y);
        if (options.hasTouch) await page.touchscreen.tap(p.x, p.y);
        else await page.mouse.click(p.x, p.y);
      };
      await click(518, 45);   // "Moll"
      await click(159, 440);  // e
      await page.screenshot({path: path.join(docs, name)});
      if (name === 'web-desktop.png') {
        await page.click('#c306');
        await page.fill('#song-text', 'Hänschen klein\nG E7 | Am D7 | G Em | C D/Fis G\nBb/D Hm7 C6 xyz');
        await page.click('#song-step-2');
        // The window shows the step's chord once the program has run the selection it posted.
        await page.waitForFunction(() => document.getElementById('c101').textContent.includes('Am'));
        await page.screenshot({path: path.join(docs, 'web-song.png')});
      }
      await context.close();
    }
  } finally {
    await browser.close();
    await site.close();
  }
})();
