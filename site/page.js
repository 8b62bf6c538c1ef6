// The page around the program: scales the stage to the browser window. Everything inside the
// stage is made by the program through its toolkit.
'use strict';
(function () {
  var stage = document.getElementById('stage');
  var panel = document.getElementById('panel');
  var root = document.documentElement;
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
  // is the screen's, and reading it lays nothing out before the program has made the stage.
  var Width = PageNumbers.MainWindowWidth, Height = PageNumbers.MainWindowHeight;
  function fit() {
    var w = innerWidth, h = innerHeight, portrait = h > w, strip = portrait || touch();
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
  addEventListener('resize', fit);
  addEventListener('orientationchange', fit);
  // The program makes the panel's controls in the stage; in a strip they go to it at once.
  new MutationObserver(function () {
    if (root.classList.contains('strip')) movePanel(true);
  }).observe(stage, {childList: true});
  fit();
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
  // The stage's two faces are wanted as soon as it is drawn: their loading starts now, beside
  // the program's, rather than when the first text asks for them.
  // Once loaded, each is made ready for text at once (the first check of a face does that),
  // while the program is still on its way, rather than when the stage is first shown.
  if (document.fonts && document.fonts.load) {
    ['37px "Times New Roman"', '19px "Arial"'].forEach(function (font) {
      document.fonts.load(font).then(function () { document.fonts.check(font); }, function () {});
    });
  }
  // The browser fetches the page's stored choices at their first use, and the page waits for
  // them: asked for here, while the program is still on its way, they are there when it reads.
  try {
    localStorage.getItem('melvora.ton');
  } catch (e) {}
})();

// Offline after one visit; registered once the page is up, so it costs the first render nothing.
if ('serviceWorker' in navigator) {
  addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function () {});
  });
}
