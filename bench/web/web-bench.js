// The web edition beside a bare page with one check box and a label, in the same browser, runs
// interleaved: navigation to the first complete frame, a click to the frame that shows it, and
// the bytes transferred (compressed, as served) before the first frame. Each run is a fresh
// browser context (nothing cached, no service worker), served from localhost.
// Usage: node bench/web/web-bench.js SITE [runs]
'use strict';
const path = require('path');
const {serveApart: serve} = require('./server.js');
const {launch} = require('../../tests/web/support/browser.js');

const site = path.resolve(process.argv[2] || 'build/web/site');
const runs = Number(process.argv[3] || 15);

// In the page before anything runs: the time of the frame after the page says it is complete
// ("melvora-ready", which the bare page says at once), and of the frame after each click.
function instrument() {
  window.__frames = {};
  const frameAfter = (name, since) => requestAnimationFrame(() => requestAnimationFrame(() => {
    window.__frames[name] = performance.now() - since;
  }));
  document.addEventListener('melvora-ready', () => frameAfter('ready', 0));
  let down = 0;
  addEventListener('pointerdown', (e) => { down = e.timeStamp; }, true);
  addEventListener('click', () => frameAfter('click', down), true);
}

async function once(browser, url, clickAt) {
  const context = await browser.newContext({viewport: {width: 700, height: 500}, serviceWorkers: 'block'});
  await context.addInitScript(instrument);
  const page = await context.newPage();
  let bytes = 0, ready = false;
  page.on('requestfinished', async (request) => {
    if (ready) return;
    const sizes = await request.sizes().catch(() => null);
    if (sizes) bytes += sizes.responseBodySize + sizes.responseHeadersSize;
  });
  await page.goto(url);
  await page.waitForFunction(() => window.__frames.ready !== undefined);
  ready = true;
  const first = await page.evaluate(() => window.__frames.ready);
  // The browser's own time of the first frame with content on the screen: the stage is hidden
  // until it is complete, so for the program this is its first complete frame as shown.
  const shown = await page.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((list, observer) => {
      const entry = list.getEntries().find((e) => e.name === 'first-contentful-paint');
      if (entry) observer.disconnect(), resolve(entry.startTime);
    }).observe({type: 'paint', buffered: true});
  }));
  await page.mouse.click(clickAt.x, clickAt.y);
  await page.waitForFunction(() => window.__frames.click !== undefined);
  const click = await page.evaluate(() => window.__frames.click);
  await context.close();
  return {first, shown, click, bytes};
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const melvora = await serve(site);
  const bare = await serve(path.join(__dirname, 'bare'));
  const browser = await launch();
  const results = {melvora: [], bare: []};
  try {
    // One warm-up of each, not counted: the browser's own first start.
    await once(browser, bare.url, {x: 12, y: 16});
    await once(browser, melvora.url, {x: 518, y: 45});
    for (let i = 0; i < runs; ++i) {
      results.bare.push(await once(browser, bare.url, {x: 12, y: 16}));
      results.melvora.push(await once(browser, melvora.url, {x: 518, y: 45}));  // "Moll"
    }
  } finally {
    await browser.close();
    await melvora.close();
    await bare.close();
  }
  const row = (name, key, unit, digits) => {
    const m = median(results.melvora.map((r) => r[key])), b = median(results.bare.map((r) => r[key]));
    console.log(`${name}: Melvora ${m.toFixed(digits)} ${unit}, bare page ${b.toFixed(digits)} ${unit}, ` +
                `ratio ${(m / b).toFixed(2)}`);
  };
  console.log(`${runs} runs each, interleaved, medians`);
  row('navigation to the first complete frame on screen (first contentful paint)', 'shown', 'ms', 1);
  row('navigation to the second animation frame after the page is complete', 'first', 'ms', 1);
  row('click to the frame that shows it', 'click', 'ms', 1);
  const kb = median(results.melvora.map((r) => r.bytes)) / 1000;
  console.log(`transferred before the first frame (compressed): ${kb.toFixed(1)} kB (goal 300 kB)`);
})();
