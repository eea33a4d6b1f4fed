// A shopper's order through the shop built with "Receive orders on my web
// space": served by PHP it reaches the trader as exactly one mail with the
// server's totals and the number the confirmation shows; the payment link
// appears for its own payment option only; served without PHP, or without
// order.php, the order page falls back to the e-mail program.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { modules, shopDir, launch, serve } = require('./shop_env');
const { servePhp } = require('./php_env');

const dir = shopDir();
let browser, php;
before(async () => { browser = await launch(); php = await servePhp(dir); });
after(async () => { await browser.close(); await php.close(); });

const text = async (loc) => (await loc.innerText()).replace(/\s+/g, ' ').trim();
// axe-core's serious and critical findings on the page as it stands.
async function violations(page) {
  await page.addScriptTag({ path: modules().axePath });
  const result = await page.evaluate(() => window.axe.run(document));
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => v.id + ' (' + v.impact + '): ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
}

// Two lines with a property each, chosen on their pages, then the order
// form filled in and sent with the given payment. Returns the page; with
// `axe`, page.found holds what axe-core found on the form and the answer.
async function order(base, payment, axe) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  page.found = {};
  const main = page.getByRole('main');
  await page.goto(base + 'home_1_1.htm');
  await main.getByLabel('Size').selectOption('100 g');
  await main.getByRole('button', { name: 'Add to basket' }).click();
  await page.goto(base + 'home_2_1.htm');
  await main.getByLabel('Colour').selectOption('sand');
  await main.getByRole('button', { name: 'Add to basket' }).click();
  await page.goto(base + 'bestellen.htm');
  await page.getByLabel('Shipping').selectOption({ index: 0 });
  await page.getByLabel('Payment').selectOption(payment);
  for (const [label, value] of Object.entries({ 'Name *': 'Ada Sample', 'Street and number *': '1 Sample Road',
                                                'ZIP code and city *': '12345 Sampletown', 'E-mail *': 'ada@example.org' }))
    await main.getByLabel(label, { exact: true }).fill(value);
  if (axe) {
    await page.waitForSelector('#mv-copy');
    page.found.form = await violations(page);
  }
  await main.getByRole('button', { name: 'Order with obligation to pay' }).click();
  // The receiver's confirmation or refusal, or the page that asks to send the e-mail.
  await page.waitForSelector('h1:has-text("Thank you for your order"), h1:has-text("Please send your order e-mail"), ' +
                             '.mv-order-answer h1', { timeout: 15000 });
  if (axe) page.found.answer = await violations(page);
  return page;
}

