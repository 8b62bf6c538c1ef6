// The web edition beside a bare page with one check box and a label, in the same browser, runs
// interleaved: navigation to the first complete frame, a click to the frame that shows it, and
// the bytes transferred (compressed, as served) before the first frame. Each run is a fresh
// browser context (nothing cached, no service worker), served from localhost.
// Then, with sound: a tap to the moment its first sample leaves the browser, against a bare page
// that starts a Web Audio tone on the tap.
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

// In the page: a listener on `source` that notes, once armed by a tap, the moment the first
// sample of sound leaves for the output (the context's output timestamp maps its time to the
// page's clock, with the output's latency in it), from that tap's pointerdown.
async function listenForSound(source) {
  const {context, node} = source;
  const code = `registerProcessor('first-sound', class extends AudioWorkletProcessor {
    constructor() { super(); this.armed = false; this.port.onmessage = () => { this.armed = true; }; }
    process(inputs) {
      const samples = inputs[0] && inputs[0][0];
      if (!this.armed || !samples) return true;
      for (let i = 0; i < samples.length; ++i) {
        if (Math.abs(samples[i]) > 1e-4) {
          this.port.postMessage(currentTime + i / sampleRate);
          this.armed = false;
          break;
        }
      }
      return true;
    }
  });`;
  await context.audioWorklet.addModule(URL.createObjectURL(new Blob([code], {type: 'text/javascript'})));
  const listener = new AudioWorkletNode(context, 'first-sound', {numberOfOutputs: 0});
  node.connect(listener);
  await new Promise((done) => setTimeout(done, 300));  // all quiet before the tap
  let down = 0;
  addEventListener('pointerdown', (e) => {
    down = e.timeStamp;
    listener.port.postMessage('arm');
  }, true);
  listener.port.onmessage = (e) => {
    const stamp = context.getOutputTimestamp();
    window.__frames.sound = stamp.performanceTime + (e.data - stamp.contextTime) * 1000 - down;
  };
}

async function soundOnce(browser, url, tapAt, source) {
  const context = await browser.newContext({viewport: {width: 700, height: 500}, serviceWorkers: 'block'});
  await context.addInitScript(instrument);
  await context.addInitScript(() => localStorage.setItem('melvora.ton', '1'));
  const page = await context.newPage();
  await page.goto(url);
  const handle = await page.waitForFunction(source, null, {timeout: 20000});
  await page.evaluate(listenForSound, handle);
  await page.mouse.click(tapAt.x, tapAt.y);
  await page.waitForFunction(() => window.__frames.sound !== undefined, null, {timeout: 5000});
  const sound = await page.evaluate(() => window.__frames.sound);
  await context.close();
  return {sound};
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
  const bareSound = await serve(path.join(__dirname, 'bare-sound'));
  // Sound without a tap before it, as after the page's first touch.
  const browser = await launch({}, ['--autoplay-policy=no-user-gesture-required']);
  const results = {melvora: [], bare: []};
  const melvoraSound = () => window.melvoraSound;
  try {
    // One warm-up of each, not counted: the browser's own first start.
    await once(browser, bare.url, {x: 12, y: 16});
    await once(browser, melvora.url, {x: 518, y: 45});
    for (let i = 0; i < runs; ++i) {
      results.bare.push(await once(browser, bare.url, {x: 12, y: 16}));
      results.melvora.push(await once(browser, melvora.url, {x: 518, y: 45}));  // "Moll"
    }
    for (let i = 0; i < runs; ++i) {
      Object.assign(results.bare[i], await soundOnce(browser, bareSound.url, {x: 100, y: 50},
                                                     () => window.bareSound));
      Object.assign(results.melvora[i], await soundOnce(browser, melvora.url, {x: 159, y: 427},
                                                        melvoraSound));  // e
    }
  } finally {
    await browser.close();
    await melvora.close();
    await bare.close();
    await bareSound.close();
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
  row('tap to its first sample leaving for the output (Web Audio tone on the bare page)', 'sound', 'ms', 1);
  const kb = median(results.melvora.map((r) => r.bytes)) / 1000;
  console.log(`transferred before the first frame (compressed): ${kb.toFixed(1)} kB (goal 300 kB)`);
})();
