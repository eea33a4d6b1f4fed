// The shop in the language the trader chose: a German and an English shop
// of the same catalogue, each walked from a category to the confirmation,
// every page's visible text scanned for the words of the other language's
// table. Amounts follow the shop's language, not the locale of the build.
// Builds both shops itself; the trader's own texts are names that belong to
// neither language.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { launch, fileUrl } = require('./shop_env');
const texts = require('../../scripts/shop/texts.js');

const marlevo = process.env.MARLEVO;
const settings = process.env.SHOP_SETTINGS;
const templates = process.env.TEMPLATES;

function catalogue() {
  const line = (...fields) => fields.map((f) => '"' + f + '"').join(';');
  return Buffer.from([
    line('Group', 'Japan'),
    line('Product', 'Sencha', '<p>Sencha Yame</p>', 'Sencha Yame', 'S-1', 'pic.png', 'pic.png', '24.90', '7.00',
         'Format', '50 g,100 g'),
    line('Product', 'Matcha', '', 'Matcha Uji', 'M-1', '', '', '12.00', '19.00'),
    line('GroupUP'),
  ].join('\r\n') + '\r\n', 'latin1');
}

const png = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000' +
  '1f15c4890000000d4944415478da63f8cfc0f01f0005000201a5a1d3a50000000049454e44ae426082', 'hex');

// A shop in `lang`, built under the locale `locale`; every block of the
// order form is on. Costs are typed with the separator of the build's
// locale, as the trader on that machine types them.
function buildShop(dir, lang, locale) {
  const sep = locale === 'C' ? '.' : ',';
  fs.mkdirSync(dir, { recursive: true });
  const project = path.join(dir, 'p.shp');
  fs.writeFileSync(path.join(dir, 'pic.png'), png);
  fs.writeFileSync(path.join(dir, 'cat.csv'), catalogue());
  const env = { ...process.env, LC_ALL: 'C' };
  execFileSync(marlevo, ['--new', project], { env });
  execFileSync(marlevo, ['--import-csv', path.join(dir, 'cat.csv'), project], { env });
  execFileSync(settings, [project, 'shop.language=' + lang, 'WaehrED=EUR', 'CaptionEd=Matsu', 'SloganEd=Matsu',
                          'UseAGBSCheck=1', 'NewsCheck=1', 'kreditcheck=1', 'bankcheck=1', 'orderhint=',
                          'cards=VISA|Mastercard', `ordership=DHL:4${sep}90|UPS:6${sep}90`, 'orderpay=PayPal:0|SEPA:0'], { env });
  const out = path.join(dir, 'shop');
  execFileSync(marlevo, ['--create-shop', project, '--output', out, '--templates', templates],
               { env: { ...process.env, LC_ALL: locale } });
  return out;
}

// The words of a table that the other language says differently: the
// fixed pieces of each text around its {fields}, without the punctuation
// at their ends, as whole words.
function wordsOf(lang) {
  const other = lang === 'en' ? texts.de : texts.en;
  const words = new Set();
  for (const [key, text] of Object.entries(texts[lang])) {
    if (key === 'lang' || key === 'decimalMark' || text === other[key]) continue;
    for (const piece of text.split(/\{\w+\}/)) {
      const word = piece.replace(/^[^\p{L}]+|[^\p{L}.]+$/gu, '');
      if (word.replace(/[^\p{L}]/gu, '').length >= 3) words.add(word);
    }
  }
  return [...words];
}
const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
function foreignWords(shown, words) {
  return words.filter((w) => new RegExp('(^|[^\\p{L}])' + escape(w) + '($|[^\\p{L}])', 'u').test(shown));
}

