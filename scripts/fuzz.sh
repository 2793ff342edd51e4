#!/bin/sh
# Fuzzes the file readers with clang's libFuzzer (build directory build-fuzz).
#
#   ./scripts/fuzz.sh                    the CI gate: reproducible from the commit alone
#   FUZZ_SECONDS=1200 ./scripts/fuzz.sh  fuzzes each target that long with a fresh
#                                        random seed (before a change to a reader lands)
#   FUZZ_TARGETS="mdl bsp"               either way, only the targets named
#                                        (mdl_fuzz and mdl name the same one)
#
# The inputs of a target <t>_fuzz: its stored seeds (tests/fuzz/seeds/<t>/,
# the demo data files and the seeds fuzz_seeds writes, both made
# deterministically by the build) and its regression inputs
# (tests/fuzz/regressions/<t>/: every input that ever crashed it; a new one
# goes there with the mend).
#
# The gate, per target: every stored seed and regression input is run once,
# then a bounded run with a fixed seed (FUZZ_SEED, default 1) and a fixed
# number of runs (the target's row in runs_of below; FUZZ_RUNS, when set,
# for every target), from a fresh corpus of those inputs only. Fixed seed
# and runs repeat only in one process: never add -jobs or -workers.
# In both modes each input has 60 s, so only a hang fails on a busy
# machine, and a failure prints the command that reproduces it.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
dir=build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZOR_FUZZ=ON -DZOR_BENCH=OFF
fi
all=$(sed -n 's/^foreach(name \(.*\))$/\1/p' tests/fuzz/CMakeLists.txt)
# A target is named with or without its "_fuzz".
targets=""
for t in ${FUZZ_TARGETS:-$all}; do
  t="${t%_fuzz}_fuzz"
  case " $all " in
    *" $t "*) targets="$targets $t" ;;
    *) echo "No fuzz target ${t%_fuzz}; the targets are: $(echo "$all" | sed 's/_fuzz//g')"; exit 2 ;;
  esac
done
cmake --build "$dir" --target $targets fuzz_seeds demodata
rm -rf "$dir/seeds"
"$dir/fuzz_seeds" "$dir/seeds"
# The targets' scratch files: a fixed place, so that a run does not depend
# on the caller's temporary directory.
export TMPDIR=/tmp
# The same order of the inputs everywhere.
export LC_ALL=C
# Scratch directories of fuzz processes that are gone (a crash leaves its
# own) are removed before each target, so that no run starts with more to
# clean up than another.
remove_dead_scratch() {
  for d in "$TMPDIR"/zor_fuzz_*; do
    [ -d "$d" ] || continue
    pid=$(echo "${d##*/zor_fuzz_}" | sed 's/^0*//')
    case "$pid" in *[!0-9]* | "") continue ;; esac
    kill -0 "$pid" 2>/dev/null || rm -rf "$d"
  done
}
# Heap addresses reach what a target does (things kept in address order),
# so the same seed repeats its run only with address-space randomisation
# off and the same command line: the targets run that way where the system
# allows it, from the top of the tree with relative paths.
run=""
if setarch "$(uname -m)" -R true 2>/dev/null; then
  run="setarch $(uname -m) -R"
else
  echo "Address-space randomisation cannot be turned off here: a run may differ from another of the same seed"
fi

# Runs of the bounded run per target: about 20 s each on a busy 8-core
# machine (the slow ones draw levels or read large files).
runs_of() {
  case "$1" in
    bsp_fuzz) echo 5000 ;;
    kel_fuzz) echo 8000 ;;
    mdl_fuzz) echo 10000 ;;
    pcx_fuzz) echo 10000 ;;
    metaset_fuzz) echo 1500 ;;
    soundfile_fuzz) echo 5000 ;;
    settings_fuzz) echo 30000 ;;
    entity_fuzz) echo 50000 ;;
    leveljson_fuzz) echo 6000 ;;
    render_fuzz) echo 600 ;;
    modellist_fuzz) echo 1500 ;;
    values_fuzz) echo 30000 ;;
    pathmacro_fuzz) echo 5000 ;;
    shotname_fuzz) echo 20000 ;;
    cmdline_fuzz) echo 2000 ;;
    store_fuzz) echo 5000 ;;
  esac
}

