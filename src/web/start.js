// Starts the program once its script has loaded, with the WebAssembly the page began compiling
// when there is one.
createMelvora(window.melvoraWasm ? {
  instantiateWasm: function (imports, receive) {
    window.melvoraWasm.then(function (module) { return WebAssembly.instantiate(module, imports); })
      .then(function (instance) { receive(instance); }, function (error) {
        console.error('melvora: ' + error);
      });
    return {};
  },
} : {});
