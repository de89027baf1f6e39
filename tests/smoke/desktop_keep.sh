#!/usr/bin/env bash
# The desktop app keeps a painting as it is told to end: on a virtual X display it opens the first
# colouring picture, paints a stroke with the mouse and is ended (SIGTERM, as a session ending or the
# window closing does); the headless runner then finds the stroke in the same data folder.
#
#   tests/smoke/desktop_keep.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: desktop_keep.sh BUILD_DIR}
build=$(cd "$build" && pwd)

fail() { echo "desktop keep test FAILED: $*" >&2; exit 1; }

. "$(dirname "$0")/virtual_display.sh"
if [[ -z "${TUNAS_SMOKE_DISPLAY:-}" ]]; then
    status=0
    in_virtual_display "$0" "$build" || status=$?
    exit "$status"
fi

out="$build/smoke-keep"
rm -rf "$out" && mkdir -p "$out"
app_pid=""
cleanup() { [[ -n "$app_pid" ]] && kill -KILL "$app_pid" 2>/dev/null; true; }
trap cleanup EXIT

. "$(dirname "$0")/../sanitizers/desktop_env.sh" && sanitized_desktop_env "$build/tunas"
SDL_AUDIODRIVER=dummy "$build/tunas" --bare --data-dir "$out/data" --window 1280x720+0+0 >"$out/tunas.log" 2>&1 &
app_pid=$!
timeout 15 xdotool search --sync --onlyvisible --name '^Tunas$' >/dev/null ||
    fail "no window named Tunas appeared within 15 s (see $out/tunas.log)"
sleep 1
tap() { xdotool mousemove --sync "$1" "$2" click 1; sleep "${3:-1}"; }
tap 640 440      # the start button
tap 870 580      # the colouring book
tap 510 301 2    # the first picture; the pens slide into place
xdotool mousemove --sync 300 300 mousedown 1
for x in 350 400 450 500 550 600; do xdotool mousemove --sync "$x" 300; sleep 0.05; done
xdotool mouseup 1
sleep 0.3
kill -TERM "$app_pid"
wait "$app_pid" || fail "the app did not end cleanly (see $out/tunas.log)"
app_pid=""
[[ -s "$out/data/colouring-00.png" ]] || fail "no painting kept in $out/data (see $out/tunas.log)"

printf '%s\n' 'start lvlMaster' 'frames 3' 'tap HUD_btnLevel' 'frames 2' 'expect pixel 450 300 #2b2a29' \
    'expect pixel 150 400 #ffffff' >"$out/check.txt"
"$build/tunas-headless" --bare --data-dir "$out/data" "$out/check.txt" || fail "the headless runner did not find the stroke"
echo "ok: the painting was kept as the app ended"
