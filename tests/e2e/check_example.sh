#!/usr/bin/env bash
# Runs examples/run_example.sh into a fresh folder and checks what it leaves:
# the dialog's two files, the report, the profile, the rerun file and the
# converted profile, each complete.
set -euo pipefail
root=$1
work=$2
rm -rf "$work"
bash "$root/examples/run_example.sh" "$work" > "$work.log" 2>&1 || { cat "$work.log"; exit 1; }
cd "$work"
fail() { echo "bundled example: $*"; cat "$work.log"; exit 1; }
[ "$(cat B10O.IN)" = "    7B10O.DAT      " ] || fail "control file B10O.IN is not the unit 7 line"
for f in B10O.DAT B10O.OUT B10O.1D1 B10O.ST B10O.PRF; do [ -s "$f" ] || fail "$f missing or empty"; done
grep -q 'end out981' "$work.log" || fail "the simulator did not finish its report"
grep -q 'AVERAGE DEPTH' B10O.OUT || fail "the report has no range moments"
# Two lines of the converted profile for each depth interval of the profile.
nrow=$(head -n 1 B10O.1D1 | awk '{print $2}')
[ "$nrow" -gt 0 ] || fail "B10O.1D1 has no depth intervals"
[ "$(wc -l < B10O.PRF)" -eq $((2 * nrow)) ] || fail "B10O.PRF does not hold two lines for each of $nrow intervals"
echo "bundled example: all files present"
