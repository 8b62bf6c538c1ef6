// The page around the program: scales the stage to the browser window. Everything inside the
// stage is made by the program through its toolkit.
'use strict';
(function () {
  var stage = document.getElementById('stage');
  // Zoom, not a transform: the stage is laid out and drawn at the screen's own pixels, so text
  // and pictures are drawn sharp at any scale rather than scaled as a finished layer. The
  // stage's own place is zoomed too, so it is given in unzoomed pixels.
  function fit() {
    var scale = Math.min(innerWidth / 700, innerHeight / 500);
    stage.style.zoom = scale;
    stage.style.left = Math.max(0, (innerWidth - 700 * scale) / 2) / scale + 'px';
    stage.style.top = Math.max(0, (innerHeight - 500 * scale) / 2) / scale + 'px';
  }
  addEventListener('resize', fit);
  fit();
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