let browser, tmp, german, english;
before(async () => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'marlevo-language-'));
  // Each shop built under the locale of the other language.
  german = buildShop(path.join(tmp, 'de'), 'de', 'C');
  english = buildShop(path.join(tmp, 'en'), 'en', 'de_DE.UTF-8');
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// Walks the shop in `lang` and scans every page it shows; returns the
// pages' texts by step and the order mail.
async function walk(dir, lang) {
  const t = texts[lang], foreign = wordsOf(lang === 'en' ? 'de' : 'en');
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const shown = {};
  const scan = async (step) => {
    const seen = await page.evaluate(() => ({ lang: document.documentElement.lang,
                                               text: document.title + '\n' + document.body.innerText }));
    assert.equal(seen.lang, lang, step);
    assert.deepEqual(foreignWords(seen.text, foreign), [], step + ' shows words of the other language:\n' + seen.text);
    shown[step] = seen.text;
  };
  const main = page.getByRole('main');
  const fill = async (values) => {
    for (const [label, value] of Object.entries(values)) await main.getByLabel(label, { exact: true }).fill(value);
  };

  // The contact page as File/New wrote it: its labels in the shop's language, one h1.
  await page.goto(fileUrl(dir) + 'kontakt.htm');
  await scan('contact');
  const labels = await page.locator('table.contact th').allInnerTexts();
  assert.deepEqual(labels, lang === 'de' ? ['Firma', 'Stra\u00dfe', 'PLZ/Ort', 'Telefon', 'Fax', 'E-Mail', 'Website', 'USt-IdNr.']
                                         : ['Company', 'Street', 'ZIP/City', 'Phone', 'Fax', 'eMail', 'Website', 'VAT ID']);
  assert.equal(await page.locator('h1').count(), 1);
  await page.goto(fileUrl(dir) + 'home_1.htm');
  await scan('category');
  await main.getByRole('link', { name: 'Sencha' }).first().click();
  await page.waitForURL(/home_1_1\.htm$/);
  await main.getByRole('button', { name: t.addToBasket }).click();
  await page.getByRole('status').getByRole('link', { name: t.showBasket }).waitFor();
  await scan('product');
  await page.getByRole('status').getByRole('link', { name: t.showBasket }).click();
  await page.waitForURL(/warenkorb\.htm$/);
  await scan('basket');
  await main.getByRole('link', { name: t.toOrderForm }).click();
  await page.waitForURL(/bestellen\.htm$/);
  await main.getByLabel(t.fieldName, { exact: true }).waitFor();
  await scan('order form');

  await main.getByRole('button', { name: t.sendOrder }).click();
  await page.waitForSelector('h1:has-text("' + t.missingTitle + '")');
  await scan('details missing');
  await page.getByRole('link', { name: t.backToOrderForm }).click();
  await page.waitForURL(/bestellen\.htm$/);
  await fill({ [t.fieldName]: 'Aiko Sato', [t.fieldStreet]: 'Ginza 1', [t.fieldZipCity]: '10115 Tokio',
               [t.fieldEmail]: 'aiko.example.org' });
  const terms = main.getByLabel(t.termsBefore + t.termsLink);
  await terms.check();
  await main.getByRole('button', { name: t.sendOrder }).click();
  await page.waitForSelector('h1:has-text("' + t.badMailTitle + '")');
  await scan('e-mail address to check');
  await page.getByRole('link', { name: t.backToOrderForm }).click();
  await page.waitForURL(/bestellen\.htm$/);
  await fill({ [t.fieldStreet]: 'Ginza 1', [t.fieldEmail]: 'aiko@example.org' });
  await terms.check();
  await main.getByRole('button', { name: t.sendOrder }).click();
  await page.waitForSelector('h1:has-text("' + t.thanksTitle + '")');
  assert.equal(await page.locator('h1').count(), 1, 'the confirmation has one h1');
  await scan('confirmation');
  const mail = new URL(await page.locator('a.mv-mail').getAttribute('href'));
  assert.deepEqual(errors, []);
  await context.close();
  return { shown, subject: mail.searchParams.get('subject'), body: mail.searchParams.get('body') };
}

test('a German shop speaks German from the category to the confirmation', async () => {
  const { shown, subject, body } = await walk(german, 'de');
  // Built under a locale with a decimal point, the German shop writes a comma.
  assert.match(shown.category, /24,90 EUR/);
  assert.match(shown.product, /24,90 EUR\s*inkl\. 7 % MwSt\., zzgl\. Versandkosten/);
  assert.match(shown.basket, /Gesamtsumme\s+29,80 EUR/);
  assert.ok(!/24\.90|29\.80/.test(Object.values(shown).join('\n')), 'an amount with a decimal point');
  // The build's own words ("Back", the trading conditions) keep their bytes
  // in the page and are shown in German.
  const source = fs.readFileSync(path.join(german, 'home_1_1.htm'), 'utf8');
  assert.ok(source.includes('<img src="updir.gif" border=0> Back</a>'), 'the back link fragment was changed');
  assert.match(shown.product, /Zur\u00fcck/);
  assert.match(shown.category, /Allgemeine Gesch\u00e4ftsbedingungen/);
  // The order mail goes to the trader in the shop's language as well.
  assert.match(subject, /^Bestellung bei Matsu \d{8}-[A-Z2-9]{6}$/);
  // The number of the subject heads the mail.
  for (const expected of ['Bestellung ' + subject.slice(-15) + ' aus dem Online-Shop', '1 x Sencha; Format: 50 g (Art.-Nr. S-1) zu je 24,90 EUR = 24,90 EUR',
                          'Warenwert: 24,90 EUR', 'Versand: DHL: 4,90 EUR', 'Gesamtsumme: 29,80 EUR',
                          'Im Warenwert enthaltene MwSt.: 1,63 EUR', 'Kunde:', 'Name: Aiko Sato', 'E-Mail: aiko@example.org'])
    assert.ok(body.includes(expected), 'mail body lacks "' + expected + '":\n' + body);
});

test('the same shop in English shows none of the German words', async () => {
  const { shown, subject, body } = await walk(english, 'en');
  // Built under a German locale, the English shop writes a point.
  assert.match(shown.category, /24\.90 EUR/);
  assert.match(shown.basket, /Total\s+29\.80 EUR/);
  assert.ok(!/24,90|29,80/.test(Object.values(shown).join('\n')), 'an amount with a decimal comma');
  assert.match(subject, /^Order from Matsu \d{8}-[A-Z2-9]{6}$/);
  assert.ok(body.includes('Total: 29.80 EUR'), body);
});

test('the scan finds a word of the other language only as a whole word', () => {
  const english = wordsOf('en');
  assert.deepEqual(foreignWords('Warenkorb\nIn den Warenkorb\n24,90 EUR', english), []);
  assert.deepEqual(foreignWords('Zur Kasse\nAdd to basket', english), ['Add to basket']);
  assert.deepEqual(foreignWords('Backofen', english), []);
  assert.ok(wordsOf('de').includes('Warenkorb') && english.includes('Back'));
});
