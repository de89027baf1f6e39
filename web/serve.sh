#!/bin/sh
# Serves the built site on this machine only: ./web/serve.sh [port], default 8080.
# A service worker needs a secure context; http://127.0.0.1 is one.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
site="$(dirname "$here")/build/web/site"
port="${1:-8080}"
case "$port" in *[!0-9]*|'') echo "usage: $0 [port]" >&2; exit 2 ;; esac
[ -f "$site/index.html" ] || { echo "no site in $site: run web/build.sh first" >&2; exit 1; }
echo "Tunas on http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
