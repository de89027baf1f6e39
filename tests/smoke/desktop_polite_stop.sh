#!/usr/bin/env bash
# SIGTERM and SIGINT end the desktop app within a second, however busy it is: idle on the start screen,
# on the colouring page given a picture made to freeze a decoder, and while the largest picture an outside
# file may be is decoded on the frame's own thread. Runs on a virtual X display, tapped with xdotool.
#
#   tests/smoke/desktop_polite_stop.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: desktop_polite_stop.sh BUILD_DIR}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "polite stop test FAILED: $*" >&2; exit 1; }

. "$here/virtual_display.sh"
if [[ -z "${TUNAS_SMOKE_DISPLAY:-}" ]]; then
    status=0
    in_virtual_display "$0" "$build" || status=$?
    exit "$status"
fi

work=$(mktemp -d)
app_pid=""
cleanup() { [[ -n "$app_pid" ]] && kill -KILL "$app_pid" 2>/dev/null; rm -rf "$work"; true; }
trap cleanup EXIT

# The largest picture an outside file may be: 1400 x 1400 pixels of noise, 7.9 MB that barely compress.
python3 - "$work/noise.png" <<'PY'
import os, struct, sys, zlib
def chunk(k, b): return struct.pack(">I", len(b)) + k + b + struct.pack(">I", zlib.crc32(k + b) & 0xffffffff)
w = h = 1400
raw = b"".join(b"\x04" + os.urandom(w * 4) for _ in range(h))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))
PY

. "$here/../sanitizers/desktop_env.sh" && sanitized_desktop_env "$build/tunas"

# stop WHAT SIGNAL COLOURING_PAGE ARGS...: starts the app, taps into the colouring book if asked, sends
# the signal and checks the process is gone within a second.
stop() {
    local what=$1 signal=$2 colouring=$3
    shift 3
    SDL_AUDIODRIVER=dummy "$build/tunas" --window 1280x720+0+0 "$@" >"$work/log" 2>&1 &
    app_pid=$!
    timeout 15 xdotool search --sync --onlyvisible --name '^Tunas$' >/dev/null ||
        fail "$what: no window within 15 s"
    sleep 0.5
    if [[ $colouring == yes ]]; then
        xdotool mousemove --sync 640 440 click 1  # the start button
        sleep 1
        xdotool mousemove --sync 900 610 click 1  # the colouring book, in parameter mode its page at once
        sleep 0.05
    fi
    local sent
    sent=$(date +%s%N)
    kill -"$signal" "$app_pid"
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.01
    done
    local took=$((($(date +%s%N) - sent) / 1000000))
    if kill -0 "$app_pid" 2>/dev/null; then
        fail "$what: still running $took ms after SIG$signal"
    fi
    wait "$app_pid" || true
    app_pid=""
    echo "ok: $what: gone $took ms after SIG$signal"
}

stop "idle on the start screen" TERM no
stop "Ctrl+C on the start screen" INT no
stop "the colouring page given a picture made to freeze a decoder" TERM yes \
    --set parameter_mode=1 "i=$here/../fixtures/pictures/freeze.hdr"
stop "the largest outside picture decoding on the frame's thread" TERM yes \
    --set parameter_mode=1 --set helper_threads=0 "i=$work/noise.png" "p=$work/noise.png"
stop "the largest outside picture decoding on helper threads" INT yes \
    --set parameter_mode=1 "i=$work/noise.png" "p=$work/noise.png"
