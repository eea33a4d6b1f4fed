// A visitor's way through the demo shop, opened from the disk and from a web
// server: category, product, property, basket, quantities, order form and
// the three answers to sending it.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { shopDir, launch, serve, fileUrl } = require('./shop_env');

const dir = shopDir();
let browser, server;
before(async () => { browser = await launch(); server = await serve(dir); });
after(async () => { await browser.close(); await server.close(); });

const text = async (loc) => (await loc.innerText()).replace(/\s+/g, ' ').trim();
const heading = (page) => page.getByRole('main').locator('h1').first();

async function visitorWalk(base) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const main = page.getByRole('main');

  await page.goto(base + 'index.htm');
  await page.waitForURL(/home\.htm$/);
  assert.equal(await page.locator('.mv-count').first().textContent(), '0');
  // the four categories share one grid, the product below them another
  assert.equal(await page.locator('#mv-content > .mv-grid > a.mv-folder').count(), 4);
  assert.equal(await page.locator('#mv-content > .mv-grid > article.mv-item').count(), 1);

  // Category, then a product with a property chosen on its detail page.
  await main.getByRole('link', { name: 'Tea', exact: true }).click();
  await page.waitForURL(/home_1\.htm$/);
  assert.equal(await text(heading(page)), 'Tea');
  await main.getByRole('link', { name: 'Morning green tea', exact: true }).click();
  assert.equal(await text(heading(page)), 'Morning green tea');
  await main.getByLabel('Size').selectOption('100 g');
  await main.getByRole('button', { name: 'Add to basket' }).click();
  assert.equal(await page.locator('.mv-count').first().textContent(), '1');
  assert.match(await text(page.locator('#mv-status')), /Morning green tea; Size: 100 g/);

  // Back to the listing; a second product straight from its card.
  await main.locator('a.mv-back').click();
  await page.waitForURL(/home_1\.htm$/);
  const card = main.locator('article.mv-item', { hasText: 'Earl grey classic' });
  await card.getByLabel('Size').selectOption('250 g');
  await card.getByRole('button', { name: 'Add to basket' }).click();
  assert.equal(await page.locator('.mv-count').first().textContent(), '2');

  // The basket keeps both across pages and a reload.
  await page.getByRole('navigation', { name: 'Shop' }).getByRole('link', { name: /Basket/ }).click();
  await page.waitForURL(/warenkorb\.htm$/);
  await page.reload();
  const rows = page.locator('.mv-basket tbody tr');
  assert.equal(await rows.count(), 2);
  assert.match(await text(rows.nth(0)), /Morning green tea; Size: 100 g.*6\.90 USD/);
  assert.match(await text(rows.nth(1)), /Earl grey classic; Size: 250 g.*7\.50 USD/);
  const total = page.locator('.mv-total td');
  // 6.90 + 7.50, with postal mail (5) and payment on bill (0)
  assert.equal(await text(total), '19.40 USD');

  const qty = page.getByLabel('Quantity of Morning green tea; Size: 100 g');
  await qty.fill('3');
  await qty.press('Tab');
  assert.match(await text(rows.nth(0)), /20\.70 USD/);
  assert.equal(await text(total), '33.20 USD');
  await page.getByLabel('Shipping').selectOption({ index: 1 });
  assert.equal(await text(total), '28.20 USD');
  await page.getByRole('button', { name: 'Remove Earl grey classic; Size: 250 g' }).click();
  assert.equal(await rows.count(), 1);
  assert.equal(await text(total), '20.70 USD');
  assert.equal(await page.locator('.mv-count').first().textContent(), '3');
  // VAT of 7 % included in 20.70
  assert.match(await text(page.locator('.mv-basket tfoot')), /Included VAT on the goods 1\.35 USD/);

  // The order form with a bad address, then with a missing field, then complete.
  await page.getByRole('link', { name: 'Go to the order form' }).click();
  await page.waitForURL(/bestellen\.htm$/);
  assert.match(await text(page.locator('#mv-order-items tbody')), /^Morning green tea; Size: 100 g Art\. no\. T-110 6\.90 USD 3 20\.70 USD$/);
  assert.equal(await page.getByLabel('Shipping').evaluate((s) => s.options[s.selectedIndex].text), 'With eMail (0.00 USD)');
  const fill = async (values) => {
    for (const [label, value] of Object.entries(values)) await main.getByLabel(label, { exact: true }).fill(value);
  };
  await fill({ 'Name *': 'Ada Sample', 'Street and number *': '1 Sample Road', 'ZIP code and city *': '12345 Sampletown',
               'E-mail *': 'ada.example.org' });
  await main.getByRole('button', { name: 'Order with obligation to pay' }).click();
  await page.waitForSelector('h1:has-text("Please check your e-mail address")');
  assert.match(page.url(), /bestellen\.htm$/);

  await page.getByRole('link', { name: 'Back to the order form' }).click();
  await page.waitForURL(/bestellen\.htm$/);
  await main.getByLabel('Name *', { exact: true }).waitFor();
  assert.equal(await main.getByLabel('Name *', { exact: true }).inputValue(), 'Ada Sample');
  await fill({ 'Street and number *': '', 'E-mail *': 'ada@example.org' });
  await main.getByRole('button', { name: 'Order with obligation to pay' }).click();
  await page.waitForSelector('h1:has-text("Some details are missing")');

  await page.getByRole('link', { name: 'Back to the order form' }).click();
  await page.waitForURL(/bestellen\.htm$/);
  // Paying by credit card: the card type is asked for, nothing else of the card.
  assert.equal(await main.getByRole('group', { name: 'Credit card' }).isVisible(), false);
  await page.getByLabel('Payment').selectOption('I pay with credit card (0.00 USD)');
  assert.equal(await main.getByRole('group', { name: 'Credit card' }).isVisible(), true);
  assert.equal(await main.locator('input[name=cardnumber], input[name=cardcode], input[autocomplete^=cc-]').count(), 0);
  await fill({ 'Street and number *': '1 Sample Road' });
  await main.getByLabel('Card type', { exact: true }).selectOption('Master card');
  // Direct debit is not chosen: its fields are neither shown nor required.
  assert.equal(await main.getByRole('group', { name: 'Bank account' }).isVisible(), false);
  await main.getByRole('button', { name: 'Order with obligation to pay' }).click();
  await page.waitForSelector('h1:has-text("Please send your order e-mail")');

  const href = await page.locator('a.mv-mail').getAttribute('href');
  const mail = new URL(href);
  assert.equal(mail.protocol, 'mailto:');
  assert.match(decodeURIComponent(mail.pathname), /@/);
  const number = await page.locator('.mv-ordernumber').textContent();
  assert.match(number, /^\d{8}-[A-HJ-NP-Z2-9]{6}$/);
  assert.equal(mail.searchParams.get('subject'), 'Order from Leaf & Cup - tea, pots and cups ' + number);
  const body = mail.searchParams.get('body');
  for (const expected of ['Order ' + number + ' from the online shop',
                          '3 x Morning green tea; Size: 100 g (Art. no. T-110) at 6.90 USD = 20.70 USD',
                          'Goods: 20.70 USD', 'Shipping: With eMail: 0.00 USD', 'Payment: I pay with credit card: 0.00 USD',
                          'Total: 20.70 USD', 'Included VAT on the goods: 1.35 USD',
                          'The customer pays by credit card (Master card). Please ask for the payment.',
                          'Name: Ada Sample', 'Street and number: 1 Sample Road', 'E-mail: ada@example.org'])
    assert.ok(body.includes(expected), 'mail body lacks "' + expected + '":\n' + body);
  assert.ok(!body.includes('Earl grey'), 'a removed item is still in the mail');
  assert.ok(!/card number|security code|^Bank/im.test(body), 'card or bank fields are in the mail:\n' + body);
  const kept = await page.evaluate(() => JSON.stringify(Object.assign({}, sessionStorage, localStorage)));
  assert.ok(kept.includes('Ada Sample'), 'the address is not kept for the way back: ' + kept);
  // The page shows where the order goes and its text, and keeps the basket
  // until the shopper says the e-mail went out.
  assert.equal(await page.getByRole('link', { name: decodeURIComponent(mail.pathname) }).count(), 1);
  assert.equal(await text(page.locator('.mv-summary')), body.replace(/\s+/g, ' ').trim());
  assert.equal(await page.locator('.mv-count').first().textContent(), '3');
  await page.getByRole('button', { name: 'I have sent the e-mail' }).click();
  assert.match(await text(page.locator('#mv-lastorder')), new RegExp('Thank you for your order ' + number));
  assert.equal(await page.locator('.mv-count').first().textContent(), '0');

  assert.deepEqual(errors, []);
  await context.close();
}

