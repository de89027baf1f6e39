#!/usr/bin/env bash
# Desktop smoke test: starts the SDL app on a virtual X display, taps the start button and checks, by
# screenshot, that the main menu opened and looks as the headless runner draws it.
#
#   tests/smoke/desktop_smoke.sh BUILD_DIR
#
# BUILD_DIR holds `tunas` and `tunas-headless`. Needs xvfb-run, xdotool and ImageMagick (import,
# compare). Screenshots are left in BUILD_DIR/smoke-desktop for a look after a failure.
set -euo pipefail

build=${1:?usage: desktop_smoke.sh BUILD_DIR}
build=$(cd "$build" && pwd)

fail() { echo "desktop smoke test FAILED: $*" >&2; exit 1; }

# Outside: start a virtual display and run this script again inside it, all under one time limit.
. "$(dirname "$0")/virtual_display.sh"
if [[ -z "${TUNAS_SMOKE_DISPLAY:-}" ]]; then
    status=0
    in_virtual_display "$0" "$build" || status=$?
    exit "$status"
fi

IMPORT=$(im import)
COMPARE=$(im compare)
IDENTIFY=$(im identify)

out="$build/smoke-desktop"
rm -rf "$out" && mkdir -p "$out"
app_pid=""
cleanup() { [[ -n "$app_pid" ]] && kill -KILL "$app_pid" 2>/dev/null; true; }
trap cleanup EXIT

# Pixels that differ by more than 10% between two 1280x720 pictures.
differing() { "$COMPARE" -metric AE -fuzz 10% "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1 || true; }
screenshot() { "$IMPORT" -window root "$1" || fail "could not take screenshot $1"; }

# The main menu as the headless runner draws it.
printf 'start rm_main\nframes 2\nshot %s\n' "$out/reference.png" >"$out/reference.txt"
"$build/tunas-headless" "$out/reference.txt" >"$out/headless.log" 2>&1 ||
    fail "tunas-headless could not draw the main menu (see $out/headless.log)"
[[ -s "$out/reference.png" ]] || fail "tunas-headless wrote no $out/reference.png"

# A sanitized build keeps its GL driver loaded and knows the system libraries' own leaks.
. "$(dirname "$0")/../sanitizers/desktop_env.sh" && sanitized_desktop_env "$build/tunas"
SDL_AUDIODRIVER=dummy "$build/tunas" --window 1280x720+0+0 >"$out/tunas.log" 2>&1 &
app_pid=$!

window=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tunas$' | head -n 1) ||
    fail "no window named Tunas appeared within 15 s (see $out/tunas.log)"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$X,$Y,$WIDTH,$HEIGHT" == "0,0,1280,720" ]] ||
    fail "window is ${WIDTH}x${HEIGHT} at ($X,$Y), not 1280x720 at (0,0)"

# The start screen is up once the picture stops being the empty black of a new window.
for _ in $(seq 50); do
    screenshot "$out/start.png"
    mean=$("$IDENTIFY" -format "%[fx:mean]" "$out/start.png" 2>/dev/null || echo 0)
    [[ "$mean" != "0" ]] && break
    sleep 0.2
done
[[ "$mean" != "0" ]] || fail "the window stayed black for 10 s"
sleep 0.5
screenshot "$out/start.png"

# Tap the start button, then let the main menu settle.
xdotool mousemove --sync 640 440 click 1
sleep 1
screenshot "$out/menu.png"

total=$((1280 * 720))
menu_diff=$(differing "$out/menu.png" "$out/reference.png")
start_diff=$(differing "$out/start.png" "$out/reference.png")
[[ "$menu_diff" =~ ^[0-9]+$ && "$start_diff" =~ ^[0-9]+$ ]] ||
    fail "could not compare screenshots (compare said '$menu_diff' / '$start_diff')"
echo "pixels differing from the headless main menu: start screen $start_diff, after the tap $menu_diff (of $total)"
((start_diff > total / 20)) || fail "the start screen already looks like the main menu ($out/start.png)"
((menu_diff <= total / 200)) ||
    fail "after tapping the start button the window does not show the main menu ($out/menu.png vs $out/reference.png)"

# Closing the window ends the app cleanly.
kill -TERM "$app_pid"
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the app did not quit within 5 s of being asked to"
app_status=0
wait "$app_pid" || app_status=$?
app_pid=""
((app_status == 0)) || fail "the app exited with status $app_status when asked to quit (see $out/tunas.log)"
echo "desktop smoke test passed"
