#!/usr/bin/env bash
# Whole runs of the three programs of one build, every file they leave
# compared byte for byte: with the golden copies where the tests keep them,
# and otherwise with what the reference build (the host's x86-64 Release
# build) leaves for the same run. The build under test may be one for
# another processor, run through an emulator (qemu-user) on this machine.
#
#   tools/crosscheck.sh [-e EMULATOR] [-r REF_BUILD] [-w WORK] [-j JOBS] [-l] BUILD [RUN ...]
#
#   BUILD      build folder of the programs under test (vsk981/vsk981,
#              vsku04/vsku04, zelkon/zelkon below it)
#   -e         command that runs a program of BUILD, e.g. "qemu-s390x" or
#              "qemu-aarch64 -cpu max" (the programs are linked statically)
#   -r         reference build, run natively (default: build/ of the checkout)
#   -w         folder for the runs (default: BUILD/crosscheck); every run gets
#              a fresh folder below it, the reference's below WORK/ref
#   -j         runs side by side (default: the number of processors, at most 8)
#   -l         list the runs and stop
#   RUN ...    only these runs (names as -l lists them); default: all
#
# Example, after building for s390x into build-s390x (see .ci/run):
#
#   tools/crosscheck.sh -e qemu-s390x build-s390x
#
# Prints one line per run and exits non-zero when any file differs, is
# missing or is extra, or when a program's exit status differs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

emu=""
ref="$root/build"
work=""
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
list=0
while getopts "e:r:w:j:l" opt; do
  case $opt in
    e) emu=$OPTARG ;;
    r) ref=$OPTARG ;;
    w) work=$OPTARG ;;
    j) jobs=$OPTARG ;;
    l) list=1 ;;
    *) sed -n '2,25p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

# name, folder of the inputs (from the checkout), stem, golden folder (from
# the checkout; - for none). The golden folder's console.txt is the
# simulator's standard output.
runs=(
  "fixtures/B10A tests/fixtures B10A -"
  "fixtures/B10C tests/fixtures B10C -"
  "fixtures/B10S tests/fixtures B10S tests/reports/golden/run_B10S"
  "fixtures/BF2O tests/fixtures BF2O -"
  "reports/A50N tests/reports/fixtures A50N tests/reports/golden/run_A50N"
  "reports/B10D tests/reports/fixtures B10D tests/reports/golden/run_B10D"
  "reports/B10E tests/reports/fixtures B10E -"
  "reports/B10M tests/reports/fixtures B10M tests/reports/golden/run_B10M"
  "reports/BF2L tests/reports/fixtures BF2L tests/reports/golden/run_BF2L"
  "bench/A100 bench/cases A100 -"
  "bench/B10M bench/cases B10M -"
  "example/B10O examples B10O -"
  "dialog/TST1 tests/vsku04/golden TST1 tests/vsku04/golden"
)
if [ "$list" = 1 ]; then
  for r in "${runs[@]}"; do echo "${r%% *}"; done
  exit 0
