#!/bin/sh
# no_x11.sh: the build without X11 and without Xft (-DZOR_X11=OFF
# -DZOR_XFT=OFF, in build-nox11), where src/os/x11/NoX11.cpp and NoOwnBox.cpp
# stand in for the X11 work and the program's own box: builds the program
# and os's tests, and runs those (no other build compiles the stand-ins).
# Only what that needs is built. The tests run with an empty HOME.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
dir=build-nox11
./scripts/build.sh "$dir" --target zor -DZOR_X11=OFF -DZOR_XFT=OFF -DZOR_BENCH=OFF
cmake --build "$dir" --target zor_os_tests
# The stand-ins are what this build is for: it fails if they were left out.
for source in NoX11 NoOwnBox; do
  if ! grep -q "src/os/x11/$source.cpp" "$dir/compile_commands.json"; then
    echo "no_x11: $dir does not compile src/os/x11/$source.cpp"
    exit 1
  fi
done
"$root/scripts/with_empty_home.sh" "$dir/tests/zor_os_tests" --gtest_brief=1
