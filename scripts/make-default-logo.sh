#!/usr/bin/env bash
# Draws the default logo picture template/logo.jpg: 300 x 85 pixels of soft
# colour gradient with a light wave and blurred circles, made to sit at the
# left of a 758 x 85 shop logo. Needs python3 and cjpeg (libjpeg-turbo-progs).
# Usage: scripts/make-default-logo.sh [OUTPUT]   (default template/logo.jpg)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-template/logo.jpg}
python3 - <<'PY' | cjpeg -quality 92 -sample 1x1 -optimize -outfile "$out"
import math, sys

W, H = 300, 85
# Colour stops left to right: deep teal, sea blue, soft violet.
stops = [(0.0, (18, 110, 130)), (0.55, (52, 132, 196)), (1.0, (150, 128, 206))]
# Blurred circles: centre x, centre y, radius, strength.
circles = [(40, 22, 30, 0.42), (118, 68, 24, 0.34), (190, 16, 20, 0.30), (258, 58, 34, 0.40), (84, 80, 14, 0.26)]

def gradient(t):
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            f = f * f * (3 - 2 * f)  # smooth step between stops
            return [a + (b - a) * f for a, b in zip(c0, c1)]
    return list(stops[-1][1])

out = bytearray(b"P6\n%d %d\n255\n" % (W, H))
for y in range(H):
    for x in range(W):
        c = gradient((x + 0.35 * y) / (W + 0.35 * H))
        # A little darker towards the bottom.
        shade = 1.0 - 0.18 * (y / (H - 1))
        c = [v * shade for v in c]
        light = 0.0
        # A soft light wave across the picture.
        wave = H * 0.55 + 11 * math.sin(x / 37.0) + 5 * math.sin(x / 13.0 + 1.3)
        light += 0.28 * math.exp(-((y - wave) / 9.0) ** 2)
        for cx, cy, r, s in circles:
            d = math.hypot(x - cx, y - cy) / r
            light += s * math.exp(-d * d * 1.6)
        light = min(light, 0.85)
        c = [v + (255 - v) * light for v in c]
        out += bytes(max(0, min(255, int(round(v)))) for v in c)
sys.stdout.buffer.write(bytes(out))
PY
echo "wrote $out"
