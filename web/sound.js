// The synthesizer of the web edition, fetched when the first chord is to sound: FluidSynth for
// the web (js-synthesizer) with the TimGM6mb soundfont, on a piano, through Web Audio.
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
  var soundfont = fetch('sounds/TimGM6mb.sf2').then(function (response) {
    if (!response.ok) throw new Error('Soundfont nicht geladen');
    return response.arrayBuffer();
  });
  soundfont.catch(function () {});  // a failure is taken below, whichever part fails first
  return load('synth/libfluidsynth.js')
    .then(function () { return load('synth/js-synthesizer.min.js'); })
    .then(function () { return JSSynth.waitForReady(); })
    .then(function () { return soundfont; })
    .then(function (bytes) {
      var Context = window.AudioContext || window.webkitAudioContext;
      var context = new Context();
      var synth = new JSSynth.Synthesizer();
      synth.init(context.sampleRate);
      return synth.loadSFont(bytes).then(function (font) {
        synth.midiProgramSelect(0, font, 0, 0);  // Acoustic Grand Piano
        var node = synth.createAudioNode(context, 4096);
        node.connect(context.destination);
        var sounding = [], release = 0;
        function off() {
          clearTimeout(release);
          sounding.forEach(function (note) { synth.midiNoteOff(0, note); });
          sounding = [];
        }
        window.melvoraSound = {context: context, synth: synth, played: []};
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
