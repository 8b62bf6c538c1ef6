// The synthesizer of the web edition, fetched when "Ton" is ticked: FluidSynth for the web
// (js-synthesizer) with the piano of the TimGM6mb soundfont (cut down to it at build time),
// through Web Audio. Where the browser has AudioWorklet the synthesizer renders there, in
// blocks of 128 frames, so a chord sounds within a few milliseconds of the tap; elsewhere (an
// address that is not https or localhost has no AudioWorklet) on the page's own thread.
'use strict';
window.melvoraSynth = function () {
  function load(src) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = function () { reject(new Error(src + ' nicht geladen')); };
      document.head.appendChild(script);
    });
  }
  var soundfont = fetch('sounds/piano.sf2').then(function (response) {
    if (!response.ok) throw new Error('Klang nicht geladen');
    return response.arrayBuffer();
  });
  soundfont.catch(function () {});  // a failure is taken below, whichever part fails first
  var Context = window.AudioContext || window.webkitAudioContext;
  var context = new Context({latencyHint: 'interactive'});
  var worklet = !!(context.audioWorklet && window.AudioWorkletNode);
  var ready = worklet
    ? load('synth/js-synthesizer.min.js')
      .then(function () { return context.audioWorklet.addModule('synth/libfluidsynth.js'); })
      .then(function () { return context.audioWorklet.addModule('synth/js-synthesizer.worklet.min.js'); })
    : load('synth/libfluidsynth.js')
      .then(function () { return load('synth/js-synthesizer.min.js'); })
      .then(function () { return JSSynth.waitForReady(); });
  return ready
    .then(function () { return soundfont; })
    .then(function (bytes) {
      var synth = worklet ? new JSSynth.AudioWorkletNodeSynthesizer() : new JSSynth.Synthesizer();
      synth.init(context.sampleRate);
      var node = worklet ? synth.createAudioNode(context) : synth.createAudioNode(context, 4096);
      node.connect(context.destination);
      return synth.loadSFont(bytes).then(function (font) {
        synth.midiProgramSelect(0, font, 0, 0);  // Acoustic Grand Piano
        var sounding = [], release = 0;
        function off() {
          clearTimeout(release);
          sounding.forEach(function (note) { synth.midiNoteOff(0, note); });
          sounding = [];
        }
        window.melvoraSound = {context: context, synth: synth, node: node, worklet: worklet, played: []};
        return {
          play: function (notes, milliseconds) {
            // A context made before the page was touched starts suspended; it may refuse still.
            if (context.state == 'suspended' && context.resume) context.resume().catch(function () {});
            off();
            notes.forEach(function (note) { synth.midiNoteOn(0, note, 100); });
            sounding = notes.slice();
            window.melvoraSound.played.push(notes.slice());
            release = setTimeout(off, milliseconds);
          },
          stop: function () {
            off();
            synth.midiAllSoundsOff(0);
          },
        };
      });
    });
};
