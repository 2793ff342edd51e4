#!/bin/sh
# layers_check.sh [build-dir]: the library graph has no cycle, the OpenGL
# renderer does not reach the software one, nothing above os names SDL or a
# backend folder, and every library links the libraries it includes. Needs
# a configured build directory.
set -e
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake --graphviz="$out/deps.dot" "$dir" >/dev/null
failed=0

# Node ids to names, then every edge between two of the project's libraries
# as a pair for tsort, which reports a loop.
sed -n 's/^ *"\(node[0-9]*\)" \[ label = "\([^"]*\)".*/\1 \2/p' "$out/deps.dot" | sort -u >"$out/names"
sed -n 's/^ *"\(node[0-9]*\)" -> "\(node[0-9]*\)".*/\1 \2/p' "$out/deps.dot" |
  while read -r from to; do
    a=$(awk -v n="$from" '$1 == n { print $2 }' "$out/names")
    b=$(awk -v n="$to" '$1 == n { print $2 }' "$out/names")
    case "$a $b" in
      *_tests*) ;;
      zor_*" "zor_*) [ "$a" != "$b" ] && echo "$a $b" ;;
    esac
  done >"$out/edges"
if ! tsort "$out/edges" >/dev/null 2>"$out/loops"; then
  echo "layers: the library graph has a cycle:"; cat "$out/loops"; failed=1
fi
if grep -q '"zor_render_sl"' "$out/deps.dot.zor_render_gl"; then
  echo "layers: zor_render_gl links zor_render_sl"; failed=1
fi
if grep -rn 'SDL_\|os/sdl\|os/headless' src --include=*.cpp --include=*.h | grep -v '^src/os/'; then
  echo "layers: the lines above name SDL or a backend folder outside src/os"; failed=1
fi
# Each library includes only its own headers and those of the libraries its
# CMakeLists.txt names: a library reached only through another's links
# does not count, so the link lists stay what the sources use.
for list in src/*/CMakeLists.txt; do
  lib=$(basename "$(dirname "$list")")
  named=$(grep -o 'zor_[a-z0-9_]*' "$list" | sed 's/^zor_//' | sort -u)
  grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' "src/$lib" --include='*.cpp' --include='*.h' |
    while IFS=: read -r file line text; do
      used=$(printf '%s\n' "$text" | sed 's/.*"\([A-Za-z0-9_]*\)\/$/\1/')
      [ "$used" = "$lib" ] || [ ! -f "src/$used/CMakeLists.txt" ] && continue
      printf '%s\n' "$named" | grep -qx "$used" || echo "$file:$line: includes $used/, which src/$lib/CMakeLists.txt does not name"
    done
done >"$out/includes"
if [ -s "$out/includes" ]; then
  cat "$out/includes"; echo "layers: the includes above reach a library their own does not link"; failed=1
fi
[ "$failed" = 0 ] && echo "layers: no cycle, render_gl apart from render_sl, SDL only in src/os, every include of another library linked"
exit "$failed"
