// The page's side of the features' browser backends (an Emscripten JavaScript library): local
// storage, the synthesizer (fetched with its soundfont at the first chord, from sound.js), Web
// MIDI and its dialog, and the chart page. What the features decide stays on the C++ side.
// The numbers it shares with the C++ side are FeatureNumbers', which CMake writes from the
// headers (cmake/JsNumbers.cmake).
mergeInto(LibraryManager.library, {
  $MVF__deps: ['$FeatureNumbers'],
  $MVF: {
    SettingLimit: 4096,
    access: null,   // the MIDIAccess the user allowed
    ports: [null, null],
    sound: null,    // promise of the page's synthesizer
    alloc: function (text) {
      var size = lengthBytesUTF8(text) + 1, at = _malloc(size);
      stringToUTF8(text, at, size);
      return at;
    },
    inbox: function (text) {
      stringToUTF8(text, Module['_mv_inbox'](), FeatureNumbers.InboxBytes);
    },
    asking: false,       // a request for access is under way
    wantsDialog: false,  // and the MIDI dialog waits for it
    // The request answered: whether the dialog waited for it.
    settle: function () {
      var wanted = MVF.wantsDialog;
      MVF.asking = MVF.wantsDialog = false;
      return wanted;
    },
    // Ports the browser still lists after they were unplugged read "disconnected".
    there: function (port) { return port.state != 'disconnected'; },
    find: function (output, name) {
      if (!MVF.access || !name) return null;
      var found = null;
      (output ? MVF.access.outputs : MVF.access.inputs).forEach(function (port) {
        if (!found && port.name == name && MVF.there(port)) found = port;
      });
      return found;
    },
    take: function (access) {
      MVF.access = access;
      // Every port that comes, goes or opens: the program connects the chosen ones by name.
      access.onstatechange = function () { Module['_mv_midi_changed'](); };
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
      row.textContent = label + ' ';
      row.appendChild(control);
      return row;
    },
    // A dialog over the page: the title, what fill() puts in its form, and its buttons;
    // answer() gets the button pressed.
    dialog: function (title, fill, buttons, answer) {
      var dialog = document.createElement('dialog');
      dialog.className = 'midi';
      dialog.setAttribute('aria-label', title);
      var form = dialog.appendChild(document.createElement('form'));
      form.method = 'dialog';
      form.appendChild(document.createElement('h2')).textContent = title;
      fill(form);
      var row = form.appendChild(document.createElement('div'));
      row.className = 'buttons';
      buttons.forEach(function (b) {
        var button = row.appendChild(document.createElement('button'));
        button.value = b[0];
        button.textContent = b[1];
      });
      dialog.addEventListener('close', function () {
        dialog.remove();
        answer(dialog.returnValue);
      });
      document.body.appendChild(dialog);
      dialog.showModal();
    },
    message: function (text) {
      MVF.dialog('MIDI-Verbindung', function (form) {
        form.appendChild(document.createElement('p')).textContent = text;
      }, [['cancel', 'Schließen']], function () {});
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
  // The song's text, of up to `limit` bytes: the length is looked at first, so that a value of
  // millions of characters is never measured in bytes nor copied.
  mv_setting_within__deps: ['$MVF', 'malloc'],
  mv_setting_within: function (key, limit) {
    var value = null;
    try { value = localStorage.getItem(UTF8ToString(key)); } catch (e) {}
    if (value === null || value.length > limit || lengthBytesUTF8(value) > limit) return 0;
    return MVF.alloc(value);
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
  mv_midi_allowed__deps: ['$MVF'],
  mv_midi_allowed: function () { return MVF.access ? 1 : 0; },
  mv_midi_allow__deps: ['$MVF'],
  mv_midi_allow: function (quietly) {
    var ask = function () {
      MVF.asking = true;
      var asked;
      try {
        asked = Promise.resolve(navigator.requestMIDIAccess());
      } catch (error) {  // one that throws is answered like a refusal
        asked = Promise.reject(error);
      }
      asked.then(function (access) {
        MVF.take(access);
        Module['_mv_midi_granted'](MVF.settle() ? 1 : 0);
      }, function () {
        if (MVF.settle())
          MVF.message('MIDI ist für diese Seite nicht erlaubt oder im Browser nicht verfügbar.');
      });
    };
    if (MVF.asking && !quietly && MVF.wantsDialog) {
      // The browser's own question may still be open: it is not asked again.
      MVF.message('Der Browser hat auf die Frage nach MIDI noch nicht geantwortet: bitte ' +
                  'seine Frage beantworten oder die Seite neu laden.');
      return;
    }
    // A dialog asked for while a quiet request is under way opens once it is answered.
    if (!quietly) MVF.wantsDialog = true;
    if (MVF.asking) return;
    if (!quietly) return ask();
    // Quietly only where the user allowed it before: the browser would ask otherwise.
    if (!navigator.permissions || !navigator.permissions.query) return;
    navigator.permissions.query({name: 'midi'}).then(function (status) {
      if (status.state == 'granted' && !MVF.access && !MVF.asking) ask();
    }, function () {});
  },
  mv_midi_ports__deps: ['$MVF', 'malloc'],
  mv_midi_ports: function (outputs) {
    var names = '';
    if (MVF.access) {
      (outputs ? MVF.access.outputs : MVF.access.inputs).forEach(function (port) {
        if (MVF.there(port)) names += port.name + '\n';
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
        for (var at = 0; at < bytes.length; at += FeatureNumbers.InboxBytes) {
          var piece = bytes.subarray(at, at + FeatureNumbers.InboxBytes);
          HEAPU8.set(piece, inbox);
          Module['_mv_midi_input'](piece.length);
        }
      };
    }
    return port ? 1 : 0;
  },
  mv_midi_send__deps: ['$MVF'],
  mv_midi_send: function (bytes, count) {
    if (!MVF.ports[1]) return 1;
    try {
      MVF.ports[1].send(Array.from(HEAPU8.subarray(bytes, bytes + count)));
    } catch (error) {
      // An unplugged port throws InvalidStateError: the program says so; the page goes on.
      return 0;
    }
    return 1;
  },
  mv_midi_dialog__deps: ['$MVF'],
  mv_midi_dialog: function (title, rows, sendLabel, sendKeys) {
    var selects = [], send = document.createElement('input');
    send.type = 'checkbox';
    send.checked = !!sendKeys;
    MVF.dialog(UTF8ToString(title), function (form) {
      UTF8ToString(rows).split('\n').slice(0, -1).forEach(function (line) {
        var cells = line.split('\t'), select = document.createElement('select');
        // Named as on the desktop: the two "Kanal:" rows sound apart.
        select.setAttribute('aria-label', cells[1]);
        cells.slice(3).forEach(function (text, index) {
          select.appendChild(new Option(text, String(index), false, index == +cells[2]));
        });
        selects.push(select);
        form.appendChild(MVF.field(cells[0], select));
      });
      var row = form.appendChild(document.createElement('label'));
      row.appendChild(send);
      row.appendChild(document.createTextNode(' ' + UTF8ToString(sendLabel)));
    }, [['ok', 'OK'], ['cancel', 'Abbrechen']], function (pressed) {
      if (pressed != 'ok') return;
      MVF.inbox(selects.map(function (s) { return s.selectedIndex; }).join('\n') + '\n' +
                (send.checked ? '1' : '0') + '\n');
      Module['_mv_midi_answer']();
    });
  },
  mv_midi_message__deps: ['$MVF'],
  mv_midi_message: function (text) { MVF.message(UTF8ToString(text)); },
  mv_start_failed: function () { window.melvoraFailed('start'); },
  mv_warn: function (line) { console.warn(UTF8ToString(line)); },

  mv_chart: function (json) {
    window.open('chart.html#' + encodeURIComponent(UTF8ToString(json)), '_blank');
  },
});
