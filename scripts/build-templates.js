#!/usr/bin/env node
// Writes the shop's page and snippet templates into template/ from the
// shared style sheet and scripts in scripts/shop/. The generator copies no
// style or script files, so every page carries them inline. Templates are
// Windows-1252 text with CR LF line ends (the generator turns each filled
// page into UTF-8 as it writes it); these sources are plain ASCII, so the
// template bytes are the same in both codes and the output is deterministic.
// Usage: node scripts/build-templates.js
'use strict';
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const src = (name) => fs.readFileSync(path.join(__dirname, 'shop', name), 'utf8').trim();
// Pages carry the scripts without their comments and indentation.
const compact = (js) => js.split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('//')).join('\n');
const css = src('shop.css');
const colours = compact(src('colours.js'));
const script = compact(src('shop.js'));
const receiver = compact(src('receiver.js'));

for (const [name, text] of [['shop.css', css], ['colours.js', colours], ['shop.js', script], ['receiver.js', receiver]]) {
  // The frame is also kept as the text of a textarea in the order page, where
  // character references would be decoded and a closing tag would end it.
  if (/[^\x09\x0a\x0d\x20-\x7e]/.test(text)) throw new Error(name + ': only ASCII is allowed');
  if (/<\/(script|textarea|style)|<!--|&[A-Za-z#][A-Za-z0-9]*;/i.test(text))
    throw new Error(name + ': holds a sequence that would break the page it is inlined into');
}

const head = (title, meta = '') => `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${title} - %%TITLE%%</title>
${meta}<style>
:root{--mv-window:%%GRAU%%;--mv-left:%%BLAU%%;--mv-menu:%%GELB%%;--mv-border:%%RAND%%;--mv-content:%%BKGND%%;--mv-window-ink:#1a1a1a;--mv-left-ink:#1a1a1a;--mv-menu-ink:#1a1a1a;--mv-border-ink:#ffffff;--mv-content-ink:#1a1a1a}
${css}
</style>
<script>
${colours}
</script>
</head>
<body data-curr="%%CURR%%">
<a class="mv-skip" href="#mv-main">Skip to content</a>
<header class="mv-header">
<div class="mv-bar">
<a class="mv-logo" href="home.htm"><img src="logo.jpg" alt="Shop logo: to the products" width="758" height="85"></a>
<nav class="mv-nav" aria-label="Shop">
<a href="home.htm">Products</a>
<a href="willkommen.htm">Welcome</a>
<a href="kontakt.htm">Contact</a>
<a href="warenkorb.htm"><img src="basket.gif" alt="" width="20" height="20">Basket <span class="mv-count">0</span><span class="mv-skip">items</span></a>
<a href="bestellen.htm">Order</a>
</nav>
</div>
</header>
`;

// Pages that show the basket's lines also load the price list that the
// build writes beside the pages.
const foot = (agbs, prices) => `<footer class="mv-footer">
${agbs ? '%%AGBSLINK%%\n' : ''}<a href="kontakt.htm">Contact and imprint</a>
<a href="caption.htm">About this shop</a>
</footer>
${prices ? '<script src="prices.js"></script>\n' : ''}<script>
${script}
</script>
</body>
</html>
`;

const status = '<p id="mv-status" class="mv-status" role="status"></p>';

const choices = `<div class="mv-choices">
<div><label for="mv-ship">Shipping</label><select id="mv-ship" data-costs="%%VersandKosten%%">%%SHIPING%%</select></div>
<div><label for="mv-pay">Payment</label><select id="mv-pay" data-costs="%%ZahlungsKosten%%">%%PAYMENT%%</select></div>
</div>`;

const field = (id, label, attrs, full) =>
  `<div class="mv-field${full ? ' mv-full' : ''}"><label for="mv-${id}">${label}</label><input id="mv-${id}" name="${id}" ${attrs}></div>`;

const pages = {
  // The content and the menu stand in the page as the catalogue writes
  // them, so the page shows them without script. The menu's fragments close
  // and open table cells, so it sits in a table of its own.
  'home.htm': head('%%PAGENAME%%', '%%PAGEMETA%%\n') + `<div class="mv-page">
<main id="mv-main" class="mv-main" tabindex="-1">
<h1 class="mv-pagename">%%PAGENAME%%</h1>
<div id="mv-content" class="mv-content">
%%CONTENT%%
</div>
<noscript><p class="mv-note">The basket and the order form need JavaScript. Please turn it on to order.</p></noscript>
${status}
</main>
<aside class="mv-side" aria-label="Catalogue menu">
<nav id="mv-menu" class="mv-menu" aria-label="Catalogue">
<table class="mv-menutable" role="presentation"><tr><td>
%%MENU%%
</td></tr></table>
</nav>
</aside>
</div>
` + foot(true),

  'warenkorb.htm': head('Basket') + `<div class="mv-page mv-wide">
<main id="mv-main" class="mv-main" tabindex="-1">
<h1>Basket</h1>
<div id="mv-basket"></div>
<noscript><p class="mv-note">The basket needs JavaScript. Please turn it on to see and change what you chose.</p></noscript>
${choices}
<div class="mv-actions">
<a class="mv-button" href="home.htm">Continue shopping</a>
<a class="mv-button" id="mv-to-order" href="bestellen.htm">Go to the order form</a>
</div>
${status}
</main>
</div>
` + foot(true, true),

  'bestellen.htm': head('Order') + `<div class="mv-page mv-wide">
<main id="mv-main" class="mv-main" tabindex="-1">
<h1>Order</h1>
<h2>Your order</h2>
<div id="mv-order-items"></div>
${choices}
<p><a href="warenkorb.htm">Change the basket</a></p>
<noscript><p class="mv-note">Ordering needs JavaScript. Without it this form sends nothing: please turn JavaScript on to order.</p></noscript>
<form id="mv-order" novalidate data-oemail="%%OEMAIL%%" data-addfields="%%ADDFIELDS%%" data-receiver="%%RECEIVER%%" data-paylink="%%PAYLINK%%" data-payoption="%%PAYOPTION%%" data-subject="%%ORDERSUBJECT%%">
<fieldset id="mv-order-fields" class="mv-bare" disabled>
<fieldset>
<legend>Your address</legend>
<p class="mv-req">Fields marked with * are required.</p>
<div class="mv-fields">
${field('name', 'Name *', 'autocomplete="name" required', true)}
${field('company', 'Company', 'autocomplete="organization"', true)}
${field('street', 'Street and number *', 'autocomplete="address-line1" required', true)}
${field('zipcity', 'ZIP code and city *', 'autocomplete="address-level2" required')}
${field('country', 'Country', 'autocomplete="country-name"')}
${field('email', 'E-mail *', 'type="email" autocomplete="email" required')}
${field('phone', 'Phone', 'type="tel" autocomplete="tel"')}
</div>
</fieldset>
%%NEWS%%
%%CARDINFOS%%
%%BANK%%
<div class="mv-field mv-full"><label for="mv-message">Message to us</label><textarea id="mv-message" name="message" rows="4"></textarea></div>
<div class="mv-hints">%%HINTS%%</div>
<div class="mv-terms">%%AGBSLINK%%</div>
<p id="mv-order-alert" class="mv-alert" role="alert" tabindex="-1" hidden></p>
<div class="mv-actions">
<button type="submit" id="mv-send">Send order</button>
<a href="warenkorb.htm">Back to the basket</a>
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

  'caption.htm': head('About this shop') + `<div class="mv-page mv-wide">
<main id="mv-main" class="mv-main mv-front" tabindex="-1">
<h1>About this shop</h1>
<div class="mv-slogan">%%SLOGAN%%</div>
<div class="mv-actions" style="justify-content:center">
<a class="mv-button" href="home.htm">See the products</a>
<a class="mv-button" href="willkommen.htm">Welcome</a>
</div>
${status}
</main>
</div>
` + foot(false),

  'index.htm': `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>%%TITLE%%</title>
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
<p><a href="home.htm">Enter the shop</a></p>
</main>
</body>
</html>
`,

  'preview.htm': `<article class="mv-card mv-item" data-kind="item" data-price="%%ITEMPRICE%%" data-vat="%%ITEMVAT%%" data-link="%%ITEMLINK%%">
<a class="mv-itemlink" href="%%ITEMLINK%%"><span class="mv-pic">%%ITEMSIMAGE%%</span><span class="mv-name">%%ITEMNAME%%</span></a>
<div class="mv-body">
<div class="mv-desc">%%ITEMSDESC%%</div>
<p class="mv-price">%%ITEMPRICE%% %%CURR%%<span class="mv-vat">incl. %%ITEMVAT%% % VAT</span></p>
<p class="mv-artline" hidden>Art. no. <span class="mv-artnr">%%ITEMARTNR%%</span></p>
<button type="button" class="mv-add mv-buy"><img src="basket.gif" alt="" width="20" height="20">Add to basket</button>
</div>
</article>
`,

  'detail.htm': `<article class="mv-item mv-detail" data-price="%%ITEMPRICE%%" data-vat="%%ITEMVAT%%">
<p class="mv-name" hidden>%%ITEMNAME%%</p>
<div class="mv-detail-grid">
<div class="mv-pic">%%ITEMIMAGE%%</div>
<div class="mv-info">
<p class="mv-price">%%ITEMPRICE%% %%CURR%%<span class="mv-vat">incl. %%ITEMVAT%% % VAT, plus shipping</span></p>
<div class="mv-desc">%%ITEMDESC%%</div>
<p class="mv-artline">Article number: <span class="mv-artnr">%%ITEMARTNR%%</span></p>
<div><button type="button" class="mv-add"><img src="basket.gif" alt="" width="20" height="20">Add to basket</button></div>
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
  'folderempty.htm': `<p class="mv-empty">There are no products in this category yet.</p>
`,

  'bestnews.htm': `<fieldset>
<legend>Newsletter</legend>
<div class="mv-check"><input type="checkbox" id="mv-newsletter" name="newsletter" value="yes"><label for="mv-newsletter">Yes, please send me the newsletter by e-mail.</label></div>
</fieldset>
`,
  'bestcards.htm': `<fieldset>
<legend>Credit card</legend>
<p>Only needed when you pay by credit card.</p>
<div class="mv-fields">
<div class="mv-field"><label for="mv-cardkind">Card</label><select id="mv-cardkind" name="cardkind">%%CARDS%%</select></div>
${field('cardname', 'Name on the card', 'autocomplete="cc-name"')}
${field('cardnumber', 'Card number', 'inputmode="numeric" autocomplete="cc-number"')}
${field('carddate', 'Valid until (MM/YY)', 'autocomplete="cc-exp"')}
${field('cardcode', 'Security code', 'inputmode="numeric" autocomplete="cc-csc"')}
</div>
</fieldset>
`,
  'bestbank.htm': `<fieldset>
<legend>Bank account</legend>
<p>Only needed when you pay by direct debit.</p>
<div class="mv-fields">
${field('bank', 'Bank', 'autocomplete="off"', true)}
${field('konto', 'Account number or IBAN', 'autocomplete="off"')}
${field('blz', 'Bank code or BIC', 'autocomplete="off"')}
</div>
</fieldset>
`,
  'bestok.htm': `<h1>Thank you for your order</h1>
<p>Your e-mail program opens with the order. Please send that e-mail: your order is placed once it has reached us, and we confirm it by e-mail.</p>
<div id="mv-lastorder"></div>
<p><a class="mv-button" href="home.htm">Back to the shop</a></p>
`,
  'bestnotok.htm': `<h1>Some details are missing</h1>
<p>Please fill in every field marked with * so that we can deliver your order.</p>
<p><a class="mv-button" href="bestellen.htm">Back to the order form</a></p>
`,
  'bestbademail.htm': `<h1>Please check your e-mail address</h1>
<p>The e-mail address you entered does not look complete. We need it to confirm your order.</p>
<p><a class="mv-button" href="bestellen.htm">Back to the order form</a></p>
`,
};

// With --check nothing is written; the exit status says whether template/
// still matches these sources.
const checkOnly = process.argv.includes('--check');
const stale = [];
for (const [name, text] of Object.entries(pages)) {
  const bytes = Buffer.from(text.replace(/\r?\n/g, '\r\n'), 'latin1');
  const file = path.join(root, 'template', name);
  if (checkOnly) {
    if (!fs.existsSync(file) || !fs.readFileSync(file).equals(bytes)) stale.push(name);
  } else {
    fs.writeFileSync(file, bytes);
  }
}
if (checkOnly && stale.length) {
  console.error('template/ is out of date (' + stale.join(', ') + '): run node scripts/build-templates.js');
  process.exit(1);
}
console.log((checkOnly ? 'checked ' : 'wrote ') + Object.keys(pages).length + ' templates');
