// The page around the program: scales the stage to the browser window, and shows the stage as
// the program draws it after its start-up (drawn into the page at build time by the program
// itself, site/prerender.js) until the program is there, where it will draw the same. Everything
// inside the stage is made by the program through its toolkit.
'use strict';
(function () {
  var stage = document.getElementById('stage');
  var panel = document.getElementById('panel');
  var root = document.documentElement;
  var drawn = prepareDrawn();
  // On a touch screen, and on any screen taller than wide, the panel's controls leave the stage
  // for a strip of their own in screen pixels, large enough for a finger: beside the stage in
  // landscape, below it in portrait, where the stage shows only the width its controls take.
  var StripWidth = 168, StripHeight = 132, ShownLeft = 12, ShownWidth = 640;
  function isPanel(el) {
    var id = /^c(\d+)$/.exec(el.id || '');
    return id && id[1] >= PageNumbers.FirstPanelId && id[1] <= PageNumbers.LastPanelId;
  }
  function byId(a, b) { return a.id.slice(1) - b.id.slice(1); }
  function movePanel(strip) {
    var from = strip ? stage : panel, to = strip ? panel : stage;
    Array.prototype.filter.call(from.children, isPanel).sort(byId).forEach(function (el) {
      to.appendChild(el);
    });
  }
  function touch() {
    return navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia('(any-pointer: coarse)').matches);
  }
  // Zoom, not a transform: the stage is laid out and drawn at the screen's own pixels, so text
  // and pictures are drawn sharp at any scale rather than scaled as a finished layer. The
  // stage's own place is zoomed too, so it is given in unzoomed pixels. Nothing reaches past
  // the window (#view), so a phone's browser keeps the page as wide as its screen: innerWidth
  // is the screen's. Reading it lays the page out; the first time, its size as the page's head
  // read it before the stage (window.melvoraWindow) is taken, so the drawn stage is laid out
  // once, at its scale, with the frame that shows it.
  var Width = PageNumbers.MainWindowWidth, Height = PageNumbers.MainWindowHeight;
  function fit(size) {
    var w = size ? size[0] : innerWidth, h = size ? size[1] : innerHeight;
    var portrait = h > w, strip = portrait || touch();
    var scale, left, top, box;
    if (!strip) {
      scale = Math.min(w / Width, h / Height);
      left = (w - Width * scale) / 2;
      top = (h - Height * scale) / 2;
    } else if (!portrait) {
      scale = Math.min((w - StripWidth) / Width, h / Height);
      left = (w - Width * scale - StripWidth) / 2;
      top = (h - Height * scale) / 2;
      box = [left + Width * scale, top, StripWidth, Height * scale];
    } else {
      scale = Math.min(w / ShownWidth, (h - StripHeight) / Height);
      left = (w - ShownWidth * scale) / 2 - ShownLeft * scale;
      top = Math.max(0, (h - Height * scale - StripHeight) / 2);
      box = [left + ShownLeft * scale, top + Height * scale, ShownWidth * scale, StripHeight];
    }
    root.classList.toggle('strip', strip);
    root.classList.toggle('below', strip && portrait);
    root.classList.toggle('beside', strip && !portrait);
    movePanel(strip);
    stage.style.zoom = scale;
    stage.style.left = left / scale + 'px';
    stage.style.top = Math.max(0, top) / scale + 'px';
    panel.style.cssText = box ? 'left:' + box[0] + 'px;top:' + box[1] + 'px;width:' + box[2] +
                                'px;min-height:' + box[3] + 'px' : '';
  }
  addEventListener('resize', function () { fit(); });
  addEventListener('orientationchange', function () { fit(); });
  // The program makes the panel's controls in the stage; in a strip they go to it at once.
  new MutationObserver(function () {
    if (root.classList.contains('strip')) movePanel(true);
  }).observe(stage, {childList: true});
  fit(window.melvoraWindow);
  // A program that did not arrive whole, or could not start, is said at once, with what to do.
  var failure = document.getElementById('failure');
  var texts = {
    load: 'Melvora konnte nicht geladen werden: das Programm (melvora.wasm) kam nicht oder ' +
          'unvollständig an. Bitte die Seite neu laden; hilft das nicht, die Website-Daten dieser ' +
          'Seite im Browser löschen und dann neu laden.',
    start: 'Melvora konnte nicht starten. Bitte die Seite neu laden; hilft das nicht, die ' +
           'Website-Daten dieser Seite im Browser löschen und dann neu laden.',
  };
  window.melvoraFailed = function (why) {
    if (!failure.hidden) return;
    root.classList.add('failed');
    failure.firstChild.textContent = texts[why] || texts.start;
    failure.hidden = false;
  };
  failure.lastChild.addEventListener('click', function () { location.reload(); });
  // A sign that it loads, once that takes a moment. A timer, not an animation: an animation
  // would have the browser draw a frame of the empty page before the program's script runs.
  setTimeout(function () { root.classList.add('slow'); }, 400);
  // The stage's two faces, made by the page's head (fonts.js).
  var faces = window.melvoraFaces || [];
  // The browser fetches the page's stored choices at their first use, and the page waits for
  // them: asked for here, while the program is still on its way, they are there when it reads.
  function stored(key) {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }
  stored('melvora.ton');
  if (drawn) showDrawn();

  // The drawn stage is the program's after a start with nothing chosen: no address, and no
  // family, sound or MIDI connection remembered (elsewhere the program starts with that choice,
  // and its stage is shown once it is complete, as it draws it). Its pictures are the page's
  // ones for this screen, as the program shows them; without Web MIDI its status reads as
  // drawn for that. Returns whether it stays.
  function prepareDrawn() {
    var without = document.querySelectorAll('template[data-without-midi]');
    Array.prototype.forEach.call(without, function (template) {
      if (!navigator.requestMIDIAccess)
        document.getElementById(template.getAttribute('data-without-midi')).replaceWith(template.content.firstElementChild);
      template.remove();
    });
    if (!stage.firstElementChild) return false;
    var hash = location.hash.slice(1), family = stored('melvora.familie');
    if ((hash && hash != 'familie=0&moll=0&7th=0&maj7=0') || (family !== null && family != '0') ||
        stored('melvora.ton') === '1' || stored('melvora.midi') !== null) {
      stage.textContent = '';
      return false;
    }
    var ratio = window.devicePixelRatio || 1, density = ratio >= 2.5 ? 3 : ratio >= 1.5 ? 2 : 1;
    Array.prototype.forEach.call(stage.querySelectorAll('img[data-picture]'), function (img) {
      img.src = melvoraPictures[img.getAttribute('data-picture')][density - 1];
      img.removeAttribute('data-picture');
    });
    return true;
  }

  // Shown once its fonts are loaded, so that its first frame is complete. The program takes
  // its elements over as they are; a tap, click or key on one before the program is ready is
  // kept and done again on it when it is (a box is ticked then, by the program).
  function showDrawn() {
    // The program starts once the drawn stage is on the screen, so that its start-up does not
    // hold up that frame (a hidden page draws no frames: there it starts at once).
    window.melvoraDrawn = Promise.all(faces).then(function () {
      stage.classList.add('drawn');
      return new Promise(function (shown) {
        if (document.hidden) return shown();
        requestAnimationFrame(function () { setTimeout(shown, 0); });
      });
    });
    var kept = [];
    var keep = function (e) {
      if (stage.classList.contains('ready')) return;
      var t = e.target, box = t.type == 'checkbox';
      var el = box ? t.parentNode : t.closest && t.closest('[id^=c], .keys');
      // A picture's click counts only from assistive technology, which presses without a pointer.
      var press = el && (el.tagName == 'BUTTON' || (el.tagName == 'IMG' && e.detail == 0));
      if (!el || (e.type == 'click' && !box && !press) ||
          (/^(pointerdown|dblclick|contextmenu)$/.test(e.type) && el.tagName != 'IMG') ||
          (e.type == 'keydown' && !el.classList.contains('keys')) || (e.type == 'change' && el.tagName != 'SELECT'))
        return;
      // The program may have taken the element over already: its own listeners wait too.
      e.stopPropagation();
      if (box || e.type == 'contextmenu') e.preventDefault();
      kept.push({id: el.id, type: e.type, button: e.button, key: e.key, shiftKey: e.shiftKey,
                 index: el.selectedIndex});
    };
    ['pointerdown', 'click', 'dblclick', 'contextmenu', 'change', 'keydown'].forEach(function (type) {
      stage.addEventListener(type, keep, true);
      panel.addEventListener(type, keep, true);
    });
    document.addEventListener('melvora-ready', function () {
      kept.forEach(function (e) {
        var el = e.id ? document.getElementById(e.id) : stage.querySelector('.keys');
        if (!el) return;
        if (e.type == 'click' && el.tagName != 'IMG') return (el.querySelector('input') || el).click();
        if (e.type == 'change') el.selectedIndex = e.index;
        var Kind = e.type == 'keydown' ? KeyboardEvent : /^(pointer|contextmenu|dblclick|click)/.test(e.type) ? PointerEvent : Event;
        el.dispatchEvent(new Kind(e.type, {bubbles: true, cancelable: true, button: e.button || 0, key: e.key,
                                           shiftKey: e.shiftKey, detail: e.type == 'dblclick' ? 2 : 0}));
      });
      kept = [];
    });
  }
})();

// Offline after one visit; registered once the page is up, so it costs the first render nothing.
if ('serviceWorker' in navigator) {
  addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function () {});
  });
}
