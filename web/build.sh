#!/bin/sh
# Builds the browser app into build/web and lays out the site in build/web/site.
# Needs the Debian packages emscripten and cmake (ninja-build is used when present).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
out="$repo/build/web"
site="$out/site"

# Emscripten's own tools need node modules from Debian's node tree.
export NODE_PATH=/usr/share/nodejs

if [ ! -f "$out/CMakeCache.txt" ]; then
  # stb is header-only and lives outside Emscripten's sysroot, where the toolchain would not look.
  stb=/usr/include/stb
  for d in $(pkg-config --variable=includedir stb 2>/dev/null) /usr/include/stb; do
    [ -f "$d/stb_truetype.h" ] && { stb=$d; break; }
  done
  generator=""
  command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
  # shellcheck disable=SC2086
  emcmake cmake -S "$repo" -B "$out" $generator -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
    "-DSTB_INCLUDE_DIR=$stb"
fi
cmake --build "$out" --target tunas

mkdir -p "$site"
cp "$out/tunas.js" "$out/tunas.wasm" "$site/"
rm -f "$site"/*.data "$site"/*.data.gz "$site"/*.data.br  # the packages of earlier builds
python3 "$here/pack.py" "$repo/assets" "$here/first-assets.txt" "$here/packages.txt" "$site" > "$out/packages.list"
for f in index.html page.js manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png; do
  cp "$here/$f" "$site/"
done
# The offline cache is named after everything it holds, so each new build replaces it whole.
version=$(cd "$site" && cat tunas.js tunas.wasm $(cat "$out/packages.list") index.html page.js manifest.webmanifest \
  icon-*.png | sha256sum | cut -c1-16)
packages=$(sed "s/.*/'&'/" "$out/packages.list" | paste -sd, - | sed 's/,/, /g')
sed -e "s/@VERSION@/$version/" -e "s/@PACKAGES@/$packages/" "$here/sw.js" > "$site/sw.js"

# Precompressed copies for web/serve.sh: gzip for every browser, brotli (smaller) where it is installed.
# -n keeps the gzip copies the same from build to build.
for f in "$site"/*.html "$site"/*.js "$site"/*.wasm "$site"/*.data "$site"/*.webmanifest; do
  gzip -9 -n -k -f "$f"
  if command -v brotli >/dev/null 2>&1; then brotli -q 11 -k -f "$f"; fi
done
echo "site: $site (build $version)"
