// Orders a trader can trust, as a shopper meets them in Chromium against
// order.php under PHP's own server: a basket survives a rebuild that moves
// every product; an order page opened before the rebuild orders the
// product the shopper chose or says it is no longer offered; and basket,
// order page, confirmation and payment link show the same totals whatever
// the language of the shop, the locale of the build and the notation of
// the costs. Builds its shops itself.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { launch } = require('./shop_env');
const { servePhp } = require('./php_env');

const marlevo = process.env.MARLEVO;
const settings = process.env.SHOP_SETTINGS;
const templates = process.env.TEMPLATES;

const line = (...fields) => fields.map((f) => '"' + f + '"').join(';');
const name = (i) => 'Item ' + String(i).padStart(2, '0');
// 26 products in one category: the first half with article numbers, the
// second without (known by category and name). `first` goes before them.
function catalogue(first, rename) {
  const rows = [line('Group', 'Tea')];
  if (first) rows.push(line('Product', first, '', first, 'NEW-1', '', '', '9.99', '19.00'));
  for (let i = 0; i < 26; i++) {
    const shown = rename && rename[i] ? rename[i] : name(i);
    rows.push(line('Product', shown, '', shown, i < 13 ? 'N-' + String(i).padStart(2, '0') : '', '', '',
                   (1 + i / 10).toFixed(2), '7.00'));
  }
  rows.push(line('GroupUP'));
  return Buffer.from(rows.join('\r\n') + '\r\n', 'latin1');
}

function run(cmd, args, locale) {
  return execFileSync(cmd, args, { env: { ...process.env, LC_ALL: locale || 'C' }, stdio: ['ignore', 'pipe', 'pipe'] });
}

// A project with the order receiver; `options` are settings of the tool.
function project(dir, csv, options) {
  fs.mkdirSync(dir, { recursive: true });
  const p = path.join(dir, 'p.shp');
  fs.writeFileSync(path.join(dir, 'cat.csv'), csv);
  run(marlevo, ['--new', p]);
  run(marlevo, ['--import-csv', path.join(dir, 'cat.csv'), p]);
  run(settings, [p, 'orders.receiver=1', 'ordermail=orders@example.com', 'WaehrED=EUR', 'orderhint=',
                 'kreditcheck=0', 'bankcheck=0', ...options]);
  return p;
}
function build(p, out, locale) { run(marlevo, ['--create-shop', p, '--output', out, '--templates', templates], locale); }
function reimport(dir, p, csv) {
  fs.writeFileSync(path.join(dir, 'cat.csv'), csv);
  run(marlevo, ['--import-csv', path.join(dir, 'cat.csv'), p]);
}

let browser, tmp;
before(async () => {
  browser = await launch();
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'marlevo-trust-'));
});
after(async () => { await browser.close(); fs.rmSync(tmp, { recursive: true, force: true }); });

const text = async (loc) => (await loc.innerText()).replace(/\s+/g, ' ').trim();

async function fillAndSend(page, labels) {
  const main = page.getByRole('main');
  for (const [label, value] of Object.entries(labels)) await main.getByLabel(label, { exact: true }).fill(value);
  await page.locator('#mv-copy').waitFor({ state: 'attached' });  // the receiver answered
  await page.locator('#mv-send').click();
  await page.waitForSelector('.mv-order-answer', { timeout: 20000 });
}
const EN = { 'Name *': 'Ada Sample', 'Street and number *': '1 Sample Road', 'ZIP code and city *': '12345 Sampletown',
             'E-mail *': 'ada@example.org' };
const DE = { 'Name *': 'Ada Sample', 'Straße und Hausnummer *': '1 Sample Road', 'PLZ und Ort *': '12345 Sampletown',
             'E-Mail *': 'ada@example.org' };

