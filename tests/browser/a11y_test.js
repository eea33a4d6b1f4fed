// axe-core on the pages a visitor uses most, with the default colours and
// with colour sets a trader might pick: no serious or critical violation.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { modules, shopDir, launch, fileUrl } = require('./shop_env');

const dir = shopDir();
const { axePath } = modules();
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

async function violations(page, only) {
  await page.addScriptTag({ path: axePath });
  const result = await page.evaluate((rules) => window.axe.run(document, rules ? { runOnly: rules } : {}), only || null);
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => v.id + ' (' + v.impact + '): ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
}

// Opens the shop in a fresh context with one item with a property in the basket.
async function withItem(base, viewport) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(base + 'home_1_1.htm');
  await page.getByRole('main').getByRole('button', { name: 'Add to basket' }).click();
  return { context, page };
}

for (const viewport of [{ width: 375, height: 800 }, { width: 1280, height: 900 }]) {
  test('the main pages at ' + viewport.width + ' px', async () => {
    const { context, page } = await withItem(fileUrl(dir), viewport);
    const found = {};
    for (const p of ['home.htm', 'home_1.htm', 'home_1_1.htm', 'warenkorb.htm', 'bestellen.htm', 'willkommen.htm', 'kontakt.htm']) {
      await page.goto(fileUrl(dir) + p);
      const v = await violations(page);
      if (v.length) found[p] = v;
    }
    // The answer pages, as the order form shows them.
    await page.goto(fileUrl(dir) + 'bestellen.htm');
    await page.getByRole('button', { name: 'Order with obligation to pay' }).click();
    await page.waitForSelector('h1:has-text("Some details are missing")');
    const v = await violations(page);
    if (v.length) found['missing fields page'] = v;
    // The page that asks to send the order e-mail, with its order text and buttons.
    await page.goto(fileUrl(dir) + 'bestellen.htm');
    for (const [label, value] of [['Name *', 'Ada Sample'], ['Street and number *', '1 Sample Road'],
                                  ['ZIP code and city *', '12345 Sampletown'], ['E-mail *', 'ada@example.org']])
      await page.getByRole('main').getByLabel(label, { exact: true }).fill(value);
    await page.getByRole('button', { name: 'Order with obligation to pay' }).click();
    await page.waitForSelector('h1:has-text("Please send your order e-mail")');
    const sent = await violations(page);
    if (sent.length) found['order e-mail page'] = sent;
    assert.deepEqual(found, {});
    await context.close();
  });
}

test('no page is wider than a 360 px phone', async () => {
  const { context, page } = await withItem(fileUrl(dir), { width: 360, height: 740 });
  // a long item name: two properties
  await page.goto(fileUrl(dir) + 'home_3_1.htm');
  await page.getByRole('main').getByRole('button', { name: 'Add to basket' }).click();
  const wide = [];
  for (const p of ['home.htm', 'home_1.htm', 'home_1_1.htm', 'warenkorb.htm', 'bestellen.htm', 'kontakt.htm', 'caption.htm']) {
    await page.goto(fileUrl(dir) + p);
    const w = await page.evaluate(() => document.documentElement.scrollWidth);
    if (w > 360) wide.push(p + ': ' + w + ' px');
  }
  assert.deepEqual(wide, []);
  await context.close();
});

// Colour sets: dark, mid grey (where black and white text read about the
// same), saturated, and a light menu on a dark window.
const schemes = [
  { window: '#1E1E1E', left: '#000080', menu: '#333333', border: '#FFFFFF', content: '#101010' },
  { window: '#777777', left: '#767676', menu: '#787878', border: '#777777', content: '#757575' },
  { window: '#FF0000', left: '#00FF00', menu: '#0000FF', border: '#FFFF00', content: '#FF00FF' },
  { window: '#003300', left: '#FFFFCC', menu: '#CCFFFF', border: '#663300', content: '#F0F0F0' },
];

test('readable contrast with the colours a trader picks', async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'shop-colours-'));
  try {
    const found = {};
    for (const [i, s] of schemes.entries()) {
      const copy = path.join(tmp, String(i));
      fs.cpSync(dir, copy, { recursive: true });
      for (const p of fs.readdirSync(copy).filter((f) => f.endsWith('.htm'))) {
        const file = path.join(copy, p);
        let html = fs.readFileSync(file, 'latin1');
        for (const [area, colour] of Object.entries(s))
          html = html.replace(new RegExp('--mv-' + area + ':#[0-9A-Fa-f]{6}'), '--mv-' + area + ':' + colour);
        fs.writeFileSync(file, Buffer.from(html, 'latin1'));
      }
      const { context, page } = await withItem(fileUrl(copy), { width: 1280, height: 900 });
      for (const p of ['home.htm', 'home_1.htm', 'home_1_1.htm', 'warenkorb.htm', 'bestellen.htm']) {
        await page.goto(fileUrl(copy) + p);
        const v = await violations(page, ['color-contrast']);
        if (v.length) found[JSON.stringify(s) + ' ' + p] = v;
      }
      await context.close();
    }
    assert.deepEqual(found, {});
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});
