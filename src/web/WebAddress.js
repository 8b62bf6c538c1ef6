// The page's address (an Emscripten JavaScript library): read at start-up and when the user
// changes it, written when the selection changes. What it means is read on the C++ side.
mergeInto(LibraryManager.library, {
  mv_address__deps: ['malloc'],
  mv_address: function () {
    // Read first at start-up: from then on a change by the user is shown too.
    if (!Module.addressWatched) {
      Module.addressWatched = true;
      addEventListener('hashchange', function () { Module['_mv_address_changed'](); });
    }
    var text = location.hash.slice(1);
    if (!text || text.length > 200) return 0;
    var size = lengthBytesUTF8(text) + 1, at = _malloc(size);
    stringToUTF8(text, at, size);
    return at;
  },
  mv_set_address: function (text) {
    try {
      history.replaceState(history.state, '', '#' + UTF8ToString(text));
    } catch (e) {}  // a page in a frame of another origin may not change it
  },
});
