// The shop's script and style sheet are files of their own that every page
// links under one address: a visitor's browser fetches them with the first
// page and takes them from its cache on the next. The address carries the
// file's content hash, so a changed file is fetched again.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { shopDir, launch } = require('./shop_env');

const dir = shopDir();
let browser, server, base;
const fetched = [];  // every path the server was asked for, in order

// A web server as a host with a caching rule serves the shop: every file
// may be kept for ten minutes.
function serveCaching(root) {
  const types = { '.htm': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.gif': 'image/gif', '.jpg': 'image/jpeg', '.png': 'image/png', '.ico': 'image/x-icon' };
  const s = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    fetched.push(rel);
    const file = path.resolve(root, '.' + rel);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'max-age=600', 'Last-Modified': fs.statSync(file).mtime.toUTCString() });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => s.listen(0, '127.0.0.1', () => resolve(s)));
}

before(async () => {
  browser = await launch();
  server = await serveCaching(dir);
  base = 'http://127.0.0.1:' + server.address().port + '/';
});
after(async () => { await browser.close(); await new Promise((r) => server.close(r)); });

const sha = (file) => crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, file))).digest('hex');

test('every page links the shop script and style by their content hash', () => {
  const pages = fs.readdirSync(dir).filter((n) => n.endsWith('.htm') && n !== 'index.htm');
  assert.ok(pages.length > 5);
  const want = { 'shop.js': sha('shop.js').slice(0, 12), 'shop.css': sha('shop.css').slice(0, 12) };
  for (const name of pages) {
    const html = fs.readFileSync(path.join(dir, name), 'utf8');
    for (const [file, hash] of Object.entries(want)) {
      // The order page also holds its answer pages, each linking the same.
      const links = new Set([...html.matchAll(new RegExp(file.replace('.', '\\.') + '\\?v=([0-9a-f]+)', 'g'))].map((m) => m[1]));
      assert.deepEqual([...links], [hash], name + ' links ' + file);
    }
    // What stays in the page is small: the colours of this shop and the
    // order form's own part.
    const inline = [...html.matchAll(/<(script|style)>([\s\S]*?)<\/\1>/g)].map((m) => m[2]).join('');
    const limit = name === 'bestellen.htm' ? 12000 : 2000;
    assert.ok(inline.length < limit, name + ' carries ' + inline.length + ' characters of inline script and style');
  }
});

test('a second page view fetches no script or style again', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(base + 'home.htm');
  await page.getByRole('main').getByRole('link', { name: 'Tea', exact: true }).click();
  await page.waitForURL(/home_1\.htm$/);
  const second = fetched.lastIndexOf('/home_1.htm');
  // The first view fetched both; the second took them from the cache ...
  assert.deepEqual(fetched.slice(0, second).filter((p) => /^\/shop\.(js|css)$/.test(p)).sort(), ['/shop.css', '/shop.js']);
  assert.deepEqual(fetched.slice(second).filter((p) => /\.(js|css)$/.test(p) && p !== '/prices.js'), []);
  // ... and both are at work there: the script drew the basket's count and
  // the style sheet laid out the listing.
  assert.equal(await page.locator('.mv-count').first().textContent(), '0');
  const main = page.getByRole('main');
  await main.locator('article.mv-item').first().getByRole('button', { name: 'Add to basket' }).click();
  assert.equal(await page.locator('.mv-count').first().textContent(), '1');
  assert.equal(await page.locator('.mv-grid').first().evaluate((e) => getComputedStyle(e).display), 'grid');
  assert.deepEqual(errors, []);
  await context.close();
});
