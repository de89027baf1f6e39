#!/usr/bin/env bash
# `cmake --install` puts the program, its assets, a valid desktop entry and its icons under a prefix.
#
#   tests/smoke/desktop_install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: desktop_install.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "desktop install FAILED: $*" >&2; exit 1; }
command -v desktop-file-validate >/dev/null || fail "'desktop-file-validate' is missing (apt-get install desktop-file-utils)"

cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$prefix/share/applications/tunas.desktop
for f in bin/tunas share/tunas/assets/pictures share/icons/hicolor/192x192/apps/tunas.png \
         share/icons/hicolor/512x512/apps/tunas.png share/applications/tunas.desktop; do
    [[ -e "$prefix/$f" ]] || fail "nothing installed at $f"
done
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[[ -z "$report" ]] || fail "desktop-file-validate has remarks: $report"
grep -qx "Exec=tunas" "$entry" && grep -qx "Icon=tunas" "$entry" || fail "the entry does not start tunas with its icon"
"$prefix/bin/tunas" --help >/dev/null || fail "the installed program does not run"
# Stripped, its debug information apart under lib/debug/.build-id/, named by the program's build id.
file "$prefix/bin/tunas" | grep -q ', stripped' || fail "the installed program is not stripped"
id=$(readelf --notes "$prefix/bin/tunas" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
[[ -n "$id" && -f "$prefix/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ]] ||
    fail "no debug information at lib/debug/.build-id/ for build id '$id'"
echo "installed and valid: $(cd "$prefix" && find . -type f -not -path './share/tunas/assets/*' | sort | tr '\n' ' ')"
