#!/usr/bin/env bash
# How the desktop app starts where it cannot show itself or be heard:
# - with no display it says so in one line and exits with a non-zero status, at once;
# - with no sound device the terminal gets one line saying it runs silently, and none of the sound
#   library's own messages.
#
#   tests/smoke/desktop_start.sh BUILD_DIR
set -euo pipefail
tunas=${1:?usage: desktop_start.sh BUILD_DIR}/tunas
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "desktop start FAILED: $*" >&2; exit 1; }

status=0
timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$tunas" --frames 600 >"$out/out" 2>"$out/err" || status=$?
((status != 124)) || fail "with no display the app ran on instead of exiting"
((status != 0)) || fail "with no display the app exited with status 0"
[[ "$(cat "$out/err")" == "tunas: no display: set DISPLAY or run tunas-headless" ]] ||
    fail "with no display it said: $(cat "$out/err")"
echo "no display: status $status, '$(cat "$out/err")'"

# A sound device that is not there: SDL's ALSA driver with a device name no machine has.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa AUDIODEV=tunas-no-such-device \
    timeout 20 "$tunas" --frames 3 >"$out/out" 2>"$out/err" || fail "silent start exited with status $?"
lines=$(wc -l <"$out/err")
grep -q "ALSA lib" "$out/err" && fail "the sound library's own messages reached the terminal: $(cat "$out/err")"
((lines == 1)) && grep -q "running silently" "$out/err" ||
    fail "expected one line saying it runs silently, got $lines: $(cat "$out/err")"
echo "no sound: '$(cat "$out/err")'"
