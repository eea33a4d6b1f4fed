(function () {
'use strict';
var d = document;
var folder = location.pathname.replace(/[^\/]*$/, '');
var page = decodeURIComponent(location.pathname.slice(folder.length)) || 'index.htm';
var KEY = 'marlevo:' + location.host + folder + ':';
var T = {"decimalMark":".","back":"Back","terms":"General trading conditions","welcome":"Welcome","contact":"Contact","orderTitle":"Order","showBasket":"Show basket","added":"\"{name}\" is in the basket.","notOffered":"\"{name}\" is no longer offered and was taken out of the basket.","priceChanged":"The price of \"{name}\" has changed from {old} to {now}.","basketEmpty":"Your basket is empty.","colItem":"Item","colPrice":"Price","colQuantity":"Quantity","colSum":"Sum","colRemove":"Remove","artNo":"Art. no.","quantityOf":"Quantity of {name}","removeItem":"Remove {name}","removed":"\"{name}\" was removed from the basket.","goods":"Goods","shippingOf":"Shipping: {name}","paymentOf":"Payment: {name}","total":"Total","vatOfGoods":"Included VAT on the goods","mailSubject":"Order","mailSubjectFrom":"Order from {shop}","mailTitle":"Order {number} from the online shop","mailItems":"Items:","mailLine":"{qty} x {name}{art} at {price} = {sum}","mailArtNo":" (Art. no. {art})","mailPaysByCard":"The customer pays by credit card ({card}). Please ask for the payment.","mailCustomer":"Customer:","yes":"yes","no":"no","mailTermsAccepted":"The customer accepted the trading conditions.","mailPayNow":"Pay now: {url}","termsLink":"trading conditions","termsBefore":"I accept the ","termsAfter":" *","basketEmptyAlert":"Your basket is empty. Please choose the items you want to order first.","orderNumber":"Order number:","orderAddress":"Our address for orders:","orderSubject":"Subject:","orderText":"Order text","sendMailAgain":"Open the order e-mail again","copyText":"Copy the order text","textSelected":"The order text is selected: copy it with your keyboard.","textCopied":"The order text is copied.","mailSent":"I have sent the e-mail","thanksSent":"Thank you for your order {number}. We confirm it by e-mail; your basket is empty now.","payNowHint":"Pay {total} online with the order number {number}:","payNow":"Pay now"};
function fill(text, fields) {
return text.replace(/\{(\w+)\}/g, function (m, k) { return Object.prototype.hasOwnProperty.call(fields, k) ? fields[k] : m; });
}
function store(kind) {
try {
var s = window[kind], probe = KEY + 'probe';
s.setItem(probe, '1');
s.removeItem(probe);
return s;
} catch (e) {
var mem = {};
return { getItem: function (k) { return k in mem ? mem[k] : null; },
setItem: function (k, v) { mem[k] = String(v); },
removeItem: function (k) { delete mem[k]; } };
}
}
var local = store('localStorage'), session = store('sessionStorage');
function load(s, name, fallback) {
try { var v = JSON.parse(s.getItem(KEY + name)); return v === null ? fallback : v; } catch (e) { return fallback; }
}
function save(s, name, value) { s.setItem(KEY + name, JSON.stringify(value)); }
function num(text) { var v = parseFloat(String(text).replace(',', '.')); return isFinite(v) ? v : 0; }
function money(v) { return (Math.round(v * 100) / 100).toFixed(2).replace('.', T.decimalMark); }
function rate(v) { return String(Math.round(v * 100) / 100).replace('.', T.decimalMark); }
var curr = (d.body.getAttribute('data-curr') || '').trim();
function amount(v) { return money(v) + (curr ? ' ' + curr : ''); }
function lineKey(it) { return it.id ? it.id + '\n' + it.props : [it.page, it.art, it.props].join('\n'); }
function lineName(it) { return it.title + it.props; }
function basket() {
var b = load(local, 'basket', []);
if (!Array.isArray(b)) return [];
return b.filter(function (it) { return it && typeof it === 'object'; }).map(function (it) {
if (typeof it.key !== 'string') {
var name = String(it.name || ''), cut = name.indexOf('; ');
it = { id: '', page: String(it.link || ''), art: String(it.art || ''), title: cut < 0 ? name : name.slice(0, cut),
props: cut < 0 ? '' : name.slice(cut), price: num(it.price), vat: num(it.vat), qty: it.qty };
it.key = lineKey(it);
}
if (typeof it.id !== 'string') { it.id = ''; it.key = lineKey(it); }
it.qty = Math.max(1, Math.min(9999, Math.floor(num(it.qty)) || 1));
return it;
});
}
function lineOf(b, key) {
for (var i = 0; i < b.length; i++) if (b[i].key === key) return i;
return -1;
}
function setBasket(b) { save(local, 'basket', b); showCount(); }
function showCount() {
var n = basket().reduce(function (s, it) { return s + (it.qty || 0); }, 0);
Array.prototype.forEach.call(d.querySelectorAll('.mv-count'), function (el) { el.textContent = n; });
}
function choices() { return load(local, 'choices', { ship: 0, pay: 0 }); }
function shows(el) { return el.textContent.trim() !== '' || el.querySelector('img,form,table,select') !== null; }
function itemName(el) {
var item = el.closest('.mv-item'), n = item && item.querySelector('.mv-name');
return n ? n.textContent.trim() : '';
}
function repair(root) {
Array.prototype.forEach.call(root.querySelectorAll('img'), function (img) {
img.removeAttribute('border');
if (img.hasAttribute('alt')) return;
var link = img.closest('a');
var named = link && link.textContent.trim() !== '';
img.setAttribute('alt', named ? '' : itemName(img));
});
Array.prototype.forEach.call(root.querySelectorAll('a'), function (a) {
var first = a.firstElementChild;
if (first && /(^|\/)updir\.gif$/.test(first.getAttribute('src') || '')) {
a.classList.add('mv-back');
if (a.lastChild && a.lastChild.nodeType === 3) a.lastChild.nodeValue = ' ' + T.back;
}
if ((a.getAttribute('href') || '') === page) a.setAttribute('aria-current', 'page');
});
Array.prototype.forEach.call(root.querySelectorAll('form[name^="formnr"]'), function (old) {
var table = old.closest('table') || (old.parentNode && old.parentNode.closest && old.parentNode.closest('table'));
if (!table || old.querySelector('select')) return;
var form = d.createElement('form');
form.setAttribute('name', old.getAttribute('name'));
form.className = 'mv-props';
form.addEventListener('submit', function (e) { e.preventDefault(); });
table.parentNode.insertBefore(form, table);
form.appendChild(table);
old.parentNode.removeChild(old);
Array.prototype.forEach.call(table.querySelectorAll('select'), function (sel) {
var cell = sel.closest('td'), row = sel.closest('tr');
var nameCell = row && row.cells.length > 1 ? row.cells[0] : null;
sel.id = form.getAttribute('name') + '-' + sel.name;
if (nameCell && nameCell !== cell) {
var label = d.createElement('label');
label.htmlFor = sel.id;
while (nameCell.firstChild) label.appendChild(nameCell.firstChild);
nameCell.appendChild(label);
} else {
sel.setAttribute('aria-label', sel.name);
}
});
});
Array.prototype.forEach.call(root.querySelectorAll('.mv-amount'), function (el) { el.textContent = money(num(el.textContent)); });
Array.prototype.forEach.call(root.querySelectorAll('.mv-rate'), function (el) { el.textContent = rate(num(el.textContent)); });
Array.prototype.forEach.call(root.querySelectorAll('.mv-artnr'), function (el) {
if (el.textContent.trim() === '') { var line = el.closest('.mv-artline'); if (line) line.hidden = true; }
});
}
function group(root) {
Array.prototype.slice.call(root.children).forEach(function (el) {
if (el.tagName === 'P' && el.querySelector(':scope > .mv-card')) {
while (el.firstChild) root.insertBefore(el.firstChild, el);
root.removeChild(el);
}
});
var kids = Array.prototype.slice.call(root.children), grid = null;
kids.forEach(function (el) {
if (el.classList.contains('mv-card')) {
if (!grid || grid.nextElementSibling !== el || grid.getAttribute('data-kind') !== el.getAttribute('data-kind')) {
grid = d.createElement('div');
grid.className = 'mv-grid';
grid.setAttribute('data-kind', el.getAttribute('data-kind') || '');
root.insertBefore(grid, el);
}
grid.appendChild(el);
} else if (el.tagName === 'BR' || (el.tagName === 'P' && el.textContent.trim() === '' && !el.querySelector('img,input,select'))) {
root.removeChild(el);
} else {
grid = null;
}
});
}
var content = d.getElementById('mv-content');
if (content) {
repair(content);
group(content);
var h1 = d.querySelector('main > .mv-pagename'), back = content.querySelector(':scope > .mv-back');
if (h1 && back) content.insertBefore(h1, back.nextSibling);
}
var menu = d.getElementById('mv-menu');
if (menu) {
var cells = menu.querySelector('table');
repair(menu);
Array.prototype.forEach.call(menu.querySelectorAll('a'), function (a) { menu.appendChild(a); });
if (cells) menu.removeChild(cells);
var onlyBack = menu.querySelectorAll('a').length === menu.querySelectorAll('a.mv-back').length;
if (!shows(menu) || onlyBack) {
menu.closest('.mv-side').classList.add('mv-none');
menu.closest('.mv-page').classList.add('mv-wide');
}
}
Array.prototype.forEach.call(d.querySelectorAll('.mv-nav a'), function (a) {
if (a.getAttribute('href') === page) a.setAttribute('aria-current', 'page');
});
Array.prototype.forEach.call(d.querySelectorAll('a.MENU'), function (a) {
if (/(^|\/)agbs\.htm$/.test(a.getAttribute('href') || '')) a.textContent = T.terms;
});
var ownName = { 'willkommen.htm': T.welcome, 'kontakt.htm': T.contact, 'agbs.htm': T.terms, 'bestellen.htm': T.orderTitle }[page];
var pageName = d.querySelector('h1.mv-pagename');
if (ownName) {
var built = pageName ? pageName.textContent : d.title.split(' - ')[0];
if (pageName) pageName.textContent = ownName;
if (d.title.indexOf(built) === 0) d.title = ownName + d.title.slice(built.length);
}
var status = d.getElementById('mv-status');
function say(text, withLink) {
if (!status) return;
status.textContent = text;
if (withLink) {
var a = d.createElement('a');
a.href = 'warenkorb.htm';
a.textContent = T.showBasket;
status.appendChild(a);
}
}
function chosenProps(item) {
return Array.prototype.map.call(item.querySelectorAll('form.mv-props select'), function (sel) {
var label = sel.id ? item.querySelector('label[for="' + sel.id + '"]') : null;
var name = (label ? label.textContent : sel.name).replace(/:\s*$/, '').trim();
return '; ' + name + ': ' + (sel.selectedIndex >= 0 ? sel.options[sel.selectedIndex].text : '');
}).join('');
}
function addToBasket(button) {
var item = button.closest('.mv-item');
if (!item) return;
var art = item.querySelector('.mv-artnr');
var line = { id: item.getAttribute('data-key') || '', page: item.getAttribute('data-link') || page,
art: art ? art.textContent.trim() : '',
title: itemName(button), props: chosenProps(item),
price: num(item.getAttribute('data-price')), vat: num(item.getAttribute('data-vat')), qty: 1 };
line.key = lineKey(line);
var b = basket(), i = lineOf(b, line.key);
if (i >= 0) {
line.qty = Math.min(b[i].qty + 1, 9999);
b[i] = line;
} else {
b.push(line);
}
setBasket(b);
say(fill(T.added, { name: lineName(line) }), true);
}
Array.prototype.forEach.call(d.querySelectorAll('.mv-item .mv-add'), function (button) {
button.addEventListener('click', function () { addToBasket(button); });
});
function plainText(html) {
var t = d.createElement('template');
t.innerHTML = String(html || '');
return t.content.textContent.replace(/\s+/g, ' ').trim();
}
function checkPrices() {
var list = window.mvPrices, notes = [];
if (!list || typeof list !== 'object') return notes;
var b = basket(), kept = [], changed = false;
var own = Object.prototype.hasOwnProperty;
b.forEach(function (it) {
var id = it.id, now = id && own.call(list, id) ? list[id] : null;
if (!id) {
for (var k in list) if (own.call(list, k) && list[k].page === it.page) { id = k; now = list[k]; break; }
}
if (!now || plainText(now.name) !== it.title.replace(/\s+/g, ' ').trim() || plainText(now.art) !== it.art) {
notes.push(fill(T.notOffered, { name: lineName(it) }));
changed = true;
return;
}
if (it.id !== id || it.page !== now.page) {
it.id = id;
it.page = String(now.page);
it.key = lineKey(it);
changed = true;
}
var price = num(now.price), vat = num(now.vat);
if (money(price) !== money(it.price))
notes.push(fill(T.priceChanged, { name: lineName(it), old: amount(it.price), now: amount(price) }));
if (price !== it.price || vat !== it.vat) { it.price = price; it.vat = vat; changed = true; }
kept.push(it);
});
if (changed) {
var merged = [];
kept.forEach(function (it) {
var at = lineOf(merged, it.key);
if (at < 0) merged.push(it); else merged[at].qty = Math.min(9999, merged[at].qty + it.qty);
});
setBasket(merged);
}
return notes;
}
function costsOf(id) {
var el = d.getElementById(id), costs = [];
try { costs = JSON.parse(el ? el.getAttribute('data-costs') : '[]'); } catch (e) { costs = []; }
return Array.isArray(costs) ? costs.map(function (c) { return typeof c === 'number' && isFinite(c) ? c : 0; }) : [];
}
function optionName(sel, i) {
var o = sel && sel.options[i];
return o ? o.text.replace(/\s\([^()]*\)$/, '') : '';
}
function totals() {
var b = basket(), c = choices(), goods = 0, vat = 0;
b.forEach(function (it) {
var line = it.price * it.qty;
goods += line;
vat += line * it.vat / (100 + it.vat);
});
var ship = d.getElementById('mv-ship'), pay = d.getElementById('mv-pay');
var sc = costsOf('mv-ship')[c.ship] || 0, pc = costsOf('mv-pay')[c.pay] || 0;
return { goods: goods, vat: vat, ship: sc, pay: pc, total: goods + sc + pc,
shipName: optionName(ship, c.ship), payName: optionName(pay, c.pay) };
}
function cell(row, tag, text, cls, label) {
var c = d.createElement(tag);
if (text !== null) c.textContent = text;
if (cls) c.className = cls;
if (label) c.setAttribute('data-label', label);
row.appendChild(c);
return c;
}
function footRow(foot, label, value, cls) {
var r = foot.insertRow();
if (cls) r.className = cls;
var th = cell(r, 'th', label, null);
th.setAttribute('scope', 'row');
th.colSpan = foot.getAttribute('data-span');
cell(r, 'td', value, 'mv-num');
}
function drawBasket(box, editable) {
if (!box) return;
var b = basket();
box.textContent = '';
if (b.length === 0) {
var p = d.createElement('p');
p.className = 'mv-empty';
p.textContent = T.basketEmpty;
box.appendChild(p);
return;
}
var t = d.createElement('table'), head = t.createTHead().insertRow(), body = t.createTBody();
t.className = 'mv-table mv-basket';
var cols = [T.colItem, T.colPrice, T.colQuantity, T.colSum];
if (editable) cols.push(T.colRemove);
cols.forEach(function (h, i) { var th = cell(head, 'th', h, i ? 'mv-num' : null); th.setAttribute('scope', 'col'); });
b.forEach(function (it, i) {
var r = body.insertRow(), c = cell(r, 'td', null, 'mv-itemcell');
var a = d.createElement('a');
a.href = it.page;
a.textContent = lineName(it);
c.appendChild(a);
if (it.art) { c.appendChild(d.createElement('br')); c.appendChild(d.createTextNode(T.artNo + ' ' + it.art)); }
cell(r, 'td', amount(it.price), 'mv-num', T.colPrice);
var q = cell(r, 'td', editable ? null : String(it.qty), 'mv-num', editable ? null : T.colQuantity);
if (editable) {
var input = d.createElement('input');
input.type = 'number';
input.min = '1';
input.step = '1';
input.inputMode = 'numeric';
input.value = it.qty;
input.className = 'mv-qty';
input.setAttribute('aria-label', fill(T.quantityOf, { name: lineName(it) }));
input.addEventListener('change', function () {
var n = Math.floor(num(input.value));
var now = basket(), at = lineOf(now, it.key);
if (at >= 0) {
now[at].qty = n >= 1 ? Math.min(n, 9999) : 1;
setBasket(now);
}
drawAll();
var again = box.querySelectorAll('.mv-qty')[lineOf(basket(), it.key)];
if (again) again.focus();
});
q.appendChild(input);
}
cell(r, 'td', amount(it.price * it.qty), 'mv-num', T.colSum);
if (editable) {
var del = d.createElement('button');
del.type = 'button';
del.className = 'mv-plain mv-del';
var img = d.createElement('img');
img.src = 'delitem.gif';
img.alt = fill(T.removeItem, { name: lineName(it) });
img.width = 20;
img.height = 20;
del.appendChild(img);
del.addEventListener('click', function () {
setBasket(basket().filter(function (other) { return other.key !== it.key; }));
drawAll();
say(fill(T.removed, { name: lineName(it) }), false);
var heading = d.querySelector('main h1');
if (heading) { heading.tabIndex = -1; heading.focus(); }
});
cell(r, 'td', null, 'mv-num').appendChild(del);
}
});
var s = totals(), foot = t.createTFoot();
foot.setAttribute('data-span', cols.length - 1);
footRow(foot, T.goods, amount(s.goods));
footRow(foot, fill(T.shippingOf, { name: s.shipName }), amount(s.ship));
footRow(foot, fill(T.paymentOf, { name: s.payName }), amount(s.pay));
footRow(foot, T.total, amount(s.total), 'mv-total');
footRow(foot, T.vatOfGoods, amount(s.vat));
box.appendChild(t);
}
function bindChoice(id, field) {
var sel = d.getElementById(id);
if (!sel) return;
var c = choices();
if (sel.options[c[field]]) sel.selectedIndex = c[field];
else { c[field] = sel.selectedIndex < 0 ? 0 : sel.selectedIndex; save(local, 'choices', c); }
sel.addEventListener('change', function () {
var now = choices();
now[field] = sel.selectedIndex;
save(local, 'choices', now);
drawAll();
});
}
var basketBox = d.getElementById('mv-basket'), summaryBox = d.getElementById('mv-order-items');
function drawAll() {
drawBasket(basketBox, true);
drawBasket(summaryBox, false);
var go = d.getElementById('mv-to-order');
if (go) go.hidden = basket().length === 0;
}
function syncChoice(id, field) {
var sel = d.getElementById(id), c = choices();
if (sel && sel.options[c[field]]) sel.selectedIndex = c[field];
}
function showNotes(notes) {
var box = basketBox || summaryBox;
if (!box || notes.length === 0) return;
var list = d.getElementById('mv-notes');
if (!list) {
list = d.createElement('div');
list.id = 'mv-notes';
list.className = 'mv-alert';
list.setAttribute('role', 'alert');
box.parentNode.insertBefore(list, box);
}
notes.forEach(function (n) { var p = d.createElement('p'); p.textContent = n; list.appendChild(p); });
}
bindChoice('mv-ship', 'ship');
bindChoice('mv-pay', 'pay');
if (basketBox || summaryBox) showNotes(checkPrices());
drawAll();
showCount();
window.addEventListener('storage', function (e) {
if (e.key !== null && e.key.indexOf(KEY) !== 0) return;
syncChoice('mv-ship', 'ship');
syncChoice('mv-pay', 'pay');
drawAll();
showCount();
});
function showPage(id) {
var src = d.getElementById(id);
if (!src) return;
var html = src.value;
d.open();
d.write(html);
d.close();
}
var form = d.getElementById('mv-order');
var CUSTOMER = ['name', 'company', 'street', 'zipcity', 'country', 'phone', 'email', 'message'];
function labelOf(el) {
var block = el.closest('fieldset'), legend = block && block.querySelector('legend');
if (el.type === 'checkbox' && legend) return legend.textContent.trim();
var l = el.id ? d.querySelector('label[for="' + el.id + '"]') : null;
return (l ? l.textContent : el.name).replace(/\*/g, '').replace(/\(required\)/, '').trim();
}
function payKinds() {
var sel = d.getElementById('mv-pay');
return sel ? String(sel.getAttribute('data-kinds') || '').split(',') : [];
}
function chosenKind() { return payKinds()[choices().pay] || ''; }
function known(kind) { return payKinds().indexOf(kind) >= 0; }
function showPaymentBlocks() {
var card = d.getElementById('mv-card-block'), bank = d.getElementById('mv-bank-block'), kind = chosenKind();
if (card) card.hidden = known('card') && kind !== 'card';
if (bank) {
bank.hidden = known('debit') && kind !== 'debit';
Array.prototype.forEach.call(bank.querySelectorAll('input'), function (i) { i.required = kind === 'debit'; });
}
}
var NEVER = { cardnumber: 1, cardcode: 1, carddate: 1, cardname: 1 };
function orderFields(f) {
var extra = String(f.getAttribute('data-addfields') || '').split(',').filter(Boolean);
return CUSTOMER.concat(extra).filter(function (n) {
var el = f.elements[n], block = el && el.closest('fieldset');
return !!el && !(n in NEVER) && !(block && block.hidden);
});
}
function orderNumber() {
var abc = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789', now = new Date(), r = new Uint8Array(6), out = '';
window.crypto.getRandomValues(r);
for (var i = 0; i < r.length; i++) out += abc.charAt(r[i] % abc.length);
function two(n) { return (n < 10 ? '0' : '') + n; }
return now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + '-' + out;
}
function mailSubject(number) {
var subject = String(form.getAttribute('data-subject') || '');
if (subject === '') subject = T.mailSubject;
else if (subject.indexOf('Order from ') === 0) subject = fill(T.mailSubjectFrom, { shop: subject.slice(11) });
return subject.indexOf('{order}') >= 0 ? subject.split('{order}').join(number) : subject + ' ' + number;
}
var SECRET = { konto: 4 };
function orderText(f, number, masked) {
var s = totals(), lines = [fill(T.mailTitle, { number: number }), '', T.mailItems];
basket().forEach(function (it) {
lines.push(fill(T.mailLine, { qty: it.qty, name: lineName(it), art: it.art ? fill(T.mailArtNo, { art: it.art }) : '',
price: amount(it.price), sum: amount(it.price * it.qty) }));
});
lines.push('', T.goods + ': ' + amount(s.goods),
fill(T.shippingOf, { name: s.shipName }) + ': ' + amount(s.ship),
fill(T.paymentOf, { name: s.payName }) + ': ' + amount(s.pay),
T.total + ': ' + amount(s.total),
T.vatOfGoods + ': ' + amount(s.vat));
var card = f.elements.cardkind, byCard = chosenKind() === 'card';
if (card && byCard && card.selectedIndex >= 0)
lines.push('', fill(T.mailPaysByCard, { card: card.options[card.selectedIndex].text }));
lines.push('', T.mailCustomer);
orderFields(f).forEach(function (n) {
var el = f.elements[n];
if (n === 'cardkind' && byCard) return;
var v = el.type === 'checkbox' ? (el.checked ? T.yes : T.no)
: el.tagName === 'SELECT' ? (el.options[el.selectedIndex] || { text: '' }).text : el.value.trim();
if (masked && v !== '' && n in SECRET) v = '****' + v.slice(-SECRET[n]);
if (v !== '') lines.push(labelOf(el) + ': ' + v);
});
if (f.elements.terms) lines.push('', T.mailTermsAccepted);
return lines.join('\r\n');
}
function composeOrder(f) {
var number = orderNumber(), to = String(f.getAttribute('data-oemail') || '').trim();
var subject = mailSubject(number), text = orderText(f, number, false), screenText = orderText(f, number, true);
var total = totals().total, pay = window.mvPayLink ? window.mvPayLink(choices().pay, total, curr, number) : '';
if (pay) {
text += '\r\n\r\n' + fill(T.mailPayNow, { url: pay });
screenText += '\r\n\r\n' + fill(T.mailPayNow, { url: pay });
}
return { number: number, to: to, subject: subject, text: text, screenText: screenText, payLink: pay, total: total,
mail: 'mailto:' + encodeURIComponent(to).replace(/%40/g, '@') + '?subject=' + encodeURIComponent(subject) +
'&body=' + encodeURIComponent(text) };
}
function sendByMail(order) {
window.mvLastOrder = order;
showPage('mv-page-ok');
}
if (form) {
var fields = d.getElementById('mv-order-fields');
if (fields) fields.disabled = false;
var termsLink = form.querySelector('.mv-terms a');
if (termsLink) {
var box = d.createElement('div'), check = d.createElement('input'), label = d.createElement('label');
var link = d.createElement('a');
box.className = 'mv-check';
check.type = 'checkbox';
check.id = 'mv-terms-ok';
check.name = 'terms';
check.value = 'yes';
check.required = true;
label.htmlFor = check.id;
link.href = termsLink.getAttribute('href');
link.textContent = T.termsLink;
label.appendChild(d.createTextNode(T.termsBefore));
label.appendChild(link);
label.appendChild(d.createTextNode(T.termsAfter));
box.appendChild(check);
box.appendChild(label);
termsLink.parentNode.replaceChild(box, termsLink);
}
showPaymentBlocks();
var paySelect = d.getElementById('mv-pay');
if (paySelect) paySelect.addEventListener('change', showPaymentBlocks);
window.addEventListener('storage', showPaymentBlocks);
var kept = load(session, 'customer', {});
CUSTOMER.forEach(function (n) { var el = form.elements[n]; if (el && kept[n]) el.value = kept[n]; });
form.addEventListener('input', function () {
var k = {};
CUSTOMER.forEach(function (n) { var el = form.elements[n]; if (el) k[n] = el.value; });
save(session, 'customer', k);
});
form.addEventListener('submit', function (e) {
e.preventDefault();
var alert = d.getElementById('mv-order-alert');
if (basket().length === 0) {
alert.hidden = false;
alert.textContent = T.basketEmptyAlert;
alert.focus();
return;
}
var missing = Array.prototype.filter.call(form.querySelectorAll('[required]'), function (el) {
return el.type === 'checkbox' ? !el.checked : el.value.trim() === '';
});
if (missing.length) { showPage('mv-page-notok'); return; }
if (!/^[^\s@<>(),;:"]+@[^\s@<>(),;:"]+\.[^\s@<>(),;:".]{2,}$/.test(form.elements.email.value.trim())) {
showPage('mv-page-bademail');
return;
}
var byMail = function () { sendByMail(composeOrder(form)); };
if (!window.mvReceiver) { byMail(); return; }
var button = d.getElementById('mv-send');
button.disabled = true;
window.mvReceiver.send(basket().map(function (it) {
return { id: it.id, page: it.page, title: it.title.replace(/\s+/g, ' ').trim(), art: it.art, name: lineName(it),
props: it.props, price: it.price, qty: it.qty };
}), function () { local.removeItem(KEY + 'basket'); }).then(function (sent) {
button.disabled = false;
if (!sent) byMail();
});
});
}
var last = d.getElementById('mv-lastorder');
if (last) {
var o = window.mvLastOrder;
if (o && o.mail) {
var facts = d.createElement('p'), num = d.createElement('strong'), addr = d.createElement('a');
num.className = 'mv-ordernumber';
num.textContent = o.number;
addr.href = 'mailto:' + o.to;
addr.textContent = o.to;
facts.appendChild(d.createTextNode(T.orderNumber + ' '));
facts.appendChild(num);
facts.appendChild(d.createElement('br'));
facts.appendChild(d.createTextNode(T.orderAddress + ' '));
facts.appendChild(addr);
facts.appendChild(d.createElement('br'));
facts.appendChild(d.createTextNode(T.orderSubject + ' ' + o.subject));
var pre = d.createElement('pre');
pre.className = 'mv-summary';
pre.tabIndex = 0;
pre.setAttribute('aria-label', T.orderText);
pre.textContent = o.screenText;
var actions = d.createElement('div');
actions.className = 'mv-actions';
var again = d.createElement('a');
again.className = 'mv-button mv-mail';
again.href = o.mail;
again.textContent = T.sendMailAgain;
var copy = d.createElement('button');
copy.type = 'button';
copy.textContent = T.copyText;
copy.addEventListener('click', function () {
var select = function () { d.getSelection().selectAllChildren(pre); say(T.textSelected, false); };
if (navigator.clipboard) navigator.clipboard.writeText(o.text).then(function () { say(T.textCopied, false); }, select);
else select();
});
var sent = d.createElement('button');
sent.type = 'button';
sent.textContent = T.mailSent;
sent.addEventListener('click', function () {
local.removeItem(KEY + 'basket');
showCount();
actions.parentNode.removeChild(actions);
var thanks = d.createElement('p');
thanks.className = 'mv-alert';
thanks.setAttribute('role', 'status');
thanks.textContent = fill(T.thanksSent, { number: o.number });
last.appendChild(thanks);
});
actions.appendChild(again);
actions.appendChild(copy);
actions.appendChild(sent);
last.appendChild(facts);
if (o.payLink) {
var payNow = d.createElement('p'), payLink = d.createElement('a');
payNow.className = 'mv-paynow';
payNow.textContent = fill(T.payNowHint, { total: amount(o.total), number: o.number }) + ' ';
payLink.className = 'mv-button';
payLink.href = o.payLink;
payLink.textContent = T.payNow;
payNow.appendChild(payLink);
last.appendChild(payNow);
}
last.appendChild(pre);
last.appendChild(actions);
if (!o.opened) {
o.opened = true;
location.href = o.mail;
}
}
}
})();
