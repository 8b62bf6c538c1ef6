// Sound: nothing of the synthesizer is fetched until "Ton" is ticked; then the chord on screen
// sounds, and every chord chosen after it. The page's audio is rendered into an
// OfflineAudioContext given to it in place of the real one and checked for the chord's notes.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {open, expected, answerFor} = require('./support/site.js');

function offlineAudio() {
  const Offline = window.OfflineAudioContext;
  // Two seconds at 44.1 kHz; the page's synthesizer plays into it as into a real context.
  window.AudioContext = function () {
    window.__offline = new Offline(1, 88200, 44100);
    return window.__offline;
  };
}

// The strength of each MIDI note's fundamental in the rendered sound (Goertzel filter).
function noteStrengths(notes) {
  return window.__offline.startRendering().then((buffer) => {
    const samples = buffer.getChannelData(0), rate = buffer.sampleRate;
    const from = Math.round(0.1 * rate), to = Math.round(1.1 * rate);
    return notes.map((note) => {
      const w = 2 * Math.PI * 440 * Math.pow(2, (note - 69) / 12) / rate, k = 2 * Math.cos(w);
      let s1 = 0, s2 = 0;
      for (let i = from; i < to; ++i) {
        const s0 = samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      return Math.sqrt(s1 * s1 + s2 * s2 - k * s1 * s2);
    });
  });
}

// Where the browser has AudioWorklet the synthesizer renders there; a page without it (one not
// served over https or from localhost) renders on its own thread.
const paths = [
  {name: 'in an AudioWorklet', worklet: true, init: offlineAudio},
  {name: 'on the page\'s thread', worklet: false,
   init: () => { delete window.AudioWorkletNode; }, then: offlineAudio},
];

for (const path of paths) {
  test(`the chord sounds with its notes, ${path.name}`, async () => {
    const table = expected();
    const web = await open({prepare: async (context) => {
      await context.addInitScript(path.init);
      if (path.then) await context.addInitScript(path.then);
    }});
    const {page} = web;
    const fetched = [];
    page.on('request', (request) => fetched.push(new URL(request.url()).pathname));
    try {
      // E minor on screen first, with "Ton" off: nothing of the synthesizer is fetched.
      await page.mouse.click(518, 45);
      await page.mouse.click(159, 427);
      const answer = answerFor(table, 0, [1, 0, 0], 5);
      await page.waitForTimeout(200);
      assert.deepStrictEqual(fetched.filter((p) => /synth|sounds|sound\.js/.test(p)), []);

      await page.mouse.click(608, 330);  // "Ton"
      assert.strictEqual(await page.$eval('#c304', (el) => el.textContent), 'Klavier über Web Audio');
      await page.waitForFunction(() => window.melvoraSound && window.melvoraSound.played.length > 0,
                                 null, {timeout: 20000});
      assert.ok(fetched.includes('/sounds/piano.sf2'));
      assert.strictEqual(await page.evaluate(() => window.melvoraSound.worklet), path.worklet);
      assert.deepStrictEqual(await page.evaluate(() => window.melvoraSound.played), [answer.notes]);

      const candidates = [];
      for (let n = 45; n <= 76; ++n) candidates.push(n);
      const strengths = await page.evaluate(noteStrengths, candidates);
      const of = (note) => strengths[candidates.indexOf(note)];
      // Overtones of the chord's notes (octave, twelfth, double octave) are no other notes.
      const overtones = new Set(answer.notes.flatMap((n) => [n + 12, n + 19, n + 24]));
      const others = candidates.filter((n) => !answer.notes.includes(n) && !overtones.has(n));
      const weakest = Math.min(...answer.notes.map(of)), loudestOther = Math.max(...others.map(of));
      assert.ok(weakest > 3 * loudestOther,
                `chord ${answer.notes}: weakest ${weakest}, loudest other ${loudestOther} ` +
                JSON.stringify(candidates.map((n, i) => [n, Math.round(strengths[i])])));
      assert.deepStrictEqual(web.errors, []);
    } finally {
      await web.close();
    }
  });
}
