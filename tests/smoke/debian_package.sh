#!/usr/bin/env bash
# The Debian package, as a Debian user gets it: `cpack -G DEB` from the build gives tunas_VERSION_ARCH.deb
# (and its debug information in tunas-dbgsym_VERSION_ARCH.deb). Unpacked into a scratch root, it holds
# the stripped program with its library dependencies declared, its assets, a valid desktop entry and
# AppStream metainfo, its icons, and the debug information under /usr/lib/debug/.build-id/; the
# installed program says the package's version and runs, headless, on its installed assets.
#
#   tests/smoke/debian_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: debian_package.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "debian package FAILED: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli readelf file; do
    command -v "$tool" >/dev/null || fail "'$tool' is missing (./run --test installs it)"
done

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) ||
    fail "cpack: $(tail -20 "$work/cpack.log")"
debs=("$work"/tunas_*.deb)
dbgsym=("$work"/tunas-dbgsym_*.deb)
[[ -f "${debs[0]}" && -f "${dbgsym[0]}" ]] || fail "cpack made: $(ls "$work")"
deb=${debs[0]}
field() { dpkg-deb --field "$1" "$2"; }
version=$(field "$deb" Version)
[[ "$(field "$deb" Package)" == tunas ]] || fail "the package is called $(field "$deb" Package)"
depends=$(field "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libstdc++6; do
    [[ "$depends" == *"$lib "* || "$depends" == *"$lib," ]] || fail "Depends does not name $lib: $depends"
done
[[ "$(field "${dbgsym[0]}" Depends)" == "tunas (= $version)" ]] ||
    fail "the debug package depends on: $(field "${dbgsym[0]}" Depends)"

root=$work/root
dpkg -x "$deb" "$root"
dpkg -x "${dbgsym[0]}" "$root"
usr=$root/usr
for f in bin/tunas share/tunas/assets/manifest.tsv share/tunas/assets/pictures share/applications/tunas.desktop \
         share/icons/hicolor/192x192/apps/tunas.png share/icons/hicolor/512x512/apps/tunas.png \
         share/metainfo/id.tunas.belajar.metainfo.xml; do
    [[ -e "$usr/$f" ]] || fail "the package puts nothing at /usr/$f"
done
dpkg-deb --contents "${dbgsym[0]}" | grep -v '/$' | grep -qv ' ./usr/lib/debug/' &&
    fail "the debug package holds more than debug information"

# Stripped, with its debug information where the debuggers look for it by build id.
file "$usr/bin/tunas" | grep -q ', stripped' || fail "the program is not stripped: $(file "$usr/bin/tunas")"
id=$(readelf --notes "$usr/bin/tunas" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
[[ -n "$id" ]] || fail "the program carries no build id"
debug=$usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
[[ -f "$debug" ]] || fail "no debug information at ${debug#$root}"
file "$debug" | grep -q 'with debug_info' || fail "${debug#$root} holds no debug information: $(file "$debug")"

report=$(desktop-file-validate "$usr/share/applications/tunas.desktop" 2>&1) || fail "desktop-file-validate: $report"
[[ -z "$report" ]] || fail "desktop-file-validate has remarks: $report"
report=$(appstreamcli validate --no-net --pedantic "$usr/share/metainfo/id.tunas.belajar.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $report"
report=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $report"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/id.tunas.belajar.metainfo.xml" ||
    fail "the metainfo's release is not the package's version $version"

# The installed program: its version is the package's, and it runs, with no display or sound device, on
# the assets installed beside it.
[[ "$("$usr/bin/tunas" --version)" == "tunas $version" ]] ||
    fail "tunas --version says '$("$usr/bin/tunas" --version)', the package carries $version"
env -u TUNAS_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$usr/bin/tunas" --frames 60 \
    >"$work/out" 2>"$work/err" || fail "the installed program exited with status $?: $(cat "$work/err")"
[[ ! -s "$work/err" ]] || fail "the installed program complained: $(cat "$work/err")"
echo "$(basename "$deb") ($(du -k "$deb" | cut -f1) KB, Depends: $depends) and $(basename "${dbgsym[0]}"): valid"
