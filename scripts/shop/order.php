<?php
// The shop's order receiver. It checks every field of an order, computes the
// lines and totals again from the shop's own price list (orderdata.php,
// written with the pages), and mails the order to the trader with mail().
// It needs PHP 7.4 or later and a working mail(), and only what every PHP
// 7.4 has built in (pcre, hash, json, random_bytes): no further extension.
// The order book also uses sodium (in PHP since 7.2) and passes over where
// PHP lacks it (below).
//
//   GET  order.php?ticket  {"receiver":"marlevo-order","ticket":"...","copy":...}:
//                          the order page asks for a ticket when it opens; an
//                          order must carry one that is a few seconds old,
//                          and each ticket sends one order only. "copy" says
//                          whether the shopper may ask for a copy.
//   POST order.php         an order (form-encoded, the fields read below).
//                          The answer is the shop's confirmation page or a
//                          page that says why the order was refused; with
//                          the field reply=json it comes as
//                          {"receiver":"marlevo-order","ok":...,"page":"..."}.
//
// A post whose Origin or Referer names another host is refused: a page of
// another site cannot make its visitors' browsers send orders. The
// shopper's copy carries only the order as this receiver computed it and
// goes to one address a few times a day at most, so the receiver relays
// nothing anyone else wrote.
//
// Tickets, their key, the used tickets and the counts of orders and copies
// are kept in a folder of this PHP user's own, never in the web space: in
// the system's temporary folder when open_basedir allows it, else beside
// the web space's document root. Every failure goes to PHP's error log.
//
// The texts below are written into this file from the shop's table of
// words (scripts/shop/texts.js); edit them there.

define('MARLEVO_ORDER', 1);

const RECEIVER = 'marlevo-order';
const MAX_BYTES = 65536;      // largest order accepted, in bytes
const MIN_SECONDS = 3;        // between opening the order page and sending
const TICKET_SECONDS = 86400; // how long an opened order page may send
const MAX_PER_HOUR = 5;       // orders from one address within an hour
const COPIES_PER_DAY = 5;     // copies to one e-mail address within a day
const MAX_LINES = 200;        // lines of one order
const MAX_QUANTITY = 9999;    // of one line

// Every text the shopper sees or the trader reads: English, and German
// for a shop in German.
const TEXT = MV_PHP_TEXTS_EN;
const TEXT_DE = MV_PHP_TEXTS_DE;

// The shop's language, set once from its order data.
function language($set = null) {
  static $lang = 'en';
  if ($set !== null) $lang = $set === 'de' ? 'de' : 'en';
  return $lang;
}

function t($key) { return language() === 'de' ? TEXT_DE[$key] : TEXT[$key]; }

// A text of the table with its {name}-style fields filled in.
function fill($text, $fields) {
  $pairs = array();
  foreach ($fields as $k => $v) $pairs['{' . $k . '}'] = (string) $v;
  return strtr($text, $pairs);
}

// A field's label as the order page's mail names it: without the "*".
function label($key) { return trim(str_replace('*', '', t($key))); }

// A failure the trader must hear of, in PHP's error log.
function report($what) { error_log('marlevo order.php: ' . $what); }

