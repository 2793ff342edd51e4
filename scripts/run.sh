#!/bin/sh
# Builds the program, its demo data and the commands (when needed; not the
# tests, which ./scripts/test.sh builds) and starts it. Arguments are passed
# to the program.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh build --target program -DZOR_BENCH=OFF
cd build
exec ./zor "$@"
