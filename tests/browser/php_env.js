// A shop served by PHP's built-in server, as a web space with PHP serves
// it: php -S on 127.0.0.1 at a free port, mail() handed to a small script
// that stores each mail in a folder, and a temporary folder of its own, so
// that the receiver's tickets and order counts start empty.
'use strict';
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { execFileSync, spawn } = require('child_process');

function phpPath() {
  try { return execFileSync('sh', ['-c', 'command -v php']).toString().trim(); } catch (e) {
    console.error('shop tests: php is missing. Install the Debian package php-cli (scripts/install-deps.sh).');
    return process.exit(1);
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

async function waitForPort(port, child) {
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) throw new Error('php -S ended at once');
    const up = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); });
      c.on('error', () => resolve(false));
    });
    if (up) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('php -S did not start on port ' + port);
}

// A stored mail: its headers (names in lower case, folded lines joined, in
// order) and its body, quoted-printable decoded to UTF-8.
function parseMail(raw) {
  const split = raw.search(/\r?\n\r?\n/);
  const head = raw.slice(0, split).replace(/\r?\n[ \t]+/g, ' ');
  const headers = head.split(/\r?\n/).map((line) => {
    const colon = line.indexOf(':');
    return [line.slice(0, colon).trim().toLowerCase(), line.slice(colon + 1).trim()];
  });
  let body = raw.slice(split).replace(/^\r?\n\r?\n/, '');
  const get = (name) => (headers.find(([n]) => n === name) || [])[1];
  if (/quoted-printable/i.test(get('content-transfer-encoding') || '')) {
    const bytes = Buffer.from(body.replace(/=\r?\n/g, ''), 'latin1');
    const out = [];
    for (let i = 0; i < bytes.length; i++) {
      if (bytes[i] === 0x3d && /^[0-9A-F]{2}$/.test(bytes.toString('latin1', i + 1, i + 3))) {
        out.push(parseInt(bytes.toString('latin1', i + 1, i + 3), 16));
        i += 2;
      } else out.push(bytes[i]);
    }
    body = Buffer.from(out).toString('utf8');
  }
  // An encoded-word subject reads as its text.
  const decodeWords = (v) => (v || '').replace(/=\?UTF-8\?B\?([^?]*)\?=\s*/gi, (m, b) => Buffer.from(b, 'base64').toString('utf8'));
  return { raw, headers, get, subject: decodeWords(get('subject')), body };
}

// Starts php -S in `dir`, with `extra` arguments for php; resolves to
// { url, tmp, mails(), problems(), log(), close() }. `tmp` is PHP's own
// temporary folder.
async function servePhp(dir, extra = []) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'marlevo-php-'));
  const mailDir = path.join(work, 'mail'), tmpDir = path.join(work, 'tmp');
  fs.mkdirSync(mailDir);
  fs.mkdirSync(tmpDir);
  const sendmail = path.join(work, 'sendmail.sh');
  fs.writeFileSync(sendmail, '#!/bin/sh\nf=$(mktemp "' + mailDir + '/$(date +%s%N)-XXXXXX") && cat > "$f"\n', { mode: 0o755 });
  const port = await freePort();
  let log = '';
  const child = spawn(phpPath(), ['-d', 'sendmail_path=' + sendmail, '-d', 'sys_temp_dir=' + tmpDir,
    '-d', 'error_reporting=-1', '-d', 'display_errors=stderr', '-d', 'log_errors=0',
    ...extra, '-S', '127.0.0.1:' + port, '-t', dir], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  child.stdout.on('data', (d) => { log += d; });
  child.stderr.on('data', (d) => { log += d; });
  await waitForPort(port, child);
  return {
    url: 'http://127.0.0.1:' + port + '/',
    tmp: tmpDir,
    log: () => log,
    mails: () => fs.readdirSync(mailDir).sort().map((f) => parseMail(fs.readFileSync(path.join(mailDir, f), 'latin1'))),
    // What PHP said beyond its request lines: warnings, notices, errors.
    problems: () => log.split('\n').filter((l) => /PHP (Warning|Notice|Deprecated|Fatal|Parse)|Stack trace/.test(l)),
    close: () => new Promise((resolve) => {
      child.on('exit', () => { fs.rmSync(work, { recursive: true, force: true }); resolve(); });
      child.kill();
    }),
  };
}

module.exports = { servePhp, phpPath, parseMail };
