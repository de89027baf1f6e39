#!/bin/sh
# Prints the browser build's figures (download size, time to first frame, frame cost) beside the
# desktop build's frame cost when build/default/bench/tunas-bench exists. Figures, not checks.
#   web/bench.sh           on this machine as it is
#   web/bench.sh --phone   on a slow phone: 800 x 360 with touch, CPU 4x slower, a slow mobile network
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
out="$repo/build/web"
script="$here/bench.mjs"
case "${1:-}" in
  --phone) script="$here/bench-phone.mjs" ;;
  "") ;;
  *) echo "usage: web/bench.sh [--phone]" >&2; exit 2 ;;
esac

{ [ -d "$here/node_modules/playwright-core" ] && [ -d "$here/node_modules/puppeteer-core" ]; } || (cd "$here" && npm ci --no-audit --no-fund)
"$here/build.sh" >/dev/null

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$here/serve.py" --port "$port" "$out/site" >"$out/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
sleep 1
TUNAS_URL="http://127.0.0.1:$port/" TUNAS_SITE="$out/site" TUNAS_DESKTOP_BENCH="$repo/build/default/bench/tunas-bench" \
  node "$script"
