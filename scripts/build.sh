#!/bin/sh
# build.sh <build-dir> [--target <target>] [cmake options...]: configures
# the build directory with the options given, then builds the target (by
# default everything). The options are kept in the build directory
# (zor-options); a later call with other options configures it afresh, so
# the build is always the one the options ask for (a value given before but
# not now goes back to its default).
set -e
cd "$(dirname "$0")/.."
dir="$1"; shift
target=all
if [ "$1" = "--target" ]; then
  target="$2"; shift 2
fi
# One option a line: compared as text, so any change configures again.
options=$(for o in "$@"; do printf '%s\n' "$o"; done)
kept="$dir/zor-options"
if [ ! -f "$dir/build.ninja" ] || [ ! -f "$kept" ] || [ "$(cat "$kept")" != "$options" ]; then
  # Without the old cache no value given before stays; what is built
  # already is built again only where its command changes.
  rm -f "$kept" "$dir/CMakeCache.txt"
  cmake -S . -B "$dir" -G Ninja "$@"
  printf '%s\n' "$options" > "$kept"
fi
cmake --build "$dir" --target "$target"