function h($text) { return htmlspecialchars((string) $text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8'); }

// A text of the shop's data as plain text: the shop's names may hold HTML.
function plain($html) {
  $text = html_entity_decode(strip_tags((string) $html), ENT_QUOTES | ENT_HTML5, 'UTF-8');
  return trim(preg_replace('/\s+/u', ' ', $text));
}

// Amounts are kept in cents; the shop's own prices and costs arrive in
// cents from orderdata.php. A price the order page sends has a point and
// at most two decimals ("12.50"); anything else is no price (null).
function cents($text) {
  if (is_int($text)) return $text * 100;
  if (!is_string($text) || !preg_match('/^(-?)([0-9]{1,9})(?:\.([0-9]{1,2}))?$/', trim($text), $m)) return null;
  $c = (int) $m[2] * 100 + (int) str_pad(isset($m[3]) ? $m[3] : '', 2, '0');
  return $m[1] === '-' ? -$c : $c;
}

// Text the shopper's page sends as a name: one line, blanks as one space.
function same_text($value) { return preg_replace('/\s+/u', ' ', one_line($value)); }

// An amount with two decimals and a point, as a payment address wants it.
function amount($cents) {
  $a = abs($cents);
  return ($cents < 0 ? '-' : '') . intdiv($a, 100) . '.' . sprintf('%02d', $a % 100);
}

// An amount as the shop's pages write it: a comma in German, then the currency.
function money($cents, $data) {
  $text = amount($cents);
  if (language() === 'de') $text = str_replace('.', ',', $text);
  return $text . ($data['currency'] !== '' ? ' ' . $data['currency'] : '');
}

// One line of shopper input: valid UTF-8, no control characters (CR and LF
// included), at most $max characters. A list or other non-text is empty.
function one_line($value, $max = 200) {
  if (!is_string($value)) return '';
  if (!preg_match('//u', $value)) $value = preg_replace('/[\x80-\xFF]/', '?', $value);
  $value = trim(preg_replace('/[\x00-\x1F\x7F]+/u', ' ', $value));
  if (preg_match('/^.{0,' . $max . '}/us', $value, $m)) $value = $m[0];
  return trim($value);
}

// Shopper text with line breaks (the message): lines end in CR LF.
function multi_line($value, $max = 5000) {
  if (!is_string($value)) return '';
  $lines = preg_split('/\r\n|\r|\n/', $value);
  $out = array();
  foreach ($lines as $line) $out[] = one_line($line, $max);
  $text = trim(implode("\r\n", $out));
  if (preg_match('/^.{0,' . $max . '}/us', $text, $m)) $text = $m[0];
  return $text;
}

// A value that goes into a mail header: CR, LF and every other control
// character removed, whatever its source.
function header_value($value) {
  return trim(preg_replace('/[\x00-\x1F\x7F]/', '', (string) $value));
}

// A header text as encoded words of UTF-8, folded between words.
function encoded_header($text) {
  $text = header_value($text);
  if (!preg_match('/[^\x20-\x7E]/', $text) && strlen($text) < 70) return $text;
  preg_match_all('/./us', $text, $m);
  $words = array();
  $chunk = '';
  foreach ($m[0] as $char) {
    if (strlen($chunk) + strlen($char) > 42) {
      $words[] = '=?UTF-8?B?' . base64_encode($chunk) . '?=';
      $chunk = '';
    }
    $chunk .= $char;
  }
  if ($chunk !== '') $words[] = '=?UTF-8?B?' . base64_encode($chunk) . '?=';
  return implode("\r\n ", $words);
}

// strncmp rather than strpos: an empty prefix is no warning on PHP 7.4.
function starts_with($text, $prefix) { return strncmp($text, $prefix, strlen($prefix)) === 0; }

// The order page's own rule, so that the two never disagree: one @, a dot
// in the domain, no spaces, brackets, quotes or separators.
function valid_email($email) {
  return strlen($email) <= 254 &&
         preg_match('/^[^\s@<>(),;:"]+@[^\s@<>(),;:"]+\.[^\s@<>(),;:".]{2,}$/u', $email) === 1;
}

// Digits only: pcre is always there, ctype not on every host.
function digits($text) { return is_string($text) && preg_match('/^[0-9]{1,12}$/', $text) === 1; }

// ---- the folder outside the web space ----

// The name of the user PHP runs as: folders of another user are not ours.
function php_user() {
  if (function_exists('posix_geteuid') && function_exists('posix_getpwuid')) {
    $pw = posix_getpwuid(posix_geteuid());
    if (is_array($pw) && isset($pw['name'])) return $pw['name'];
  }
  $name = get_current_user();
  return $name !== '' ? $name : 'php';
}

// Whether open_basedir lets this script use the folder $dir.
function basedir_allows($dir) {
  $allowed = (string) ini_get('open_basedir');
  if ($allowed === '') return true;
  foreach (explode(PATH_SEPARATOR, $allowed) as $base) {
    $base = rtrim($base, '/\\');
    if ($base !== '' && ($dir === $base || starts_with($dir, $base . '/'))) return true;
  }
  return false;
}

// Makes or checks one candidate folder: this user's, readable by it alone.
function usable_folder($dir) {
  if (!basedir_allows($dir)) return false;
  if (!is_dir($dir) && !@mkdir($dir, 0700) && !is_dir($dir)) {
    report('cannot make the folder ' . $dir);
    return false;
  }
  clearstatcache(true, $dir);
  $mine = !function_exists('posix_geteuid') || fileowner($dir) === posix_geteuid();
  if (!$mine || (fileperms($dir) & 0077) !== 0 || !is_writable($dir)) {
    report('the folder ' . $dir . ' belongs to another user or is open to others; it is not used');
    return false;
  }
  return true;
}

// The receiver's own folder, one per shop and PHP user: in the system's
// temporary folder, else in the web space's private part (beside the
// document root); null when neither can be used.
function state_folder() {
  static $found = false;
  if ($found !== false) return $found;
  $name = 'marlevo-orders-' . preg_replace('/[^A-Za-z0-9_.-]/', '_', php_user()) . '-' .
          substr(hash('sha256', __DIR__), 0, 16);
  $places = array(rtrim(sys_get_temp_dir(), '/\\'));
  $root = isset($_SERVER['DOCUMENT_ROOT']) ? rtrim((string) $_SERVER['DOCUMENT_ROOT'], '/\\') : '';
  if ($root !== '' && dirname($root) !== $root) $places[] = dirname($root);
  foreach ($places as $place) {
    if ($place !== '' && usable_folder($place . '/' . $name)) return $found = $place . '/' . $name;
  }
  report('no folder for tickets and counts (tried ' . implode(', ', $places) . ' for ' . $name .
         '); orders go by e-mail until one can be made');
  return $found = null;
}

// The key that signs tickets, made on first use.
function ticket_key($dir) {
  $file = $dir . '/key';
  $key = @file_get_contents($file);
  if (is_string($key) && strlen($key) === 64) return $key;
  $key = bin2hex(random_bytes(32));
  $tmp = $file . '.' . bin2hex(random_bytes(4));
  if (@file_put_contents($tmp, $key) !== 64 || !@chmod($tmp, 0600)) {
    @unlink($tmp);
    report('cannot write the ticket key in ' . $dir);
    return null;
  }
  // Two first requests at once: the first rename wins, both read its key.
  if (!@file_exists($file)) @rename($tmp, $file); else @unlink($tmp);
  $key = @file_get_contents($file);
  if (is_string($key) && strlen($key) === 64) return $key;
  report('cannot read the ticket key in ' . $dir);
  return null;
}

// A ticket: the time, a random part that makes it one of its kind, and
// their signature.
function make_ticket($key) {
  $made = time() . '.' . bin2hex(random_bytes(8));
  return $made . '.' . hash_hmac('sha256', $made, $key);
}

// Seconds since the ticket was made, or -1 when it is not one of ours.
function ticket_age($ticket, $key) {
  if (!is_string($ticket) || !preg_match('/^((\d{1,12})\.[0-9a-f]{16})\.([0-9a-f]{64})$/', $ticket, $m)) return -1;
  if (!hash_equals(hash_hmac('sha256', $m[1], $key), $m[3])) return -1;
  $age = time() - (int) $m[2];
  return $age < 0 ? -1 : $age;
}

// Marks a ticket used; false when it was used before (or cannot be
// marked). Creating the mark is one step, so two posts of one ticket
// cannot both pass. Marks older than any ticket are cleared now and then.
function use_ticket($dir, $ticket) {
  if (random_int(0, 49) === 0) {
    foreach ((array) glob($dir . '/used-*') as $old)
      if (is_string($old) && @filemtime($old) < time() - TICKET_SECONDS - 60) @unlink($old);
  }
  $h = @fopen($dir . '/used-' . substr(hash('sha256', $ticket), 0, 32), 'x');
  if ($h === false) return false;
  fclose($h);
  return true;
}

// A used ticket made usable again, when its order could not be sent.
function unuse_ticket($dir, $ticket) { @unlink($dir . '/used-' . substr(hash('sha256', $ticket), 0, 32)); }

// What happened for one name (orders of an address, copies to a mailbox)
// within the last $seconds, counted under a lock that is held until the
// answer is sent, so that parallel orders count each other.
class RateLimit {
  private $handle = null;
  private $times = array();
  private $max;

  function __construct($dir, $name, $seconds, $max) {
    $this->max = $max;
    $h = @fopen($dir . '/' . $name, 'c+');
    if ($h === false || !flock($h, LOCK_EX)) {
      report('cannot count in ' . $dir . '/' . $name);
      return;
    }
    $this->handle = $h;
    $now = time();
    foreach (preg_split('/\s+/', (string) stream_get_contents($h), -1, PREG_SPLIT_NO_EMPTY) as $t) {
      if (digits($t) && $now - (int) $t < $seconds) $this->times[] = (int) $t;
    }
  }
  function usable() { return $this->handle !== null; }
  function full() { return count($this->times) >= $this->max; }
  function count_one() {
    $this->times[] = time();
    ftruncate($this->handle, 0);
    rewind($this->handle);
    fwrite($this->handle, implode("\n", $this->times) . "\n");
    fflush($this->handle);
  }
  function __destruct() { if ($this->handle !== null) { flock($this->handle, LOCK_UN); fclose($this->handle); } }
}

// ---- answers ----

function send_json($status, $fields) {
  http_response_code($status);
  header('Content-Type: application/json; charset=UTF-8');
  header('Cache-Control: no-store');
  header('X-Content-Type-Options: nosniff');
  echo json_encode(array('receiver' => RECEIVER) + $fields,
                   JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE);
  exit;
}

// The whole page of an answer: its content in the shop's frame.
function page_html($data, $content) {
  if (!is_array($data) || !isset($data['frame']) || strpos($data['frame'], '%%ORDERPAGE%%') === false) {
    return "<!DOCTYPE html>\n<html lang=\"" . language() . "\">\n<head>\n<meta charset=\"utf-8\">\n" .
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Order</title>\n" .
           "</head>\n<body>\n<main>\n" . $content . "</main>\n</body>\n</html>\n";
  }
  // The build names the frame's page "Order" and its conditions link in
  // English (the page script puts both right); this page may be read
  // without script, so they are said in the shop's language here.
  $frame = preg_replace('/<title>Order(?= - |<)/', '<title>' . h(t('orderTitle')), $data['frame'], 1);
  $frame = str_replace('class="MENU">General trading conditions</a>', 'class="MENU">' . h(t('terms')) . '</a>', $frame);
  return str_replace('%%ORDERPAGE%%', $content, $frame);
}

// Answers and ends. $reason names the answer for the order page's script;
// with $fallback the page sends the order by e-mail instead.
function answer($json, $status, $data, $reason, $content, $extra = array()) {
  $page = page_html($data, $content);
  if ($json) send_json($status, array('ok' => $reason === 'sent', 'reason' => $reason, 'page' => $page) + $extra);
  http_response_code($status);
  header('Content-Type: text/html; charset=UTF-8');
  header('Cache-Control: no-store');
  echo $page;
  exit;
}

function trader_address($data) { return is_array($data) ? header_value($data['to']) : ''; }

// A refusal page: a heading, what happened, where to go on.
function refusal($reason, $paragraphs, $back = 'bestellen.htm', $backText = 'back.form') {
  $html = '<h1>' . h(t($reason . '.title')) . "</h1>\n";
  foreach ($paragraphs as $p) $html .= $p . "\n";
  $html .= '<p><a class="mv-button" href="' . h($back) . '">' . h(t($backText)) . "</a></p>\n";
  return '<div class="mv-order-answer" data-reason="' . h($reason) . "\">\n" . $html . "</div>\n";
}

function refuse($json, $status, $data, $reason, $body, $fallback = false) {
  $html = refusal($reason, array('<p>' . $body . '</p>'));
  answer($json, $status, $data, $reason, $html, $fallback ? array('fallback' => true) : array());
}

// ---- the order ----

// The values chosen for a product's properties: one per property, in
// order, each one the product offers. The order page hands them over as a
// list of values or as the text its basket shows ("; Size: 100 g; Colour:
// sand"). Returns array(the "Name: value" texts, null) or array(null, what
// is not offered).
function chosen_values($posted, $props) {
  $names = array();
  $values = array();
  foreach ($props as $prop) {
    $names[] = plain($prop[0]);
    $offered = array();
    foreach ($prop[1] as $v) $offered[] = plain($v);
    $values[] = $offered;
  }
  $out = array();
  if (is_string($posted)) {
    $rest = preg_replace('/\s+/u', ' ', one_line($posted, 2000));
    foreach ($names as $i => $name) {
      $head = '; ' . $name . ': ';
      if (!starts_with($rest, $head)) return array(null, $rest === '' ? $name . ': ' : ltrim($rest, '; '));
      $rest = (string) substr($rest, strlen($head));
      // The value is followed by the next property or by nothing (then the
      // next property, if any, is reported missing).
      $next = $i + 1 < count($names) ? '; ' . $names[$i + 1] . ': ' : '';
      $found = null;
      foreach ($values[$i] as $v) {
        $after = (string) substr($rest, strlen($v));
        if ($found === null && starts_with($rest, $v) && ($after === '' || ($next !== '' && starts_with($after, $next)))) $found = $v;
      }
      if ($found === null) return array(null, $name . ': ' . preg_replace('/; .*$/s', '', $rest));
      $out[] = $name . ': ' . $found;
      $rest = (string) substr($rest, strlen($found));
    }
    return $rest === '' ? array($out, null) : array(null, ltrim($rest, '; '));
  }
  $chosen = is_array($posted) ? array_values($posted) : array();
  foreach ($names as $i => $name) {
    $value = isset($chosen[$i]) ? one_line($chosen[$i]) : '';
    if (!in_array($value, $values[$i], true)) return array(null, $name . ': ' . $value);
    $out[] = $name . ': ' . $value;
  }
  if (count($chosen) > count($names)) return array(null, one_line($chosen[count($names)]));
  return array($out, null);
}

// The product a posted line names: by its key; a line of an order page
// older than keys names only its page. null when the shop has no such
// product, or when the product under that key now has another name or
// article number than the line says: that is not what the shopper chose.
function line_product($item, $data) {
  $products = $data['products'];
  $product = null;
  if (isset($item['id']) && is_string($item['id']) && $item['id'] !== '') {
    if (isset($products[$item['id']])) $product = $products[$item['id']];
  } elseif (isset($item['page']) && is_string($item['page'])) {
    foreach ($products as $p) if ($p['page'] === $item['page']) { $product = $p; break; }
  }
  if ($product === null) return null;
  if (isset($item['title'])) {
    $title = same_text($item['title']);
  } else {
    // The older page sends the line's name: the title, then the chosen
    // values from the first "; " on.
    $title = same_text(isset($item['name']) ? $item['name'] : '');
    if (!empty($item['props']) && ($cut = strpos($title, '; ')) !== false) $title = substr($title, 0, $cut);
  }
  if ($title !== plain($product['name'])) return null;
  if (isset($item['art']) && same_text($item['art']) !== plain($product['art'])) return null;
  return $product;
}

// The lines of the order from the posted JSON, checked against the price
// list. Returns array(lines, problems); each problem is a text for the shopper.
function order_lines($posted, $data) {
  $items = json_decode(is_string($posted) ? $posted : '', true, 4);
  if (!is_array($items) || count($items) === 0) return array(array(), array(h(t('lines.none'))));
  if (count($items) > MAX_LINES) $items = array_slice($items, 0, MAX_LINES + 1);
  $lines = array();
  $problems = array();
  foreach ($items as $item) {
    if (!is_array($item)) { $problems[] = h(sprintf(t('lines.unknown'), '?')); continue; }
    $page = isset($item['page']) && is_string($item['page']) ? $item['page'] : '';
    $shown = one_line(isset($item['name']) ? $item['name'] : $page);
    $product = line_product($item, $data);
    if ($product === null) {
      $problems[] = h(sprintf(t('lines.unknown'), $shown !== '' ? $shown : $page));
      continue;
    }
    $name = plain($product['name']);
    $qty = isset($item['qty']) ? $item['qty'] : 0;
    if (digits($qty)) $qty = (int) $qty;
    if (!is_int($qty) || $qty < 1 || $qty > MAX_QUANTITY) {
      $problems[] = h(sprintf(t('lines.quantity'), $name, MAX_QUANTITY));
      continue;
    }
    $price = $product['cents'];
    $asked = isset($item['price']) ? cents($item['price']) : null;
    if ($asked !== $price) {
      $problems[] = h(sprintf(t('lines.price'), $name, money($price, $data), $asked === null ? '-' : money($asked, $data)));
      continue;
    }
    list($props, $bad) = chosen_values(isset($item['props']) ? $item['props'] : array(), $product['props']);
    if ($bad !== null) {
      $problems[] = h(sprintf(t('lines.choice'), $name, $bad));
      continue;
    }
    $lines[] = array('name' => $name, 'props' => $props, 'art' => plain($product['art']), 'price' => $price,
                     'vat' => (float) $product['vat'], 'qty' => $qty, 'sum' => $price * $qty);
  }
  if (count($items) > MAX_LINES) $problems[] = h(sprintf(t('large.body'), trader_address($data)));
  return array($lines, $problems);
}

// A line's name as the basket shows it: "Tea; Size: 100 g".
function line_title($line) {
  $title = $line['name'];
  foreach ($line['props'] as $p) $title .= '; ' . $p;
  return $title;
}

// One line of the order mail, by the rule the order page uses.
function mail_line($l, $data) {
  return fill(t('mailLine'), array('qty' => $l['qty'], 'name' => line_title($l),
                                   'art' => $l['art'] !== '' ? fill(t('mailArtNo'), array('art' => $l['art'])) : '',
                                   'price' => money($l['price'], $data), 'sum' => money($l['sum'], $data)));
}

// The lines and totals of the order, as the order page's mail has them.
function order_summary($o, $data) {
  $out = array(t('mailItems'));
  foreach ($o['lines'] as $l) $out[] = mail_line($l, $data);
  $out[] = '';
  $out[] = t('goods') . ': ' . money($o['goods'], $data);
  if ($o['ship'] !== null) $out[] = fill(t('shippingOf'), array('name' => $o['ship']['name'])) . ': ' . money($o['ship']['cents'], $data);
  if ($o['pay'] !== null) $out[] = fill(t('paymentOf'), array('name' => $o['pay']['name'])) . ': ' . money($o['pay']['cents'], $data);
  $out[] = t('total') . ': ' . money($o['total'], $data);
  $out[] = t('vatOfGoods') . ': ' . money($o['vat'], $data);
  if ($o['paylink'] !== '') { $out[] = ''; $out[] = fill(t('mailPayNow'), array('url' => $o['paylink'])); }
  return $out;
}

function order_number() {
  $letters = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
  $part = '';
  for ($i = 0; $i < 6; $i++) $part .= $letters[random_int(0, strlen($letters) - 1)];
  return gmdate('Ymd') . '-' . $part;
}

// The address to pay at, for the payment option it belongs to; "" otherwise.
function pay_link($data, $pay, $total, $number) {
  if (!isset($data['payLink']) || $data['payLink'] === '' || $pay !== $data['payLinkOption']) return '';
  return strtr($data['payLink'], array('{amount}' => rawurlencode(amount($total)),
                                       '{currency}' => rawurlencode($data['currency']),
                                       '{order}' => rawurlencode($number)));
}

// The order as the trader reads it: plain text, lines ending in CR LF.
function order_text($o, $data) {
  $out = array(fill(t('mailTitle'), array('number' => $o['number'])),
               t('mail.date') . ': ' . gmdate('Y-m-d H:i') . ' UTC', '');
  $out = array_merge($out, order_summary($o, $data));
  if ($o['card'] !== '') { $out[] = ''; $out[] = fill(t('mailPaysByCard'), array('card' => $o['card'])); }
  $out[] = '';
  $out[] = t('mailCustomer');
  foreach ($o['customer'] as $label => $value) {
    if ($value === '') continue;
    if (strpos($value, "\r\n") !== false) { $out[] = $label . ':'; $out[] = $value; }
    else $out[] = $label . ': ' . $value;
  }
  if ($data['terms']) { $out[] = ''; $out[] = t('mailTermsAccepted'); }
  return implode("\r\n", $out) . "\r\n";
}

// The shopper's copy: the order as this receiver computed it and the name
// the shopper gave, cut to one short line; nothing else the shopper typed.
function copy_text($o, $data, $name) {
  $out = array(sprintf(t('mail.copyintro'), plain($data['shop'])), '',
               fill(t('mailTitle'), array('number' => $o['number'])), '');
  $out = array_merge($out, order_summary($o, $data));
  $out[] = '';
  $out[] = label('fieldName') . ': ' . one_line($name, 60);
  return implode("\r\n", $out) . "\r\n";
}

function order_table($o, $data) {
  $r = '<table class="mv-table mv-basket"><thead><tr><th scope="col">' . h(t('colItem')) . '</th><th scope="col" class="mv-num">' .
       h(t('colPrice')) . '</th><th scope="col" class="mv-num">' . h(t('colQuantity')) . '</th><th scope="col" class="mv-num">' .
       h(t('colSum')) . "</th></tr></thead>\n<tbody>\n";
  foreach ($o['lines'] as $l) {
    $r .= '<tr><td class="mv-itemcell">' . h(line_title($l)) . ($l['art'] !== '' ? '<br>' . h(t('artNo') . ' ' . $l['art']) : '') .
          '</td><td class="mv-num" data-label="' . h(t('colPrice')) . '">' . h(money($l['price'], $data)) .
          '</td><td class="mv-num" data-label="' . h(t('colQuantity')) . '">' . $l['qty'] .
          '</td><td class="mv-num" data-label="' . h(t('colSum')) . '">' . h(money($l['sum'], $data)) . "</td></tr>\n";
  }
  $r .= "</tbody>\n<tfoot>\n";
  $row = function ($label, $cents, $cls = '') use ($data) {
    return '<tr' . ($cls ? ' class="' . $cls . '"' : '') . '><th scope="row" colspan="3">' . h($label) .
           '</th><td class="mv-num">' . h(money($cents, $data)) . "</td></tr>\n";
  };
  $r .= $row(t('goods'), $o['goods']);
  if ($o['ship'] !== null) $r .= $row(fill(t('shippingOf'), array('name' => $o['ship']['name'])), $o['ship']['cents']);
  if ($o['pay'] !== null) $r .= $row(fill(t('paymentOf'), array('name' => $o['pay']['name'])), $o['pay']['cents']);
  $r .= $row(t('total'), $o['total'], 'mv-total');
  $r .= $row(t('vatOfGoods'), $o['vat']);
  return $r . "</tfoot></table>\n";
}

// The chosen entry of an option list, by its position; null when the list
// is empty, false when the position is not in it.
function chosen_option($list, $posted) {
  if (count($list) === 0) return null;
  $i = digits($posted) ? (int) $posted : -1;
  if ($i < 0 || $i >= count($list)) return false;
  return array('index' => $i, 'name' => plain($list[$i]['name']), 'cents' => (int) $list[$i]['cents']);
}

function send_mail($to, $subject, $body, $replyTo, $from) {
  $headers = array('MIME-Version' => '1.0', 'Content-Type' => 'text/plain; charset=UTF-8',
                   'Content-Transfer-Encoding' => 'quoted-printable');
  if ($from !== '') $headers['From'] = header_value($from);
  if ($replyTo !== '') $headers['Reply-To'] = encoded_header($replyTo);
  $sent = @mail(header_value($to), encoded_header($subject), quoted_printable_encode($body), $headers);
  if (!$sent) report('mail() did not take the mail to ' . header_value($to));
  return $sent;
}

// Whether a post came from a page of this host: an Origin or Referer that
// names another host (or "null", a page without one) is not ours; a post
// that carries neither, as programs send them, is judged by its ticket.
function same_site() {
  $host = strtolower(isset($_SERVER['HTTP_HOST']) ? (string) $_SERVER['HTTP_HOST'] : '');
  $https = !empty($_SERVER['HTTPS']) && $_SERVER['HTTPS'] !== 'off';
  $strip = function ($h, $https) { return preg_replace($https ? '/:443$/' : '/:80$/', '', $h); };
  foreach (array('HTTP_ORIGIN', 'HTTP_REFERER') as $header) {
    if (!isset($_SERVER[$header]) || $_SERVER[$header] === '') continue;
    $url = parse_url((string) $_SERVER[$header]);
    if (!is_array($url) || !isset($url['host'])) return false;
    $scheme = isset($url['scheme']) ? strtolower($url['scheme']) : '';
    $theirs = strtolower($url['host']) . (isset($url['port']) ? ':' . $url['port'] : '');
    return $strip($theirs, $scheme === 'https') === $strip($host, $https);
  }
  return true;
}

// ---- the request ----

// Whether the trader lets shoppers ask for a copy (on unless switched off).
function copy_allowed($data) { return !is_array($data) || !isset($data['copy']) || $data['copy'] === true; }

// ---- the order book ----
// With the order book on (orderdata.php names the trader's public key),
// each accepted order is also kept as one file in the folder "orders"
// beside this script, sealed to that key with sodium's sealed box, so that
// only the trader's Marlevo can read it; Marlevo fetches the files over
// SFTP or FTP and removes them. The folder carries deny rules for the
// common web servers and an empty index. Where PHP has no sodium nothing is
// kept, a note in the folder says why, and the order goes by mail only.

const BOOK_FOLDER = 'orders';
const BOOK_NOTE = 'not-storing.txt';

// The folder, made with its deny rules on first use; null when it cannot be.
function book_folder() {
  $dir = __DIR__ . '/' . BOOK_FOLDER;
  if (!is_dir($dir) && !@mkdir($dir, 0755) && !is_dir($dir)) return null;
  $rules = array(
    '.htaccess' => "# Orders are fetched by Marlevo over SFTP or FTP, never over the web.\n" .
                   "<IfModule mod_authz_core.c>\n  Require all denied\n</IfModule>\n" .
                   "<IfModule !mod_authz_core.c>\n  Order deny,allow\n  Deny from all\n</IfModule>\n",
    'web.config' => "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration><system.webServer><authorization>" .
                    "<deny users=\"*\" /></authorization></system.webServer></configuration>\n",
    'index.html' => '',
  );
  foreach ($rules as $name => $text)
    if (!is_file("$dir/$name") && @file_put_contents("$dir/$name", $text) !== strlen($text)) return null;
  return $dir;
}

// The customer's payment details as the mail lists them, lines in CR LF.
function book_details($o) {
  $out = array();
  if ($o['card'] !== '') $out[] = label('creditCard') . ': ' . $o['card'];
  foreach (array('bank', 'accountNumber', 'bankCode') as $key) {
    $l = label($key);
    if (isset($o['customer'][$l]) && $o['customer'][$l] !== '') $out[] = $l . ': ' . $o['customer'][$l];
  }
  return implode("\r\n", $out);
}

// Keeps order $o sealed in the folder; false when it could not.
function book_keep($o, $data, $f) {
  if (!isset($data['bookKey']) || $data['bookKey'] === '') return true;
  $dir = book_folder();
  if ($dir === null) { report('the folder ' . BOOK_FOLDER . ' for the order book cannot be made'); return false; }
  $note = "$dir/" . BOOK_NOTE;
  $key = base64_decode($data['bookKey'], true);
  if (!function_exists('sodium_crypto_box_seal') || !is_string($key) || strlen($key) !== 32) {
    $why = function_exists('sodium_crypto_box_seal') ? 'the order key in orderdata.php is damaged.'
                                                      : 'PHP on this web space has no sodium extension (PHP 7.2 and later carry it; ask the provider to turn it on).';
    @file_put_contents($note, $why . "\n");
    return false;
  }
  if (is_file($note)) @unlink($note);
  $lines = array();
  foreach ($o['lines'] as $l)
    $lines[] = array('name' => line_title($l), 'art' => $l['art'], 'price' => $l['price'], 'qty' => $l['qty'],
                     'vat' => round($l['vat'], 2), 'sum' => $l['sum']);
  $choice = function ($c) { return $c === null ? null : array('name' => $c['name'], 'cents' => $c['cents']); };
  $doc = array('format' => 'marlevo-order', 'version' => 1, 'number' => $o['number'], 'date' => gmdate('Y-m-d H:i:s'),
               'language' => language(), 'currency' => (string) $data['currency'], 'lines' => $lines,
               'goods' => $o['goods'], 'shipping' => $choice($o['ship']), 'payment' => $choice($o['pay']),
               'total' => $o['total'],
               'customer' => array('name' => $f['name'], 'company' => $f['company'], 'street' => $f['street'],
                                   'zipcity' => $f['zipcity'], 'country' => $f['country'], 'email' => $f['email'],
                                   'phone' => $f['phone'], 'message' => $f['message'],
                                   'details' => book_details($o)));
  $json = json_encode($doc, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_PRESERVE_ZERO_FRACTION | JSON_INVALID_UTF8_SUBSTITUTE);
  if (!is_string($json)) return false;
  $sealed = sodium_crypto_box_seal($json, $key);
  // Written whole under a name the fetch passes over, then renamed into place.
  $part = "$dir/." . $o['number'] . '.' . bin2hex(random_bytes(4));
  if (@file_put_contents($part, $sealed) !== strlen($sealed) || !@rename($part, "$dir/" . $o['number'] . '.order')) {
    @unlink($part);
    report('order ' . $o['number'] . ' could not be kept for the order book');
    return false;
  }
  return true;
}

function main() {
  $data = @include __DIR__ . '/orderdata.php';
  if (!is_array($data) || !isset($data['version'])) $data = null;
  if ($data && isset($data['language'])) language($data['language']);
  $method = isset($_SERVER['REQUEST_METHOD']) ? $_SERVER['REQUEST_METHOD'] : 'GET';

  if ($method === 'GET' && isset($_GET['ticket'])) {
    $dir = $data ? state_folder() : null;
    $key = $dir ? ticket_key($dir) : null;
    if ($key === null) send_json(503, array('ok' => false, 'reason' => 'down', 'fallback' => true));
    send_json(200, array('ticket' => make_ticket($key), 'copy' => copy_allowed($data)));
  }
  if ($method !== 'POST') {
    answer(false, 405, $data, 'method', refusal('method', array('<p>' . h(t('method.body')) . '</p>'), 'home.htm', 'back.shop'));
  }

  // A page of another site may not send orders through its visitors.
  if (!same_site()) {
    refuse(stripos(isset($_SERVER['HTTP_ACCEPT']) ? $_SERVER['HTTP_ACCEPT'] : '', 'application/json') !== false,
           403, $data, 'origin', h(t('origin.body')));
  }
  // The size first: nothing of an oversized order is read.
  $length = isset($_SERVER['CONTENT_LENGTH']) ? (int) $_SERVER['CONTENT_LENGTH'] : 0;
  $raw = $length > MAX_BYTES ? '' : (string) file_get_contents('php://input', false, null, 0, MAX_BYTES + 1);
  $json = stripos(isset($_SERVER['HTTP_ACCEPT']) ? $_SERVER['HTTP_ACCEPT'] : '', 'application/json') !== false;
  if ($length > MAX_BYTES || strlen($raw) > MAX_BYTES) {
    refuse($json, 413, $data, 'large', h(sprintf(t('large.body'), trader_address($data))));
  }
  parse_str($raw, $post);
  if (isset($post['reply']) && $post['reply'] === 'json') $json = true;
  $dir = $data ? state_folder() : null;
  $key = $dir ? ticket_key($dir) : null;
  if ($key === null) refuse($json, 503, $data, 'down', h(sprintf(t('down.body'), trader_address($data))), true);

  // Abuse: the hidden field, the ticket and its age, the orders per hour.
  if (isset($post['homepage']) && $post['homepage'] !== '') refuse($json, 400, $data, 'spam', h(t('spam.body')));
  $age = ticket_age(isset($post['ticket']) ? $post['ticket'] : '', $key);
  if ($age < 0 || $age > TICKET_SECONDS) refuse($json, 400, $data, 'ticket', h(t('ticket.body')));
  if ($age < MIN_SECONDS) refuse($json, 429, $data, 'fast', h(t('fast.body')));
  $rate = new RateLimit($dir, 'rate-' . hash('sha256', isset($_SERVER['REMOTE_ADDR']) ? $_SERVER['REMOTE_ADDR'] : ''),
                        3600, MAX_PER_HOUR);
  if (!$rate->usable()) refuse($json, 503, $data, 'down', h(sprintf(t('down.body'), trader_address($data))), true);
  if ($rate->full()) refuse($json, 429, $data, 'many', h(sprintf(t('many.body'), trader_address($data))));

  // The customer's fields.
  $f = array();
  foreach (array('name', 'company', 'street', 'zipcity', 'country', 'email', 'phone', 'cardkind', 'bank', 'konto', 'blz') as $n)
    $f[$n] = one_line(isset($post[$n]) ? $post[$n] : '');
  $f['message'] = multi_line(isset($post['message']) ? $post['message'] : '');
  $yes = function ($n) use ($post) { return isset($post[$n]) && in_array($post[$n], array('yes', 'on', '1'), true); };

  $ship = chosen_option($data['shipping'], isset($post['ship']) ? $post['ship'] : '');
  $pay = chosen_option($data['payment'], isset($post['pay']) ? $post['pay'] : '');
  $missing = array();
  $labels = array('name' => 'fieldName', 'street' => 'fieldStreet', 'zipcity' => 'fieldZipCity', 'email' => 'fieldEmail',
                  'bank' => 'bank', 'konto' => 'accountNumber', 'blz' => 'bankCode');
  foreach (array('name', 'street', 'zipcity', 'email') as $n) if ($f[$n] === '') $missing[] = label($labels[$n]);
  if ($pay !== null && $pay !== false && $data['payment'][$pay['index']]['bank']) {
    foreach (array('bank', 'konto', 'blz') as $n) if ($f[$n] === '') $missing[] = label($labels[$n]);
  }
  if ($data['terms'] && !$yes('terms')) $missing[] = t('f.terms');
  if (count($missing)) refuse($json, 400, $data, 'missing', h(sprintf(t('missing.body'), implode(', ', $missing))));
  if (!valid_email($f['email'])) refuse($json, 400, $data, 'email', h(t('email.body')));
  if ($ship === false || $pay === false) refuse($json, 400, $data, 'choice', h(t('choice.body')));
  $card = '';
  if ($pay !== null && $data['payment'][$pay['index']]['card'] && count($data['cards'])) {
    foreach ($data['cards'] as $c) if (plain($c) === $f['cardkind']) $card = $f['cardkind'];
    if ($card === '') refuse($json, 400, $data, 'choice', h(t('choice.body')));
  }

  list($lines, $problems) = order_lines(isset($post['items']) ? $post['items'] : '', $data);
  if (count($problems)) {
    $list = '<ul class="mv-order-problems">';
    foreach ($problems as $p) $list .= '<li>' . $p . '</li>';
    $list .= '</ul>';
    answer($json, 409, $data, 'lines', refusal('lines', array('<p>' . h(t('lines.body')) . '</p>', $list,
                                                                    '<p>' . h(t('lines.hint')) . '</p>'),
                                               'warenkorb.htm', 'back.basket'));
  }

  // The totals, from the shop's prices only.
  $goods = 0;
  $vat = 0.0;
  foreach ($lines as $l) {
    $goods += $l['sum'];
    $vat += $l['sum'] * $l['vat'] / (100 + $l['vat']);
  }
  $total = $goods + ($ship ? $ship['cents'] : 0) + ($pay ? $pay['cents'] : 0);
  $number = order_number();
  // The customer's fields under the labels of the order form, in its order.
  $customer = array(label('fieldName') => $f['name'], label('fieldCompany') => $f['company'],
                    label('fieldStreet') => $f['street'], label('fieldZipCity') => $f['zipcity'],
                    label('fieldCountry') => $f['country'], label('fieldPhone') => $f['phone'],
                    label('fieldEmail') => $f['email'], label('fieldMessage') => $f['message']);
  if ($pay !== null && $data['payment'][$pay['index']]['bank']) {
    $customer[label('bank')] = $f['bank'];
    $customer[label('accountNumber')] = $f['konto'];
    $customer[label('bankCode')] = $f['blz'];
  }
  if ($data['news']) $customer[label('newsletter')] = $yes('newsletter') ? t('yes') : t('no');
  $o = array('number' => $number, 'lines' => $lines, 'goods' => $goods, 'ship' => $ship, 'pay' => $pay,
             'total' => $total, 'vat' => (int) round($vat), 'customer' => $customer, 'card' => $card,
             'paylink' => pay_link($data, $pay ? $pay['index'] : -1, $total, $number));

  $text = order_text($o, $data);
  // The build's default subject in the shop's language, as the order page says it.
  $subject = $data['subject'];
  if (starts_with($subject, 'Order from ')) $subject = fill(t('mailSubjectFrom'), array('shop' => substr($subject, 11)));
  $subject = strtr($subject, array('{shop}' => plain($data['shop']), '{order}' => $number));
  if (strpos($data['subject'], '{order}') === false) $subject .= ' ' . $number;
  $to = trader_address($data);
  // One order per ticket: marked before the mail goes, freed if it fails.
  if (!use_ticket($dir, $post['ticket'])) refuse($json, 400, $data, 'ticket', h(t('ticket.body')));
  if (!send_mail($to, $subject, $text, $f['email'], $to)) {
    unuse_ticket($dir, $post['ticket']);
    refuse($json, 503, $data, 'down', h(sprintf(t('down.body'), $to)), true);
  }
  $rate->count_one();
  // The sealed copy for the order book, once the order is the trader's.
  book_keep($o, $data, $f);

  $html = '<div class="mv-order-answer" data-reason="sent">' . "\n<h1>" . h(t('sent.title')) . "</h1>\n<p>" .
          sprintf(h(t('sent.body')), '<strong class="mv-order-no">' . h($number) . '</strong>') . "</p>\n";
  if ($yes('copy') && copy_allowed($data)) {
    $copies = new RateLimit($dir, 'copy-' . hash('sha256', strtolower($f['email'])), 86400, COPIES_PER_DAY);
    if (!$copies->usable() || $copies->full()) {
      $said = 'sent.copylimit';
    } else {
      $sent = send_mail($f['email'], $subject, copy_text($o, $data, $f['name']), $to, $to);
      if ($sent) $copies->count_one();
      $said = $sent ? 'sent.copy' : 'sent.nocopy';
    }
    $html .= '<p>' . h(sprintf(t($said), $f['email'])) . "</p>\n";
  }
  $html .= order_table($o, $data);
  if ($o['paylink'] !== '') {
    $html .= '<p class="mv-paynow">' . h(fill(t('payNowHint'), array('total' => money($total, $data), 'number' => $number))) .
             ' <a class="mv-button" href="' . h($o['paylink']) . '">' . h(t('payNow')) . "</a></p>\n";
  }
  $html .= '<p><a class="mv-button" href="home.htm">' . h(t('back.shop')) . "</a></p>\n</div>\n";
  answer($json, 200, $data, 'sent', $html, array('order' => $number));
}

main();
