// What search engines and shopping portals read of a shop: the sitemap and
// robots.txt, the structured data and head tags of each page, and the
// product feed. Builds two small shops of its own from a catalogue file,
// one with the shop's web address and one without.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { launch, fileUrl } = require('./shop_env');

const marlevo = process.env.MARLEVO;
const settings = process.env.SHOP_SETTINGS;
const templates = process.env.TEMPLATES;
const base = 'https://shop.example.com/';
// A name that would end a script element and break out of a JSON string.
// Names may hold markup; what search engines get is the text a shopper sees.
const evilName = '</script><b>"x"';
const evilText = '"x"';

// The catalogue file in its own code page: a double quote in a text is the byte 0xFF.
function catalogue() {
  const line = (...fields) => fields.map((f) => '"' + f.replace(/"/g, '\xff') + '"').join(';');
  const text = [
    line('Group', 'Tea'),
    line('Product', 'Green tea', '<p>Fresh <b>green</b> tea &amp; more.</p>', 'Mild green tea', 'T-1',
         'pic.png', 'pic.png', '6.90', '7.00', 'Size', 'S,M'),
    line('Product', evilName, '', 'Short \u00e4 text', '', 'pic.png', '', '12.50', '19.00'),
    line('Group', 'Herbal'),
    line('Product', 'Mint', '', 'Fresh mint', 'T-3', '', '', '4.50', '7.00'),
    line('GroupUP'),
    line('GroupUP'),
    line('Product', 'Mug', '<p>A mug</p>', 'A big mug', 'M-1', 'pic.png', 'pic.png', '9.00', '19.00'),
  ].join('\r\n') + '\r\n';
  return Buffer.from(text, 'latin1');
}

// A 1 x 1 PNG.
const png = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000' +
  '1f15c4890000000d4944415478da63f8cfc0f01f0005000201a5a1d3a50000000049454e44ae426082', 'hex');

function buildShop(dir, extra) {
  fs.mkdirSync(dir, { recursive: true });
  const project = path.join(dir, 'p.shp');
  fs.writeFileSync(path.join(dir, 'pic.png'), png);
  fs.writeFileSync(path.join(dir, 'cat.csv'), catalogue());
  const env = { ...process.env, LC_ALL: 'C' };
  execFileSync(marlevo, ['--new', project], { env });
  execFileSync(marlevo, ['--import-csv', path.join(dir, 'cat.csv'), project], { env });
  execFileSync(settings, [project, 'WaehrED=EUR', 'CaptionEd=Leaf shop', ...extra], { env });
  const out = path.join(dir, 'shop');
  execFileSync(marlevo, ['--create-shop', project, '--output', out, '--templates', templates], { env });
  return out;
}

let browser, page, tmp, withAddress, withoutAddress;
before(async () => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'marlevo-search-'));
  withAddress = buildShop(path.join(tmp, 'a'), ['PathEd=' + base, 'feed.merchant=1']);
  withoutAddress = buildShop(path.join(tmp, 'b'), ['feed.merchant=1']);
  browser = await launch();
  page = await browser.newPage();
});
after(async () => {
  await browser.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// Parses XML in the browser; fails on anything that is not well-formed.
async function parseXml(file) {
  const text = fs.readFileSync(file, 'utf8');
  return page.evaluate((xml) => {
    const doc = new DOMParser().parseFromString(xml, 'application/xml');
    if (doc.getElementsByTagName('parsererror').length) return { error: doc.documentElement.textContent };
    const all = (name) => Array.from(doc.getElementsByTagName(name)).map((e) => e.textContent);
    const items = Array.from(doc.getElementsByTagName('item')).map((item) => {
      const fields = {};
      for (const child of item.children) fields[child.tagName] = child.textContent;
      return fields;
    });
    return { root: doc.documentElement.tagName, ns: doc.documentElement.namespaceURI, locs: all('loc'),
             lastmods: all('lastmod'), items };
  }, text);
}

const pages = (dir) => fs.readdirSync(dir).filter((f) => f.endsWith('.htm'));
const jsonLd = (html) => [...html.matchAll(/<script type="application\/ld\+json">(.*?)<\/script>/gs)]
  .map((m) => JSON.parse(m[1]));
const read = (dir, f) => fs.readFileSync(path.join(dir, f), 'latin1');

test('the sitemap lists exactly the pages a visitor reaches, and robots.txt names it', async () => {
  const map = await parseXml(path.join(withAddress, 'sitemap.xml'));
  assert.equal(map.error, undefined);
  assert.equal(map.root, 'urlset');
  assert.equal(map.ns, 'http://www.sitemaps.org/schemas/sitemap/0.9');
  // Every page but the basket and the order form, which show only what a visitor chose.
  const expected = pages(withAddress).filter((f) => !['warenkorb.htm', 'bestellen.htm'].includes(f));
  assert.deepEqual([...map.locs].sort(), expected.map((f) => base + f).sort());
  assert.equal(map.lastmods.length, map.locs.length);
  for (const when of map.lastmods) assert.match(when, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
  const robots = fs.readFileSync(path.join(withAddress, 'robots.txt'), 'utf8');
  assert.match(robots, /^Sitemap: https:\/\/shop\.example\.com\/sitemap\.xml$/m);
  assert.match(robots, /^User-agent: \*$/m);
});

test('every detail page carries a Product with name, sku, price and currency', () => {
  const details = pages(withAddress).filter((f) => /property="og:type" content="product"/.test(read(withAddress, f)));
  assert.equal(details.length, 4);
  for (const f of details) {
    const [product] = jsonLd(read(withAddress, f)).filter((d) => d['@type'] === 'Product');
    assert.ok(product, f);
    assert.equal(product['@context'], 'https://schema.org');
    assert.ok(product.name, f);
    assert.equal(product.url, base + f);
    assert.match(product.offers.price, /^\d+\.\d\d$/);
    assert.equal(product.offers.priceCurrency, 'EUR');
    assert.equal(product.offers.availability, 'https://schema.org/InStock');
    if (product.sku === undefined) assert.equal(product.name, evilText);  // the only one without an article number
    for (const image of product.image || []) assert.ok(image.startsWith(base), image);
  }
  const green = jsonLd(read(withAddress, 'home_1_1.htm'))[0];
  assert.equal(green.name, 'Green tea');
  assert.equal(green.sku, 'T-1');
  assert.equal(green.description, 'Fresh green tea & more.');
  assert.equal(green.offers.price, '6.90');
  assert.deepEqual(green.image, [base + 'home_1_1.png']);
});

test('category pages carry their trail; each page its description, canonical link and card', () => {
  const [trail] = jsonLd(read(withAddress, 'home_1_3.htm'));
  assert.equal(trail['@type'], 'BreadcrumbList');
  assert.deepEqual(trail.itemListElement.map((i) => [i.position, i.name, i.item]),
    [[1, 'Leaf shop', base + 'home.htm'], [2, 'Tea', base + 'home_1.htm'], [3, 'Herbal', base + 'home_1_3.htm']]);
  for (const f of pages(withAddress).filter((f) => f.startsWith('home'))) {
    const html = read(withAddress, f);
    assert.match(html, new RegExp('<link rel="canonical" href="' + base.replace(/\./g, '\\.') + f + '">'), f);
    assert.match(html, /<meta property="og:title" content="[^"]+">/, f);
    assert.match(html, /<meta name="description" content="[^"]+">/, f);
  }
  assert.match(read(withAddress, 'home.htm'), /<meta name="description" content="An online shop with many interesting products\.">/);
});

test('a product named like markup leaves its page and its data intact', async () => {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(fileUrl(withAddress) + 'home_1_2.htm');
  const data = page.locator('script[type="application/ld+json"]');
  assert.equal(await data.count(), 1);
  const product = JSON.parse(await data.textContent());
  assert.equal(product.name, evilText);
  assert.equal(product.description, 'Short \u00e4 text');
  assert.equal(await page.locator('head meta[property="og:title"]').getAttribute('content'), evilText);
  assert.equal(await page.locator('head meta[name="description"]').getAttribute('content'), 'Short \u00e4 text');
  assert.deepEqual(errors, []);
  page.removeAllListeners('pageerror');
  page.removeAllListeners('console');
});

test('the product feed has one item per active product with every required field', async () => {
  const feed = await parseXml(path.join(withAddress, 'feed.xml'));
  assert.equal(feed.error, undefined);
  assert.equal(feed.root, 'rss');
  assert.equal(feed.items.length, 4);
  const ids = new Set();
  for (const item of feed.items) {
    for (const field of ['g:id', 'title', 'description', 'link', 'g:price', 'g:availability', 'g:condition'])
      assert.ok(item[field], field + ' of ' + JSON.stringify(item));
    assert.match(item['g:price'], /^\d+\.\d\d EUR$/);
    assert.equal(item['g:availability'], 'in_stock');
    assert.equal(item['g:condition'], 'new');
    assert.ok(item.link.startsWith(base));
    if (item['g:image_link']) assert.ok(item['g:image_link'].startsWith(base));
    ids.add(item['g:id']);
  }
  assert.equal(ids.size, 4, 'ids are unique');
  const evil = feed.items.find((i) => i.title === evilText);
  assert.ok(evil, 'the markup name comes back as text');
  assert.equal(evil['g:price'], '12.50 EUR');
  assert.match(evil['g:id'], /^P[0-9A-F]{8}$/);
});

test('without a web address: no sitemap, no feed, no absolute address of the shop anywhere', () => {
  for (const f of ['sitemap.xml', 'robots.txt', 'feed.xml']) assert.ok(!fs.existsSync(path.join(withoutAddress, f)), f);
  for (const f of pages(withoutAddress)) {
    const html = read(withoutAddress, f);
    assert.doesNotMatch(html, /rel="canonical"|og:url|og:image/, f);
    for (const d of jsonLd(html)) {
      const addresses = JSON.stringify(d).match(/"(url|item|image)":\[?"([^"]*)"/g) || [];
      for (const a of addresses) assert.doesNotMatch(a, /:\/\//, f + ': ' + a);
    }
  }
});
