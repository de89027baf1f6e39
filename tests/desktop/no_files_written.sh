#!/usr/bin/env bash
# The app writes no file: run under strace, nothing the app opens is opened for writing or created
# (devices aside). SDL's dummy drivers keep a GL driver and its shader cache out of the way.
#
#   tests/desktop/no_files_written.sh BUILD_DIR
set -uo pipefail

build=${1:?usage: no_files_written.sh BUILD_DIR}
command -v strace >/dev/null || { echo "strace is missing (apt-get install strace)"; exit 77; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# LeakSanitizer cannot run under ptrace; the sanitized build checks leaks in the other tests.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 strace -f -qq -e trace=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,truncate \
    -o "$log" "$build/tunas" --frames 120 || { echo "FAILED: the app did not run to its end"; exit 1; }
opens=$(grep -cE 'open' "$log")
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|rename|unlink|mkdir|truncate\(' "$log" | grep -vE '"/dev/' || true)
if [[ -n "$writes" ]]; then
    echo "FAILED: the app wrote to the file system:"
    echo "$writes" | head -20
    exit 1
fi
echo "ok: $opens files opened, none for writing"
