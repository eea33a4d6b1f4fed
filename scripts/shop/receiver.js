// The order page's way to the shop's order receiver (order.php) and its
// "Pay now" link. When the form names a receiver, the page asks it for a
// ticket as it opens; only the receiver's own answer counts as one. Any
// other answer (no PHP, no order.php, a page of the web host, no network,
// a file opened from the disk) leaves the order to the e-mail program.
(function () {
  'use strict';
  var d = document;
  // The words of the shop's language, as in the page script.
  var T = MV_TEXTS;
  var form = d.getElementById('mv-order');
  if (!form) return;

  // "Pay now": the trader's payment address for the payment option it
  // belongs to, with the total, the currency and the order number filled
  // in; "" for every other option.
  window.mvPayLink = function (payIndex, total, currency, order) {
    var link = String(form.getAttribute('data-paylink') || '');
    var option = String(form.getAttribute('data-payoption') || '');
    if (!link || option === '' || Number(option) !== payIndex) return '';
    var values = { amount: total.toFixed(2), currency: currency, order: order };
    // Encoded as order.php encodes them, ! ' ( ) * included.
    return link.replace(/\{(amount|currency|order)\}/g, function (m, k) {
      return encodeURIComponent(values[k]).replace(/[!'()*]/g, function (c) { return '%' + c.charCodeAt(0).toString(16).toUpperCase(); });
    });
  };

  // Without a receiver the order page works as it always has.
  var url = String(form.getAttribute('data-receiver') || '').trim();
  if (!url || !window.fetch) return;
  var WAIT = 3200;  // the receiver refuses orders sent sooner after the ticket
  var ticket = null, since = 0;

  function ours(j) { return !!j && typeof j === 'object' && j.receiver === 'marlevo-order'; }
  function json(r) { return r.text().then(function (t) { try { return JSON.parse(t); } catch (e) { return null; } }); }

  // A field that only programs fill in.
  function addTrap() {
    var actions = form.querySelector('.mv-actions');
    var trap = d.createElement('div');
    trap.className = 'mv-trap';
    trap.setAttribute('aria-hidden', 'true');
    trap.innerHTML = '<label for="mv-homepage"></label><input id="mv-homepage" name="homepage" tabindex="-1" autocomplete="off">';
    trap.querySelector('label').textContent = T.trapLabel;
    (actions ? actions.parentNode : form).insertBefore(trap, actions);
  }
  // The fields that only a page with a working receiver has: a copy for the
  // shopper, off by default, and the trap.
  function addFields() {
    var actions = form.querySelector('.mv-actions');
    var copy = d.createElement('div');
    copy.className = 'mv-copy';
    copy.innerHTML = '<div class="mv-check"><input type="checkbox" id="mv-copy" name="copy" value="yes">' +
      '<label for="mv-copy"></label></div><p class="mv-note"></p>';
    copy.querySelector('label').textContent = T.copyLabel;
    copy.querySelector('.mv-note').textContent = T.copyNote;
    (actions ? actions.parentNode : form).insertBefore(copy, actions);
    addTrap();
  }

  var ready = fetch(url + '?ticket', { cache: 'no-store', credentials: 'same-origin' }).then(json).then(function (j) {
    if (!ours(j) || typeof j.ticket !== 'string') return false;
    ticket = j.ticket;
    since = Date.now();
    // The trader may have switched the shopper's copy off.
    if (j.copy !== false) addFields();
    else addTrap();
    return true;
  }).catch(function () { return false; });

  // What the form holds, by field name: a ticked box as "yes", a choice as
  // its text; the shipping kind and payment by their position. A card's
  // number and code never leave the page.
  var SECRET = { cardnumber: 1, cardcode: 1, carddate: 1, cardname: 1 };
  function fields() {
    var out = new URLSearchParams();
    Array.prototype.forEach.call(form.elements, function (el) {
      var block = el.closest('fieldset');
      // Only what the order page itself would send: no field of a block the
      // chosen payment has hidden.
      if (!el.name || el.disabled || SECRET[el.name] || (block && block.hidden)) return;
      if (el.type === 'checkbox' || el.type === 'radio') { if (el.checked) out.append(el.name, 'yes'); return; }
      if (el.tagName === 'SELECT') { out.append(el.name, el.selectedIndex >= 0 ? el.options[el.selectedIndex].text : ''); return; }
      if (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') out.append(el.name, el.value);
    });
    ['ship', 'pay'].forEach(function (n) {
      var sel = d.getElementById('mv-' + n);
      if (sel) out.append(n, String(Math.max(0, sel.selectedIndex)));
    });
    return out;
  }

  window.mvReceiver = {
    // Sends the order to the receiver. `lines` are the basket's lines as
    // {id, page, title, art, name, props, price, qty}: the product's key,
    // page, name and article number, the line's name, the chosen values
    // ("; Size: 100 g"), the price the basket shows and the quantity. Resolves to true when the receiver answered: its page
    // (the confirmation, or why the order was refused) has replaced this
    // one, and `sent` was called if the order went out. Resolves to false
    // when the order must go by e-mail.
    send: function (lines, sent) {
      return ready.then(function (on) {
        if (!on) return false;
        return new Promise(function (r) { setTimeout(r, Math.max(0, since + WAIT - Date.now())); }).then(function () {
          var body = fields();
          body.append('ticket', ticket);
          body.append('reply', 'json');
          body.append('items', JSON.stringify(lines.map(function (it) {
            return { id: it.id, page: it.page, title: it.title, art: it.art, name: it.name, props: it.props, qty: it.qty,
                     price: Number(it.price).toFixed(2) };
          })));
          return fetch(url, { method: 'POST', body: body, cache: 'no-store', credentials: 'same-origin',
                              headers: { Accept: 'application/json' } });
        }).then(json).then(function (j) {
          if (!ours(j) || j.fallback || typeof j.page !== 'string') return false;
          if (j.ok && sent) sent(j.order);
          d.open();
          d.write(j.page);
          d.close();
          return true;
        });
      }).catch(function () { return false; });
    },
  };

})();
