// The shop built with the newsletter box, without card and bank blocks, with
// the trader's own trading conditions, a web address, and "Earl grey
// classic" switched off.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { shopDir, launch, fileUrl } = require('./shop_env');

const dir = shopDir();
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('an inactive product has no page and no place in the listing', async () => {
  const page = await browser.newPage();
  await page.goto(fileUrl(dir) + 'home_1.htm');
  const names = await page.locator('#mv-content .mv-name').allInnerTexts();
  assert.deepEqual(names, ['Morning green tea', 'Herbal tea']);
  // the category behind it takes its number
  await page.getByRole('main').getByRole('link', { name: 'Herbal tea' }).click();
  await page.waitForURL(/home_1_2\.htm$/);
  assert.ok(!fs.existsSync(path.join(dir, 'home_1_3.htm')));
  await page.close();
});

test('the order form with the newsletter box and the trading conditions', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const base = fileUrl(dir);
  await page.goto(base + 'home.htm');
  assert.equal(await page.locator('footer a', { hasText: 'General trading conditions' }).getAttribute('href'), 'agbs.htm');
  await page.goto(base + 'home_3_2.htm');
  await page.getByRole('main').getByLabel('Size').selectOption('XL');
  await page.getByRole('main').getByRole('button', { name: 'Add to basket' }).click();

  await page.goto(base + 'bestellen.htm');
  const main = page.getByRole('main');
  assert.equal(await main.getByRole('group', { name: 'Credit card' }).count(), 0);
  assert.equal(await main.getByRole('group', { name: 'Bank account' }).count(), 0);
  assert.equal(await main.locator('.mv-terms a').getAttribute('href'), 'agbs.htm');
  for (const [label, value] of [['Name *', 'Ada Sample'], ['Street and number *', '1 Sample Road'],
                                ['ZIP code and city *', '12345 Sampletown'], ['E-mail *', 'ada@example.org']])
    await main.getByLabel(label, { exact: true }).fill(value);
  await main.getByLabel('Yes, please send me the newsletter by e-mail.').check();
  // The trading conditions are accepted with a box of their own, or the order does not go.
  const terms = main.getByLabel(/I accept the trading conditions/);
  assert.equal(await main.getByRole('link', { name: 'trading conditions', exact: true }).getAttribute('href'), 'agbs.htm');
  await main.getByRole('button', { name: 'Order with obligation to pay' }).click();
  await page.waitForSelector('h1:has-text("Some details are missing")');
  await page.getByRole('link', { name: 'Back to the order form' }).click();
  await page.waitForURL(/bestellen\.htm$/);
  await main.getByLabel('Yes, please send me the newsletter by e-mail.').check();
  await terms.check();
  await main.getByRole('button', { name: 'Order with obligation to pay' }).click();
  await page.waitForSelector('h1:has-text("Please send your order e-mail")');

  // The answer page links the trading conditions at the shop's web address;
  // its own links stay beside the page that shows it.
  assert.equal(await page.locator('footer a', { hasText: 'General trading conditions' }).getAttribute('href'),
               'https://shop.example.com/agbs.htm');
  assert.equal(await page.getByRole('link', { name: 'Back to the shop' }).getAttribute('href'), 'home.htm');
  const body = new URL(await page.locator('a.mv-mail').getAttribute('href')).searchParams.get('body');
  assert.ok(body.includes('1 x T-shirt plain; Size: XL (Art. no. S-310) at 16.90 USD = 16.90 USD'), body);
  assert.ok(body.includes('Newsletter: yes'), body);
  assert.ok(body.includes('The customer accepted the trading conditions.'), body);
  assert.deepEqual(errors, []);
  await context.close();
});
