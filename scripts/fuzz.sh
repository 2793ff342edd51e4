#!/bin/sh
# Builds the libFuzzer targets of the file loaders with clang and runs each
# for a bounded time (default 30 s; FUZZ_SECONDS overrides). A crash, a
# sanitizer report or an input that takes over 10 s fails the run.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
seconds="${FUZZ_SECONDS:-30}"
dir=build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZOR_FUZZ=ON -DZOR_BENCH=OFF
fi
targets=$(sed -n 's/^foreach(name \(.*\))$/\1/p' tests/fuzz/CMakeLists.txt)
cmake --build "$dir" --target $targets
for t in $targets; do
  corpus="$dir/corpus/$t"
  mkdir -p "$corpus"
  seeds="tests/fuzz/seeds/${t%_fuzz}"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "Fuzzing $t for $seconds s"
  "$dir/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
done
