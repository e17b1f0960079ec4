#!/usr/bin/env bash
# Runs examples/run_example.sh into a fresh folder and checks what it leaves:
# the dialog's two files, the report, the profile, the rerun file and the
# converted profile, each complete, and the converted profile holding the
# part of the dose that stopped in the target.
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
# The converted profile holds the part of the dose that stopped in the
# target: its integral (concentration in cm^-3 times the interval width in
# cm) is 1e15 cm^-2 times the stopped fraction 1 - Y - T of the report, within
# 0.3 % (the profile prints 3 digits, the yields count whole ions): the
# per-history profile of the dialog's run, inorm 2, with the yield answer 0.
# The report's yield as the answer would give (1 - Y)^2 of the dose, 2.3 %
# short here.
[ "$(sed -n 16p B10O.DAT | cut -c11-15)" = "    2" ] || fail "B10O.DAT record 16 does not normalise per history (inorm 2)"
y=$(sed -n 's/.*BACKSCATTERING YIELD=\([0-9.E+-]*\).*/\1/p' B10O.OUT | head -n 1)
t=$(sed -n 's/.*TRANSMISSION YIELD=\([0-9.E+-]*\).*/\1/p' B10O.OUT | head -n 1)
[ -n "$y" ] && [ -n "$t" ] || fail "the report gives no backscattering or transmission yield"
awk -v y="$y" -v t="$t" '
  NR == FNR { if (FNR > 1) p += $1 * cw; else cw = $3; next }
  FNR % 2 == 1 { x0 = $1; v = $2; next }
  { c += v * ($1 - x0) * 1e-7 }
  END {
    s = 1 - y - t
    if (y <= 0.01) { print "the example backscatters too little to tell the yield answers apart: Y = " y; exit 1 }
    if (p < s * 0.997 || p > s * 1.003) { print "B10O.1D1 integrates to " p ", not the stopped fraction " s; exit 1 }
    if (c < 1e15 * s * 0.997 || c > 1e15 * s * 1.003) { print "B10O.PRF integrates to " c " cm^-2, not 1e15 x " s; exit 1 }
    printf "bundled example: the converted profile holds %.4e cm^-2 = 1e15 x %.4f (stopped fraction)\n", c, s
  }' B10O.1D1 B10O.PRF || fail "the converted profile does not hold the stopped part of the dose"
echo "bundled example: all files present"
