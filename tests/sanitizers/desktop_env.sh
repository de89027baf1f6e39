# Sourced by the desktop tests before they start the app. When the app is built with AddressSanitizer,
# the GL driver and X libraries that SDL opens and closes again are kept loaded for the whole run, so that
# LeakSanitizer can still see the memory they hold at exit, and lsan.supp silences what the system's own
# libraries keep for the life of the process. A plain build runs untouched.
#   . tests/sanitizers/desktop_env.sh && sanitized_desktop_env BUILD_DIR/tunas
sanitized_desktop_env() {
    ldd "$1" 2>/dev/null | grep -q libasan || return 0
    local here keep="" lib
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    for lib in libGL.so.1 libGLX_mesa.so.0 libX11.so.6 libXcursor.so.1 libXi.so.6 libXrandr.so.2 libXss.so.1 \
        libXfixes.so.3 libXinerama.so.1 libxkbcommon.so.0; do
        lib=$(ldconfig -p | awk -v l="$lib" '$1 == l { print $NF; exit }')
        [[ -n "$lib" ]] && keep+="${keep:+:}$lib"
    done
    for lib in /usr/lib/*/dri/swrast_dri.so; do [[ -e "$lib" ]] && keep+="${keep:+:}$lib"; done
    export LD_PRELOAD="$keep${LD_PRELOAD:+:$LD_PRELOAD}"
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"
}
