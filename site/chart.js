// Draws the chord chart the program hands over in the address (JSON from its chart model): the
// roots c to h down, the family's chord kinds across, each cell with the symbol, a small keyboard
// with the keys to press and their names; or a song's pages, laid out by the program, in the
// same cells. Nothing here resolves a chord.
'use strict';
(function () {
  var chart = JSON.parse(decodeURIComponent(location.hash.slice(1)));
  var page = document.getElementById('page');
  var svgNs = 'http://www.w3.org/2000/svg';
  var Stroke = 2;
  function colour(c) { return 'rgb(' + (c & 255) + ',' + ((c >> 8) & 255) + ',' + ((c >> 16) & 255) + ')'; }
  function add(parent, tag, text, className) {
    var el = parent.appendChild(document.createElement(tag));
    if (text !== undefined) el.textContent = text;
    if (className) el.className = className;
    return el;
  }
  var left = Infinity, top = Infinity, right = 0, bottom = 0;
  chart.keys.forEach(function (k) {
    left = Math.min(left, k.left); top = Math.min(top, k.top);
    right = Math.max(right, k.right); bottom = Math.max(bottom, k.bottom);
  });
  function keyboard(pressed) {
    var svg = document.createElementNS(svgNs, 'svg');
    // The keys' outlines are drawn centred on their edges: the view takes their outer half too.
    var edge = Stroke / 2;
    svg.setAttribute('viewBox', [left - edge, top - edge, right - left + Stroke, bottom - top + Stroke].join(' '));
    svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');
    svg.setAttribute('aria-hidden', 'true');
    // White keys first, black keys over them.
    [false, true].forEach(function (black) {
      chart.keys.forEach(function (k, index) {
        if (k.black != black) return;
        var rect = svg.appendChild(document.createElementNS(svgNs, 'rect'));
        rect.setAttribute('x', k.left); rect.setAttribute('y', k.top);
        rect.setAttribute('width', k.right - k.left); rect.setAttribute('height', k.bottom - k.top);
        rect.setAttribute('fill', colour(pressed.indexOf(index) >= 0 ? k.pressed : k.normal));
        rect.setAttribute('stroke', '#000'); rect.setAttribute('stroke-width', Stroke);
        if (pressed.indexOf(index) >= 0) rect.setAttribute('class', 'pressed');
      });
    });
    return svg;
  }
  // A song: its A4 pages as the program laid them out, each row a line of the song with bar
  // lines between the cells, the notes under the rows.
  function cell(parent, c) {
    var box = add(parent, 'div', undefined, 'cell' + (c.barBefore ? ' bar-before' : '') +
                                            (c.barAfter ? ' bar-after' : ''));
    add(box, 'div', c.symbol, 'symbol');
    box.appendChild(keyboard(c.pressed));
    add(box, 'div', c.keys, 'keys');
  }
  if (chart.song) {
    document.title = 'Melvora – ' + chart.title;
    page.remove();
    chart.pages.forEach(function (p, index) {
      var sheet = add(document.body, 'main', undefined, 'page song');
      if (index == 0) {
        add(sheet, 'h1', chart.title);
        add(sheet, 'p', chart.about, 'about');
      }
      p.rows.forEach(function (row) {
        var line = add(sheet, 'div', undefined, 'row');
        row.forEach(function (c) { cell(line, c); });
      });
      if (p.notes.length) {
        var notes = add(sheet, 'ul', undefined, 'notes');
        p.notes.forEach(function (note) { add(notes, 'li', note); });
      }
    });
    document.getElementById('print').addEventListener('click', function () { print(); });
    return;
  }
  document.title = 'Melvora – Akkordtabelle ' + chart.family;
  add(page, 'h1', 'Einfinger-Akkorde: ' + chart.family);
  var table = add(page, 'table');
  var head = add(add(table, 'thead'), 'tr');
  add(head, 'th', '', 'root');
  chart.columns.forEach(function (title) { add(head, 'th', title).scope = 'col'; });
  var body = add(table, 'tbody');
  chart.rows.forEach(function (row, r) {
    var tr = add(body, 'tr');
    add(tr, 'th', chart.keys[r].name, 'root').scope = 'row';
    row.forEach(function (cell) {
      var td = add(tr, 'td');
      add(td, 'div', cell.symbol, 'symbol');
      td.appendChild(keyboard(cell.pressed));
      add(td, 'div', cell.keys, 'keys');
    });
  });
  document.getElementById('print').addEventListener('click', function () { print(); });
})();
