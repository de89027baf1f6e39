#!/bin/sh
# Checks the browser build: builds it if needed, runs the native checks of its pure parts, serves the
# site on a free port of 127.0.0.1 and runs the page tests in headless Chromium. Prints one summary
# line and exits non-zero on any failure. Needs emscripten, chromium, nodejs/npm, g++ and libgtest-dev.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
out="$repo/build/web"

{ [ -d "$here/node_modules/playwright-core" ] && [ -d "$here/node_modules/puppeteer-core" ]; } || (cd "$here" && npm ci --no-audit --no-fund)
"$here/build.sh"

c++ -std=c++20 -O1 -Wall -Wextra -Wpedantic -I"$repo" "$here/tests/native_test.cpp" "$here/page_settings.cpp" \
  -lgtest -lgtest_main -pthread -o "$out/native_test"
native_rc=0
"$out/native_test" --gtest_brief=1 --gtest_output="json:$out/native_results.json" || native_rc=$?

serve_rc=0
python3 "$here/tests/serve_test.py" || serve_rc=$?

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$here/serve.py" --port "$port" "$out/site" >"$out/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
python3 - "$port" <<'PY'
import sys, time, urllib.request
for _ in range(100):
    try:
        urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/index.html", timeout=1)
        sys.exit(0)
    except OSError:
        time.sleep(0.1)
sys.exit("the test server did not start")
PY

mkdir -p "$out/test-shots"
page_rc=0
TUNAS_URL="http://127.0.0.1:$port/" TUNAS_NATIVE_RESULTS="$out/native_results.json" \
  TUNAS_SHOTS="$out/test-shots" node "$here/tests/run.mjs" || page_rc=$?
[ "$native_rc" -eq 0 ] && [ "$serve_rc" -eq 0 ] && [ "$page_rc" -eq 0 ]
