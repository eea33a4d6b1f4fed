// Where order.php keeps its tickets and counts, on web spaces that make it
// hard: open_basedir without the temporary folder, a state folder left by
// another user, and an address that has had its copies for the day. Orders
// still arrive, and every failure is in PHP's error log.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { shopDir } = require('./shop_env');
const { servePhp } = require('./php_env');

let tmp;
before(() => { tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'marlevo-state-')); });
after(() => { fs.rmSync(tmp, { recursive: true, force: true }); });

// A copy of the receiver shop in a web space of its own: www/shop is the
// document root, www beside it the private part.
function webSpace(name) {
  const root = path.join(tmp, name, 'www', 'shop');
  fs.mkdirSync(path.dirname(root), { recursive: true });
  fs.cpSync(shopDir(), root, { recursive: true });
  return fs.realpathSync(root);
}
const folderName = (shop) => 'marlevo-orders-' + os.userInfo().username + '-' +
  crypto.createHash('sha256').update(shop).digest('hex').slice(0, 16);

async function sendOrder(php, fields = {}) {
  const t = (await (await fetch(php.url + 'order.php?ticket')).json()).ticket;
  assert.ok(t, 'no ticket');
  await new Promise((r) => setTimeout(r, 3200));
  const prices = JSON.parse(fs.readFileSync(path.join(php.dir, 'prices.js'), 'utf8').replace(/^window\.mvPrices = /, '').replace(/;\s*$/, ''));
  const id = Object.keys(prices).find((k) => prices[k].page === 'home_1_1.htm');
  const items = [{ id, page: 'home_1_1.htm', title: prices[id].name, art: prices[id].art, name: prices[id].name,
                   props: ['100 g'], qty: 1, price: prices[id].price }];
  const body = new URLSearchParams({ ticket: t, name: 'Ada Sample', street: '1 Sample Road', zipcity: '12345 Sampletown',
                                     email: 'ada@example.org', ship: '0', pay: '0', items: JSON.stringify(items), ...fields });
  const r = await fetch(php.url + 'order.php', { method: 'POST', body, headers: { Accept: 'application/json' } });
  return JSON.parse(await r.text());
}

test('with open_basedir that leaves out the temporary folder the state goes beside the document root', async () => {
  const shop = webSpace('basedir');
  const www = path.dirname(shop);
  const php = await servePhp(shop, ['-d', 'open_basedir=' + www]);
  php.dir = shop;
  try {
    const j = await sendOrder(php);
    assert.equal(j.ok, true, j.page);
    assert.equal(php.mails().length, 1);
    assert.ok(fs.statSync(path.join(www, folderName(shop))).isDirectory());
    assert.deepEqual(fs.readdirSync(php.tmp), []);
    assert.deepEqual(php.problems(), []);
  } finally {
    await php.close();
  }
});

test('a state folder of another user is left alone and named in the log; orders still arrive', async (t) => {
  if (process.getuid() !== 0) return t.skip('needs root to give a folder to another user');
  const shop = webSpace('owner');
  const php = await servePhp(shop);
  php.dir = shop;
  try {
    const theirs = path.join(php.tmp, folderName(shop));
    fs.mkdirSync(theirs, { mode: 0o700 });
    fs.chownSync(theirs, 65534, 65534);
    const j = await sendOrder(php);
    assert.equal(j.ok, true, j.page);
    assert.match(php.log(), new RegExp('marlevo order\\.php: the folder ' + theirs.replace(/[.]/g, '\\.') + ' belongs to another user'));
    assert.ok(fs.existsSync(path.join(path.dirname(shop), folderName(shop), 'key')));
    assert.deepEqual(fs.readdirSync(theirs), []);
  } finally {
    await php.close();
  }
});

test('without any usable folder the ticket says so, and the log names the folders tried', async () => {
  const shop = webSpace('none');
  // open_basedir allows the shop alone: neither the temporary folder nor the private part.
  const php = await servePhp(shop, ['-d', 'open_basedir=' + shop]);
  try {
    const r = await fetch(php.url + 'order.php?ticket');
    assert.equal(r.status, 503);
    assert.deepEqual([(await r.json()).fallback], [true]);
    assert.match(php.log(), /marlevo order\.php: no folder for tickets and counts \(tried /);
  } finally {
    await php.close();
  }
});

test('the sixth copy to one address in a day is not sent; the order is', async () => {
  const shop = webSpace('copies');
  const php = await servePhp(shop);
  php.dir = shop;
  try {
    // Five copies went to this address today, from other connections.
    const folder = path.join(php.tmp, folderName(shop));
    fs.mkdirSync(folder, { mode: 0o700 });
    const now = Math.floor(Date.now() / 1000);
    const count = path.join(folder, 'copy-' + crypto.createHash('sha256').update('ada@example.org').digest('hex'));
    fs.writeFileSync(count, [60, 3000, 20000, 40000, 80000].map((s) => now - s).join('\n') + '\n');
    const j = await sendOrder(php, { copy: 'yes', email: 'Ada@Example.org' });
    assert.equal(j.ok, true, j.page);
    assert.deepEqual(php.mails().map((m) => m.get('to')), ['orders@example.com']);
    assert.match(j.page, /No copy was sent to Ada@Example\.org/);
    // A day later the address may have a copy again.
    fs.writeFileSync(count, String(now - 86500) + '\n');
    const k = await sendOrder(php, { copy: 'yes' });
    assert.equal(k.ok, true, k.page);
    assert.deepEqual(php.mails().map((m) => m.get('to')), ['orders@example.com', 'orders@example.com', 'ada@example.org']);
  } finally {
    await php.close();
  }
});
