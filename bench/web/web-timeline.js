// Where the web edition's first frame spends its time: for a few fresh loads, the moments (ms
// since navigation) at which each file arrived, the program's script ran, its WebAssembly was
// compiled, the stage got its elements, the fonts were loaded and the first complete frame was
// drawn; medians over the runs.
// Usage: node bench/web/web-timeline.js SITE [runs]
'use strict';
const path = require('path');
const {serveApart: serve} = require('./server.js');
const {launch} = require('../../tests/web/support/browser.js');

const site = path.resolve(process.argv[2] || 'build/web/site');
const runs = Number(process.argv[3] || 9);

// In the page before anything runs: marks at the moments that can be seen from outside the
// program, without changing what the page does.
function instrument() {
  const marks = window.__marks = {};
  const mark = (name) => { if (marks[name] === undefined) marks[name] = performance.now(); };
  for (const name of ['instantiate', 'instantiateStreaming', 'compile', 'compileStreaming']) {
    const original = WebAssembly[name];
    if (!original) continue;
    WebAssembly[name] = function (...args) {
      mark('wasm compile starts');
      return original.apply(this, args).then((result) => { mark('wasm compiled'); return result; });
    };
  }
  let create;
  Object.defineProperty(window, 'createMelvora', {
    configurable: true,
    get: () => create,
    set: (value) => {
      mark('program script runs');
      create = value;
    },
  });
  new MutationObserver(() => {
    const stage = document.getElementById('stage');
    if (stage && stage.childElementCount) {
      mark('first element on the stage');
      marks['last element on the stage'] = performance.now();
    }
  }).observe(document, {childList: true, subtree: true});
  document.fonts.addEventListener('loadingdone', () => mark('fonts loaded'));
  document.addEventListener('DOMContentLoaded', () => mark('DOMContentLoaded'));
  document.addEventListener('melvora-ready', () => {
    mark('melvora-ready');
    requestAnimationFrame(() => requestAnimationFrame(() => mark('first complete frame')));
  });
}

async function once(browser, url) {
  const context = await browser.newContext({viewport: {width: 700, height: 500}, serviceWorkers: 'block'});
  await context.addInitScript(instrument);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.__marks['first complete frame'] !== undefined);
  const marks = await page.evaluate(() => {
    const all = {...window.__marks};
    for (const entry of performance.getEntriesByType('resource')) {
      all[`${entry.name.replace(/.*\//, '')} asked for`] = entry.startTime;
      all[`${entry.name.replace(/.*\//, '')} arrived`] = entry.responseEnd;
    }
    const nav = performance.getEntriesByType('navigation')[0];
    all['index.html arrived'] = nav.responseEnd;
    all['page parsed (domInteractive)'] = nav.domInteractive;
    for (const entry of performance.getEntriesByType('paint')) all[entry.name] = entry.startTime;
    return all;
  });
  await context.close();
  return marks;
}

(async () => {
  const melvora = await serve(site);
  const browser = await launch();
  const all = [];
  try {
    await once(browser, melvora.url);  // the browser's own first start, not counted
    for (let i = 0; i < runs; ++i) all.push(await once(browser, melvora.url));
  } finally {
    await browser.close();
    await melvora.close();
  }
  const names = Object.keys(all[0]);
  const median = (name) => {
    const values = all.map((m) => m[name]).filter((v) => v !== undefined).sort((a, b) => a - b);
    return values[Math.floor(values.length / 2)];
  };
  console.log(`${runs} fresh loads, medians, ms since navigation`);
  for (const name of names.sort((a, b) => median(a) - median(b)))
    console.log(`${median(name).toFixed(1).padStart(7)}  ${name}`);
})();
