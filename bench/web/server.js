// The site's server in a process of its own, as a real web host is: the benchmark's own process
// drives the browser and takes its events, and would otherwise hold up the server's answers.
'use strict';
const path = require('path');
const {fork} = require('child_process');

// Serves `root` from site/serve.js on a free port of localhost; resolves to {url, close}.
function serveApart(root) {
  return new Promise((resolve, reject) => {
    const child = fork(path.join(__dirname, '../../site/serve.js'), [root, '0'], {stdio: ['ignore', 'pipe', 'inherit', 'ipc']});
    let said = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`site/serve.js ended (${code})`)));
    child.stdout.on('data', (chunk) => {
      said += chunk;
      const url = /http:\/\/\S+/.exec(said);
      if (!url) return;
      resolve({url: url[0], close: () => new Promise((done) => {
        child.removeAllListeners('exit');
        child.on('exit', () => done());
        child.kill();
      })});
    });
  });
}

module.exports = {serveApart};
