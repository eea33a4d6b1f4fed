// order.php of the shop built with "Receive orders on my web space", asked
// over HTTP as a shopper's browser or a spam program would: every refusal
// answers with its page and sends no mail; an order that passes sends one,
// with the lines and totals the server computed.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { shopDir } = require('./shop_env');
const { servePhp, phpPath } = require('./php_env');

const texts = require('../../scripts/shop/texts.js');
// Words of the English table that the German one does not use.
const englishWords = [...new Set(Object.entries(texts.en)
  .filter(([k, v]) => k !== 'lang' && typeof v === 'string' && v !== texts.de[k])
  .flatMap(([, v]) => v.split(/[^A-Za-z]+/)).filter((w) => w.length >= 5))]
  .filter((w) => !Object.values(texts.de).some((v) => typeof v === 'string' && new RegExp('\\b' + w + '\\b').test(v)));
const dir = shopDir();
let php, ticket, spare;

async function getTicket(url) {
  const r = await fetch(url + 'order.php?ticket');
  assert.equal(r.status, 200);
  const j = await r.json();
  assert.equal(j.receiver, 'marlevo-order');
  return j.ticket;
}
// `n` tickets of `url`, old enough to send with: each sends one order.
async function getTickets(url, n) {
  const all = [];
  for (let i = 0; i < n; i++) all.push(await getTicket(url));
  // A ticket counts from the moment the order page opened.
  await new Promise((r) => setTimeout(r, 3200));
  return all;
}

before(async () => {
  php = await servePhp(dir);
  // Refused orders leave their ticket usable; each order sent takes one.
  [ticket, ...spare] = await getTickets(php.url, 8);
});
after(async () => { await php.close(); });

// The products as the shop's price list names them: key, title and
// article number of the product on a page.
const prices = JSON.parse(require('fs').readFileSync(path.join(dir, 'prices.js'), 'utf8')
  .replace(/^window\.mvPrices = /, '').replace(/;\s*$/, ''));
function product(page) {
  const id = Object.keys(prices).find((k) => prices[k].page === page);
  return { id, page, title: prices[id].name, art: prices[id].art };
}
// A complete order of two lines with a property each: the chosen values as
// a list, or as the text the basket shows.
const items = [{ ...product('home_1_1.htm'), name: 'Morning green tea; Size: 100 g', props: ['100 g'], qty: 3, price: '6.90' },
               { ...product('home_2_1.htm'), name: 'Stoneware mug; Colour: sand', props: '; Colour: sand', qty: 1, price: '14.50' }];
const shirt = { ...product('home_3_1.htm'), name: 'T-shirt leaf', qty: 1, price: '19.90' };
function order(changes = {}) {
  const f = { ticket, name: 'Ada Sample', street: '1 Sample Road', zipcity: '12345 Sampletown',
              email: 'ada@example.org', ship: '0', pay: '0', items: JSON.stringify(items), ...changes };
  for (const k of Object.keys(f)) if (f[k] === undefined) delete f[k];
  return f;
}

async function post(url, fields, json) {
  const r = await fetch(url + 'order.php', {
    method: 'POST', body: typeof fields === 'string' ? fields : new URLSearchParams(fields),
    headers: { 'Content-Type': 'application/x-www-form-urlencoded', ...(json ? { Accept: 'application/json' } : {}) },
  });
  return { status: r.status, type: r.headers.get('content-type') || '', text: await r.text() };
}

const tooBig = 'x'.repeat(70 * 1024);
// How many shipping kinds and payments the order page offers.
const orderPage = fs.readFileSync(path.join(dir, 'bestellen.htm'), 'utf8');
const offered = (id) => (orderPage.match(new RegExp('<select id="' + id + '"[^>]*>(.*?)</select>', 's'))[1]
  .match(/<option/g) || []).length;
