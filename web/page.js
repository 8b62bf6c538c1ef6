// The page around the program: scales the stage to the browser window. Everything inside the
// stage is made by the program through its toolkit.
'use strict';
(function () {
  var stage = document.getElementById('stage');
  function fit() {
    var scale = Math.min(innerWidth / 700, innerHeight / 500);
    stage.style.transform = scale == 1 ? '' : 'scale(' + scale + ')';
    stage.style.left = Math.max(0, (innerWidth - 700 * scale) / 2) + 'px';
    stage.style.top = Math.max(0, (innerHeight - 500 * scale) / 2) + 'px';
  }
  addEventListener('resize', fit);
  fit();
})();

// Offline after one visit; registered once the page is up, so it costs the first render nothing.
if ('serviceWorker' in navigator) {
  addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function () {});
  });
}