# The stored seeds and regression inputs of a target, one file a line.
inputs_of() {
  case "$1" in
    bsp_fuzz) echo "$dir/bsp/Prez.bsp" ;;
    render_fuzz) echo "$dir/bsp/Prez.bsp"; ls tests/fuzz/seeds/bsp/* ;;
    kel_fuzz) echo "$dir/data/kel.kel" ;;
    mdl_fuzz) ls "$dir"/model/*.mdl ;;
    metaset_fuzz) echo "$dir/data/P_GAME.BMB" ;;
    soundfile_fuzz) echo "$dir/data/W_GAME.BMB" ;;
  esac
  name="${1%_fuzz}"
  for d in "$dir/seeds/$1" "tests/fuzz/seeds/$name" "tests/fuzz/regressions/$name"; do
    [ -d "$d" ] && find "$d" -type f | sort
  done
  return 0
}

# Inputs stay below 128 KiB (the large demo files are cut there when
# fuzzed) so each target makes thousands of runs.
options="-max_len=131072 -timeout=60 -rss_limit_mb=2048 -reload=0"
failed=""
for t in $targets; do
  started=$(date +%s)
  exe="$dir/$t"
  artifacts="$dir/artifacts/$t"
  rm -rf "$artifacts" && mkdir -p "$artifacts"
  log="$artifacts/log.txt"
  remove_dead_scratch
  if [ -z "$FUZZ_SECONDS" ]; then
    count=$(inputs_of "$t" | wc -l)
    echo "== $t: replaying $count stored seeds and regression inputs"
    # shellcheck disable=SC2046 # one argument per file; no file name has a blank
    if ! $run "$exe" $options -artifact_prefix="$artifacts/" $(inputs_of "$t") > "$log" 2>&1; then
      tail -n 30 "$log"
      input=$(sed -n 's/^Running: //p' "$log" | tail -n 1)
      echo "FAILED $t on a stored input. Reproduce: $run $exe $options $input"
      failed="$failed $t"
      continue
    fi
    mode="-seed=${FUZZ_SEED:-1} -runs=${FUZZ_RUNS:-$(runs_of "$t")}"
  else
    mode="-seed=0 -max_total_time=$FUZZ_SECONDS"
  fi
  # A fresh corpus: nothing left from an earlier run reaches this one.
  corpus="$dir/corpus/$t"
  rm -rf "$corpus" && mkdir -p "$corpus"
  # Numbered, so that inputs of the same name from two places both stay.
  inputs_of "$t" | awk '{ printf "%s %04d-\n", $0, NR }' | while read -r input number; do
    cp "$input" "$corpus/$number$(basename "$input")"
  done
  echo "== $t: fuzzing ($mode)"
  if ! $run "$exe" $options $mode -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" > "$log" 2>&1; then
    tail -n 40 "$log"
    seed=$(sed -n 's/^INFO: Seed: //p' "$log" | head -n 1)
    echo "FAILED $t (seed $seed)."
    if [ -z "$FUZZ_SECONDS" ]; then
      echo "  Reproduce the run: FUZZ_TARGETS=$t FUZZ_SEED=${FUZZ_SEED:-1} FUZZ_RUNS=${FUZZ_RUNS:-$(runs_of "$t")} ./scripts/fuzz.sh"
    fi
    for crash in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
      [ -f "$crash" ] && echo "  Replay the input: $run $exe $options $crash"
    done
    echo "  With the mend, keep the input in tests/fuzz/regressions/${t%_fuzz}/."
    failed="$failed $t"
    continue
  fi
  grep -E '^INFO: Seed|DONE|^stat::(number_of_executed_units|peak_rss_mb)' "$log"
  echo "== $t: passed in $(( $(date +%s) - started )) s"
done
if [ -n "$failed" ]; then
  echo "Fuzzing failed:$failed"
  exit 1
fi
echo "Fuzzing: every target passed"