const shipKinds = offered('mv-ship'), payKinds = offered('mv-pay');
// Each refusal: what it changes in the order, the status, the reason the
// page's script is told, and what the page says.
const refusals = [
  ['a manipulated price', { items: JSON.stringify([{ ...items[0], price: '0.69' }, items[1]]) }, 409, 'lines',
   /Morning green tea: the price is now 6\.90 US \$ \(your basket said 0\.69 US \$\)/],
  ['a product the shop does not offer', { items: JSON.stringify([{ ...items[0], id: 'art:G-1', page: 'home_9.htm', name: 'Gold tea' }]) },
   409, 'lines', /Gold tea: this item is no longer offered/],
  // The key of one product with the name of another: not what the shopper chose.
  ['a key whose product has another name', { items: JSON.stringify([{ ...items[0], title: 'Stoneware mug', name: 'Stoneware mug' }]) },
   409, 'lines', /Stoneware mug: this item is no longer offered/],
  ['a key whose product has another article number', { items: JSON.stringify([{ ...items[0], art: 'C-200' }]) },
   409, 'lines', /Morning green tea; Size: 100 g: this item is no longer offered/],
  ['a property value the product does not have', { items: JSON.stringify([{ ...items[0], props: ['1 kg'] }]) },
   409, 'lines', /Morning green tea: the choice &quot;Size: 1 kg&quot; is not offered/],
  ['a property text with a value not offered', { items: JSON.stringify([{ ...shirt, props: '; Size: XL; Colour: red' }]) },
   409, 'lines', /T-shirt leaf: the choice &quot;Colour: red&quot; is not offered/],
  ['a property text that leaves one out', { items: JSON.stringify([{ ...shirt, props: '; Size: XL' }]) },
   409, 'lines', /T-shirt leaf: the choice &quot;Colour: &quot; is not offered/],
  ['a quantity of zero', { items: JSON.stringify([{ ...items[0], qty: 0 }]) }, 409, 'lines', /quantity must be a whole number/],
  ['an empty basket', { items: '[]' }, 409, 'lines', /Your basket is empty/],
  ['the hidden field filled in', { homepage: 'http://spam.example' }, 400, 'spam', /only automated programs do/],
  ['no ticket', { ticket: undefined }, 400, 'ticket', /Please open the order form again/],
  ['a forged ticket', { ticket: String(Math.floor(Date.now() / 1000) - 60) + '.' + 'a'.repeat(64) }, 400, 'ticket',
   /Please open the order form again/],
  ['an oversized body', { message: tooBig }, 413, 'large', /larger than this shop accepts/],
  ['a missing street', { street: '  ' }, 400, 'missing', /Missing: Street and number\./],
  ['a bad e-mail address', { email: 'ada.example.org' }, 400, 'email', /does not look complete/],
  ['an e-mail address with a second header', { email: 'ada@example.org\r\nBcc: x@example.org' }, 400, 'email',
   /does not look complete/],
  ['a shipping kind that is not offered', { ship: '7' }, 400, 'choice', /not offered by this shop/],
  // Positions count from 0: the count itself is one past the last.
  ['a shipping kind one past the last', { ship: String(shipKinds) }, 400, 'choice', /not offered by this shop/],
  ['a payment one past the last', { pay: String(payKinds) }, 400, 'choice', /not offered by this shop/],
  // pay 2 is "I pay with direct debit", pay 3 "I pay with credit card"
  ['direct debit without the bank details', { pay: '2', bank: 'Example Bank' }, 400, 'missing',
   /Missing: Account number or IBAN, Bank code or BIC\./],
  ['a card payment with a card the shop does not take', { pay: '3', cardkind: 'Gold card' }, 400, 'choice',
   /not offered by this shop/],
];

test('each refusal answers with its page and sends no mail', async () => {
  for (const [what, changes, status, reason, says] of refusals) {
    const fields = order(changes);
    const before = php.mails().length;
    const page = await post(php.url, fields, false);
    assert.equal(page.status, status, what);
    assert.match(page.type, /^text\/html; charset=UTF-8/, what);
    assert.match(page.text, /<!DOCTYPE html>/, what + ': not a whole page');
    assert.match(page.text, says, what);
    const asJson = JSON.parse((await post(php.url, fields, true)).text);
    assert.deepEqual([asJson.receiver, asJson.ok, asJson.reason], ['marlevo-order', false, reason], what);
    assert.match(asJson.page, says, what);
    assert.equal(php.mails().length, before, what + ': a mail was sent');
  }
});

test('a fresh ticket is too fast', async () => {
  const fresh = await getTicket(php.url);
  const r = await post(php.url, order({ ticket: fresh }), true);
  assert.equal(r.status, 429);
  const j = JSON.parse(r.text);
  assert.equal(j.reason, 'fast');
  assert.match(j.page, /only moments after the order form opened/);
});

