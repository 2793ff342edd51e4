#!/bin/sh
# Builds and runs every test. With --sanitize, in the address and
# undefined-behaviour sanitizer build (its own build directory). The tests
# run with an empty HOME and fail if they leave anything in it.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/deps.sh
if [ "$1" = "--sanitize" ]; then
  dir=build-asan
  ./scripts/build.sh "$dir" -DZOR_SANITIZE=ON -DZOR_BENCH=OFF
else
  dir=build-test
  ./scripts/build.sh "$dir"
fi
cd "$dir"
"$root/scripts/with_empty_home.sh" ctest --output-on-failure -j "$(nproc)" --timeout 300
