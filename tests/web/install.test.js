// The page can be installed as an app: Chromium names no installability error, and every icon
// the manifest names (and Apple's touch icon) is a PNG of the size it is said to be.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('../../site/serve.js');
const {siteRoot} = require('./support/site.js');
const {launchPersistent} = require('./support/browser.js');

// Width and height from a PNG's header.
function pngSize(bytes) {
  assert.strictEqual(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('installable: no installability errors, the icons as named', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'melvora-install-'));
  const site = await serve(siteRoot);
  const context = await launchPersistent(profile, {viewport: {width: 700, height: 500}});
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(site.url);
    await page.waitForSelector('#stage.ready');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepStrictEqual(manifest.errors, []);

    const icons = JSON.parse(manifest.data).icons;
    assert.ok(icons.some((icon) => icon.purpose === 'maskable' && icon.sizes === '512x512'));
    assert.ok(icons.some((icon) => icon.sizes === '192x192' && !icon.purpose));
    const touch = await page.$eval('link[rel=apple-touch-icon]', (link) => link.getAttribute('href'));
    for (const {src, sizes} of [...icons, {src: touch, sizes: '180x180'}]) {
      const response = await page.request.get(new URL(src, site.url).href);
      assert.strictEqual(response.headers()['content-type'], 'image/png', src);
      assert.strictEqual(pngSize(await response.body()), sizes, src);
    }
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
    await site.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
});