test('an order that passes: one mail, lines and totals from the server, no injected header', async () => {
  const before = php.mails().length;
  const r = await post(php.url, order({ ticket: spare.pop(), name: 'Ada Sample\r\nBcc: x@example.org',
                                        message: 'Ring twice.\r\nBcc: y@example.org', pay: '1', newsletter: 'yes' }), true);
  assert.equal(r.status, 200, r.text);
  const j = JSON.parse(r.text);
  assert.equal(j.ok, true);
  assert.match(j.order, /^\d{8}-[A-Z2-9]{6}$/);
  const mails = php.mails().slice(before);
  assert.equal(mails.length, 1);
  const m = mails[0];
  assert.deepEqual(m.headers.map(([n]) => n).sort(),
                   ['content-transfer-encoding', 'content-type', 'from', 'mime-version', 'reply-to', 'subject', 'to']);
  assert.equal(m.get('to'), 'orders@example.com');
  assert.equal(m.get('reply-to'), 'ada@example.org');
  assert.equal(m.get('content-type'), 'text/plain; charset=UTF-8');
  assert.ok(m.subject.startsWith('Order from Leaf & Cup') && m.subject.includes(j.order), m.subject);
  const lines = m.body.split('\r\n');
  for (const expected of [
    // The lines as the order page's own mail lays them out.
    'Order ' + j.order + ' from the online shop',
    '3 x Morning green tea; Size: 100 g (Art. no. T-110) at 6.90 US $ = 20.70 US $',
    '1 x Stoneware mug; Colour: sand (Art. no. C-200) at 14.50 US $ = 14.50 US $',
    'Goods: 35.20 US $', 'Shipping: With postal mail: 5.00 US $', 'Payment: I pay cash on delivery: 4.00 US $',
    'Total: 44.20 US $',
    // 20.70 * 7/107 + 14.50 * 19/119
    'Included VAT on the goods: 3.67 US $',
    'Name: Ada Sample Bcc: x@example.org', 'E-mail: ada@example.org', 'Street and number: 1 Sample Road',
    'Ring twice.', 'Bcc: y@example.org'])
    assert.ok(lines.includes(expected), 'the mail lacks the line "' + expected + '":\n' + m.body);
  assert.ok(!lines.some((l) => l.startsWith('Newsletter')), 'a newsletter answer in a shop without the box');
  // The confirmation page carries the same number and the server's total.
  assert.match(j.page, new RegExp('<strong class="mv-order-no">' + j.order + '</strong>'));
  assert.match(j.page, /Total<\/th><td class="mv-num">44\.20 US \$/);
  assert.doesNotMatch(j.page, /class="mv-paynow"/);
});

test('the shopper\'s copy carries the server\'s summary only, and goes nowhere unasked', async () => {
  const before = php.mails().length;
  const long = 'Ada ' + 'Sample'.repeat(30);
  const j = JSON.parse((await post(php.url, order({ ticket: spare.pop(), copy: 'yes', name: long, message: 'Buy cheap pills at spam.example',
                                                   pay: '2', bank: 'Example Bank', konto: 'DE02 1203 0000 0000 2020 51',
                                                   blz: 'BYLADEM1001' }), true)).text);
  assert.equal(j.ok, true);
  const mails = php.mails().slice(before);
  assert.deepEqual(mails.map((m) => m.get('to')), ['orders@example.com', 'ada@example.org']);
  const [trader, copy] = mails;
  assert.equal(copy.get('reply-to'), 'orders@example.com');
  assert.ok(copy.body.includes('This is the copy of your order at Leaf & Cup'));
  assert.ok(copy.body.includes('Total: 40.20 US $'), copy.body);
  assert.match(j.page, /A copy of the order was sent to ada@example\.org/);
  // The trader gets all the shopper wrote; the copy nothing of it but a short name.
  assert.ok(trader.body.includes('Buy cheap pills') && trader.body.includes('Account number or IBAN: DE02 1203 0000 0000 2020 51\r\n'));
  assert.ok(!copy.body.includes('pills') && !copy.body.includes('DE02') && !copy.body.includes('Sample Road'), copy.body);
  assert.ok(copy.body.includes('Name: ' + long.slice(0, 60) + '\r\n'), copy.body);
  // Without copy=yes only the trader hears of the order.
  const none = JSON.parse((await post(php.url, order({ ticket: spare.pop() }), true)).text);
  assert.equal(none.ok, true);
  assert.equal(php.mails().length, before + 3);
});

test('a post from another site or with a used ticket sends nothing', async () => {
  const fresh = spare.pop();
  for (const [what, headers] of [['a foreign Origin', { Origin: 'http://evil.example' }],
                                 ['Origin null', { Origin: 'null' }],
                                 ['a foreign Referer', { Referer: 'http://evil.example/page.htm' }]]) {
    const before = php.mails().length;
    const r = await fetch(php.url + 'order.php', { method: 'POST', body: new URLSearchParams(order({ ticket: fresh, copy: 'yes', email: 'victim@example.net' })),
                                                   headers: { Accept: 'application/json', ...headers } });
    assert.equal(r.status, 403, what);
    assert.equal((await r.json()).reason, 'origin', what);
    assert.equal(php.mails().length, before, what + ': a mail was sent');
  }
  // The shop's own page names its own host.
  const own = await fetch(php.url + 'order.php', { method: 'POST', body: new URLSearchParams(order({ ticket: fresh })),
                                                  headers: { Accept: 'application/json', Origin: php.url.replace(/\/$/, '') } });
  assert.equal(own.status, 200);
  // A ticket sends once.
  const before = php.mails().length;
  const again = JSON.parse((await post(php.url, order({ ticket: fresh, copy: 'yes', email: 'victim@example.net' }), true)).text);
  assert.deepEqual([again.ok, again.reason], [false, 'ticket']);
  assert.equal(php.mails().length, before);
});

