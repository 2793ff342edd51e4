#!/bin/sh
# build.sh <build-dir> [--target <target>] [cmake options...]: configures
# once, then builds the target (by default everything).
set -e
cd "$(dirname "$0")/.."
dir="$1"; shift
target=all
if [ "$1" = "--target" ]; then
  target="$2"; shift 2
fi
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" --target "$target"
