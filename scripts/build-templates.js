#!/usr/bin/env node
// Writes the shop's page and snippet templates into template/ from the
// shared style sheet and scripts in scripts/shop/, once per language of
// scripts/shop/texts.js: NAME for English, de_NAME for German (the build
// takes the set of the shop's language). The style sheet and the shop
// script go beside them as shop.css and shop.js (de_shop.js), which the
// build copies into the shop once; every page links them with a query of
// their content's hash, so a browser keeps them across pages and fetches
// them again only when they change. Templates are
// Windows-1252 text with CR LF line ends (the generator turns each filled
// page into UTF-8 as it writes it); the English ones are plain ASCII, and
// the script carries its words as ASCII escapes, so the output is
// deterministic.
// Usage: node scripts/build-templates.js
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const src = (name) => fs.readFileSync(path.join(__dirname, 'shop', name), 'utf8').trim();
// Pages carry the scripts without their comments and indentation.
const compact = (js) => js.split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('//')).join('\n');
const css = src('shop.css');
const colours = compact(src('colours.js'));
const shopScript = compact(src('shop.js'));
const receiverScript = compact(src('receiver.js'));
const texts = require('./shop/texts.js');

// A page script of one language: the entries of the table it names as
// T.key, as an object literal in place of MV_TEXTS.
function scriptOf(name, code, t) {
  const used = {};
  for (const [, key] of code.matchAll(/\bT\.([A-Za-z]+)/g)) {
    if (!(key in t)) throw new Error(name + ': T.' + key + ' is not in the ' + t.lang + ' table');
    used[key] = t[key];
  }
  const literal = JSON.stringify(used).replace(/[\u007f-\uffff]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
  if (!code.includes('MV_TEXTS')) throw new Error(name + ': MV_TEXTS is missing');
  return code.replace('MV_TEXTS', () => literal);
}

// Every language names the same keys, and no text carries markup of its own.
for (const [lang, t] of Object.entries(texts)) {
  for (const key of Object.keys(texts.en))
    if (typeof t[key] !== 'string') throw new Error('texts.js: ' + lang + ' has no ' + key);
  for (const [key, text] of Object.entries(t))
    if (!(key in texts.en)) throw new Error('texts.js: ' + lang + '.' + key + ' is not in the en table');
    else if (/[<>&]/.test(text)) throw new Error('texts.js: ' + lang + '.' + key + ' holds markup');
}

for (const [name, text] of [['shop.css', css], ['colours.js', colours], ['shop.js', shopScript], ['receiver.js', receiverScript]]) {
  // The frame is also kept as the text of a textarea in the order page, where
  // character references would be decoded and a closing tag would end it.
  if (/[^\x09\x0a\x0d\x20-\x7e]/.test(text)) throw new Error(name + ': only ASCII is allowed');
  if (/<\/(script|textarea|style)|<!--|&[A-Za-z#][A-Za-z0-9]*;/i.test(text))
    throw new Error(name + ': holds a sequence that would break the page it is inlined into');
}

// The Windows-1252 bytes of a template; a character that code cannot hold
// stops the run.
const cp1252Extra = { 0x20ac: 0x80, 0x201a: 0x82, 0x201e: 0x84, 0x2026: 0x85, 0x2018: 0x91, 0x2019: 0x92,
                      0x201c: 0x93, 0x201d: 0x94, 0x2013: 0x96, 0x2014: 0x97 };
function cp1252(text, name) {
  return Buffer.from(Array.from(text, (c) => {
    const u = c.codePointAt(0);
    if (u < 0x80 || (u >= 0xa0 && u <= 0xff)) return u;
    if (u in cp1252Extra) return cp1252Extra[u];
    throw new Error(name + ': ' + c + ' has no Windows-1252 byte');
  }));
}

// {name}-style fields of a text filled with markup.
const fill = (text, fields) => text.replace(/\{(\w+)\}/g, (m, k) => (k in fields ? fields[k] : m));

// The address of a shop file with the first digits of its content's hash.
const versioned = (name, bytes) => name + '?v=' + crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const cssBytes = Buffer.from(css + '\n');
const cssLink = versioned('shop.css', cssBytes);

// The templates of one language, by file name; t is its table. The shop
// script of the language comes back as the page 'shop.js', written as it is.
function makePages(t) {
const scriptBytes = Buffer.from(scriptOf('shop.js', shopScript, t) + '\n');
const scriptLink = versioned('shop.js', scriptBytes);
const receiver = scriptOf('receiver.js', receiverScript, t);

const head = (title, meta = '') => `<!DOCTYPE html>
<html lang="${t.lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${title} - %%TITLE%%</title>
<link rel="icon" href="favicon.ico">
${meta}<link rel="stylesheet" href="${cssLink}">
<style>
:root{--mv-window:%%GRAU%%;--mv-left:%%BLAU%%;--mv-menu:%%GELB%%;--mv-border:%%RAND%%;--mv-content:%%BKGND%%;--mv-window-ink:#1a1a1a;--mv-left-ink:#1a1a1a;--mv-menu-ink:#1a1a1a;--mv-border-ink:#ffffff;--mv-content-ink:#1a1a1a}
</style>
<script>
${colours}
</script>
</head>
<body data-curr="%%CURR%%">
<a class="mv-skip" href="#mv-main">${t.skip}</a>
<header class="mv-header">
<div class="mv-bar">
<a class="mv-logo" href="home.htm"><img src="logo.jpg" alt="${t.logoAlt}" width="758" height="85"></a>
<nav class="mv-nav" aria-label="${t.navShop}">
<a href="home.htm">${t.products}</a>
<a href="willkommen.htm">${t.welcome}</a>
<a href="kontakt.htm">${t.contact}</a>
<a href="warenkorb.htm"><img src="basket.gif" alt="" width="20" height="20">${t.basket} <span class="mv-count">0</span><span class="mv-skip">${t.basketItems}</span></a>
<a href="bestellen.htm">${t.navOrder}</a>
</nav>
</div>
</header>
`;

// Pages that show the basket's lines also load the price list that the
// build writes beside the pages.
const foot = (agbs, prices) => `<footer class="mv-footer">
${agbs ? '%%AGBSLINK%%\n' : ''}<a href="kontakt.htm">${t.contactImprint}</a>
<a href="caption.htm">${t.about}</a>
</footer>
${prices ? '<script src="prices.js"></script>\n' : ''}<script src="${scriptLink}"></script>
</body>
</html>
`;

const status = '<p id="mv-status" class="mv-status" role="status"></p>';

const choices = `<div class="mv-choices">
<div><label for="mv-ship">${t.shipping}</label><select id="mv-ship" data-costs="%%VersandKosten%%">%%SHIPING%%</select></div>
<div><label for="mv-pay">${t.payment}</label><select id="mv-pay" data-costs="%%ZahlungsKosten%%" data-kinds="%%PAYKINDS%%">%%PAYMENT%%</select></div>
</div>`;

const field = (id, label, attrs, full) =>
  `<div class="mv-field${full ? ' mv-full' : ''}"><label for="mv-${id}">${label}</label><input id="mv-${id}" name="${id}" ${attrs}></div>`;

// Amounts and rates stand in their own elements, so the script can show
// them in the notation of the shop's language.
const amount = '<span class="mv-amount">%%ITEMPRICE%%</span> %%CURR%%';
const rate = '<span class="mv-rate">%%ITEMVAT%%</span>';

return {
  'shop.js': scriptBytes,
  // The content and the menu stand in the page as the catalogue writes
  // them, so the page shows them without script. The menu's fragments close
  // and open table cells, so it sits in a table of its own.
  'home.htm': head('%%PAGENAME%%', '%%PAGEMETA%%\n') + `<div class="mv-page">
<main id="mv-main" class="mv-main" tabindex="-1">
%%PAGEHEADING%%
<div id="mv-content" class="mv-content">
%%CONTENT%%
</div>
<noscript><p class="mv-note">${t.noScriptShop}</p></noscript>
${status}
</main>
<aside class="mv-side" aria-label="${t.catalogueMenu}">
<nav id="mv-menu" class="mv-menu" aria-label="${t.catalogue}">
<table class="mv-menutable" role="presentation"><tr><td>
%%MENU%%
</td></tr></table>
</nav>
</aside>
</div>
` + foot(true),

  'warenkorb.htm': head(t.basket) + `<div class="mv-page mv-wide">
<main id="mv-main" class="mv-main" tabindex="-1">
<h1>${t.basket}</h1>
<div id="mv-basket"></div>
<noscript><p class="mv-note">${t.noScriptBasket}</p></noscript>
${choices}
<div class="mv-actions">
<a class="mv-button" href="home.htm">${t.continueShopping}</a>
<a class="mv-button" id="mv-to-order" href="bestellen.htm">${t.toOrderForm}</a>
</div>
${status}
</main>
</div>
` + foot(true, true),

  'bestellen.htm': head(t.orderTitle) + `<div class="mv-page mv-wide">
<main id="mv-main" class="mv-main" tabindex="-1">
<h1>${t.orderTitle}</h1>
<h2>${t.yourOrder}</h2>
<div id="mv-order-items"></div>
${choices}
<p><a href="warenkorb.htm">${t.changeBasket}</a></p>
<noscript><p class="mv-note">${t.noScriptOrder}</p></noscript>
<form id="mv-order" novalidate data-oemail="%%OEMAIL%%" data-addfields="%%ADDFIELDS%%" data-receiver="%%RECEIVER%%" data-paylink="%%PAYLINK%%" data-payoption="%%PAYOPTION%%" data-subject="%%ORDERSUBJECT%%">
<fieldset id="mv-order-fields" class="mv-bare" disabled>
<fieldset>
<legend>${t.yourAddress}</legend>
<p class="mv-req">${t.requiredNote}</p>
<div class="mv-fields">
${field('name', t.fieldName, 'autocomplete="name" required', true)}
${field('company', t.fieldCompany, 'autocomplete="organization"', true)}
${field('street', t.fieldStreet, 'autocomplete="address-line1" required', true)}
${field('zipcity', t.fieldZipCity, 'autocomplete="address-level2" required')}
${field('country', t.fieldCountry, 'autocomplete="country-name"')}
${field('email', t.fieldEmail, 'type="email" autocomplete="email" required')}
${field('phone', t.fieldPhone, 'type="tel" autocomplete="tel"')}
</div>
</fieldset>
%%NEWS%%
%%CARDINFOS%%
%%BANK%%
<div class="mv-field mv-full"><label for="mv-message">${t.fieldMessage}</label><textarea id="mv-message" name="message" rows="4"></textarea></div>
<div class="mv-hints">%%HINTS%%</div>
<div class="mv-terms">%%AGBSLINK%%</div>
<p id="mv-order-alert" class="mv-alert" role="alert" tabindex="-1" hidden></p>
<div class="mv-actions">
<button type="submit" id="mv-send">${t.sendOrder}</button>
<a href="warenkorb.htm">${t.backToBasket}</a>
</div>
</fieldset>
</form>
${status}
</main>
</div>
<textarea id="mv-page-ok" hidden>%%BESTOK%%</textarea>
<textarea id="mv-page-notok" hidden>%%BESTNOTOK%%</textarea>
<textarea id="mv-page-bademail" hidden>%%BESTBADEMAIL%%</textarea>
<script>
${receiver}
</script>
` + foot(true, true),

  'caption.htm': head(t.about) + `<div class="mv-page mv-wide">
<main id="mv-main" class="mv-main mv-front" tabindex="-1">
<h1>${t.about}</h1>
<div class="mv-slogan">%%SLOGAN%%</div>
<div class="mv-actions" style="justify-content:center">
<a class="mv-button" href="home.htm">${t.seeProducts}</a>
<a class="mv-button" href="willkommen.htm">${t.welcome}</a>
</div>
${status}
</main>
</div>
` + foot(false),

  'index.htm': `<!DOCTYPE html>
<html lang="${t.lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>%%TITLE%%</title>
<link rel="icon" href="favicon.ico">
<meta name="description" content="%%DESC%%">
<meta name="keywords" content="%%KEYS%%">
<meta http-equiv="refresh" content="0; url=home.htm">
<script>location.replace('home.htm');</script>
<style>body{font:1rem/1.5 system-ui,sans-serif;margin:2rem;color:#1a1a1a;background:#fff}</style>
</head>
<body>
<main>
<h1>%%TITLE%%</h1>
<p>%%DESC%%</p>
<p><a href="home.htm">${t.enterShop}</a></p>
</main>
</body>
</html>
`,

  'preview.htm': `<article class="mv-card mv-item" data-kind="item" data-key="%%ITEMKEY%%" data-price="%%ITEMPRICE%%" data-vat="%%ITEMVAT%%" data-link="%%ITEMLINK%%">
<a class="mv-itemlink" href="%%ITEMLINK%%"><span class="mv-pic">%%ITEMSIMAGE%%</span><span class="mv-name">%%ITEMNAME%%</span></a>
<div class="mv-body">
<div class="mv-desc">%%ITEMSDESC%%</div>
<p class="mv-price">${amount}<span class="mv-vat">${fill(t.vatIncluded, { rate })}</span></p>
<p class="mv-artline" hidden>${t.artNo} <span class="mv-artnr">%%ITEMARTNR%%</span></p>
<button type="button" class="mv-add mv-buy"><img src="basket.gif" alt="" width="20" height="20">${t.addToBasket}</button>
</div>
</article>
`,

  'detail.htm': `<article class="mv-item mv-detail" data-key="%%ITEMKEY%%" data-price="%%ITEMPRICE%%" data-vat="%%ITEMVAT%%">
<p class="mv-name" hidden>%%ITEMNAME%%</p>
<div class="mv-detail-grid">
<div class="mv-pic">%%ITEMIMAGE%%</div>
<div class="mv-info">
<p class="mv-price">${amount}<span class="mv-vat">${fill(t.vatAndShipping, { rate })}</span></p>
<div class="mv-desc">%%ITEMDESC%%</div>
<p class="mv-artline">${t.articleNumber} <span class="mv-artnr">%%ITEMARTNR%%</span></p>
<div><button type="button" class="mv-add"><img src="basket.gif" alt="" width="20" height="20">${t.addToBasket}</button></div>
</div>
</div>
</article>
`,

  'folder.htm': `<a class="mv-card mv-folder" data-kind="folder" href="%%FOLDERLINK%%"><img src="folder.gif" alt="" width="20" height="20"><span class="mv-name">%%ITEMNAME%%</span></a>
`,
  'foldermenu.htm': `<a href="%%FOLDERLINK%%"><img src="folder.gif" alt="" width="20" height="20">%%ITEMNAME%%</a>
`,
  'previewmenu.htm': `<a href="%%ITEMLINK%%"><img src="item.gif" alt="" width="20" height="20">%%ITEMNAME%%</a>
`,
  'folderempty.htm': `<p class="mv-empty">${t.emptyCategory}</p>
`,

  'bestnews.htm': `<fieldset>
<legend>${t.newsletter}</legend>
<div class="mv-check"><input type="checkbox" id="mv-newsletter" name="newsletter" value="yes"><label for="mv-newsletter">${t.newsletterYes}</label></div>
</fieldset>
`,
  // Card numbers and security codes are never asked for: the order names
  // the card type and the trader asks for the payment.
  'bestcards.htm': `<fieldset id="mv-card-block">
<legend>${t.creditCard}</legend>
<p>${t.creditCardOnly}</p>
<div class="mv-fields">
<div class="mv-field"><label for="mv-cardkind">${t.card}</label><select id="mv-cardkind" name="cardkind">%%CARDS%%</select></div>
</div>
</fieldset>
`,
  'bestbank.htm': `<fieldset id="mv-bank-block">
<legend>${t.bankAccount}</legend>
<p>${t.bankOnly}</p>
<div class="mv-fields">
${field('bank', t.bank, 'autocomplete="off"', true)}
${field('konto', t.accountNumber, 'autocomplete="off"')}
${field('blz', t.bankCode, 'autocomplete="off"')}
</div>
</fieldset>
`,
  // The page cannot know whether the e-mail went out, so it does not say so.
  'bestok.htm': `<h1>${t.thanksTitle}</h1>
<p>${t.thanksText}</p>
<div id="mv-lastorder"></div>
<p><a class="mv-button" href="home.htm">${t.backToShop}</a></p>
`,
  'bestnotok.htm': `<h1>${t.missingTitle}</h1>
<p>${t.missingText}</p>
<p><a class="mv-button" href="bestellen.htm">${t.backToOrderForm}</a></p>
`,
  'bestbademail.htm': `<h1>${t.badMailTitle}</h1>
<p>${t.badMailText}</p>
<p><a class="mv-button" href="bestellen.htm">${t.backToOrderForm}</a></p>
`,
};
}

// The order receiver, order.php, with the words of both languages from the
// same table: every "rx."-key (without its prefix) and every page key it
// names with t('...') or label('...'), as PHP array literals in UTF-8.
function receiverPhp() {
  const code = src('order.php') + '\n';
  const named = new Set();
  for (const [, key] of code.matchAll(/\b(?:t|label)\('([A-Za-z][\w.]*)'\)/g)) named.add(key);
  const php = (text) => "'" + text.replace(/[\\']/g, (c) => '\\' + c) + "'";
  const table = (t) => {
    const rows = [];
    for (const [key, text] of Object.entries(t)) if (key.startsWith('rx.')) rows.push([key.slice(3), text]);
    for (const key of named) {
      if (key.includes('.')) {
        if (!(('rx.' + key) in t)) throw new Error('order.php: ' + key + ' is not in the ' + t.lang + ' table as rx.' + key);
      } else if (!(key in t)) {
        throw new Error('order.php: ' + key + ' is not in the ' + t.lang + ' table');
      } else {
        rows.push([key, t[key]]);
      }
    }
    return 'array(\n' + rows.map(([k, v]) => '  ' + php(k) + ' => ' + php(v) + ',\n').join('') + ')';
  };
  for (const marker of ['MV_PHP_TEXTS_EN', 'MV_PHP_TEXTS_DE'])
    if (!code.includes(marker)) throw new Error('order.php: ' + marker + ' is missing');
  return Buffer.from(code.replace('MV_PHP_TEXTS_EN', () => table(texts.en)).replace('MV_PHP_TEXTS_DE', () => table(texts.de)), 'utf8');
}

// The first line of every page and snippet template written here names the
// sources it is made from; the generator drops a first line that starts with
// kNotice as it reads a template, so no page carries it. shop.css and shop.js
// go into the shop byte for byte (their hash is in every page's link), so
// they carry none.
const kNotice = '<!-- generated by scripts/build-templates.js';
// A script counts when its longest line (one that is not filled in per
// language) stands in the template.
const fingerprint = (text) => text.split('\n').filter((l) => !l.includes('MV_TEXTS'))
  .reduce((a, b) => (b.length > a.length ? b : a), '');
function notice(body) {
  const sources = [['colours.js', colours], ['receiver.js', receiverScript]]
    .filter(([, text]) => body.includes(fingerprint(text))).map(([file]) => file);
  sources.push('texts.js');
  return kNotice + ' from scripts/shop/' + sources.join(', scripts/shop/') +
         '; edit those and run it again, not this file -->\n';
}

// With --check nothing is written; the exit status says whether template/
// still matches these sources.
const checkOnly = process.argv.includes('--check');
const stale = [];
let written = 0;
function put(name, bytes) {
  const file = path.join(root, 'template', name);
  ++written;
  if (checkOnly) {
    if (!fs.existsSync(file) || !fs.readFileSync(file).equals(bytes)) stale.push(name);
  } else {
    fs.writeFileSync(file, bytes);
  }
}
put('shop.css', cssBytes);
for (const [lang, t] of Object.entries(texts)) {
  // A key that the table does not hold stops the run rather than writing "undefined".
  const strict = new Proxy(t, { get: (o, k) => { if (!(k in o)) throw new Error('texts.js: no ' + String(k)); return o[k]; } });
  for (const [page, text] of Object.entries(makePages(strict))) {
    const name = (lang === 'en' ? '' : lang + '_') + page;
    put(name, Buffer.isBuffer(text) ? text : cp1252((notice(text) + text).replace(/\r?\n/g, '\r\n'), name));
  }
}
{
  const bytes = receiverPhp();
  const file = path.join(root, 'template', 'order.php');
  ++written;
  if (checkOnly) {
    if (!fs.existsSync(file) || !fs.readFileSync(file).equals(bytes)) stale.push('order.php');
  } else {
    fs.writeFileSync(file, bytes);
  }
}
if (checkOnly && stale.length) {
  console.error('template/ is out of date (' + stale.join(', ') + '): run node scripts/build-templates.js');
  process.exit(1);
}
console.log((checkOnly ? 'checked ' : 'wrote ') + written + ' templates');
