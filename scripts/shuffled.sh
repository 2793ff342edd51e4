#!/bin/sh
# shuffled.sh <build-dir> [seed]: runs every test executable of the build
# once, all its tests in one process in shuffled order, so a test that
# depends on what an earlier one left behind fails. The seed (default
# ZOR_SHUFFLE_SEED, else 1217) is printed, so a failing order can be rerun.
# Each runs with an empty HOME and fails if it leaves anything in it.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
dir="$1"
seed="${2:-${ZOR_SHUFFLE_SEED:-1217}}"
cd "$dir/tests"
failed=""
for exe in ./zor_*_tests; do
  [ -x "$exe" ] || continue
  echo "== $exe --gtest_shuffle --gtest_random_seed=$seed"
  if ! "$root/scripts/with_empty_home.sh" "$exe" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1; then
    failed="$failed $exe"
  fi
done
if [ -n "$failed" ]; then
  echo "Shuffled in one process with seed $seed, failed:$failed"
  exit 1
fi
echo "Shuffled in one process with seed $seed: every test executable passed"
