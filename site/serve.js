// A static file server for the built site on a free port of localhost, as any static web host
// serves it: with the right types, and compressed (gzip) where the browser asks for it.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.woff2': 'font/woff2',
  '.png': 'image/png', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.sf2': 'application/octet-stream',
};
const compressible = new Set(['.html', '.js', '.css', '.wasm', '.json', '.webmanifest', '.sf2']);

// Each file is compressed once, as a static host keeps its compressed files.
const cache = new Map();
function compressed(file, body) {
  const stamp = fs.statSync(file).mtimeMs, known = cache.get(file);
  if (known && known.stamp === stamp) return known.body;
  const packed = zlib.gzipSync(body, {level: 9});
  cache.set(file, {stamp, body: packed});
  return packed;
}

function handler(root) {
  root = path.resolve(root);
  return (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('nicht gefunden');
        return;
      }
      const ext = path.extname(file);
      const headers = {'Content-Type': types[ext] || 'application/octet-stream',
                       'Cache-Control': 'no-cache'};
      if (compressible.has(ext) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = compressed(file, body);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers).end(body);
    });
  };
}

// Serves `root` on 127.0.0.1 at `port` (0: any free one); resolves to {url, close}.
function serve(root, port = 0) {
  return new Promise((resolve, reject) => {
    const server = http.createServer(handler(root));
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      // Idle keep-alive connections (a test's own requests) are closed at once, as node 19 and
      // later do in close() itself; node 18 would wait for them to time out.
      const close = () => new Promise((done) => {
        server.close(done);
        server.closeIdleConnections();
      });
      resolve({url, server, close});
    });
  });
}

module.exports = {serve, handler};

if (require.main === module) {
  const root = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  serve(root, port).then(({url}) => console.log(`Melvora im Browser: ${url}`));
}
