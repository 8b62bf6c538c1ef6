// A Web MIDI stand-in, put into the page before it loads: one keyboard "Test-Keyboard" with an
// input the test plays into and an output that records what the page sends. The real Web MIDI
// of headless Chromium has no devices.
'use strict';
function installFakeMidi() {
  const midi = window.__midi = {asked: 0, sent: []};
  const input = {id: 'in-1', name: 'Test-Keyboard', type: 'input', state: 'connected',
                 onmidimessage: null};
  const output = {id: 'out-1', name: 'Test-Keyboard', type: 'output', state: 'connected',
                  send(data) { midi.sent.push(Array.from(data)); }};
  const access = {inputs: new Map([[input.id, input]]), outputs: new Map([[output.id, output]]),
                  sysexEnabled: false, onstatechange: null};
  midi.play = (bytes) => {
    if (input.onmidimessage) input.onmidimessage({data: new Uint8Array(bytes)});
    return input.onmidimessage !== null;
  };
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', {
    configurable: true,
    value() {
      midi.asked += 1;
      return Promise.resolve(access);
    },
  });
}

function removeMidi() {
  delete Navigator.prototype.requestMIDIAccess;
}

module.exports = {installFakeMidi, removeMidi};
