#!/bin/sh
# Builds the program and its demo data (when needed) and starts it.
# Arguments are passed to the program.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh build -DZOR_BENCH=OFF
cd build
exec ./zor "$@"
