#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need. Idempotent: asks apt only
# when something is missing, refreshes the package lists once, and uses sudo only when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libpugixml-dev libfribidi-dev libstb-dev
  libsqlite3-dev sqlite3 libcurl4-openssl-dev libssl-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev
  libbullet-dev librecast-dev libtinygltf-dev
  libegl-mesa0 libgl1-mesa-dri libgles2
  # DejaVu Sans draws every interface text: Latin, Cyrillic and Arabic with its presentation forms
  # (the language files' scripts), in one face, since the text drawing has no fallback font.
  fontconfig libfontconfig-dev fonts-dejavu-core
  xvfb python3
  desktop-file-utils appstream dpkg-dev
)

# `deps.sh fuzz` adds what make fuzz needs: clang with libFuzzer and its sanitizer runtimes.
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-14 libfuzzer-14-dev libclang-rt-14-dev)
fi
# `deps.sh web` adds what make web and its browser test need: emscripten, the tools that unpack
# and prepare Debian's source packages (SQLite's needs tclsh), and Chromium with a client for its
# remote control. The -dev packages name the versions of the libraries the web build compiles.
if [ "${1:-}" = web ]; then
  packages+=(emscripten dpkg-dev tcl chromium python3-websocket libfreetype-dev libogg-dev libvorbis-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
