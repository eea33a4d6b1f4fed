#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Marlevo needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git
  # Qt 6 for the windows
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  # the windows in German: lrelease/lupdate and Qt's own translations
  qt6-l10n-tools qt6-translations-l10n libxcb1-dev
  # pictures and fonts
  libjpeg62-turbo-dev libpng-dev libgif-dev zlib1g-dev liblcms2-dev
  libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core fonts-liberation2
  # tests, sanitizers, fuzzing, benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev valgrind
  libjpeg-turbo-progs xvfb xauth xdotool poppler-utils util-linux desktop-file-utils x11-utils
  # packaging: the .deb, its checks, the AppStream metainfo
  dpkg-dev fakeroot lintian appstream shared-mime-info libglib2.0-bin
  # the manual page read as man shows it (its test)
  man-db groff-base
  # the picture benchmark's comparison (bench/web_pictures_bench.sh)
  libvips-tools
  # peak memory of the deep-catalogue benchmark (GNU time)
  time
  # browser tests of the generated shop
  chromium default-jre-headless nodejs
  # the order receiver (order.php) under PHP's built-in server
  php-cli
  # publishing: SFTP, FTP and FTPS, content hashes, the password store
  libssh-dev libcurl4-openssl-dev libssl-dev libsecret-1-dev
  # publish tests and benchmark: real servers on 127.0.0.1, rsync to compare
  openssh-server openssh-client python3-pyftpdlib python3-openssl openssl rsync
  # FTPS publish tests against a stock FTP server (its package makes the user "ftp")
  vsftpd
  # the build benchmark's comparison with a static site generator (bench/hugo_bench.sh)
  hugo
  # the order book: sealed orders, the book file, invoices as PDF
  libsodium-dev libsqlite3-dev sqlite3 libcairo2-dev libpango1.0-dev
  # help file
  fp-utils
  # the German locale that the money and locale tests build under
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests build the same shop under C and de_DE.UTF-8.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi

# npm comes with the nodejs package on some machines and separately on others.
if ! command -v npm >/dev/null 2>&1; then
  $SUDO apt-get install -y -qq --no-install-recommends npm
fi

# Node packages of the browser tests (playwright-core, axe-core, vnu-jar), as
# locked; installed again only when the lock file has changed.
browser_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/browser"
if ! cmp -s "$browser_tests/package-lock.json" "$browser_tests/node_modules/.installed-lock.json"; then
  (cd "$browser_tests" && npm ci --no-audit --no-fund && cp package-lock.json node_modules/.installed-lock.json)
fi
