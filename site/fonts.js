// The stage's two faces, the Liberation fonts cut down to Latin-1 (their bytes put into the page
// at build time): a face made from its bytes is ready at once, where one loaded from an address
// (even a data address) is ready only some tasks later, after the page has been read. Each is
// then made ready for text (the first check of a face does that) before the stage is drawn.
// window.melvoraFaces holds a promise for each.
'use strict';
(function () {
  var faces = [['Arial', 'base64:fonts/LiberationSans-Regular.woff2', '19px'],
               ['Times New Roman', 'base64:fonts/LiberationSerif-Regular.woff2', '37px']];
  function bytes(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    var raw = atob(text), out = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) out[i] = raw.charCodeAt(i);
    return out;
  }
  window.melvoraFaces = faces.map(function (f) {
    if (!window.FontFace || !document.fonts) return Promise.resolve();
    var face = new FontFace(f[0], bytes(f[1]), {display: 'block'});
    document.fonts.add(face);
    return face.loaded.then(function () { document.fonts.check(f[2] + ' "' + f[0] + '"'); }, function () {});
  });
})();
