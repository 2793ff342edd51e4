#!/bin/sh
# build.sh <build-dir> [cmake options...]: configures once, then builds.
set -e
cd "$(dirname "$0")/.."
dir="$1"; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir"
