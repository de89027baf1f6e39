#!/usr/bin/env bash
# The desktop app with the demonstration adverts: a banner strip stands in the display's bottom-right
# corner on the main menu; a category menu asks for an interstitial, which shows as a full-screen card
# as the child leaves the menu, and its close button takes it away.
#
#   tests/smoke/demo_ads_smoke.sh BUILD_DIR
#
# Needs xvfb-run, xdotool and ImageMagick. Screenshots are left in BUILD_DIR/smoke-ads.
set -euo pipefail

build=${1:?usage: demo_ads_smoke.sh BUILD_DIR}
build=$(cd "$build" && pwd)

fail() { echo "demo adverts smoke test FAILED: $*" >&2; exit 1; }

. "$(dirname "$0")/virtual_display.sh"
if [[ -z "${TUNAS_SMOKE_DISPLAY:-}" ]]; then
    status=0
    in_virtual_display "$0" "$build" || status=$?
    exit "$status"
fi

CONVERT=$(im convert)
IMPORT=$(im import)

out="$build/smoke-ads"
rm -rf "$out" && mkdir -p "$out"
app_pid=""
cleanup() { [[ -n "$app_pid" ]] && kill -KILL "$app_pid" 2>/dev/null; true; }
trap cleanup EXIT

shot() { "$IMPORT" -window root "$out/$1.png" || fail "could not take screenshot $1"; }
# The colour of one pixel of a screenshot, as "R,G,B".
pixel() { "$CONVERT" "$out/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
# Waits until a pixel has a colour (within a few levels), taking screenshots named $1.
wait_for() {
    local name=$1 x=$2 y=$3 want=$4
    for _ in $(seq 60); do
        shot "$name"
        IFS=, read -r r g b <<<"$(pixel "$name" "$x" "$y")"
        IFS=, read -r wr wg wb <<<"$want"
        if (( r - wr < 6 && wr - r < 6 && g - wg < 6 && wg - g < 6 && b - wb < 6 && wb - b < 6 )); then
            return 0
        fi
        sleep 0.2
    done
    fail "$name: pixel $x,$y is $(pixel "$name" "$x" "$y"), not $want (see $out)"
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }

# A sanitized build keeps its GL driver loaded and knows the system libraries' own leaks.
. "$(dirname "$0")/../sanitizers/desktop_env.sh" && sanitized_desktop_env "$build/tunas"
# Bare: the shipped cap holds back every interstitial in the first minute, and the shipped settings take
# the banner off the letter cards; this test watches the adverts as the screens place them.
SDL_AUDIODRIVER=dummy "$build/tunas" --bare --window 1280x720+0+0 --set ads=demo >"$out/tunas.log" 2>&1 &
app_pid=$!
timeout 15 xdotool search --sync --onlyvisible --name '^Tunas$' >/dev/null ||
    fail "no window named Tunas appeared within 15 s (see $out/tunas.log)"

strip=0,121,107  # the banner strip's colour
card=38,50,56    # the interstitial card's surround

# The start screen is up once the new window's black gives way.
for _ in $(seq 50); do
    shot start
    [[ "$(pixel start 640 600)" != "0,0,0" ]] && break
    sleep 0.2
done
sleep 0.5
click 640 440                                    # start
wait_for main_menu 1200 700 "$strip"             # the banner in the bottom-right corner
click 180 130                                    # the letters menu: asks for an interstitial
sleep 2.6                                        # it "loads" in two seconds
click 440 390                                    # the letter cards: the menu ends, the advert shows
wait_for interstitial 40 40 "$card"
click 1180 100                                   # its close button
shot closed
[[ "$(pixel closed 40 40)" != "$card" ]] || fail "the card did not close (see $out)"
[[ "$(pixel closed 1200 700)" == "$strip" ]] || fail "the banner left with the advert (see $out)"
echo "demo adverts smoke test passed"
