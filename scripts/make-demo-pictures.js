#!/usr/bin/env node
// Draws the product pictures of the demo shop (flat illustrations, 480 x 480
// PNG) into examples/pictures/. Usage: node scripts/make-demo-pictures.js
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const S = 480;

function crc32(buf) {
  let c, crc = 0xffffffff;
  for (let n = 0; n < buf.length; n++) {
    c = (crc ^ buf[n]) & 255;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4), crc = Buffer.alloc(4), td = Buffer.concat([Buffer.from(type), data]);
  len.writeUInt32BE(data.length);
  crc.writeUInt32BE(crc32(td));
  return Buffer.concat([len, td, crc]);
}
function png(px) {
  const raw = Buffer.alloc((S * 3 + 1) * S);
  for (let y = 0; y < S; y++) {
    raw[y * (S * 3 + 1)] = 0;
    px.copy(raw, y * (S * 3 + 1) + 1, y * S * 3, (y + 1) * S * 3);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(S, 0); ihdr.writeUInt32BE(S, 4);
  ihdr[8] = 8; ihdr[9] = 2;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// Shapes as signed distances (negative inside), in pixels.
const box = (cx, cy, hw, hh, r) => (x, y) => {
  const qx = Math.abs(x - cx) - hw + r, qy = Math.abs(y - cy) - hh + r;
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
};
const circle = (cx, cy, r) => (x, y) => Math.hypot(x - cx, y - cy) - r;
const ring = (cx, cy, r, w) => (x, y) => Math.abs(Math.hypot(x - cx, y - cy) - r) - w;
const union = (...f) => (x, y) => Math.min(...f.map((g) => g(x, y)));
const cut = (a, b) => (x, y) => Math.max(a(x, y), -b(x, y));
function poly(pts) {
  return (x, y) => {
    let d = Infinity, inside = false;
    for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) {
      const [ax, ay] = pts[j], [bx, by] = pts[i];
      const ex = bx - ax, ey = by - ay, t = Math.max(0, Math.min(1, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)));
      d = Math.min(d, Math.hypot(x - ax - ex * t, y - ay - ey * t));
      if ((ay > y) !== (by > y) && x < ax + ((y - ay) * ex) / ey) inside = !inside;
    }
    return inside ? -d : d;
  };
}
const hex = (h) => [parseInt(h.slice(1, 3), 16), parseInt(h.slice(3, 5), 16), parseInt(h.slice(5, 7), 16)];
const shade = (c, f) => c.map((v) => Math.max(0, Math.min(255, Math.round(v * f))));

function draw(bg, layers) {
  const px = Buffer.alloc(S * S * 3), b = hex(bg);
  for (let y = 0; y < S; y++) {
    for (let x = 0; x < S; x++) {
      const g = 1.06 - (0.12 * (x + y)) / (2 * S);
      let c = shade(b, g);
      // soft floor shadow
      const sh = Math.hypot((x - S / 2) / 170, (y - 410) / 22);
      if (sh < 1) c = shade(c, 0.86 + 0.14 * sh);
      for (const [shape, colour, light] of layers) {
        const a = Math.max(0, Math.min(1, 0.5 - shape(x, y)));
        if (a <= 0) continue;
        let col = hex(colour);
        if (light) col = shade(col, 1.12 - (0.3 * (x - 120)) / 240);
        c = c.map((v, i) => Math.round(v * (1 - a) + col[i] * a));
      }
      px[(y * S + x) * 3] = c[0]; px[(y * S + x) * 3 + 1] = c[1]; px[(y * S + x) * 3 + 2] = c[2];
    }
  }
  return png(px);
}

