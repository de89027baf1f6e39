#!/usr/bin/env bash
# The app writes only where it keeps the child's work: run under strace, nothing it opens is opened for
# writing or created outside its data folder (and the pictures folder, where a page is saved when there is
# no printer), devices aside. SDL's dummy drivers keep a GL driver and its shader cache out of the way.
#
#   tests/desktop/no_files_written.sh BUILD_DIR
set -uo pipefail

build=${1:?usage: no_files_written.sh BUILD_DIR}
command -v strace >/dev/null || { echo "strace is missing (apt-get install strace)"; exit 77; }
log=$(mktemp)
home=$(mktemp -d)
trap 'rm -rf "$log" "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data"
# The folders themselves may be made, and anything within them written.
kept="$home/data(/tunas(/[^\"]*)?)?|$home/Pictures(/Tunas(/[^\"]*)?)?"
# LeakSanitizer cannot run under ptrace; the sanitized build checks leaks in the other tests.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 strace -f -qq -e trace=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,truncate \
    -o "$log" "$build/tunas" --frames 120 || { echo "FAILED: the app did not run to its end"; exit 1; }
opens=$(grep -cE 'open' "$log")
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|rename|unlink|mkdir|truncate\(' "$log" | grep -vE '"/dev/' |
    grep -vE "\"($kept)\"" || true)
if [[ -n "$writes" ]]; then
    echo "FAILED: the app wrote outside its data and pictures folders:"
    echo "$writes" | head -20
    exit 1
fi
# With --bare the app is as it was first written: it writes nothing at all, not even its data folder.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 strace -f -qq -e trace=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,truncate \
    -o "$log" "$build/tunas" --bare --frames 120 || { echo "FAILED: the bare app did not run to its end"; exit 1; }
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|rename|unlink|mkdir|truncate\(' "$log" | grep -vE '"/dev/' || true)
if [[ -n "$writes" ]]; then
    echo "FAILED: the app wrote with --bare:"
    echo "$writes" | head -20
    exit 1
fi
# The headless runner painting and leaving a page writes its pictures, and nothing else.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -qq -e trace=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,truncate \
    -o "$log" "$build/tunas-headless" --data-dir "$home/data/tunas" "$(dirname "$0")/../keep/paint_and_leave.txt" \
    >/dev/null || { echo "FAILED: the painting script did not pass"; exit 1; }
written=$(grep -cE "\"$home/data/tunas/colouring-00.png\"" "$log" || true)
# A call another thread interrupted is named with its paths on its "unfinished" line; its "resumed" line
# carries none.
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|rename|unlink|mkdir|truncate\(' "$log" | grep -vE '"/dev/' |
    grep -v ' resumed>' | grep -vE "\"($kept)\"" || true)
if [[ -n "$writes" || "$written" == 0 ]]; then
    echo "FAILED: the painting was not kept in the data folder alone:"
    echo "$writes" | head -20
    exit 1
fi
echo "ok: $opens files opened, none for writing outside the data and pictures folders"
