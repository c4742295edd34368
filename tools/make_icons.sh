#!/usr/bin/env bash
# Draws the desktop icons in the icon theme's sizes from the one hand-written picture,
# dist/icons/io.gunsight.Gunsight.svg. The PNGs are committed; run this after changing the picture.
# Needs rsvg-convert (Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../dist/icons"
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" io.gunsight.Gunsight.svg -o "hicolor/${size}x${size}/apps/io.gunsight.Gunsight.png"
done
