#!/bin/sh
# Builds the libFuzzer targets of the file readers with clang and runs each
# for a bounded time (default 25 s; FUZZ_SECONDS overrides; FUZZ_TARGETS
# names a subset). Each corpus starts from the demo data the build writes.
# A crash, a sanitizer report or an input that takes over 10 s fails the run.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
seconds="${FUZZ_SECONDS:-25}"
dir=build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZOR_FUZZ=ON -DZOR_BENCH=OFF
fi
targets="${FUZZ_TARGETS:-$(sed -n 's/^foreach(name \(.*\))$/\1/p' tests/fuzz/CMakeLists.txt)}"
cmake --build "$dir" --target $targets fuzz_seeds demodata
"$dir/fuzz_seeds" "$dir/seeds"
# The seeds of each target: files of the demo data, then the tree's own.
demo_seeds() {
  case "$1" in
    bsp_fuzz | render_fuzz) echo "$dir/bsp/Prez.bsp" ;;
    kel_fuzz) echo "$dir/data/kel.kel" ;;
    mdl_fuzz) ls "$dir"/model/*.mdl | head -n 4 ;;
    metaset_fuzz) echo "$dir/data/P_GAME.BMB" ;;
    soundfile_fuzz) echo "$dir/data/W_GAME.BMB" ;;
  esac
  [ -d "$dir/seeds/$1" ] && ls "$dir/seeds/$1"/* || true
}
for t in $targets; do
  corpus="$dir/corpus/$t"
  mkdir -p "$corpus"
  for seed in $(demo_seeds "$t"); do cp -n "$seed" "$corpus"/ 2>/dev/null || true; done
  seeds="tests/fuzz/seeds/${t%_fuzz}"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "Fuzzing $t for $seconds s"
  # Inputs stay below 128 KiB (the large demo files are cut there) so each
  # target makes thousands of runs in its time.
  "$dir/$t" -max_total_time="$seconds" -max_len=131072 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/" "$corpus"
done
