#!/bin/sh
# Serves the built site: web/serve.sh [--port N] [--host ADDRESS], by default on http://127.0.0.1:8080.
# --host 0.0.0.0 serves the machine's network too, to try the app on a phone on the same network.
# Precompressed copies (gzip, brotli) made by web/build.sh go to browsers that accept them.
# A plain number is taken as the port, as before.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
case "${1:-}" in [0-9]*) set -- --port "$@" ;; esac
exec python3 "$here/serve.py" "$@"
