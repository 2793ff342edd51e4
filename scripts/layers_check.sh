#!/bin/sh
# layers_check.sh [build-dir]: the libraries keep the layering of the table
# in docs/architecture.md (its "uses" column says which library may use
# which). Each library links exactly the libraries of its row, its whole
# link closure stays inside the closure of the table, and it includes
# headers only of its own and of its row; the graph has no cycle; the
# OpenGL renderer does not reach the software one; nothing above os names
# SDL or a backend folder, and no source above os compiles an SDL header
# (the compiler's own header list, from the build's compile commands).
# Needs a configured build directory.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
dir="${1:-build-test}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake --graphviz="$out/deps.dot" "$dir" >/dev/null
failed=0

# The table: "lib used used ..." per row, keeping of the "uses" column only
# the words that name a library folder (os's SDL2, libsndfile, X11 are not).
for list in src/*/CMakeLists.txt; do basename "$(dirname "$list")"; done | sort >"$out/folders"
awk -v folders="$out/folders" '
  BEGIN { while ((getline f < folders) > 0) lib[f] = 1 }
  /^\| *`[a-z0-9_]+` *\|/ {
    n = split($0, cell, "|")
    name = cell[2]; gsub(/[ `]/, "", name)
    if (!(name in lib) || (name in seen)) next
    seen[name] = 1
    uses = cell[n - 1]; gsub(/[,`]/, " ", uses)
    m = split(uses, word, " ")
    line = name
    for (i = 1; i <= m; i++) if (word[i] in lib) line = line " " word[i]
    print line
  }' docs/architecture.md >"$out/table"
while read -r folder; do
  grep -q "^$folder\( \|\$\)" "$out/table" ||
    { echo "layers: src/$folder has no row in docs/architecture.md's table"; failed=1; }
done <"$out/folders"

# Node ids to names, then every edge between two of the project's libraries.
sed -n 's/^ *"\(node[0-9]*\)" \[ label = "\([^"]*\)".*/\1 \2/p' "$out/deps.dot" | sort -u >"$out/names"
sed -n 's/^ *"\(node[0-9]*\)" -> "\(node[0-9]*\)".*/\1 \2/p' "$out/deps.dot" |
  awk -v names="$out/names" '
    BEGIN { while ((getline l < names) > 0) { split(l, p, " "); name[p[1]] = p[2] } }
    { a = name[$1]; b = name[$2]
      if (a ~ /_tests/ || b ~ /_tests/ || a !~ /^zor_/ || b !~ /^zor_/ || a == b) next
      print a, b }' | sort -u >"$out/edges"
if ! tsort "$out/edges" >/dev/null 2>"$out/loops"; then
  echo "layers: the library graph has a cycle:"; cat "$out/loops"; failed=1
fi

# closure FILE LIB: every library LIB reaches through the pairs of FILE.
closure() {
  awk -v start="$2" '
    { next_[$1] = next_[$1] " " $2 }
    END {
      todo[1] = start; n = 1; got[start] = 1
      while (n > 0) {
        at = todo[n--]; k = split(next_[at], to, " ")
        for (i = 1; i <= k; i++) if (!(to[i] in got)) { got[to[i]] = 1; todo[++n] = to[i] }
      }
      for (l in got) if (l != start) print l
    }' "$1" | sort
}
awk '{ for (i = 2; i <= NF; i++) print "zor_" $1, "zor_" $i }' "$out/table" >"$out/allowed"
while read -r lib uses; do
  target="zor_$lib"
  grep -q " $target\$" "$out/names" || continue
  awk -v t="$target" '$1 == t { print $2 }' "$out/edges" | sort >"$out/linked"
  for used in $uses; do echo "zor_$used"; done | sort >"$out/row"
  comm -23 "$out/linked" "$out/row" | sed "s/^/layers: $target links /; s/\$/, which its row of the table does not name/"
  comm -13 "$out/linked" "$out/row" | sed "s/^/layers: $target does not link /; s/\$/, which its row of the table names/"
  closure "$out/edges" "$target" >"$out/reached"
  closure "$out/allowed" "$target" >"$out/may"
  comm -23 "$out/reached" "$out/may" | sed "s/^/layers: $target reaches /; s/\$/ through its links, outside the table's layering/"