test('the payment link of its option, URL-encoded, in the mail and on the page', async () => {
  const before = php.mails().length;
  // pay 3 is "I pay with credit card", the option the link belongs to
  const j = JSON.parse((await post(php.url, order({ ticket: spare.pop(), pay: '3', cardkind: 'VISA' }), true)).text);
  assert.equal(j.ok, true, j.page);
  const link = 'https://pay.example.com/leafcup/40.20US%20%24?order=' + j.order;
  assert.match(j.page, /Pay 40\.20 US \$ online with the order number/);
  assert.match(j.page, new RegExp('<a class="mv-button" href="' + link.replace(/[.?$]/g, '\\$&') + '">Pay now</a>'));
  assert.ok(php.mails()[before].body.split('\r\n').includes('Pay now: ' + link), php.mails()[before].body);
});

test('orderdata.php shows nothing and both files pass php -l', async () => {
  const r = await fetch(php.url + 'orderdata.php');
  assert.equal(r.status, 404);
  assert.equal(await r.text(), '');
  for (const f of ['order.php', 'orderdata.php'])
    assert.match(execFileSync(phpPath(), ['-l', path.join(dir, f)]).toString(), /No syntax errors/);
});

test('at most five orders an hour from one address', async () => {
  const own = await servePhp(dir);
  try {
    const t = await getTickets(own.url, 6);
    for (let i = 0; i < 5; i++) assert.equal((await post(own.url, order({ ticket: t[i] }), true)).status, 200);
    const r = await post(own.url, order({ ticket: t[5] }), false);
    assert.equal(r.status, 429);
    assert.match(r.text, /Too many orders came from your connection/);
    assert.equal(own.mails().length, 5);
    assert.deepEqual(own.problems(), []);
  } finally {
    await own.close();
  }
});

test('a shop in German answers and mails in German, amounts with a decimal comma; its trading conditions must be accepted; no copy when switched off', async () => {
  const de = await servePhp(process.env.GERMAN_SHOP_DIR);
  try {
    const t = await getTicket(de.url);
    await new Promise((r) => setTimeout(r, 3200));
    // A refused order keeps its ticket for the corrected one.
    const refused = await post(de.url, order({ ticket: t, street: '' }), false);
    assert.equal(refused.status, 400);
    assert.match(refused.text, /<html lang="de"/);
    assert.match(refused.text, /Es fehlen Angaben.*Es fehlt: Straße und Hausnummer, Geschäftsbedingungen akzeptiert\./s);
    // The trader switched the copy off: the page is told, and copy=yes sends none.
    assert.equal((await (await fetch(de.url + 'order.php?ticket')).json()).copy, false);
    const j = JSON.parse((await post(de.url, order({ ticket: t, terms: 'yes', copy: 'yes' }), true)).text);
    assert.equal(j.ok, true, j.page);
    assert.deepEqual(de.mails().map((m) => m.get('to')), ['orders@example.com']);
    assert.match(j.page, /Vielen Dank für Ihre Bestellung/);
    // No word of the English table on the German receiver's pages.
    for (const [what, html] of [['refusal', refused.text], ['confirmation', j.page]]) {
      const shown = html.replace(/<script[\s\S]*?<\/script>|<style[\s\S]*?<\/style>/g, ' ').replace(/<[^>]*>/g, ' ');
      assert.deepEqual(englishWords.filter((w) => new RegExp('(^|[^\\p{L}])' + w + '($|[^\\p{L}])', 'u').test(shown)), [],
                       what + ' shows English:\n' + shown.replace(/\s+/g, ' '));
    }
    const lines = de.mails()[0].body.split('\r\n');
    // The words of the German order page, for the same totals.
    assert.ok(lines.includes('Gesamtsumme: 40,20 US $') && lines.includes('Versand: With postal mail: 5,00 US $') &&
              lines.includes('Warenwert: 35,20 US $') &&
              lines.includes('Der Kunde hat die Allgemeinen Geschäftsbedingungen akzeptiert.'),
              de.mails()[0].body);
    assert.match(de.mails()[0].subject, /^Bestellung bei Leaf & Cup/);
    assert.deepEqual(de.problems(), []);
  } finally {
    await de.close();
  }
});

test('PHP reported no warning or notice', () => { assert.deepEqual(php.problems(), []); });
