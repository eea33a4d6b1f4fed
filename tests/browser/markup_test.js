// Every page of the demo shop, and the three answer pages that the order
// page carries as text, through the Nu HTML Checker.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { modules, shopDir } = require('./shop_env');

const dir = shopDir();
const { vnuJar } = modules();

// The markup the catalogue writes around products and menus is fixed, and
// some of it is older HTML: picture tags without alt text, a property form
// inside its table, the menu's closing row. Those messages are accepted, but
// only where the line the checker names holds that very markup; anything
// else, above all anything from the templates' own markup, fails.
const fragmentFaults = [
  { message: /^An .img. element must have an .alt. attribute/, line: /<img src="[^"]*" border=0/ },
  { message: /^(Start tag .form. seen in .table.|Element .form. not allowed as child of element .table.)/,
    line: /^<form name="formnr\d+">$/ },
  { message: /^Stray end tag .form.\.$/, line: /^<\/form>$/ },
  { message: /^(Attribute .height. not allowed on element .tr.|Row \d+ of a row group established by a .tbody. element has no cells beginning on it|The .bgcolor. attribute on the .td. element is obsolete)/,
    line: /<\/td><\/tr><tr height=1><\/tr><tr><td bgcolor=#[0-9A-F]{6}>/ },
];
const sourceLines = new Map();
function lineOf(file, n) {
  if (!sourceLines.has(file)) sourceLines.set(file, fs.readFileSync(file, 'utf8').split(/\r\n|\r|\n/));
  return sourceLines.get(file)[n - 1] || '';
}
function fromFragment(m) {
  const line = lineOf(decodeURIComponent(new URL(m.url).pathname), m.lastLine);
  return fragmentFaults.some((f) => f.message.test(m.message) && f.line.test(line));
}

function check(files, accepted) {
  let out;
  try {
    out = execFileSync('java', ['-jar', vnuJar, '--format', 'json', '--errors-only', ...files], { stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    if (!e.stderr || e.stderr.length === 0) throw e;
    out = e.stderr;  // the checker writes its report to stderr and exits 1 when it found errors
  }
  const text = out.toString().trim();
  const report = JSON.parse(text || '{"messages":[]}');
  return report.messages.filter((m) => !(accepted && fromFragment(m))).map((m) => path.basename(decodeURIComponent(m.url || '')) + ':' + (m.lastLine || '') + ': ' + m.message);
}

function decodeText(s) {
  return s.replace(/&(amp|lt|gt|quot|#(\d+)|#x([0-9a-f]+));/gi, (all, name, dec, hex) =>
    dec ? String.fromCharCode(+dec) : hex ? String.fromCharCode(parseInt(hex, 16)) : { amp: '&', lt: '<', gt: '>', quot: '"' }[name.toLowerCase()]);
}

const pages = fs.readdirSync(dir).filter((f) => f.endsWith('.htm')).sort();

test('every page of the shop is UTF-8, declares it and passes the checker', () => {
  assert.ok(pages.length >= 20, 'expected the whole demo shop, found ' + pages.length + ' pages');
  for (const p of pages) {
    const bytes = fs.readFileSync(path.join(dir, p));
    assert.match(bytes.toString('latin1').slice(0, 300), /<meta charset="utf-8">/, p);
    assert.doesNotThrow(() => new TextDecoder('utf-8', { fatal: true }).decode(bytes), p);
  }
  assert.deepEqual(check(pages.map((p) => path.join(dir, p)), true), []);
});

test('no placeholder is left unfilled in any page', () => {
  const left = [];
  for (const p of pages) {
    const m = fs.readFileSync(path.join(dir, p), 'latin1').match(/%%[A-Za-z0-9]+%%/g);
    if (m) left.push(p + ': ' + [...new Set(m)].join(' '));
  }
  assert.deepEqual(left, []);
});

test('the three answer pages inside the order page are whole, valid pages', () => {
  const order = fs.readFileSync(path.join(dir, 'bestellen.htm'), 'utf8');
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'shop-answers-'));
  const files = [];
  for (const id of ['ok', 'notok', 'bademail']) {
    const m = new RegExp('<textarea id="mv-page-' + id + '" hidden>([\\s\\S]*?)</textarea>').exec(order);
    assert.ok(m, 'answer page ' + id + ' not found');
    const page = decodeText(m[1]);
    assert.match(page, /^<!DOCTYPE html>[\s\S]*<\/html>\s*$/, id + ' is not a whole page');
    const file = path.join(tmp, id + '.htm');
    fs.writeFileSync(file, page, 'utf8');
    files.push(file);
  }
  assert.deepEqual(check(files), []);
  fs.rmSync(tmp, { recursive: true, force: true });
});