test('a basket of 26 lines survives a rebuild that puts a product before them', async () => {
  const dir = path.join(tmp, 'rebuild'), out = path.join(dir, 'shop');
  const p = project(dir, catalogue(), ['ordership=Post:4.90', 'orderpay=Bill:0']);
  build(p, out);
  const php = await servePhp(out);
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(php.url + 'home_1.htm');
    const buttons = page.locator('.mv-add');
    assert.equal(await buttons.count(), 26);
    for (let i = 0; i < 26; i++) await buttons.nth(i).click();
    // The order page is opened now, before the trader rebuilds.
    const early = await context.newPage();
    await early.goto(php.url + 'bestellen.htm');
    assert.equal(await early.locator('#mv-order-items tbody tr').count(), 26);

    reimport(dir, p, catalogue('Brand-new tea'));
    build(p, out);
    await page.goto(php.url + 'warenkorb.htm');
    const rows = await page.locator('.mv-basket tbody tr').allInnerTexts();
    assert.equal(rows.length, 26, rows.join('\n'));
    assert.equal(await page.locator('#mv-notes').count(), 0, 'a line was dropped or repriced');
    for (let i = 0; i < 26; i++) assert.match(rows[i].replace(/\s+/g, ' '), new RegExp('^' + name(i) + ' .*' + (1 + i / 10).toFixed(2) + ' EUR'));
    // Each line now leads to its product's new page, one further down.
    const links = await page.locator('.mv-basket tbody a').evaluateAll((as) => as.map((a) => a.getAttribute('href')));
    assert.deepEqual(links, Array.from({ length: 26 }, (_, i) => 'home_1_' + (i + 2) + '.htm'));
    // 26 * 1 + (0 + ... + 2.5) = 58.50, plus 4.90 postage
    assert.equal(await text(page.locator('.mv-total td')), '63.40 EUR');

    // The order page of before the rebuild orders exactly what was chosen.
    await fillAndSend(early, EN);
    assert.equal(await early.locator('.mv-order-answer').getAttribute('data-reason'), 'sent');
    const mail = php.mails().map((m) => m.body).join('\n');
    assert.ok(mail.includes('1 x Item 01 (Art. no. N-01) at 1.10 EUR = 1.10 EUR'), mail);
    assert.ok(mail.includes('1 x Item 20 at 3.00 EUR = 3.00 EUR'), mail);
    assert.ok(!mail.includes('Brand-new tea') && !mail.includes('Item 00 (Art. no. N-01)'), mail);
    assert.ok(mail.includes('Total: 63.40 EUR'), mail);
    assert.deepEqual(errors, []);
    await context.close();

    // A product whose key now names another product is refused, never
    // swapped: the trader gave N-03 to a new product and renamed Item 20.
    const second = await browser.newContext();
    const shopper = await second.newPage();
    await shopper.goto(php.url + 'home_1.htm');
    await shopper.locator('.mv-add').nth(4).click();   // Item 03, N-03
    await shopper.locator('.mv-add').nth(21).click();  // Item 20, no article number
    const open = await second.newPage();
    await open.goto(php.url + 'bestellen.htm');
    reimport(dir, p, catalogue('Brand-new tea', { 3: 'Other tea', 20: 'Item 20 large' }));
    build(p, out);
    const before = php.mails().length;
    await fillAndSend(open, EN);
    assert.equal(await open.locator('.mv-order-answer').getAttribute('data-reason'), 'lines');
    const said = await text(open.locator('.mv-order-problems'));
    assert.match(said, /Item 03: this item is no longer offered/);
    assert.match(said, /Item 20: this item is no longer offered/);
    assert.equal(php.mails().length, before, 'an order went out');
    // The basket says the same as the receiver.
    await shopper.goto(php.url + 'warenkorb.htm');
    assert.match(await text(shopper.locator('#mv-notes')), /"Item 03" is no longer offered.*"Item 20" is no longer offered/);
    await second.close();
    assert.deepEqual(php.problems(), []);
  } finally {
    await php.close();
  }
});

// One product of 1.10 and one of 1337.46; shipping and a card payment with
// a cost, typed in either notation; the payment link carries the total.
test('basket, order page, confirmation and payment link agree under every locale and notation', async () => {
  const cases = [];
  for (const lang of ['en', 'de'])
    for (const locale of ['C', 'de_DE.UTF-8'])
      for (const mark of [',', '.']) cases.push({ lang, locale, mark });
  const csv = Buffer.from([line('Group', 'Tea'), line('Product', 'Cup', '', 'Cup', 'C-1', '', '', '1.10', '19.00'),
                           line('Product', 'Pot', '', 'Pot', 'P-1', '', '', '1337.46', '19.00'), line('GroupUP')]
    .join('\r\n') + '\r\n', 'latin1');
  for (const c of cases) {
    const what = c.lang + ' shop built under ' + c.locale + ' with costs written 4' + c.mark + '90';
    const dir = path.join(tmp, 'money-' + c.lang + '-' + c.locale + '-' + (c.mark === ',' ? 'comma' : 'point'));
    const out = path.join(dir, 'shop');
    const p = project(dir, csv, ['shop.language=' + c.lang, `ordership=Parcel:4${c.mark}90|Pickup:0`,
                                 `orderpay=Bill:0|Card:4${c.mark}00`, 'payment.link=https://pay.example/{amount}/{order}',
                                 'payment.link.option=Card']);
    build(p, out, c.locale);
    const php = await servePhp(out);
    try {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(php.url + 'home_1.htm');
      await page.locator('.mv-add').nth(0).click();
      await page.locator('.mv-add').nth(1).click();
      await page.goto(php.url + 'warenkorb.htm');
      await page.locator('#mv-pay').selectOption({ index: 1 });
      const amount = (v) => (c.lang === 'de' ? v.replace('.', ',') : v) + ' EUR';
      // 1.10 + 1337.46 + 4.90 + 4.00
      const total = amount('1347.46');
      assert.equal(await text(page.locator('.mv-total td')), total, what + ': basket');
      const options = await page.locator('#mv-ship option').allInnerTexts();
      assert.deepEqual(options, ['Parcel (' + amount('4.90') + ')', 'Pickup (' + amount('0.00') + ')'], what);
      await page.goto(php.url + 'bestellen.htm');
      assert.equal(await text(page.locator('#mv-order-items .mv-total td')), total, what + ': order page');
      await fillAndSend(page, c.lang === 'de' ? DE : EN);
      const answer = page.locator('.mv-order-answer');
      assert.equal(await answer.getAttribute('data-reason'), 'sent', what + ': ' + (await text(answer)));
      assert.equal(await text(answer.locator('.mv-total td')), total, what + ': confirmation');
      const number = await text(answer.locator('.mv-order-no'));
      assert.equal(await answer.locator('.mv-paynow a').getAttribute('href'),
                   'https://pay.example/1347.46/' + number, what + ': payment link');
      const mail = php.mails()[0].body;
      assert.ok(mail.includes((c.lang === 'de' ? 'Gesamtsumme' : 'Total') + ': ' + total), what + ':\n' + mail);
      await context.close();
      assert.deepEqual(php.problems(), [], what);
    } finally {
      await php.close();
    }
  }
});
