#!/usr/bin/env bash
# F11 on the desktop, on a virtual X display without a window manager and, where openbox is installed,
# with one: the window covers the display showing the whole screen (not its top-left corner), taps land
# where they should, and a second F11 brings back the window as it was, size and place; under the window
# manager the window is also minimised and restored, and comes back with its picture.
#
#   tests/smoke/desktop_fullscreen.sh BUILD_DIR
#
# Needs xvfb-run, xdotool and ImageMagick; screenshots are left in BUILD_DIR/smoke-fullscreen.
set -euo pipefail

build=${1:?usage: desktop_fullscreen.sh BUILD_DIR}
build=$(cd "$build" && pwd)
fail() { echo "desktop full screen FAILED${wm:+ under $wm}: $*" >&2; exit 1; }

. "$(dirname "$0")/virtual_display.sh"
if [[ -z "${TUNAS_SMOKE_DISPLAY:-}" ]]; then
    managers=("")
    if command -v openbox >/dev/null; then managers+=(openbox); else echo "openbox is missing: only without a window manager"; fi
    for wm in "${managers[@]}"; do
        status=0
        in_virtual_display "$0" "$build" WM="$wm" || status=$?
        ((status == 0)) || exit "$status"
    done
    echo "desktop full screen passed"
    exit 0
fi

wm=${WM:-}
IMPORT=$(im import)
COMPARE=$(im compare)
CONVERT=$(im convert)

out="$build/smoke-fullscreen/${wm:-none}"
rm -rf "$out" && mkdir -p "$out"
pids=()
cleanup() { for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; true; }
trap cleanup EXIT

# Pixels that differ by more than 10% between two pictures of one size.
differing() { "$COMPARE" -metric AE -fuzz 10% "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1 || true; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; echo "$X,$Y,$WIDTH,$HEIGHT"; }

printf 'start rm_main\nframes 2\nshot %s\n' "$out/menu.png" >"$out/reference.txt"
"$build/tunas-headless" "$out/reference.txt" >/dev/null 2>&1 || fail "tunas-headless could not draw the main menu"
"$CONVERT" "$out/menu.png" -resize 640x360 "$out/menu-small.png"

if [[ -n "$wm" ]]; then
    "$wm" >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
fi
# A sanitized build keeps its GL driver loaded and knows the system libraries' own leaks.
. "$(dirname "$0")/../sanitizers/desktop_env.sh" && sanitized_desktop_env "$build/tunas"
SDL_AUDIODRIVER=dummy "$build/tunas" --window 640x360+100+50 >"$out/tunas.log" 2>&1 &
pids+=($!)
window=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tunas$' | head -n 1) || fail "no window appeared"
sleep 1
before=$(geometry)
# The window carries the app's own icon, where xprop is there to read it.
if command -v xprop >/dev/null; then
    xprop -id "$window" _NET_WM_ICON | grep -q "Icon (192 x 192)" || fail "the window has no icon of its own"
fi

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" F11
sleep 1
[[ "$(geometry)" == "0,0,1280,720" ]] || fail "full screen is $(geometry), not 0,0,1280,720"
# The start button, in the middle of the display: the main menu comes, drawn on the whole display.
xdotool mousemove --sync 640 440 click 1
sleep 1
"$IMPORT" -window root "$out/full.png"
full_diff=$(differing "$out/full.png" "$out/menu.png")
[[ "$full_diff" =~ ^[0-9]+$ ]] && ((full_diff <= 1280 * 720 / 100)) ||
    fail "full screen does not show the main menu whole ($full_diff pixels differ; $out/full.png)"

xdotool key --window "$window" F11
sleep 1
[[ "$(geometry)" == "$before" ]] || fail "back from full screen the window is $(geometry), not $before"
IFS=, read -r _ _ w h <<<"$before"
"$IMPORT" -window "$window" "$out/back.png"
back_diff=$(differing "$out/back.png" "$out/menu-small.png")
[[ "$back_diff" =~ ^[0-9]+$ ]] && ((back_diff <= w * h / 50)) ||
    fail "back in its window the picture is not the main menu ($back_diff pixels differ; $out/back.png)"
# Minimised and restored, where a window manager can minimise: the window comes back as it was, with
# its picture, and the app is still running.
restored=""
if [[ -n "$wm" ]]; then
    xdotool windowminimize --sync "$window"
    sleep 1
    xdotool windowactivate --sync "$window"
    sleep 1
    kill -0 "${pids[-1]}" 2>/dev/null || fail "the app ended while it was minimised (see $out/tunas.log)"
    [[ "$(geometry)" == "$before" ]] || fail "restored, the window is $(geometry), not $before"
    "$IMPORT" -window "$window" "$out/restored.png"
    restored_diff=$(differing "$out/restored.png" "$out/menu-small.png")
    [[ "$restored_diff" =~ ^[0-9]+$ ]] && ((restored_diff <= w * h / 50)) ||
        fail "restored, the picture is not the main menu ($restored_diff pixels differ; $out/restored.png)"
    restored=", minimised and restored ($restored_diff pixels off)"
fi
echo "${wm:-no window manager}: window $before, full screen 0,0,1280,720 ($full_diff pixels off), back $(geometry) ($back_diff pixels off)$restored"
