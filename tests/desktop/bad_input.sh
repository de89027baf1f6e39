#!/usr/bin/env bash
# The desktop app given bad settings, files and folders: each case has its exit status and message, no
# message carries raw control bytes, and nothing hangs. Runs with SDL's dummy video and audio drivers.
#
#   tests/desktop/bad_input.sh BUILD_DIR ASSETS_DIR
set -uo pipefail

build=${1:?usage: bad_input.sh BUILD_DIR ASSETS_DIR}
assets=${2:?usage: bad_input.sh BUILD_DIR ASSETS_DIR}
app="$build/tunas"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0

# check WHAT STATUS MESSAGE -- ARGS...: runs the app (at most 20 s) and checks its status and stderr.
check() {
    local what=$1 want_status=$2 want_message=$3
    shift 4
    local status=0
    timeout 20 "$app" "$@" >"$work/out" 2>"$work/err" || status=$?
    local problem=""
    [[ $status -eq $want_status ]] || problem="exit status $status, expected $want_status"
    [[ -z "$want_message" ]] || grep -qF -- "$want_message" "$work/err" || problem+=" no '$want_message' in the message"
    LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/err" && problem+=" raw control bytes in the message"
    if [[ -n "$problem" ]]; then
        echo "FAILED: $what:$problem"
        sed 's/^/    /' "$work/err" | head -5
        failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
}

mkdir "$work/folder"
printf '\x7fELF\x02\x01\x1b]0;pwned\x07\x1b[2J\n' >"$work/binary.conf"
printf 'no_such_key = 1\nbucket_mode = 7\n' >"$work/odd.conf"
cp -r "$assets" "$work/assets"
rm "$work/assets/pictures/backdrops/start.png" && mkdir "$work/assets/pictures/backdrops/start.png"
cp -r "$assets" "$work/damaged"
head -c 1000 "$assets/pictures/ui/start.png" >"$work/damaged/pictures/ui/start.png"

check "config is a folder" 2 "'$work/folder': a folder, not a file" -- --config "$work/folder"
check "config is an endless device" 2 "larger than" -- --config /dev/zero
check "config is binary" 2 "expected 'key = value'" -- --config "$work/binary.conf"
check "config is missing" 2 "no such file" -- --config "$work/none.conf"
check "setting with escapes" 2 "--set needs KEY=VALUE" -- --set $'\e]0;title\a=1'
check "window with escapes" 2 "--window needs" -- --window $'\e[2J'
check "assets folder missing" 2 "no assets folder" -- --assets "$work/none"
check "unknown and odd settings" 0 "" -- --config "$work/odd.conf" --frames 5
check "picture path is a folder" 0 "pictures/backdrops/start.png': a folder, not a file" -- --assets "$work/assets" --frames 10
check "picture cut short" 0 "pictures/ui/start.png': damaged" -- --assets "$work/damaged" --frames 10
SDL_AUDIODRIVER=no-such-driver check "no audio device" 0 "" -- --frames 5

((failures == 0)) || { echo "$failures case(s) failed"; exit 1; }
