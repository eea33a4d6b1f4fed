#!/usr/bin/env bash
# The large shop (10,000 products in 100 categories, a picture each) built by
# marlevo and the same catalogue built by Hugo as a static site of the same
# shape (a page per category listing its products, a page per product with
# its properties, one style sheet and script, the pictures copied), side by
# side: wall and CPU time of each, the ratio of Hugo's CPU time to ours, the
# output's size and one product page's weight; and, as the floor of any
# build of this shop, the CPU time of `cp -r` of our output (the same
# 40,000 files, which the shop's format asks for: three names per picture)
# and of writing those files alone, nothing composed or read
# (shop_files_floor_bench).
# Usage: bench/hugo_bench.sh [BUILD_DIR]   (default build-bench; needs hugo)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
command -v hugo >/dev/null || { echo "hugo is missing (Debian package hugo)" >&2; exit 1; }
# A folder already configured keeps its own settings (its tests stay on); only the benchmarks are switched on.
if [ -f "$build/CMakeCache.txt" ]; then cmake -S . -B "$build" -DMARLEVO_BENCH=ON >/dev/null; else cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARLEVO_BENCH=ON -DMARLEVO_TESTS=OFF >/dev/null; fi
ninja -C "$build" -j4 marlevo create_shop_bench shop_files_floor_bench >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/marlevo-hugo-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
bench/make_large_project "$build" "$work/large" >/dev/null

# The Hugo site: the same names, texts, prices and properties.
python3 - "$work/site" "$work/large/pics" <<'PY'
import os, shutil, sys
site, pics = sys.argv[1], sys.argv[2]
os.makedirs(site + '/layouts/_default')
shutil.copytree(pics, site + '/static/pics')
open(site + '/static/shop.css', 'w').write(open('template/shop.css').read())
open(site + '/static/shop.js', 'w').write(open('template/shop.js').read())
open(site + '/config.toml', 'w').write('baseURL = "http://shop.example.com/"\ntitle = "Shop"\n'
                                       'disableKinds = ["taxonomy", "term", "RSS"]\n')
open(site + '/layouts/_default/baseof.html', 'w').write('''<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{ .Title }} - {{ .Site.Title }}</title><link rel="stylesheet" href="/shop.css"></head>
<body><header class="mv-header"><a href="/">Products</a> <a href="/basket/">Basket</a></header>
<main class="mv-main"><h1>{{ .Title }}</h1>{{ block "main" . }}{{ end }}</main>
<aside class="mv-side"><nav>{{ range .Site.Sections }}<a href="{{ .RelPermalink }}">{{ .Title }}</a><br>{{ end }}</nav></aside>
<footer class="mv-footer"><a href="/contact/">Contact</a></footer><script src="/shop.js"></script></body></html>
''')
open(site + '/layouts/_default/list.html', 'w').write('''{{ define "main" }}<div class="mv-grid">
{{ range .Pages }}<article class="mv-card mv-item" data-price="{{ .Params.price }}"><a href="{{ .RelPermalink }}">
<img src="/pics/{{ .Params.picture }}" width="120" alt=""><span class="mv-name">{{ .Title }}</span></a>
<div class="mv-desc">{{ .Params.short }}</div><p class="mv-price">{{ .Params.price }} EUR</p></article>
{{ end }}</div>{{ end }}
''')
open(site + '/layouts/_default/single.html', 'w').write('''{{ define "main" }}<article class="mv-item mv-detail" data-price="{{ .Params.price }}">
<img src="/pics/{{ .Params.picture }}" width="250" alt=""><p class="mv-price">{{ .Params.price }} EUR</p>
<div class="mv-desc">{{ .Content }}</div><p>Article number {{ .Params.art }}</p>
{{ range .Params.props }}<label>{{ .name }} <select>{{ range .values }}<option>{{ . }}</option>{{ end }}</select></label>{{ end }}
<button type="button" class="mv-add">Add to basket</button></article>{{ end }}
''')
n = 0
for c in range(100):
    folder = '%s/content/category-%d' % (site, c + 1)
    os.makedirs(folder)
    open(folder + '/_index.md', 'w').write('---\ntitle: "Category %d"\n---\n' % (c + 1))
    for i in range(100):
        open('%s/product-%d.md' % (folder, n), 'w').write(
            '---\ntitle: "Product \\"%d\\" Gr\u00f6\u00dfe <L>"\nshort: "A short description of product %d with \u00e4\u00f6\u00fc."\n'
            'art: "ART-%d"\nprice: "%.2f"\npicture: "p%05d.jpg"\nprops:\n'
            '  - {name: Size, values: [S, M, L, XL]}\n  - {name: Colour, values: [red, green, blue, black]}\n'
            '  - {name: Material, values: [cotton, wool, silk]}\n---\n'
            '<p>The long description of product %d.</p>\n<ul><li>first point</li><li>second point</li></ul>\n'
            % (n, n, 100000 + n, 9.99 + n % 500, n, n))
        n += 1
PY

line() { tail -n 1 "$work/m.txt"; }
field() { sed "s/.*$1=\([0-9.]*\).*/\1/" <<<"$2"; }
sync
python3 bench/measured.py "$build/marlevo" --create-shop "$work/large/large.shp" --output "$work/shop" \
  --templates "$build/template" >/dev/null 2>"$work/m.txt"
ours=$(line)
sync
python3 bench/measured.py hugo --quiet -s "$work/site" -d "$work/hugo-out" >/dev/null 2>"$work/m.txt"
theirs=$(line)
printf 'marlevo  wall %6.2f s   cpu %6.2f s   output %s   a product page %d bytes\n' "$(field wall "$ours")" \
  "$(field cpu "$ours")" "$(du -sh "$work/shop" | cut -f1)" "$(stat -c %s "$work/shop/home_1_1.htm")"
printf 'hugo     wall %6.2f s   cpu %6.2f s   output %s   a product page %d bytes   %d files\n' "$(field wall "$theirs")" \
  "$(field cpu "$theirs")" "$(du -sh "$work/hugo-out" | cut -f1)" \
  "$(stat -c %s "$work/hugo-out/category-1/product-0/index.html")" "$(find "$work/hugo-out" -type f | wc -l)"
sync
python3 bench/measured.py cp -r "$work/shop" "$work/copy" 2>"$work/m.txt"
copied=$(line)
printf 'cp -r    wall %6.2f s   cpu %6.2f s   of marlevo'"'"'s output, %d files\n' "$(field wall "$copied")" \
  "$(field cpu "$copied")" "$(find "$work/shop" -type f | wc -l)"
find "$work/shop" -maxdepth 1 -type f -printf '%s %f\n' >"$work/files.txt"
mkdir "$work/floor"
sync
python3 bench/measured.py "$build/bench/shop_files_floor_bench" "$work/files.txt" "$work/floor" >/dev/null 2>"$work/m.txt"
floor=$(line)
printf 'files    wall %6.2f s   cpu %6.2f s   only writing the same files\n' "$(field wall "$floor")" "$(field cpu "$floor")"
awk -v a="$(field cpu "$theirs")" -v b="$(field cpu "$ours")" -v c="$(field wall "$theirs")" -v d="$(field wall "$ours")" \
  -v e="$(field cpu "$copied")" -v f="$(field cpu "$floor")" \
  'BEGIN { printf "hugo / marlevo: cpu %.2f x, wall %.2f x;  hugo / cp -r: cpu %.2f x;  hugo / only writing: cpu %.2f x\n", a / b, c / d, a / e, a / f }'
