// The page's side of the features' browser backends (an Emscripten JavaScript library): local
// storage, the synthesizer (fetched with its soundfont at the first chord, from sound.js), Web
// MIDI and its dialog, and the chart page. What the features decide stays on the C++ side.
mergeInto(LibraryManager.library, {
  $MVF: {
    SettingLimit: 4096,
    access: null,   // the MIDIAccess the user allowed
    ports: [null, null],
    asking: false,  // a request for MIDI access is unanswered
    sound: null,    // promise of the page's synthesizer
    alloc: function (text) {
      var size = lengthBytesUTF8(text) + 1, at = _malloc(size);
      stringToUTF8(text, at, size);
      return at;
    },
    inbox: function (text) {
      stringToUTF8(text, Module['_mv_inbox'](), 4096);
    },
    find: function (output, name) {
      if (!MVF.access || !name) return null;
      var found = null;
      (output ? MVF.access.outputs : MVF.access.inputs).forEach(function (port) {
        if (!found && port.name == name) found = port;
      });
      return found;
    },
    synth: function () {
      if (!MVF.sound) {
        MVF.sound = new Promise(function (resolve, reject) {
          var script = document.createElement('script');
          script.src = 'sound.js';
          script.onload = function () { window.melvoraSynth().then(resolve, reject); };
          script.onerror = function () { reject(new Error('sound.js')); };
          document.head.appendChild(script);
        });
        MVF.sound.then(function () { Module['_mv_sound_loaded'](1); }, function (error) {
          console.warn('melvora: kein Ton verfügbar (' + error.message + ')');
          MVF.sound = null;  // the next chord tries again
          Module['_mv_sound_loaded'](0);
        });
      }
      return MVF.sound;
    },
    field: function (label, control) {
      var row = document.createElement('label');
      row.textContent = label;
      row.appendChild(control);
      return row;
    },
    select: function (items, chosen) {
      var select = document.createElement('select');
      items.forEach(function (item) {
        var option = new Option(item[1], item[0]);
        option.selected = item[0] == chosen;
        select.appendChild(option);
      });
      return select;
    },
    dialog: function (choice, message) {
      var dialog = document.createElement('dialog');
      dialog.className = 'midi';
      dialog.setAttribute('aria-label', 'MIDI-Verbindung');
      var form = dialog.appendChild(document.createElement('form'));
      form.method = 'dialog';
      form.appendChild(document.createElement('h2')).textContent = 'MIDI-Verbindung';
      var controls = null;
      if (message) {
        form.appendChild(document.createElement('p')).textContent = message;
      } else {
        var names = function (map) {
          var list = [['', 'keine']];
          map.forEach(function (port) { list.push([port.name, port.name]); });
          return list;
        };
        var channels = function (all) {
          var list = all ? [['0', 'alle']] : [];
          for (var c = 1; c <= 16; ++c) list.push([String(c), String(c)]);
          return list;
        };
        controls = {
          source: MVF.select(names(MVF.access.inputs), choice[0]),
          destination: MVF.select(names(MVF.access.outputs), choice[1]),
          inChannel: MVF.select(channels(true), choice[2]),
          outChannel: MVF.select(channels(false), choice[3]),
          send: document.createElement('input'),
        };
        controls.send.type = 'checkbox';
        controls.send.checked = choice[4] == '1';
        form.appendChild(MVF.field('Eingang ', controls.source));
        form.appendChild(MVF.field('Kanal ', controls.inChannel));
        form.appendChild(MVF.field('Ausgang ', controls.destination));
        form.appendChild(MVF.field('Kanal ', controls.outChannel));
        var send = form.appendChild(document.createElement('label'));
        send.appendChild(controls.send);
        send.appendChild(document.createTextNode(' Einfinger-Tasten senden'));
      }
      var buttons = form.appendChild(document.createElement('div'));
      buttons.className = 'buttons';
      if (controls) {
        var ok = buttons.appendChild(document.createElement('button'));
        ok.value = 'ok';
        ok.textContent = 'OK';
      }
      var cancel = buttons.appendChild(document.createElement('button'));
      cancel.value = 'cancel';
      cancel.textContent = controls ? 'Abbrechen' : 'Schließen';
      dialog.addEventListener('close', function () {
        dialog.remove();
        if (!controls || dialog.returnValue != 'ok') return;
        MVF.inbox([controls.source.value, controls.destination.value, controls.inChannel.value,
                   controls.outChannel.value, controls.send.checked ? '1' : '0', ''].join('\n'));
        Module['_mv_midi_answer']();
      });
      document.body.appendChild(dialog);
      dialog.showModal();
    },
  },

  mv_setting__deps: ['$MVF', 'malloc'],
  mv_setting: function (key) {
    var value = null;
    try { value = localStorage.getItem(UTF8ToString(key)); } catch (e) {}
    // No setting of the program is longer than a few lines: a longer value is not one of its
    // own (another program's on the same host, or damaged) and is taken as unset rather than
    // copied into the program's memory, which it might not fit.
    return value === null || value.length > MVF.SettingLimit ? 0 : MVF.alloc(value);
  },
  mv_remember: function (key, value) {
    try { localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); } catch (e) {}
  },

  mv_sound_possible: function () {
    return typeof AudioContext != 'undefined' || typeof webkitAudioContext != 'undefined' ? 1 : 0;
  },
  mv_sound_prepare__deps: ['$MVF'],
  mv_sound_prepare: function () { MVF.synth(); },
  mv_sound_play__deps: ['$MVF'],
  mv_sound_play: function (notes, count, milliseconds) {
    var chord = Array.from(HEAP32.subarray(notes >> 2, (notes >> 2) + count));
    MVF.synth().then(function (synth) { synth.play(chord, milliseconds); }, function () {});
  },
  mv_sound_stop__deps: ['$MVF'],
  mv_sound_stop: function () {
    if (MVF.sound) MVF.sound.then(function (synth) { synth.stop(); }, function () {});
  },

  mv_midi_possible: function () {
    return navigator.requestMIDIAccess ? 1 : 0;
  },
  mv_midi_ports__deps: ['$MVF', 'malloc'],
  mv_midi_ports: function (outputs) {
    var names = '';
    if (MVF.access) {
      (outputs ? MVF.access.outputs : MVF.access.inputs).forEach(function (port) {
        names += port.name + '\n';
      });
    }
    return MVF.alloc(names);
  },
  mv_midi_connect__deps: ['$MVF'],
  mv_midi_connect: function (output, name) {
    var old = MVF.ports[output];
    if (old && !output) old.onmidimessage = null;
    var port = MVF.find(output, UTF8ToString(name));
    MVF.ports[output] = port;
    if (port && !output) {
      port.onmidimessage = function (event) {
        var bytes = event.data, inbox = Module['_mv_inbox']();
        for (var at = 0; at < bytes.length; at += 4096) {
          var piece = bytes.subarray(at, at + 4096);
          HEAPU8.set(piece, inbox);
          Module['_mv_midi_input'](piece.length);
        }
      };
    }
    return port ? 1 : 0;
  },
  mv_midi_send__deps: ['$MVF'],
  mv_midi_send: function (bytes, count) {
    if (MVF.ports[1]) MVF.ports[1].send(Array.from(HEAPU8.subarray(bytes, bytes + count)));
  },
  mv_midi_ask__deps: ['$MVF'],
  mv_midi_ask: function (current, available) {
    var choice = UTF8ToString(current).split('\n');
    if (!available) {
      MVF.dialog(choice, 'Dieser Browser hat kein Web MIDI: Melvora kann hier kein Keyboard erreichen.');
      return;
    }
    // A request the browser has not answered yet (its question may still be open) is not made
    // again; one that throws is answered like a refusal.
    if (MVF.asking) {
      MVF.dialog(choice, 'Der Browser hat auf die Frage nach MIDI noch nicht geantwortet: bitte ' +
                         'seine Frage beantworten oder die Seite neu laden.');
      return;
    }
    var asked;
    try {
      asked = Promise.resolve(navigator.requestMIDIAccess());
    } catch (error) {
      asked = Promise.reject(error);
    }
    MVF.asking = true;
    asked.then(function (access) {
      MVF.asking = false;
      MVF.access = access;
      MVF.dialog(choice, null);
    }, function () {
      MVF.asking = false;
      MVF.dialog(choice, 'MIDI ist für diese Seite nicht erlaubt oder im Browser nicht verfügbar.');
    });
  },
  mv_start_failed: function () { window.melvoraFailed('start'); },
  mv_warn: function (line) { console.warn(UTF8ToString(line)); },

  mv_chart: function (json) {
    window.open('chart.html#' + encodeURIComponent(UTF8ToString(json)), '_blank');
  },
});