test('the walk through the shop opened from the disk', async () => { await visitorWalk(fileUrl(dir)); });
test('the walk through the shop served over HTTP', async () => { await visitorWalk(server.url); });

test('the basket can be filled with the keyboard alone', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(fileUrl(dir) + 'home_1_2.htm');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Skip to content');
  await page.keyboard.press('Enter');
  const focused = () => page.evaluate(() => {
    const el = document.activeElement;
    return el.tagName + ':' + (el.getAttribute('aria-label') || el.id || el.textContent.trim());
  });
  for (let i = 0; i < 30 && !(await focused()).startsWith('SELECT'); i++) await page.keyboard.press('Tab');
  assert.match(await focused(), /^SELECT/);
  await page.keyboard.press('End');
  for (let i = 0; i < 10 && (await focused()) !== 'BUTTON:Add to basket'; i++) await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('.mv-count').first().textContent(), '1');
  assert.match(await text(page.locator('#mv-status')), /Earl grey classic; Size: 250 g/);
  await context.close();
});

test('a quote in a property name still gives the chosen value in the basket', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(fileUrl(dir) + 'home_3_3.htm');
  const main = page.getByRole('main');
  await main.getByLabel("Child's size").selectOption('110');
  await main.getByRole('button', { name: 'Add to basket' }).click();
  await page.goto(fileUrl(dir) + 'warenkorb.htm');
  assert.match(await text(page.locator('.mv-basket tbody tr').first()), /^Kids T-shirt; Child's size: 110 /);
  assert.equal(await page.locator('.mv-basket tbody tr').count(), 1);
  await context.close();
});
