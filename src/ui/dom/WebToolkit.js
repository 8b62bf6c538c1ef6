// The page's side of the web toolkit (an Emscripten JavaScript library): each function makes or
// changes one DOM element of the stage, and each DOM event goes back to the C++ side, which runs
// the program's event step. Nothing here knows what a control means to the program.
// The numbers it shares with the C++ side are ToolkitNumbers', which CMake writes from the
// headers (cmake/JsNumbers.cmake).
mergeInto(LibraryManager.library, {
  $MV__deps: ['$ToolkitNumbers'],
  $MV: {
    els: {},        // element by control id
    inputs: {},     // the form control of a check box (its label is in els)
    rects: {},
    fonts: {},      // font id -> [face, pixels]
    fontLoads: [],  // promises of the fonts' loading
    pictures: {},   // picture id -> {src} or, carried by the page, {sizes: [1x, 2x, 3x]}
    shows: {},      // picture control id -> the picture id it shows
    watched: false, // whether a change of the screen's pixels per point is listened for
    timers: {},
    group: null,    // the keyboard's focus control
    parts: {},      // picture ids that are keys of the keyboard
    silent: {},     // ids that only repeat what the keys say
    others: {},     // pictures that show more of a key
    current: [0, 0],
    spoken: null,   // the live region where the program's announcements are said
    said: 0,
    stage: function () { return document.getElementById('stage'); },
    // The elements of the stage drawn into the page at build time, by control id, until the
    // program takes each over as it makes its own (the same element, with its listeners now),
    // and the keyboard's focus control.
    drawn: {},
    drawnGroup: null,
    deliver: function (id, value) {
      Module['_mv_deliver'](ToolkitNumbers.ControlEvent, id, value);
    },
    // A new element of the kind, without its listeners.
    shape: function (id, kind, flags) {
      var el, K = ToolkitNumbers;
      switch (kind) {
        case K.CheckBox:
          el = document.createElement('label');
          el.className = 'checkbox';
          el.appendChild(document.createElement('input')).type = 'checkbox';
          el.appendChild(document.createElement('span'));
          break;
        case K.Button:
          el = document.createElement('button');
          el.type = 'button';
          break;
        case K.GroupBox:  // with its caption
        case K.SunkenFrame:
          el = document.createElement('div');
          el.className = kind == K.GroupBox ? 'groupbox' : 'sunken';
          el.setAttribute('aria-hidden', 'true');
          if (kind == K.GroupBox) el.appendChild(document.createElement('span'));
          break;
        case K.TextField:  // read where it stands; what changes is said by the live region
          el = document.createElement('div');
          el.className = 'field' + (flags & K.TextCentred ? ' centred' : '') +
              (flags & K.TextSunkenBorder ? ' sunken' : '');
          if (MV.silent[id]) el.setAttribute('aria-hidden', 'true');
          break;
        case K.DropDownList:
          el = document.createElement('select');
          break;
        case K.Picture:
          el = document.createElement('img');
          el.className = 'picture';
          el.draggable = false;
          break;
      }
      el.id = 'c' + id;
      if (MV.parts[id]) {
        el.setAttribute('role', 'button');
      } else if (MV.silent[id]) {
        el.setAttribute('aria-hidden', 'true');
      }
      return el;
    },
    // The element's events to the program.
    wire: function (el, id, kind) {
      var K = ToolkitNumbers;
      switch (kind) {
        case K.CheckBox:
          var input = MV.inputs[id] = el.querySelector('input');
          input.addEventListener('click', function () { MV.deliver(id, input.checked ? 1 : 0); });
          break;
        case K.Button:
          el.addEventListener('click', function () { MV.deliver(id, 0); });
          break;
        case K.DropDownList:
          ['change', 'focus', 'blur'].forEach(function (type) {
            el.addEventListener(type, function () { MV.deliver(id, el.selectedIndex); });
          });
          break;
        case K.Picture:
          el.addEventListener('pointerdown', function (e) {
            if (e.button == 0) MV.deliver(id, 0);
          });
          el.addEventListener('dblclick', function () { MV.deliver(id, 0); });
          el.addEventListener('contextmenu', function (e) { e.preventDefault(); MV.deliver(id, 0); });
          // A press from assistive technology comes as a click with no pointer before it.
          el.addEventListener('click', function (e) { if (e.detail == 0) MV.deliver(id, 0); });
          break;
      }
    },
    // Whether a drawn element is one of this kind (its classes may have more: "disabled").
    fits: function (drawn, fresh) {
      return drawn.tagName == fresh.tagName &&
             (drawn.className == fresh.className || drawn.className.indexOf(fresh.className + ' ') == 0);
    },
    // The page's pictures for the screen's pixels per point, chosen here rather than by srcset:
    // Chromium takes the largest of the data addresses there, which are all at hand.
    density: function () {
      var ratio = window.devicePixelRatio || 1;
      return ratio >= 2.5 ? 3 : ratio >= 1.5 ? 2 : 1;
    },
    showPicture: function (id) {
      var el = MV.els[id], image = MV.pictures[MV.shows[id]];
      var src = image && (image.sizes ? image.sizes[MV.density() - 1] : image.src);
      if (!src) el.removeAttribute('src');
      else if (el.getAttribute('src') != src) el.src = src;
    },
    // A window moved to another screen, or zoomed, changes the ratio: the pictures follow.
    watchDensity: function () {
      if (MV.watched || !window.matchMedia) return;
      MV.watched = true;
      var watch = function () {
        matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)').addEventListener('change', function () {
          Object.keys(MV.shows).forEach(function (id) { if (MV.els[id]) MV.showPicture(id); });
          watch();
        }, {once: true});
      };
      watch();
    },
    colour: function (c) {
      return c < 0 ? '' : 'rgb(' + (c & 255) + ',' + ((c >> 8) & 255) + ',' + ((c >> 16) & 255) + ')';
    },
    showMark: function () {
      var a = MV.rects[MV.current[0]], b = MV.rects[MV.current[1]] || a;
      if (!MV.group || !a) return;
      var mark = MV.group.firstChild;
      var left = Math.min(a[0], b[0]), top = Math.min(a[1], b[1]);
      var right = Math.max(a[0] + a[2], b[0] + b[2]), bottom = Math.max(a[1] + a[3], b[1] + b[3]);
      mark.style.cssText = 'left:' + (left + 2) + 'px;top:' + (top + 2) + 'px;width:' +
          (right - left - 4) + 'px;height:' + (bottom - top - 4) + 'px';
      MV.group.setAttribute('aria-activedescendant', 'c' + MV.current[0]);
    },
  },

  mv_open__deps: ['$MV'],
  mv_open: function (title) {
    document.title = UTF8ToString(title);
    var stage = MV.stage();
    [stage, document.getElementById('panel')].forEach(function (root) {
      Array.prototype.forEach.call(root.querySelectorAll('[id^=c]'), function (el) {
        MV.drawn[el.id.slice(1)] = el;
      });
    });
    MV.drawnGroup = stage.querySelector('.keys');
    // The live region stands empty from the start: a screen reader takes in only changes of
    // regions it already knows. The page drawn at build time has it already.
    MV.spoken = document.querySelector('body > .spoken');
    if (MV.spoken) return;
    var region = MV.spoken = document.createElement('div');
    region.className = 'spoken';
    region.setAttribute('role', 'status');
    region.setAttribute('aria-atomic', 'true');
    document.body.appendChild(region);
  },
  mv_font_face__deps: ['$MV'],
  mv_font_face: function (fontId, face, pixels) {
    var name = UTF8ToString(face);
    MV.fonts[fontId] = [name, pixels];
    // Loaded from now on if the page has not begun already; the stage waits for it.
    if (document.fonts && document.fonts.load)
      MV.fontLoads.push(document.fonts.load(pixels + 'px "' + name + '"').catch(function () {}));
  },
  mv_picture__deps: ['$MV'],
  mv_picture: function (pictureId, bmp, size) {
    // Where the page carries the picture for each pixel density (the same pixels at 1x, drawn
    // at 2x and 3x by the same script), the screen's own one is shown: sharp at any ratio.
    var sizes = window.melvoraPictures && melvoraPictures[pictureId];
    if (sizes) {
      MV.pictures[pictureId] = {sizes: sizes};
      MV.watchDensity();
      return;
    }
    // Else the BMP as it is, for an image element: a data address is loaded at once and the
    // picture decoded when the frame is drawn, so the stage is complete in its first frame, and
    // the keys that show the same picture share one decoded copy.
    var bytes = HEAPU8.subarray(bmp, bmp + size), text = '';
    for (var at = 0; at < size; at += 0x2000)
      text += String.fromCharCode.apply(null, bytes.subarray(at, Math.min(at + 0x2000, size)));
    MV.pictures[pictureId] = {src: 'data:image/bmp;base64,' + btoa(text)};
  },
  mv_create__deps: ['$MV'],
  mv_create: function (id, kind, flags) {
    // A drawn element of the kind is taken over as it stands; one of another kind is replaced
    // where it stands.
    var old = MV.els[id], drawn = MV.drawn[id], el = MV.shape(id, kind, flags);
    delete MV.drawn[id];
    delete MV.shows[id];
    if (!old && drawn && MV.fits(drawn, el)) el = drawn;
    MV.wire(el, id, kind);
    MV.els[id] = el;
    if (el == drawn) return;
    if (old || drawn) (old || drawn).replaceWith(el);
    else (MV.parts[id] || MV.others[id] ? MV.group : MV.stage()).appendChild(el);
  },
  mv_remove__deps: ['$MV'],
  mv_remove: function (id) {
    if (MV.els[id]) MV.els[id].remove();
    delete MV.els[id];
    delete MV.shows[id];
  },
  mv_place__deps: ['$MV'],
  mv_place: function (id, x, y, w, h) {
    var s = MV.els[id].style;
    s.left = x + 'px';
    s.top = y + 'px';
    s.width = w + 'px';
    if (MV.els[id].tagName != 'SELECT') s.height = h + 'px';
    MV.rects[id] = [x, y, w, h];
    if (id == MV.current[0] || id == MV.current[1]) MV.showMark();
  },
  mv_text__deps: ['$MV'],
  mv_text: function (id, text) {
    var el = MV.els[id], t = UTF8ToString(text);
    if (el.tagName == 'LABEL' || el.className == 'groupbox') {
      el.lastChild.textContent = t;
    } else if (el.classList.contains('field')) {
      // Lines break at the text's line breaks and between words only, never inside a word.
      el.textContent = '';
      t.split(/( |\n)/).forEach(function (piece) {
        if (piece == ' ' || piece == '\n' || piece == '') {
          el.appendChild(document.createTextNode(piece));
        } else {
          el.appendChild(document.createElement('span')).textContent = piece;
        }
      });
    } else {
      el.textContent = t;
    }
  },
  mv_font__deps: ['$MV'],
  mv_font: function (id, fontId) {
    var s = MV.els[id].style, font = MV.fonts[fontId];
    s.fontFamily = font ? '"' + font[0] + '"' : '';
    s.fontSize = font ? font[1] + 'px' : '';
  },
  mv_colour__deps: ['$MV'],
  mv_colour: function (id, which, colour) {
    MV.els[id].style[which == ToolkitNumbers.ColorText ? 'color' : 'backgroundColor'] = MV.colour(colour);
  },
  mv_hidden__deps: ['$MV'],
  mv_hidden: function (id, hidden) { MV.els[id].hidden = !!hidden; },
  mv_enabled__deps: ['$MV'],
  mv_enabled: function (id, enabled) {
    var target = MV.inputs[id] || MV.els[id];
    if ('disabled' in target) target.disabled = !enabled;
    else target.setAttribute('aria-disabled', enabled ? 'false' : 'true');
    MV.els[id].classList.toggle('disabled', !enabled);
  },
  mv_state__deps: ['$MV'],
  mv_state: function (id, value) {
    if (MV.inputs[id]) MV.inputs[id].checked = !!value;
    else if (MV.els[id].tagName == 'SELECT') MV.els[id].selectedIndex = value;
  },
  mv_items__deps: ['$MV'],
  mv_items: function (id, lines) {
    var el = MV.els[id];
    el.textContent = '';
    UTF8ToString(lines).split('\n').slice(0, -1).forEach(function (item) {
      el.appendChild(new Option(item));
    });
  },
  mv_show_picture__deps: ['$MV'],
  mv_show_picture: function (id, pictureId) {
    MV.shows[id] = pictureId;
    MV.showPicture(id);
  },
  mv_spoken_text__deps: ['$MV'],
  mv_spoken_text: function (id, text) {
    // The text as shown is hidden from assistive technology, which reads the spoken form.
    var el = MV.els[id], t = UTF8ToString(text), said = el.querySelector('.said');
    if (said) said.remove();
    for (var child = el.firstChild; child; child = child.nextSibling) {
      if (child.nodeType == 1) child.setAttribute('aria-hidden', t ? 'true' : 'false');
    }
    if (t) el.appendChild(document.createElement('span')).className = 'said';
    if (t) el.lastChild.textContent = t;
  },
  mv_accessible_name__deps: ['$MV'],
  mv_accessible_name: function (id, name) {
    var target = MV.inputs[id] || MV.els[id], t = UTF8ToString(name);
    if (t) target.setAttribute('aria-label', t);
    else target.removeAttribute('aria-label');
  },
  mv_group__deps: ['$MV'],
  mv_group: function (name, description, parts, others, count, decorations, decorationCount) {
    var group = MV.drawnGroup || document.createElement('div');
    if (!MV.drawnGroup) {
      group.className = 'keys';
      group.tabIndex = 0;
      group.appendChild(document.createElement('div')).className = 'mark';
    }
    // A tool bar: a screen reader leaves its browse mode there, so that the arrows and letters
    // reach the keyboard and choose keys.
    group.setAttribute('role', 'toolbar');
    group.setAttribute('aria-label', UTF8ToString(name));
    group.setAttribute('aria-description', UTF8ToString(description));
    for (var i = 0; i < count; ++i) {
      MV.parts[HEAP32[(parts >> 2) + i]] = true;
      var other = HEAP32[(others >> 2) + i];
      if (other) MV.silent[other] = MV.others[other] = true;
    }
    for (i = 0; i < decorationCount; ++i) {
      var d = HEAP32[(decorations >> 2) + i];
      MV.silent[d] = true;
      if (MV.els[d]) {
        MV.els[d].setAttribute('aria-hidden', 'true');
        MV.els[d].removeAttribute('role');
      }
    }
    group.addEventListener('keydown', function (e) {
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      var codes = {ArrowLeft: 1, ArrowRight: 2, Home: 3, End: 4, ' ': 5, Enter: 5};
      var code = codes[e.key] || (e.key.length == 1 ? e.key.toLowerCase().charCodeAt(0) : 0);
      if (code && Module['_mv_key'](code, e.shiftKey ? 1 : 0)) e.preventDefault();
    });
    MV.group = group;
    if (!MV.drawnGroup) MV.stage().appendChild(group);
    MV.drawnGroup = null;
  },
  mv_current_key__deps: ['$MV'],
  mv_current_key: function (part, otherPart) {
    MV.current = [part, otherPart];
    MV.showMark();
  },
  mv_timer__deps: ['$MV'],
  mv_timer: function (timerId, milliseconds) {
    clearTimeout(MV.timers[timerId]);
    delete MV.timers[timerId];
    if (milliseconds < 0) return;
    MV.timers[timerId] = setTimeout(function () {
      delete MV.timers[timerId];
      Module['_mv_deliver'](ToolkitNumbers.TimerEvent, timerId, 0);
    }, milliseconds);
  },
  mv_ready__deps: ['$MV'],
  mv_ready: function () {
    // The stage is shown whole: once its fonts are loaded; at once when they are already.
    // (Not document.fonts.ready, which would lay out the whole stage at once, only for the
    // first frame to do it again.)
    var show = function () {
      MV.stage().classList.add('ready');
      document.dispatchEvent(new Event('melvora-ready'));
    };
    // What the program did not take over of the drawn stage is not its own.
    Object.keys(MV.drawn).forEach(function (id) { MV.drawn[id].remove(); });
    MV.drawn = {};
    var loaded = !document.fonts || Object.keys(MV.fonts).every(function (id) {
      var font = MV.fonts[id];
      return document.fonts.check(font[1] + 'px "' + font[0] + '"');
    });
    if (loaded) show();
    else Promise.all(MV.fontLoads).then(show);
  },
  mv_announce__deps: ['$MV'],
  mv_announce: function (text) {
    // A screen reader drops a region's text that equals the one it took last (Orca believes it
    // a duplicate event): every second one ends in a no-break space, which is not heard.
    MV.said = 1 - MV.said;
    MV.spoken.textContent = UTF8ToString(text) + (MV.said ? '\u00a0' : '');
  },
  mv_post: function () { setTimeout(function () { Module['_mv_drain'](); }, 0); },
});
