// Starts the program once its script has loaded (where the page shows the stage drawn at build
// time, once that is on the screen), with the WebAssembly the page began compiling
// when there is one. A host that serves it under another type than application/wasm fails the
// compiling as it arrives; it is then fetched and compiled whole. A program that cannot be
// compiled or started is said in the page (page.js), not only in the console.
(function () {
  var options = {onAbort: function () { window.melvoraFailed('start'); }};
  if (window.melvoraWasm) {
    options.instantiateWasm = function (imports, receive) {
      window.melvoraWasm
        .catch(function () {
          return fetch('melvora.wasm').then(function (response) {
            if (!response.ok) throw new Error('melvora.wasm: ' + response.status);
            return response.arrayBuffer();
          }).then(function (bytes) { return WebAssembly.compile(bytes); });
        })
        .then(function (module) { return WebAssembly.instantiate(module, imports); })
        .then(function (instance) { receive(instance); }, function (error) {
          console.error('melvora: ' + error);
          window.melvoraFailed('load');
        });
      return {};
    };
  }
  var start = function () {
    createMelvora(options).catch(function () { window.melvoraFailed('start'); });
  };
  // Where the page shows the stage drawn at build time, after its first frame (page.js).
  if (window.melvoraDrawn) window.melvoraDrawn.then(start);
  else start();
})();
