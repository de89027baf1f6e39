# What the desktop tests on a virtual X display share; sourced by them, after they define `fail`.

# Runs SCRIPT BUILD_DIR again inside a fresh 1280x720 virtual display, all under one time limit of 60 s,
# with TUNAS_SMOKE_DISPLAY=1 and any further NAME=VALUE in its environment; returns the script's status.
in_virtual_display() {  # SCRIPT BUILD_DIR [NAME=VALUE]...
    local script=$1 build=$2 tool status=0
    shift 2
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || fail "'$tool' is missing (apt-get install xvfb xdotool imagemagick)"
    done
    timeout --kill-after=5 60 xvfb-run -a -s "-screen 0 1280x720x24" \
        env TUNAS_SMOKE_DISPLAY=1 "$@" bash "$script" "$build" || status=$?
    [[ $status -eq 124 || $status -eq 137 ]] && fail "timed out after 60 s"
    return "$status"
}

# ImageMagick's own tools: a `convert` earlier on PATH may be something else.
im() { if [[ -x /usr/bin/$1 ]]; then echo "/usr/bin/$1"; else command -v "$1" || fail "ImageMagick '$1' is missing"; fi; }
