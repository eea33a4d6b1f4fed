// The small fault shop (tests/browser/fixture) as a shopper meets it: two
// products of one name, embed code in a description, quotes in property
// names, prices that change between builds, two tabs, no JavaScript, and a
// web server that announces UTF-8.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { shopDir, launch, serve, fileUrl } = require('./shop_env');

const dir = shopDir();
let browser, server;
before(async () => { browser = await launch(); server = await serve(dir); });
after(async () => { await browser.close(); await server.close(); });

const text = async (loc) => (await loc.innerText()).replace(/\s+/g, ' ').trim();

// A fresh context whose page records script errors and console errors.
async function open(options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return { context, page, errors };
}

async function add(page, url, choices) {
  await page.goto(url);
  const main = page.getByRole('main');
  for (const [label, value] of Object.entries(choices || {})) await main.getByLabel(label).selectOption(value);
  await main.getByRole('button', { name: 'Add to basket' }).click();
}

const basketRows = async (page) => (await page.locator('.mv-basket tbody tr').allInnerTexts())
  .map((r) => r.replace(/\s+/g, ' ').trim());

test('two products of one name stay two lines with their own prices', async () => {
  const { context, page, errors } = await open();
  const base = fileUrl(dir);
  await add(page, base + 'home_1_1.htm', { Size: 'M' });
  await add(page, base + 'home_2_1.htm', { Size: 'M' });
  await page.goto(base + 'warenkorb.htm');
  const rows = await basketRows(page);
  assert.equal(rows.length, 2, rows.join('\n'));
  assert.match(rows[0], /^Basic T-shirt; Size: M 19\.90 € 19\.90 €/);
  assert.match(rows[1], /^Basic T-shirt; Size: M 17\.90 € 17\.90 €/);
  assert.deepEqual(await page.locator('.mv-qty').evaluateAll((q) => q.map((i) => i.value)), ['1', '1']);
  // 19.90 + 17.90 + postal mail 5.00
  assert.equal(await text(page.locator('.mv-total td')), '42.80 €');
  // Each line leads back to its own product.
  assert.deepEqual(await page.locator('.mv-basket tbody a').evaluateAll((as) => as.map((a) => a.getAttribute('href'))),
                   ['home_1_1.htm', 'home_2_1.htm']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('embed code in a description and quotes in property names leave the page working', async () => {
  const { context, page, errors } = await open();
  const dialogs = [];
  page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
  await page.goto(fileUrl(dir) + 'home_3_1.htm');
  const main = page.getByRole('main');
  // The trader's script ran where it stands, and the text after it is there.
  assert.deepEqual(dialogs, ['1']);
  assert.match(await text(main), /Washes at 60 °C\./);
  await main.getByLabel("Child's size").selectOption('110');
  await main.getByLabel('Length 12"').selectOption('long');
  await main.getByRole('button', { name: 'Add to basket' }).click();
  assert.match(await text(page.locator('#mv-status')), /Kids shirt; Child's size: 110; Length 12": long/);
  // The listing of the category holds the same product and its form.
  await page.goto(fileUrl(dir) + 'home_3.htm');
  await page.getByRole('main').getByRole('button', { name: 'Add to basket' }).click();
  await page.goto(fileUrl(dir) + 'warenkorb.htm');
  assert.deepEqual((await basketRows(page)).map((r) => r.replace(/ Art\. no\. .*/, '')),
                   ["Kids shirt; Child's size: 110; Length 12\": long", "Kids shirt; Child's size: 98; Length 12\": short"]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a category page opened directly names itself in its heading and title', async () => {
  for (const js of [true, false]) {
    const { context, page } = await open({ javaScriptEnabled: js });
    await page.goto(fileUrl(dir) + 'home_4.htm');
    assert.equal(await text(page.getByRole('heading', { level: 1 })), 'Grüner Tee', 'script ' + js);
    assert.equal(await page.title(), 'Grüner Tee - Grüne Blätter');
    await page.goto(fileUrl(dir) + 'home_4_1.htm');
    assert.equal(await text(page.getByRole('heading', { level: 1 })), 'Schöner Sencha');
    assert.equal(await page.title(), 'Schöner Sencha - Grüne Blätter');
    await context.close();
  }
});

test('without JavaScript a category lists its products and the order form sends nothing', async () => {
  const { context, page } = await open({ javaScriptEnabled: false });
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await page.goto(server.url + 'home_2.htm');
  const card = page.getByRole('main').locator('article', { hasText: 'Basic T-shirt' });
  assert.match(await text(card), /Basic T-shirt.*Cut for women.*17\.90 €/);
  assert.equal(await page.getByRole('main').getByRole('link', { name: 'Basic T-shirt' }).getAttribute('href'), 'home_2_1.htm');
  assert.ok(await page.getByRole('navigation', { name: 'Catalogue' }).getByRole('link', { name: /Back/ }).isVisible());

  await page.goto(server.url + 'bestellen.htm');
  assert.match(await text(page.getByRole('main')), /Ordering needs JavaScript/);
  const name = page.getByLabel('Name *', { exact: true });
  assert.equal(await name.isEditable(), false);
  requests.length = 0;
  await page.getByRole('button', { name: 'Order with obligation to pay' }).click({ force: true });
  await name.press('Enter').catch(() => {});
  await page.waitForTimeout(300);
  assert.equal(page.url(), server.url + 'bestellen.htm');
  assert.deepEqual(requests, []);
  await context.close();
});

test('served as UTF-8 the pages show the euro sign and umlauts', async () => {
  const { context, page, errors } = await open();
  const response = await page.goto(server.url + 'caption.htm');
  assert.equal(response.headers()['content-type'], 'text/html; charset=utf-8');
  assert.equal(await text(page.locator('.mv-slogan')), 'Schöne Grüße aus dem Laden');
  await page.goto(server.url + 'home_4_1.htm');
  const main = page.getByRole('main');
  assert.match(await text(main), /Grüner Tee für 5 € die Dose\./);
  assert.match(await text(main.locator('.mv-price')), /^5\.00 €/);
  assert.ok(!(await page.content()).includes('\uFFFD'), 'a replacement character in the page');
  // The favicon the page names is there, made from the logo.
  const icon = await page.request.get(new URL(await page.locator('link[rel=icon]').getAttribute('href'), page.url()).href);
  assert.equal(icon.status(), 200);
  assert.equal((await icon.body()).subarray(0, 4).toString('hex'), '00000100');
  assert.deepEqual(errors, []);
  await context.close();
});

test('removing a line in one tab leaves the other tabs with the right lines', async () => {
  const { context, page, errors } = await open();
  const base = server.url;
  await add(page, base + 'home_1_1.htm', { Size: 'S' });
  await add(page, base + 'home_2_1.htm', { Size: 'L' });
  await add(page, base + 'home_4_1.htm');
  await page.goto(base + 'warenkorb.htm');
  const follows = await context.newPage();
  await follows.goto(base + 'warenkorb.htm');
  // A tab that missed the change: its rows stay as they were drawn.
  const stale = await context.newPage();
  await stale.addInitScript(() => {
    const listen = window.addEventListener;
    window.addEventListener = function (type, ...rest) { if (type !== 'storage') listen.call(this, type, ...rest); };
  });
  await stale.goto(base + 'warenkorb.htm');

  await page.getByRole('button', { name: 'Remove Basic T-shirt; Size: S' }).click();
  await follows.waitForFunction(() => document.querySelectorAll('.mv-basket tbody tr').length === 2);
  assert.match((await basketRows(follows))[0], /^Basic T-shirt; Size: L 17\.90/);
  assert.equal(await follows.locator('.mv-count').first().textContent(), '2');

  // The stale tab still shows three rows; its remove takes the line it names.
  assert.equal((await basketRows(stale)).length, 3);
  await stale.getByRole('button', { name: 'Remove Basic T-shirt; Size: L' }).click();
  await page.reload();
  const left = await basketRows(page);
  assert.equal(left.length, 1, left.join('\n'));
  assert.match(left[0], /^Schöner Sencha Art\. no\. T-5 5\.00 €/);
  assert.deepEqual(errors, []);
  await context.close();
});

// Builds the fault shop's project into `out` with fields of products
// changed, by product name: { 'Kids shirt': { art, price, vat } }, as the
// catalogue file has them; a name stands for every product of that name.
function buildShop(project, out, changes) {
  const env = { ...process.env, LC_ALL: 'C' };
  const csv = path.join(path.dirname(project), 'catalogue.csv');
  execFileSync(process.env.MARLEVO, ['--export-csv', project, csv], { env });
  const column = { art: 2, price: 5, vat: 6 };  // after the name: description, short text, article number, ...
  let rows = fs.readFileSync(csv, 'latin1');
  for (const [name, fields] of Object.entries(changes)) {
    rows = rows.replace(new RegExp('("Product";"' + name + '";)((?:"[^"]*";){7})', 'g'), (m, start, values) => {
      const f = values.slice(1, -2).split('";"');
      for (const [k, v] of Object.entries(fields)) f[column[k]] = v;
      return start + '"' + f.join('";"') + '";';
    });
    for (const v of Object.values(fields)) assert.ok(rows.includes('"' + v + '"'), v + ' is not in ' + csv);
  }
  fs.writeFileSync(csv, rows, 'latin1');
  execFileSync(process.env.MARLEVO, ['--import-csv', csv, project], { env });
  execFileSync(process.env.MARLEVO, ['--create-shop', project, '--output', out, '--templates', process.env.TEMPLATES], { env });
}

// The products of `pages` go into the basket of the shop built with
// `before`; then the shop is built again with `after` over it, and `check`
// looks at the pages that the shopper opens next.
async function rebuiltShop(before, after, check, pages = ['home_3_1.htm', 'home_1_1.htm']) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'shop-prices-'));
  try {
    const project = path.join(tmp, 'project', 'shop.shp');
    fs.cpSync(path.join(dir, 'demo-project'), path.dirname(project), { recursive: true });
    fs.renameSync(path.join(path.dirname(project), 'demo.shp'), project);
    const out = path.join(tmp, 'shop');
    buildShop(project, out, before);
    const { context, page, errors } = await open();
    for (const p of pages) await add(page, fileUrl(out) + p);
    buildShop(project, out, after);
    await check(page, fileUrl(out));
    assert.deepEqual(errors, []);
    await context.close();
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

test('a price changed since the product went into the basket is updated and pointed out', async () => {
  await rebuiltShop({ 'Kids shirt': { price: '12.00' } }, { 'Kids shirt': { price: '15.00' } }, async (page, base) => {
    for (const p of ['warenkorb.htm', 'bestellen.htm']) {
      await page.goto(base + p);
      if (p === 'warenkorb.htm')
        assert.match(await text(page.getByRole('alert').first()), /The price of "Kids shirt; Child's size: 98; Length 12": short" has changed from 12\.00 € to 15\.00 €\./);
      const box = page.locator(p === 'warenkorb.htm' ? '#mv-basket' : '#mv-order-items');
      assert.match(await text(box.locator('tbody tr').first()), /^Kids shirt.* 15\.00 € (1 )?15\.00 €$/);
      // 15.00 + 19.90 + 5.00
      assert.equal(await text(box.locator('.mv-total td')), '39.90 €');
    }
  });
});

test('a VAT rate changed while the price stayed is taken over on the basket and the order page', async () => {
  await rebuiltShop({ 'Kids shirt': { vat: '19.00' } }, { 'Kids shirt': { vat: '7.00' } }, async (page, base) => {
    for (const p of ['warenkorb.htm', 'bestellen.htm']) {
      await page.goto(base + p);
      const box = page.locator(p === 'warenkorb.htm' ? '#mv-basket' : '#mv-order-items');
      assert.match(await text(box.locator('tbody tr').first()), /^Kids shirt.* 12\.00 € (1 )?12\.00 €$/, p);
      // 12.00 at 7 % and 19.90 at 19 %: 0.785 + 3.177 (at the old 19 % it would be 5.09)
      assert.match(await text(box.locator('tfoot')), /Included VAT on the goods 3\.96 €/, p);
      assert.equal(await page.locator('#mv-notes').count(), 0, p + ': the price did not change');
    }
  });
});

test('a line whose page now sells another product leaves the basket and is pointed out', async () => {
  // The Kids shirt gets another number of its own; the two Basic T-shirts
  // share one number before and another one after, so their lines keep
  // their place and name but no longer their article number.
  const before = { 'Kids shirt': { art: 'K-100' }, 'Basic T-shirt': { art: 'B-1' } };
  const after = { 'Kids shirt': { art: 'K-200' }, 'Basic T-shirt': { art: 'B-2' } };
  await rebuiltShop(before, after, async (page, base) => {
    await page.goto(base + 'warenkorb.htm');
    const notes = await text(page.getByRole('alert').first());
    for (const name of ["Kids shirt; Child's size: 98; Length 12\": short", 'Basic T-shirt; Size: S'])
      assert.ok(notes.includes('"' + name + '" is no longer offered and was taken out of the basket.'), notes);
    const rows = await basketRows(page);
    assert.equal(rows.length, 1, rows.join('\n'));
    assert.match(rows[0], /^Schöner Sencha Art\. no\. T-5 5\.00 €/);
    await page.goto(base + 'bestellen.htm');
    assert.equal(await page.locator('#mv-order-items tbody tr').count(), 1);
  }, ['home_3_1.htm', 'home_1_1.htm', 'home_4_1.htm']);
});

test('direct debit requires the bank details; a card payment names only the card type', async () => {
  const { context, page, errors } = await open();
  await add(page, fileUrl(dir) + 'home_4_1.htm');
  await page.goto(fileUrl(dir) + 'bestellen.htm');
  const main = page.getByRole('main');
  const fill = async (values) => {
    for (const [label, value] of Object.entries(values)) await main.getByLabel(label, { exact: true }).fill(value);
  };
  await fill({ 'Name *': 'Ada Sample', 'Street and number *': '1 Sample Road', 'ZIP code and city *': '12345 Sampletown',
               'E-mail *': 'ada@example.org' });
  await main.getByLabel(/I accept the trading conditions/).check();
  await page.getByLabel('Payment').selectOption({ label: 'I pay with direct debit (0.00 €)' });
  assert.equal(await main.getByRole('group', { name: 'Bank account' }).isVisible(), true);
  assert.equal(await main.getByRole('group', { name: 'Credit card' }).isVisible(), false);
  assert.equal(await main.getByLabel('Account number or IBAN').evaluate((i) => i.required), true);
  const send = main.getByRole('button', { name: 'Order with obligation to pay' });
  await send.click();
  await page.waitForSelector('h1:has-text("Some details are missing")');

  await page.getByRole('link', { name: 'Back to the order form' }).click();
  await page.waitForURL(/bestellen\.htm$/);
  await main.getByLabel(/I accept the trading conditions/).check();
  await fill({ 'Bank': 'Sample Bank', 'Account number or IBAN': 'DE02120300000000202051', 'Bank code or BIC': 'BYLADEM1001' });
  await send.click();
  await page.waitForSelector('h1:has-text("Please send your order e-mail")');
  const body = new URL(await page.locator('a.mv-mail').getAttribute('href')).searchParams.get('body');
  for (const line of ['Payment: I pay with direct debit: 0.00 €', 'Bank: Sample Bank',
                      'Account number or IBAN: DE02120300000000202051', 'Bank code or BIC: BYLADEM1001'])
    assert.ok(body.includes(line), 'mail body lacks "' + line + '":\n' + body);
  assert.ok(!/credit card|Card type/i.test(body), body);
  // The screen shows the account's last digits only.
  assert.match(await text(page.locator('.mv-summary')), /Account number or IBAN: \*\*\*\*2051/);
  assert.deepEqual(errors, []);
  await context.close();
});
