// What the browser checks of the generated shop share: where the shop is,
// Debian's Chromium driven by playwright-core, and a small web server.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const { pathToFileURL } = require('url');

function need(what, hint) {
  console.error('shop tests: ' + what + ' is missing. ' + hint);
  process.exit(1);
}

function modules() {
  try {
    return { chromium: require('playwright-core').chromium, axePath: require.resolve('axe-core/axe.min.js'),
             vnuJar: require('vnu-jar') };
  } catch (e) {
    return need('a node package (' + e.message.split('\n')[0] + ')', 'Run scripts/install-deps.sh.');
  }
}

// The generated demo shop: SHOP_DIR, as the test run sets it.
function shopDir() {
  const dir = process.env.SHOP_DIR;
  if (!dir || !fs.existsSync(path.join(dir, 'index.htm')))
    need('the demo shop (SHOP_DIR=' + (dir || '') + ')', 'Build it with scripts/build-demo.sh.');
  return dir;
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch (e) { /* next */ }
  }
  return need('Chromium', 'Install the Debian package chromium.');
}

async function launch() {
  const { chromium } = modules();
  const args = ['--disable-gpu', '--disable-dev-shm-usage'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// Served as most web servers do by default.
const types = { '.htm': 'text/html; charset=utf-8', '.html': 'text/html; charset=utf-8',
  '.gif': 'image/gif', '.jpg': 'image/jpeg', '.png': 'image/png', '.csv': 'text/csv' };

// Serves the folder on 127.0.0.1 at a free port; resolves to { url, close }.
function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.resolve(root, '.' + rel);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file).toLowerCase()] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ url: 'http://127.0.0.1:' + server.address().port + '/', close: () => new Promise((r) => server.close(r)) });
  }));
}

function fileUrl(dir) { return pathToFileURL(path.resolve(dir)).href + '/'; }

module.exports = { modules, shopDir, launch, serve, fileUrl };
