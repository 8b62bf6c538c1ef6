// The song dialog's page side (an Emscripten JavaScript library): a dialog element beside the
// stage with the song's text, its choices and its steps as the program sends them, and the
// printable page. Every input goes to the program as it is; what a chord is stays there.
mergeInto(LibraryManager.library, {
  $MVS: {
    dialog: null,
    keys: null,    // the small keyboard's keys, as the chart page gets them
    most: 0,       // the most bytes of a text handed over
    current: -1,
    opener: null,  // what had the focus when the dialog was opened
    colour: function (c) { return 'rgb(' + (c & 255) + ',' + ((c >> 8) & 255) + ',' + ((c >> 16) & 255) + ')'; },
    byId: function (name) { return document.getElementById('song-' + name); },
    add: function (parent, tag, className, text) {
      var el = parent.appendChild(document.createElement(tag));
      if (className) el.className = className;
      if (text !== undefined) el.textContent = text;
      return el;
    },
    // The text in the program's memory, at most MVS.most bytes of it; the program frees it.
    send: function (field, text) {
      var whole = lengthBytesUTF8(text), size = Math.min(whole, MVS.most);
      var at = _malloc(size + 1);
      var length = stringToUTF8(text, at, size + 1);
      Module['_mv_song_typed'](field, at, length, whole);
    },
    keyboard: function (pressed) {
      var svgNs = 'http://www.w3.org/2000/svg', svg = document.createElementNS(svgNs, 'svg');
      var left = Infinity, top = Infinity, right = 0, bottom = 0;
      MVS.keys.forEach(function (k) {
        left = Math.min(left, k.left); top = Math.min(top, k.top);
        right = Math.max(right, k.right); bottom = Math.max(bottom, k.bottom);
      });
      svg.setAttribute('viewBox', [left - 1, top - 1, right - left + 2, bottom - top + 2].join(' '));
      svg.setAttribute('aria-hidden', 'true');
      svg.dataset.pressed = pressed.join();
      [false, true].forEach(function (black) {
        MVS.keys.forEach(function (k, index) {
          if (k.black != black) return;
          var down = pressed.indexOf(index) >= 0;
          var rect = svg.appendChild(document.createElementNS(svgNs, 'rect'));
          rect.setAttribute('x', k.left); rect.setAttribute('y', k.top);
          rect.setAttribute('width', k.right - k.left); rect.setAttribute('height', k.bottom - k.top);
          rect.setAttribute('fill', MVS.colour(down ? k.pressed : k.normal));
          rect.setAttribute('stroke', '#000'); rect.setAttribute('stroke-width', 2);
          if (down) rect.setAttribute('class', 'pressed');
        });
      });
      return svg;
    },
    // Closed, the focus goes back where the dialog was opened from ("Lied…"), as a modal
    // dialog gives it back.
    hide: function () {
      var dialog = MVS.dialog, had = dialog.contains(document.activeElement);
      dialog.close();
      if (had && MVS.opener && MVS.opener.isConnected) MVS.opener.focus();
    },
    // The step chosen, brought into sight where `scroll` (which lays the steps out at once).
    mark: function (step, scroll) {
      var old = MVS.byId('step-' + MVS.current), now = MVS.byId('step-' + step);
      if (old) { old.classList.remove('current'); old.setAttribute('aria-selected', 'false'); }
      MVS.current = step;
      var steps = MVS.byId('steps');
      if (now) {
        now.classList.add('current');
        now.setAttribute('aria-selected', 'true');
        steps.setAttribute('aria-activedescendant', now.id);
        if (scroll) now.scrollIntoView({block: 'nearest'});
      } else {
        steps.removeAttribute('aria-activedescendant');
      }
    },
    build: function () {
      var title = 'Lied \u2013 Einfinger-Tasten';
      var dialog = MVS.dialog = document.createElement('dialog');
      dialog.className = 'song';
      dialog.id = 'song';
      dialog.setAttribute('aria-label', title);
      MVS.add(dialog, 'h2', '', title);
      var field = function (label, control) {
        var row = MVS.add(dialog, 'label', 'song-field', label + ' ');
        row.appendChild(control);
        return row;
      };
      var text = document.createElement('textarea');
      text.id = 'song-text';
      text.rows = 4;
      text.spellcheck = false;
      text.placeholder = 'Akkorde, z. B. C Am | F G7';
      text.setAttribute('aria-label', 'Akkorde des Lieds');
      field('Akkorde:', text);
      var name = document.createElement('input');
      name.id = 'song-title';
      name.placeholder = 'frei lassen: die erste Zeile des Lieds';
      name.setAttribute('aria-label', 'Titel des Lieds');
      field('Titel:', name);
      var options = MVS.add(dialog, 'div', 'options');
      var naming = document.createElement('select');
      naming.id = 'song-b';
      naming.setAttribute('aria-label', 'B ist');
      naming.appendChild(new Option('b (deutsch)'));
      naming.appendChild(new Option('h (englisch)'));
      MVS.add(options, 'label', '', 'B ist: ').appendChild(naming);
      var transpose = document.createElement('input');
      transpose.id = 'song-transpose';
      transpose.type = 'number';
      transpose.min = -11; transpose.max = 11; transpose.step = 1;
      transpose.value = 0;
      transpose.setAttribute('aria-label', 'Transponieren in Halbt\u00f6nen');
      var moving = MVS.add(options, 'label', '', 'Transponieren: ');
      moving.appendChild(transpose);
      moving.appendChild(document.createTextNode(' Halbt\u00f6ne'));
      MVS.add(options, 'span', 'family').id = 'song-family';
      var notes = MVS.add(dialog, 'ul', 'notes');
      notes.id = 'song-notes';
      notes.setAttribute('aria-label', 'Hinweise');
      var steps = MVS.add(dialog, 'div', 'steps');
      steps.id = 'song-steps';
      steps.tabIndex = 0;
      steps.setAttribute('role', 'listbox');
      steps.setAttribute('aria-label', 'Schritte des Lieds');
      var bottom = MVS.add(dialog, 'div', 'bottom');
      var practise = MVS.add(bottom, 'output', 'practise');
      practise.id = 'song-practise';
      practise.setAttribute('aria-label', 'Jetzt dran');
      var print = MVS.add(bottom, 'button', '', 'Drucken\u2026');
      print.type = 'button';
      print.id = 'song-print';
      print.setAttribute('aria-label', 'Lied drucken');
      var close = MVS.add(bottom, 'button', '', 'Schlie\u00dfen');
      close.type = 'button';
      close.id = 'song-close';

      text.addEventListener('input', function () { MVS.send(0, text.value); });
      name.addEventListener('input', function () { MVS.send(1, name.value); });
      naming.addEventListener('change', function () {
        Module['_mv_song_option'](0, naming.selectedIndex);
      });
      transpose.addEventListener('input', function () {
        var value = parseInt(transpose.value, 10);
        if (!isNaN(value)) Module['_mv_song_option'](1, value);
      });
      steps.addEventListener('keydown', function (e) {
        if (e.ctrlKey || e.altKey || e.metaKey || e.shiftKey) return;
        var moves = {ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1, Home: -2, End: 2};
        if (!(e.key in moves)) return;
        e.preventDefault();
        Module['_mv_song_step'](-1, moves[e.key]);
      });
      steps.addEventListener('click', function (e) {
        var step = e.target.closest('[role=option]');
        if (step) Module['_mv_song_step'](+step.dataset.step, 0);
      });
      print.addEventListener('click', function () { Module['_mv_song_printed'](); });
      close.addEventListener('click', MVS.hide);
      // Not modal: the window and MIDI go on beside it; Escape closes it as it closes a modal one.
      dialog.addEventListener('keydown', function (e) {
        if (e.key == 'Escape') { e.preventDefault(); MVS.hide(); }
      });
      // The close event comes a task later: by then the dialog may be open again.
      dialog.addEventListener('close', function () {
        if (!dialog.open) Module['_mv_song_closed']();
      });
      // Back in the dialog from the window, the player finds the song read for its family.
      dialog.addEventListener('focusin', function () { Module['_mv_song_option'](2, 0); });
      document.body.appendChild(dialog);
    },
  },

  mv_song_open__deps: ['$MVS', 'malloc'],
  mv_song_open: function (keys, most) {
    MVS.keys = JSON.parse(UTF8ToString(keys));
    MVS.most = most;
    MVS.build();
    MVS.opener = document.activeElement;
    MVS.dialog.show();
    MVS.byId('text').focus();
  },
  mv_song_restore__deps: ['$MVS'],
  mv_song_restore: function (text, title, englishB, transpose) {
    MVS.byId('text').value = UTF8ToString(text);
    MVS.byId('title').value = UTF8ToString(title);
    MVS.byId('b').selectedIndex = englishB ? 1 : 0;
    MVS.byId('transpose').value = transpose;
  },
  mv_song_transposed__deps: ['$MVS'],
  mv_song_transposed: function (semitones) { MVS.byId('transpose').value = semitones; },
  mv_song_raise__deps: ['$MVS'],
  mv_song_raise: function () {
    if (!MVS.dialog.contains(document.activeElement)) MVS.opener = document.activeElement;
    if (!MVS.dialog.open) MVS.dialog.show();
    MVS.byId('text').focus();
  },
  mv_song_show__deps: ['$MVS'],
  mv_song_show: function (family, json) {
    var data = JSON.parse(UTF8ToString(json));
    MVS.byId('family').textContent = UTF8ToString(family);
    var notes = MVS.byId('notes');
    notes.textContent = '';
    data.notes.forEach(function (line) { MVS.add(notes, 'li', '', line); });
    notes.hidden = !data.notes.length;
    var steps = MVS.byId('steps');
    // The small keyboards shown now go to the new steps that show the same keys: a song typed
    // on is not drawn anew at each keystroke.
    var pool = {};
    steps.querySelectorAll('svg').forEach(function (svg) {
      (pool[svg.dataset.pressed] = pool[svg.dataset.pressed] || []).push(svg);
    });
    steps.textContent = '';
    data.rows.forEach(function (row) {
      var line = MVS.add(steps, 'div', 'row');
      line.setAttribute('role', 'presentation');
      row.forEach(function (item) {
        if (item.bar) {
          MVS.add(line, 'div', 'bar').setAttribute('aria-hidden', 'true');
          return;
        }
        var step = data.steps[item.step], cell = MVS.add(line, 'div', 'step');
        cell.id = 'song-step-' + item.step;
        cell.dataset.step = item.step;
        cell.setAttribute('role', 'option');
        cell.setAttribute('aria-selected', 'false');
        cell.setAttribute('aria-label', step.spoken);
        cell.title = step.reason || step.typed;
        if (step.reason) cell.classList.add('marked');
        MVS.add(cell, 'div', 'song-symbol', step.symbol).setAttribute('aria-hidden', 'true');
        var pressed = step.pressed.join(), reused = pool[pressed] && pool[pressed].pop();
        cell.appendChild(reused || MVS.keyboard(step.pressed));
        MVS.add(cell, 'div', 'song-keys', step.keys).setAttribute('aria-hidden', 'true');
      });
    });
    // Read anew at a keystroke, the song stays where it is scrolled to unless its step moved.
    var before = MVS.current;
    MVS.current = -1;
    MVS.mark(data.current, data.current != before);
    MVS.byId('practise').textContent = data.practise;
  },
  mv_song_current__deps: ['$MVS'],
  mv_song_current: function (step, practise) {
    MVS.mark(step, true);
    MVS.byId('practise').textContent = UTF8ToString(practise);
  },
  mv_song_close__deps: ['$MVS'],
  mv_song_close: function () { if (MVS.dialog && MVS.dialog.open) MVS.dialog.close(); },
  mv_song_print: function (json) {
    window.open('chart.html#' + encodeURIComponent(UTF8ToString(json)), '_blank');
  },
});