test('an order through order.php: one mail, the server\'s totals, the same number on the page', async () => {
  const before = php.mails().length;
  const page = await order(php.url, { index: 0 }, true);
  assert.deepEqual(page.found, { form: [], answer: [] });
  const number = await page.locator('.mv-order-no').textContent();
  assert.match(number, /^\d{8}-[A-Z2-9]{6}$/);
  const mails = php.mails().slice(before);
  assert.equal(mails.length, 1);
  const m = mails[0];
  assert.ok(m.subject.includes(number), m.subject);
  assert.equal(m.get('reply-to'), 'ada@example.org');
  const lines = m.body.split('\r\n');
  for (const expected of ['Order ' + number + ' from the online shop',
                          '1 x Morning green tea; Size: 100 g (Art. no. T-110) at 6.90 US $ = 6.90 US $',
                          '1 x Stoneware mug; Colour: sand (Art. no. C-200) at 14.50 US $ = 14.50 US $',
                          'Goods: 21.40 US $', 'Shipping: With postal mail: 5.00 US $', 'Payment: I pay on bill: 0.00 US $',
                          'Total: 26.40 US $', 'Name: Ada Sample', 'Street and number: 1 Sample Road',
                          'ZIP code and city: 12345 Sampletown', 'E-mail: ada@example.org'])
    assert.ok(lines.includes(expected), 'the mail lacks "' + expected + '":\n' + m.body);
  assert.match(await text(page.locator('.mv-total')), /26\.40 US \$/);
  assert.equal(await page.getByRole('link', { name: 'Pay now' }).count(), 0);
  assert.equal(await page.locator('.mv-count').first().textContent(), '0');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('"Pay now" for the card payment only, with total, currency and number URL-encoded', async () => {
  const page = await order(php.url, 'I pay with credit card (0.00 US $)');
  const number = await page.locator('.mv-order-no').textContent();
  assert.equal(await page.getByRole('link', { name: 'Pay now' }).getAttribute('href'),
               'https://pay.example.com/leafcup/26.40US%20%24?order=' + number);
  await page.context().close();
  const other = await order(php.url, { index: 1 });
  assert.equal(await other.getByRole('link', { name: 'Pay now' }).count(), 0);
  await other.context().close();
});

test('without PHP or without order.php the order goes to the e-mail program, "Pay now" too', async () => {
  const missing = fs.mkdtempSync(path.join(os.tmpdir(), 'marlevo-nophp-'));
  fs.cpSync(dir, missing, { recursive: true });
  fs.rmSync(path.join(missing, 'order.php'));
  const mailsBefore = php.mails().length;
  // The payment link works on this way too: the shop's own total, currency
  // and order number, for the card payment only.
  for (const [what, folder, payment] of [['order.php served as a file', dir, 'I pay with credit card (0.00 US $)'],
                                         ['no order.php', missing, { index: 0 }]]) {
    const server = await serve(folder);
    try {
      const page = await order(server.url, payment);
      const mail = new URL(await page.locator('a.mv-mail').getAttribute('href'));
      assert.equal(mail.protocol, 'mailto:', what);
      assert.equal(await page.locator('#mv-copy').count(), 0, what + ': the copy box without a receiver');
      const number = await page.locator('.mv-ordernumber').textContent();
      const link = 'https://pay.example.com/leafcup/26.40US%20%24?order=' + number;
      if (typeof payment === 'string') {
        assert.equal(await page.getByRole('link', { name: 'Pay now' }).getAttribute('href'), link, what);
        assert.ok(mail.searchParams.get('body').includes('\r\nPay now: ' + link), what);
      } else {
        assert.equal(await page.getByRole('link', { name: 'Pay now' }).count(), 0, what);
        assert.ok(!mail.searchParams.get('body').includes('Pay now'), what);
      }
      assert.deepEqual(page.errors, [], what);
      await page.context().close();
    } finally {
      await server.close();
    }
  }
  fs.rmSync(missing, { recursive: true, force: true });
  assert.equal(php.mails().length, mailsBefore);
});

test('when order.php cannot mail the order, it goes to the e-mail program instead', async () => {
  // A mail program that takes the mail and fails, as mail() does on a web
  // space whose mail server is down.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'marlevo-nomail-'));
  const sendmail = path.join(work, 'sendmail.sh');
  fs.writeFileSync(sendmail, '#!/bin/sh\ncat >/dev/null\nexit 1\n', { mode: 0o755 });
  const failing = await servePhp(dir, ['-d', 'sendmail_path=' + sendmail]);
  try {
    const page = await order(failing.url, { index: 1 });
    const headings = await page.locator('h1').allInnerTexts();
    assert.ok(headings.includes('Please send your order e-mail'), 'the page shows: ' + headings.join(' | '));
    const mail = new URL(await page.locator('a.mv-mail').getAttribute('href'));
    assert.equal(mail.protocol, 'mailto:');
    const body = mail.searchParams.get('body');
    for (const expected of ['1 x Morning green tea; Size: 100 g (Art. no. T-110) at 6.90 US $ = 6.90 US $',
                            'Payment: I pay cash on delivery: 4.00 US $', 'Total: 30.40 US $'])
      assert.ok(body.includes(expected), 'the e-mail lacks "' + expected + '":\n' + body);
    // The order has not gone out yet: the basket stays until the shopper sends it.
    assert.equal(await page.locator('.mv-count').first().textContent(), '2');
    assert.deepEqual(page.errors, []);
    assert.deepEqual(failing.problems(), []);
    await page.context().close();
  } finally {
    await failing.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test('PHP reported no warning or notice', () => { assert.deepEqual(php.problems(), []); });