fi
[ $# -ge 1 ] || { sed -n '2,25p' "$0" >&2; exit 2; }
build=$(cd "$1" && pwd)
shift
wanted=("$@")
[ -n "$work" ] || work="$build/crosscheck"
mkdir -p "$work"
work=$(cd "$work" && pwd)

for b in "$build" "$ref"; do
  for p in vsk981/vsk981 vsku04/vsku04 zelkon/zelkon; do
    [ -x "$b/$p" ] || { echo "crosscheck: no program $b/$p" >&2; exit 2; }
  done
done
ref=$(cd "$ref" && pwd)

# run_one <folder> <prefix> <bin> <name> <inputs> <stem>: one run of the
# programs of bin (through prefix) in a fresh folder; the simulator's
# standard output goes to console.txt, the exit statuses to status.txt.
run_one() {
  local dir=$1 prefix=$2 bin=$3 name=$4 inputs=$5 stem=$6 t0=$SECONDS
  local -a run
  read -r -a run <<< "$prefix"
  rm -rf "$dir"
  mkdir -p "$dir"
  cd "$dir"
  case $name in
    example/*)
      # examples/run_example.sh, step by step: dialog, simulator, converter.
      cp "$root/data/scoef1.dat" "$root/data/scoef2.dat" .
      local s1=0 s2=0 s3=0
      "${run[@]}" "$bin/vsku04/vsku04" < "$root/examples/B10O.answers" > vsku04.log 2>> stderr.txt || s1=$?
      "${run[@]}" "$bin/vsk981/vsk981" < B10O.IN > console.txt 2>> stderr.txt || s2=$?
      printf 'B10O.1D1\nB10O.PRF\n1\n0\n1e15\n' | "${run[@]}" "$bin/zelkon/zelkon" > zelkon.log 2>> stderr.txt || s3=$?
      echo "$s1 $s2 $s3" > status.txt
      rm -f scoef1.dat scoef2.dat
      ;;
    dialog/*)
      # The dialog's golden case: its answers, control file, run input file
      # and console.
      cp "$root/data/scoef1.dat" "$root/data/scoef2.dat" .
      local s=0
      "${run[@]}" "$bin/vsku04/vsku04" < "$root/$inputs/bf2.answers" > bf2.console 2> stderr.txt || s=$?
      echo "$s" > status.txt
      rm -f scoef1.dat scoef2.dat
      ;;
    *)
      cp "$root/$inputs/$stem.IN" "$root/$inputs/$stem.DAT" .
      local s=0
      "${run[@]}" "$bin/vsk981/vsk981" < "$stem.IN" > console.txt 2> stderr.txt || s=$?
      echo "$s" > status.txt
      rm -f "$stem.IN" "$stem.DAT"
      ;;
  esac
  # The seconds of the run, beside its folder.
  echo $((SECONDS - t0)) > "$dir.seconds"
}

# compare <name> <golden> <stem>: every file of the run under test against
# its golden copy or the reference run's file; prints one line.
compare() {
  local name=$1 golden=$2 stem=$3
  local mine="$work/$name" theirs="$work/ref/$name"
  local bad=() from_golden=0 from_ref=0 f
  # The same set of files.
  local a b
  a=$(cd "$mine" && find . -type f | sort)
  b=$(cd "$theirs" && find . -type f | sort)
  if [ "$a" != "$b" ]; then
    bad+=("files: $(diff <(echo "$b") <(echo "$a") | grep '^[<>]' | tr '\n' ' ')")
  fi
  while read -r f; do
    f=${f#./}
    [ -n "$f" ] || continue
    local g=""
    if [ "$golden" != "-" ]; then
      case $name in
        dialog/*) [ "$f" = bf2.console ] || [ "$f" = "$stem.IN" ] || [ "$f" = "$stem.DAT" ] && g="$root/$golden/$f" ;;
        *) [ -f "$root/$golden/$f" ] && g="$root/$golden/$f" ;;
      esac
    fi
    if [ -n "$g" ]; then
      from_golden=$((from_golden + 1))
      cmp -s "$mine/$f" "$g" || bad+=("$f (golden)")
    else
      from_ref=$((from_ref + 1))
      [ -f "$theirs/$f" ] && { cmp -s "$mine/$f" "$theirs/$f" || bad+=("$f"); }
    fi
  done <<< "$a"
  local secs
  secs=$(cat "$mine.seconds" 2>/dev/null || echo "?")
  if [ ${#bad[@]} -eq 0 ]; then
    printf '%-14s identical   %2d files with the golden copies, %2d with the reference  (%s s)\n' "$name" \
      "$from_golden" "$from_ref" "$secs"
  else
    printf '%-14s DIFFERENT   %s\n' "$name" "${bad[*]}"
    return 1
  fi
}

selected=()
for r in "${runs[@]}"; do
  n=${r%% *}
  if [ ${#wanted[@]} -eq 0 ]; then
    selected+=("$r")
  else
    for w in "${wanted[@]}"; do [ "$w" = "$n" ] && selected+=("$r"); done
  fi
done
[ ${#selected[@]} -gt 0 ] || { echo "crosscheck: no such run: ${wanted[*]} (see -l)" >&2; exit 2; }

echo "crosscheck: $build${emu:+ (through $emu)} against the golden copies and the reference $ref"
start=$SECONDS
# Reference and test runs side by side, at most $jobs at a time.
tasks=()
for r in "${selected[@]}"; do
  read -r name inputs stem golden <<< "$r"
  tasks+=("$work/ref/$name||$ref|$name|$inputs|$stem")
  tasks+=("$work/$name|$emu|$build|$name|$inputs|$stem")
done
running=0
for t in "${tasks[@]}"; do
  IFS='|' read -r d p b n i s <<< "$t"
  (run_one "$d" "$p" "$b" "$n" "$i" "$s") &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
passed=0
for r in "${selected[@]}"; do
  read -r name inputs stem golden <<< "$r"
  if compare "$name" "$golden" "$stem"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "crosscheck: $((SECONDS - start)) s; runs in $work"
echo "crosscheck: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
