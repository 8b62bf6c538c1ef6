// Debian's Chromium, headless, driven by Playwright (playwright-core, no browser download).
'use strict';
const {chromium} = require('playwright-core');
const fs = require('fs');
const path = require('path');

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}

// This machine's network is closed: Chromium's own background connections are turned off.
const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--disable-default-apps'];

// `extra`: more of Chromium's flags, beside these.
function launch(options = {}, extra = []) {
  return chromium.launch({executablePath: chromiumPath(), headless: true, args: [...flags, ...extra], ...options});
}

// A browser with a profile of its own in `dir` (a fresh folder): what only a profile kept on
// disk has, such as installing the page as an app, which a private window never offers.
function launchPersistent(dir, options = {}) {
  return chromium.launchPersistentContext(dir, {executablePath: chromiumPath(), headless: true, args: flags,
                                                ...options});
}

module.exports = {launch, launchPersistent, chromiumPath};