done <"$out/table" >"$out/links"
if [ -s "$out/links" ]; then cat "$out/links"; failed=1; fi
closure "$out/edges" zor_render_gl | grep -qx zor_render_sl &&
  { echo "layers: zor_render_gl reaches zor_render_sl"; failed=1; }

if grep -rn 'SDL_\|os/sdl\|os/headless' src --include=*.cpp --include=*.h | grep -v '^src/os/'; then
  echo "layers: the lines above name SDL or a backend folder outside src/os"; failed=1
fi

# Each library includes only its own headers and those of its row.
while read -r lib uses; do
  [ -d "src/$lib" ] || continue
  grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' "src/$lib" --include='*.cpp' --include='*.h' |
    while IFS=: read -r file line text; do
      used=$(printf '%s\n' "$text" | sed 's/.*"\([A-Za-z0-9_]*\)\/$/\1/')
      [ "$used" = "$lib" ] || [ ! -f "src/$used/CMakeLists.txt" ] && continue
      case " $uses " in *" $used "*) ;; *) echo "$file:$line: includes $used/, which the table's row of $lib does not name" ;; esac
    done
done <"$out/table" >"$out/includes"
if [ -s "$out/includes" ]; then
  cat "$out/includes"; echo "layers: the includes above reach a library outside their row of the table"; failed=1
fi

# The compiler's header list (-M, system headers too) of every source above
# os, from the build's own compile commands, run in parallel.
if [ ! -f "$dir/compile_commands.json" ]; then
  echo "layers: $dir/compile_commands.json is missing; configure the build first"; failed=1
else
  awk -v root="$root/src/" -v out="$out" '
    /^  "directory": / { d = $0; sub(/^  "directory": "/, "", d); sub(/",?$/, "", d) }
    /^  "command": / { c = $0; sub(/^  "command": "/, "", c); sub(/",?$/, "", c)
                       gsub(/\\"/, "\"", c); gsub(/\\\\/, "\\", c) }
    /^  "file": / { f = $0; sub(/^  "file": "/, "", f); sub(/",?$/, "", f)
      if (index(f, root) != 1 || index(f, root "os/") == 1) next
      if (!sub(/ -o [^ ]+ -c [^ ]+$/, " -M " f, c)) { print "cannot read the command of " f > "/dev/stderr"; next }
      n++
      print "cd \"" d "\" && " c " >\"" out "/dep." n "\" 2>&1 || echo \"" f ": the preprocessor failed\"" > (out "/cmd." n)
      close(out "/cmd." n)
    }' "$dir/compile_commands.json"
  find "$out" -name 'cmd.*' -print0 | xargs -0 -r -n1 -P "$(nproc)" sh >"$out/prepfail"
  if [ -s "$out/prepfail" ]; then cat "$out/prepfail"; failed=1; fi
  for dep in "$out"/dep.*; do
    [ -f "$dep" ] || continue
    sdl=$(tr -s ' \\' '\n' <"$dep" | grep -E '(^|/)SDL2?/|(^|/)SDL[A-Za-z0-9_]*\.h$' | head -n 1)
    [ -z "$sdl" ] && continue
    src=$(tr -s ' \\' '\n' <"$dep" | grep -E "^$root/src/.*\.cpp\$" | head -n 1)
    echo "${src#"$root"/}: compiles the SDL header $sdl"
  done >"$out/sdlheaders"
  if [ -s "$out/sdlheaders" ]; then
    cat "$out/sdlheaders"; echo "layers: the sources above reach an SDL header from above src/os"; failed=1
  fi
fi
[ "$failed" = 0 ] && echo "layers: the table's layering kept (links, link closure, includes), no cycle, render_gl apart from render_sl, no SDL above src/os"
exit "$failed"
