// A Web MIDI stand-in, put into the page before it loads: one keyboard "Test-Keyboard" with an
// input the test plays into and an output that records what the page sends. It can be
// unplugged and plugged in again as Chromium does it: the ports stay listed, read
// "disconnected", and the output's send throws InvalidStateError meanwhile; the access tells of
// each change through onstatechange unless told not to. The real Web MIDI of headless Chromium
// has no devices.
'use strict';
function installFakeMidi() {
  const midi = window.__midi = {asked: 0, sent: []};
  const input = {id: 'in-1', name: 'Test-Keyboard', type: 'input', state: 'connected',
                 onmidimessage: null};
  const output = {id: 'out-1', name: 'Test-Keyboard', type: 'output', state: 'connected',
                  send(data) {
                    if (output.state === 'disconnected')
                      throw new DOMException('Port is not connected.', 'InvalidStateError');
                    midi.sent.push(Array.from(data));
                  }};
  const access = {inputs: new Map([[input.id, input]]), outputs: new Map([[output.id, output]]),
                  sysexEnabled: false, onstatechange: null};
  midi.play = (bytes) => {
    if (input.state !== 'connected' || !input.onmidimessage) return false;
    input.onmidimessage({data: new Uint8Array(bytes)});
    return true;
  };
  const change = (state, tell) => {
    for (const port of [input, output]) {
      port.state = state;
      if (tell && access.onstatechange) access.onstatechange({port});
    }
  };
  midi.unplug = (tell = true) => change('disconnected', tell);
  midi.plug = () => change('connected', true);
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