const tin = (body, label) => [
  [box(240, 255, 110, 150, 18), body, true],
  [box(240, 118, 118, 22, 10), shade(hex(body), 0.75).reduce((s, v) => s + v.toString(16).padStart(2, '0'), '#'), true],
  [box(240, 270, 80, 70, 8), label, false],
  [box(240, 250, 50, 6, 3), '#555555', false],
  [box(240, 275, 60, 4, 2), '#888888', false],
  [box(240, 295, 40, 4, 2), '#888888', false],
];
const mug = (body, w) => [
  [ring(240 + w + 5, 250, 48, 13), body, true],
  [box(240, 255, w, 120, 26), body, true],
  [box(240, 148, w - 10, 10, 6), shade(hex(body), 0.7).reduce((s, v) => s + v.toString(16).padStart(2, '0'), '#'), false],
];
const shirt = (body, print) => [
  [poly([[150, 110], [200, 95], [240, 120], [280, 95], [330, 110], [400, 170], [360, 215], [330, 195], [330, 395], [150, 395], [150, 195], [120, 215], [80, 170]]), body, true],
  [cut(circle(240, 95, 42), circle(240, 80, 40)), shade(hex(body), 0.7).reduce((s, v) => s + v.toString(16).padStart(2, '0'), '#'), false],
  ...(print ? [[circle(240, 240, 38), print, false], [box(240, 240, 4, 30, 2), shade(hex(body), 0.9).reduce((s, v) => s + v.toString(16).padStart(2, '0'), '#'), false]] : []),
];
const card = (body, dot) => [
  [box(240, 250, 170, 108, 18), body, true],
  [box(240, 205, 170, 16, 0), '#ffffff', false],
  [circle(330, 290, 34), dot, false],
  [box(170, 290, 60, 8, 4), '#ffffff', false],
  [box(150, 315, 40, 6, 3), '#ffffff', false],
];
const teapot = (body) => [
  [ring(360, 250, 55, 14), body, true],
  [poly([[130, 230], [70, 170], [60, 180], [110, 275]]), body, true],
  [circle(240, 270, 120), body, true],
  [box(240, 150, 55, 14, 8), body, true],
  [circle(240, 128, 16), body, true],
];
const sampler = [
  [box(240, 270, 170, 110, 10), '#c8a273', true],
  [box(240, 170, 178, 18, 6), '#a47f52', true],
  [box(150, 270, 40, 70, 6), '#3f7d4e', false],
  [box(240, 270, 40, 70, 6), '#2d4a7a', false],
  [box(330, 270, 40, 70, 6), '#8a3b2a', false],
];

const pictures = {
  'tea-sampler.png': ['#f3ede4', sampler],
  'tea-green.png': ['#e8f1e6', tin('#3f7d4e', '#f4f0e6')],
  'tea-earlgrey.png': ['#e6ebf3', tin('#2d4a7a', '#efe6d2')],
  'tea-rooibos.png': ['#f5e9e2', tin('#8a3b2a', '#f6e7c8')],
  'tea-peppermint.png': ['#e3f3ef', tin('#2f8f7a', '#ffffff')],
  'mug-stoneware.png': ['#efe9e1', mug('#7d8fa6', 95)],
  'cup-espresso.png': ['#f2ece6', mug('#c6683b', 70)],
  'teapot-round.png': ['#e9eef0', teapot('#3b5d6e')],
  'shirt-leaf.png': ['#eef2e8', shirt('#4f8a3c', '#e8f0c8')],
  'shirt-plain.png': ['#eceff2', shirt('#8d949c', null)],
  'shirt-kids.png': ['#f5f1e0', shirt('#e3b23c', '#c0392b')],
  'card-25.png': ['#eef0f5', card('#5a4a9c', '#f2c14e')],
  'card-50.png': ['#f3eeee', card('#9c3a4a', '#f2c14e')],
};

const out = path.join(__dirname, '..', 'examples', 'pictures');
fs.mkdirSync(out, { recursive: true });
for (const [name, [bg, layers]] of Object.entries(pictures)) fs.writeFileSync(path.join(out, name), draw(bg, layers));
console.log('wrote ' + Object.keys(pictures).length + ' pictures');
