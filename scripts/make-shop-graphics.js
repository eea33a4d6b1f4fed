#!/usr/bin/env node
// Draws the five shop graphics (20 x 20 pixel GIFs with a transparent
// background) from the pixel maps below and writes them into template/.
// Usage: node scripts/make-shop-graphics.js
'use strict';
const fs = require('fs');
const path = require('path');

// '.' is transparent; every other character names a colour of the palette.
const palette = {
  '.': [255, 255, 255], 'k': [40, 40, 40], 'y': [246, 190, 40], 'o': [206, 140, 20],
  'w': [255, 255, 255], 'g': [150, 150, 150], 'b': [40, 100, 200], 'r': [210, 40, 40],
  'l': [225, 232, 240], 'd': [120, 70, 10],
};

const icons = {
  'folder.gif': [
    '....................',
    '....................',
    '..ooooooo...........',
    '.oyyyyyyyo..........',
    '.oyyyyyyyyoooooooo..',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oooooooooooooooooo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '.oyyyyyyyyyyyyyyyyo.',
    '..oooooooooooooooo..',
    '....................',
    '....................'],
  'updir.gif': [
    '....................',
    '.........kk.........',
    '........kbbk........',
    '.......kbbbbk.......',
    '......kbbbbbbk......',
    '.....kbbbbbbbbk.....',
    '....kbbbbbbbbbbk....',
    '...kkkkkbbbbkkkkk...',
    '.......kbbbbk.......',
    '.......kbbbbk.......',
    '.......kbbbbk.......',
    '.......kbbbbkkkkkk..',
    '.......kbbbbbbbbbbk.',
    '.......kbbbbbbbbbbk.',
    '........kbbbbbbbbbk.',
    '.........kkkkkkkkk..',
    '....................',
    '....................',
    '....................',
    '....................'],
  'item.gif': [
    '....................',
    '...kkkkkkkkkk.......',
    '...kwwwwwwwwkk......',
    '...kwwwwwwwwkgk.....',
    '...kwwwwwwwwkggk....',
    '...kwwwwwwwwkkkkk...',
    '...kwwwwwwwwwwwwk...',
    '...kwbbbbbbbbbwwk...',
    '...kwwwwwwwwwwwwk...',
    '...kwggggggggggwk...',
    '...kwwwwwwwwwwwwk...',
    '...kwggggggggggwk...',
    '...kwwwwwwwwwwwwk...',
    '...kwggggggggwwwk...',
    '...kwwwwwwwwwwwwk...',
    '...kwggggggggggwk...',
    '...kwwwwwwwwwwwwk...',
    '...kkkkkkkkkkkkkk...',
    '....................',
    '....................'],
  'basket.gif': [
    '....................',
    '........k..k........',
    '.......k....k.......',
    '......k......k......',
    '.....k........k.....',
    '....k..........k....',
    '.kkkkkkkkkkkkkkkkkk.',
    '.kooooooooooooooook.',
    '.kkkkkkkkkkkkkkkkkk.',
    '..kyyykyyyykyyyykk..',
    '..kyyykyyyykyyyyk...',
    '..kyyykyyyykyyyyk...',
    '...kyykyyyykyyyk....',
    '...kyykyyyykyyyk....',
    '...kyykyyyykyyyk....',
    '....kykyyyykyyk.....',
    '....kkkkkkkkkkk.....',
    '....................',
    '....................',
    '....................'],
  'delitem.gif': [
    '....................',
    '....................',
    '...rr..........rr...',
    '..rrrr........rrrr..',
    '..rrrrr......rrrrr..',
    '...rrrrr....rrrrr...',
    '....rrrrr..rrrrr....',
    '.....rrrrrrrrrr.....',
    '......rrrrrrrr......',
    '.......rrrrrr.......',
    '.......rrrrrr.......',
    '......rrrrrrrr......',
    '.....rrrrrrrrrr.....',
    '....rrrrr..rrrrr....',
    '...rrrrr....rrrrr...',
    '..rrrrr......rrrrr..',
    '..rrrr........rrrr..',
    '...rr..........rr...',
    '....................',
    '....................'],
};

// Variable-width LZW as GIF defines it, with a clear code whenever the
// table is full.
function lzw(indices, minCode) {
  const clear = 1 << minCode, end = clear + 1;
  const out = [];
  let bits = 0, acc = 0;
  const put = (code, size) => {
    acc |= code << bits;
    bits += size;
    while (bits >= 8) { out.push(acc & 255); acc >>= 8; bits -= 8; }
  };
  let size = minCode + 1, next = end + 1, table = new Map();
  put(clear, size);
  let prefix = indices[0];
  for (let i = 1; i < indices.length; i++) {
    const k = indices[i], key = prefix * 4096 + k;
    if (table.has(key)) { prefix = table.get(key); continue; }
    put(prefix, size);
    if (next < 4096) {
      table.set(key, next++);
      if (next > (1 << size) && size < 12) size++;
    } else {
      put(clear, size);
      table = new Map(); size = minCode + 1; next = end + 1;
    }
    prefix = k;
  }
  put(prefix, size);
  put(end, size);
  if (bits > 0) out.push(acc & 255);
  return out;
}

function gif(rows) {
  const keys = Object.keys(palette);
  const w = rows[0].length, h = rows.length;
  const bytes = [...Buffer.from('GIF89a'), w & 255, w >> 8, h & 255, h >> 8, 0xf3, 0, 0];
  for (let i = 0; i < 16; i++) bytes.push(...(palette[keys[i]] || [0, 0, 0]));
  bytes.push(0x21, 0xf9, 4, 1, 0, 0, 0, 0);  // transparent index 0
  bytes.push(0x2c, 0, 0, 0, 0, w & 255, w >> 8, h & 255, h >> 8, 0);
  const indices = [];
  for (const row of rows) {
    if (row.length !== w) throw new Error('ragged pixel map');
    for (const ch of row) {
      const i = keys.indexOf(ch);
      if (i < 0) throw new Error('unknown colour ' + ch);
      indices.push(i);
    }
  }
  const data = lzw(indices, 4);
  bytes.push(4);
  for (let i = 0; i < data.length; i += 255) {
    const block = data.slice(i, i + 255);
    bytes.push(block.length, ...block);
  }
  bytes.push(0, 0x3b);
  return Buffer.from(bytes);
}

const out = path.join(__dirname, '..', 'template');
for (const [name, rows] of Object.entries(icons)) fs.writeFileSync(path.join(out, name), gif(rows));
console.log('wrote ' + Object.keys(icons).length + ' graphics');
