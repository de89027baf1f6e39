#!/usr/bin/env bash
# A painting is kept across leaving the page and across runs: one run paints, leaves and comes back; a
# second run with the same data folder finds it. Without --data-dir the runner keeps nothing.
#
#   tests/keep/two_runs.sh HEADLESS
set -euo pipefail

headless=$(realpath "${1:?usage: two_runs.sh HEADLESS}")
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$headless" --data-dir "$data/tunas" "$here/paint_and_leave.txt"
"$headless" --data-dir "$data/tunas" "$here/find_it_again.txt"
for f in colouring-00.png colouring.index; do
    [[ -f "$data/tunas/$f" ]] || { echo "FAILED: $f was not kept"; exit 1; }
done
# Without a data folder, the same script finds a blank page on a second run.
if "$headless" "$here/find_it_again.txt" >/dev/null; then
    echo "FAILED: a run without --data-dir found a painting"
    exit 1
fi
# The picture choice shows each coloured picture's painting (its shot lands in the data folder's parent).
(cd "$data" && "$headless" --data-dir "$data/previews" "$here/chooser_previews.txt")
echo "ok: kept across leaving and across runs"
