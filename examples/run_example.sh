#!/usr/bin/env bash
# The bundled example, end to end: the dialog's answers (examples/B10O.answers:
# 10 keV boron into (100) silicon under 15 Angstrom of SiO2) -> control file
# and run input file -> simulation -> main report, profile and rerun file ->
# the boron concentration for a dose of 1e15 cm^-2.
#
#   bash examples/run_example.sh [folder]
#
# builds the three programs in build/ (only them, not the tests; the build's
# own output goes to build/example-build.log) or brings them up to date, and
# leaves every file in the folder (default scratch/example). With VSK_BUILD
# set, the programs of that build folder are used as they are (and built
# only when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VSK_BUILD:-$root/build}
work=${1:-$root/scratch/example}

have_programs() { [ -x "$build/vsk981/vsk981" ] && [ -x "$build/vsku04/vsku04" ] && [ -x "$build/zelkon/zelkon" ]; }
if [ -z "${VSK_BUILD:-}" ] || ! have_programs; then
  log=$build/example-build.log
  echo "== building vsku04, vsk981 and zelkon in $build (build output in $log)"
  mkdir -p "$build"
  if ! { { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release; } &&
         cmake --build "$build" -j4 --target vsku04 vsk981 zelkon; } > "$log" 2>&1; then
    tail -n 40 "$log"
    echo "the build failed; the whole output is in $log"
    exit 1
  fi
fi

mkdir -p "$work"
cd "$work"
# The dialog reads the ZBL coefficient files where it runs. Every file of
# the example is made afresh on each run.
cp "$root/data/scoef1.dat" "$root/data/scoef2.dat" .
rm -f B10O.IN B10O.DAT B10O.OUT B10O.1D1 B10O.ST B10O.PRF

echo "== vsku04: the input dialog, answered from examples/B10O.answers"
"$build/vsku04/vsku04" < "$root/examples/B10O.answers" > vsku04.log
echo "   wrote B10O.IN and B10O.DAT (dialog console in vsku04.log)"

echo "== vsk981: the simulation"
"$build/vsk981/vsk981" < B10O.IN

# The converter keeps dose x (1 - yield) in the target. The dialog's run
# normalises its profile per ion history (inorm 2): it already integrates to
# the fraction of the ions that stopped in the target, so the yield answer
# is 0 here (the report's yield would take the backscattered ions off twice).
yield=$(sed -n 's/.*BACKSCATTERING YIELD=\([0-9.E+-]*\).*/\1/p' B10O.OUT | head -n 1)
echo "== zelkon: boron concentration for 1e15 cm^-2 (per-history profile: yield answer 0; the report's yield is $yield)"
printf 'B10O.1D1\nB10O.PRF\n1\n0\n1e15\n' | "$build/zelkon/zelkon" > zelkon.log
echo "   wrote B10O.PRF (converter console in zelkon.log)"

echo
echo "Results in $work:"
echo "  B10O.OUT  main report       B10O.1D1  depth profile      B10O.ST  rerun file"
echo "  B10O.PRF  boron concentration (cm^-3) against depth (nm)"
# The lines to read first: the backscattered ions and the range moments of
# the ions that stopped (Angstrom, from the top of the oxide).
back=$(grep -n -m1 'BACKSCATTERED PARTICLES' B10O.OUT | cut -d: -f1 || true)
mom=$(grep -n -m1 'AVERAGE DEPTH' B10O.OUT | cut -d: -f1 || true)
if [ -n "$back" ] && [ -n "$mom" ]; then
  echo
  echo "B10O.OUT lines $back-$((back + 3)): backscattered and transmitted ions"
  sed -n "${back},$((back + 3))p" B10O.OUT
  echo "B10O.OUT lines $mom-$((mom + 3)): moments of the stopped ions (Angstrom from the top surface; D is the exponent)"
  sed -n "${mom},$((mom + 3))p" B10O.OUT
fi
