#!/bin/sh
# Draws the page's icons: a young sprout ("tunas") on a sunny disc. Run again after changing the drawing
# and commit the PNGs; the build only copies them. Needs ImageMagick (/usr/bin/convert).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
convert=/usr/bin/convert

# The sprout on a transparent 512 x 512 square, centred within the middle 70%.
sprout() {
  "$convert" -size 512x512 xc:none \
    -fill '#fff4c2' -draw 'circle 256,256 256,70' \
    -stroke '#3f7d32' -strokewidth 26 -fill none -draw 'path "M 256,400 C 256,340 250,290 256,230"' \
    -stroke none -fill '#8fd16f' -draw 'path "M 252,262 C 240,180 170,140 96,150 C 100,230 170,276 252,262 Z"' \
    -fill '#5fb44a' -draw 'path "M 260,236 C 272,150 344,104 420,112 C 416,196 344,246 260,236 Z"' \
    -fill '#8a5a2b' -draw 'ellipse 256,404 96,22 0,360' \
    "$1"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sprout "$tmp/sprout.png"

# "any": a rounded green tile; "maskable": the same green to every edge, since the launcher cuts the shape.
"$convert" -size 512x512 xc:none -fill '#7cc46a' -draw 'roundrectangle 16,16 495,495 96,96' \
  "$tmp/sprout.png" -composite PNG32:"$here/icon-512.png"
"$convert" "$here/icon-512.png" -resize 192x192 PNG32:"$here/icon-192.png"
"$convert" -size 512x512 xc:'#7cc46a' \( "$tmp/sprout.png" -resize 80% \) -gravity center -composite \
  PNG32:"$here/icon-maskable-512.png"
