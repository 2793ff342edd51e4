#!/bin/sh
# layers_check.sh [build-dir]: the libraries keep the layering of the table
# in docs/architecture.md (its "uses" column says which library may use
# which). Each library links exactly the libraries of its row, its whole
# link closure stays inside the closure of the table, and it includes
# headers only of its own and of its row; the graph has no cycle; the
# OpenGL renderer does not reach the software one; nothing above os names
# SDL, a backend folder or os/x11, links one of os's own dependencies (SDL,
# libsndfile, X11, Xft, ALSA, fontconfig, FreeType) or compiles one of
# their headers; within os, only the files of os/x11 include an X11 header
# or SDL_syswm.h.
# A link through any other target (an interface library, an imported one)
# counts as a link to the libraries at its ends, and a link by an archive's
# path (or -lzor_x) as a link of that library. A source's library is the
# folder of src/ whose CMakeLists.txt defines the target compiling it: it
# must lie in that folder, and a library's archive holds only the objects
# of its folder's targets. Every header a source of src/ (os's own too)
# compiles is judged by its real path, from the compiler's own list (-M,
# with the source's own flags from the build's compile commands, so forced
# includes and precompiled headers count): a header of another library
# outside the table's layering of the source's library, a file of the tree
# (the top or the build directory) in no library folder of src/, above os a
# header of os's backend folders or of one of os's own dependencies, and
# outside src/os/x11 an X11 header or SDL_syswm.h fail. The include lines
# are besides read as text (quoted, angled, relative, absolute; resolved
# against the including file's folder and its library's include
# directories), to name the line. A command the check cannot read, a source
# of src/ without one (but what the configuration leaves out of os/x11), or
# no source examined at all fails it. LAYERS_CHECK_JOBS sets how many
# header lists are made at once (default: one a processor).
# Needs a configured build directory.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
dir="${1:-build-test}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
tab=$(printf '\t')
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

# Every target of the graph: node ids to names (a tab apart, as a name may
# hold a space) and the edges between ids. A cycle through any target fails.
sed -n "s/^ *\"\(node[0-9]*\)\" \[ label = \"\([^\"]*\)\".*/\1$tab\2/p" "$out/deps.dot" | sort -u >"$out/names"
sed -n 's/^ *"\(node[0-9]*\)" -> "\(node[0-9]*\)".*/\1 \2/p' "$out/deps.dot" | sort -u >"$out/idedges"
if ! tsort "$out/idedges" >/dev/null 2>"$out/loops"; then
  awk -v names="$out/names" '
    BEGIN { while ((getline l < names) > 0) { split(l, p, "\t"); name[p[1]] = p[2] } }
    $NF in name { loop = loop " " name[$NF] }
    END { print "layers: the target graph has a cycle:" loop }' "$out/loops"
  failed=1
fi

# The links of each library of the table, collapsed to their library ends:
# from the library, through every target that is none of the libraries, to
# the first library on each path ("lib used via", via "-" for a direct link).
# Besides, every one of os's own dependencies that a library other than os
# reaches on such a path ("lib target via", one line for each dependency).
awk '{ print "zor_" $1 }' "$out/table" >"$out/libs"
awk -v names="$out/names" -v libs="$out/libs" -v edges="$out/idedges" -v osdeps="$out/osdeps" '
  function key(n) {
    n = tolower(n); sub(/.*\//, "", n); sub(/.*::/, "", n); sub(/^-l/, "", n); sub(/^lib/, "", n)
    sub(/\.(so|a)(\.[0-9.]*)?$/, "", n)
    return n
  }
  BEGIN {
    split("sdl2 sdl2main sndfile x11 xft asound fontconfig freetype", d, " ")
    for (i in d) osdep[d[i]] = 1
    while ((getline l < libs) > 0) lib[l] = 1
    # A link by an archive'"'"'s path (or -lzor_x) is a link of that library.
    while ((getline l < names) > 0) {
      split(l, p, "\t"); name[p[1]] = p[2]; end[p[1]] = ((p[2] in lib) || !(key(p[2]) in lib)) ? p[2] : key(p[2])
    }
    while ((getline l < edges) > 0) { split(l, p, " "); next_[p[1]] = next_[p[1]] " " p[2] }
    for (start in name) {
      if (!(name[start] in lib)) continue
      split("", got); split("", via); split("", said); n = 0
      k = split(next_[start], to, " ")
      for (i = 1; i <= k; i++) { todo[++n] = to[i]; via[to[i]] = "-" }
      while (n > 0) {
        at = todo[n--]
        if (at in got) continue
        got[at] = 1
        if (end[at] in lib) { if (end[at] != name[start]) print name[start], end[at], (via[at] == "-" && end[at] != name[at] ? name[at] : via[at]); continue }
        dep = key(name[at])
        if (dep in osdep && name[start] != "zor_os" && !(dep in said)) {
          said[dep] = 1; print name[start], name[at], via[at] > osdeps
        }
        k = split(next_[at], to, " ")
        for (i = 1; i <= k; i++) if (!(to[i] in got)) {
          todo[++n] = to[i]; if (!(to[i] in via)) via[to[i]] = (via[at] == "-" ? name[at] : via[at])
        }
      }
    }
  }' | sort -u >"$out/collapsed"
awk '{ print $1, $2 }' "$out/collapsed" | sort -u >"$out/edges"
if [ -s "$out/osdeps" ]; then
  sort "$out/osdeps" | sed 's/ -$//; s/^\([^ ]*\) \([^ ]*\) \(.*\)$/\1 \2 (through \3)/' |
    sed 's/^\([^ ]*\) \([^ ]*\)/layers: \1 links \2/; s/$/, one of os'"'"'s own dependencies, which only os links/'
  failed=1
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
# through LIB USED: how LIB links USED, for the messages.
through() {
  awk -v a="$1" -v b="$2" '$1 == a && $2 == b && $3 != "-" { print " (through " $3 ")"; exit }' "$out/collapsed"
}
awk '{ for (i = 2; i <= NF; i++) print "zor_" $1, "zor_" $i }' "$out/table" >"$out/allowed"
while read -r lib uses; do
  target="zor_$lib"
  grep -q "$tab$target\$" "$out/names" || continue
  awk -v t="$target" '$1 == t { print $2 }' "$out/edges" | sort >"$out/linked"
  for used in $uses; do echo "zor_$used"; done | sort >"$out/row"
  comm -23 "$out/linked" "$out/row" | while read -r used; do
    echo "layers: $target links $used$(through "$target" "$used"), which its row of the table does not name"
  done
  comm -13 "$out/linked" "$out/row" | sed "s/^/layers: $target does not link /; s/\$/, which its row of the table names/"
  closure "$out/edges" "$target" >"$out/reached"
  closure "$out/allowed" "$target" >"$out/may"
  comm -23 "$out/reached" "$out/may" | sed "s/^/layers: $target reaches /; s/\$/ through its links, outside the table's layering/"
done <"$out/table" >"$out/links"
if [ -s "$out/links" ]; then cat "$out/links"; failed=1; fi
closure "$out/edges" zor_render_gl | grep -qx zor_render_sl &&
  { echo "layers: zor_render_gl reaches zor_render_sl"; failed=1; }

if grep -rn 'SDL_\|os/sdl\|os/headless\|os/x11' src --include=*.cpp --include=*.h | grep -v '^src/os/'; then
  echo "layers: the lines above name SDL, a backend folder or os/x11 outside src/os"; failed=1
fi
if grep -rn '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\(X11/\|\(SDL2/\)\?SDL_syswm\.h\)' src | grep -v '^src/os/x11/'; then
  echo "layers: the lines above include an X11 header or SDL_syswm.h outside src/os/x11"; failed=1
fi

# norm(path): the path with its "." and ".." steps taken, as awk code.
norm='
  function norm(p,   n, i, part, k, stack, s) {
    n = split(p, part, "/"); k = 0
    for (i = 1; i <= n; i++) {
      if (part[i] == "" || part[i] == ".") continue
      if (part[i] == ".." && k > 0 && stack[k] != "..") { k--; continue }
      stack[++k] = part[i]
    }
    s = substr(p, 1, 1) == "/" ? "/" : ""
    for (i = 1; i <= k; i++) s = s (i > 1 ? "/" : "") stack[i]
    return s
  }'

# The build's compile commands. For each command of a source of src/ or of
# a target of src/: the source's library is the folder of src/ whose
# CMakeLists.txt defines the target that compiles it (the object's path,
# CMakeFiles/<target>.dir/, names the target), and the source must lie in
# that folder. Besides, for each such source its library's include
# directories inside the tree ("lib dir", as paths from the top), and a
# command writing its header list (-M, with the command's own flags, so a
# forced -include and a precompiled header count) resolved by resolve.sh.
mkdir "$out/cmd"
cat >"$out/resolve.sh" <<'RESOLVE'
# resolve.sh RAW DEP LIB SOURCE: from the header list RAW (make's rule, the
# source first), "LIB SOURCE" then each header by its real path, a line
# each, in the order the compiler reached them (a break names the first).
{
  printf '%s\t%s\n' "$3" "$4"
  sed 's/\\ /\x01/g' "$1" | tr ' \\' '\n\n' | sed '/^$/d; /:$/d' | sed 1d | tr '\001' ' ' |
    awk '!seen[$0]++' | tr '\n' '\0' | xargs -0 -r realpath -m --
} >"$2"
RESOLVE
if [ ! -f "$dir/compile_commands.json" ]; then
  echo "layers: $dir/compile_commands.json is missing; configure the build first"; failed=1
  : >"$out/incdirs"; : >"$out/compiled"
else
  awk -v root="$root" -v out="$out" -v folders="$out/folders" "$norm"'
    function value(s) {
      sub(/^[^:]*:[ \t]*"/, "", s); sub(/"[ \t]*,?[ \t]*$/, "", s)
      gsub(/\\"/, "\"", s); gsub(/\\\\/, "\\", s)
      return s
    }
    function folder(p) { if (p !~ /^src\/[^\/]+\//) return ""; sub(/^src\//, "", p); sub(/\/.*/, "", p); return p }
    BEGIN { while ((getline l < folders) > 0) isfolder[l] = 1 }
    /^[ \t]*\{/ { d = ""; c = ""; f = "" }
    /^[ \t]*"directory"[ \t]*:/ { d = value($0) }
    /^[ \t]*"command"[ \t]*:/ { c = value($0) }
    /^[ \t]*"file"[ \t]*:/ { f = value($0) }
    /^[ \t]*\}/ {
      if (substr(f, 1, 1) != "/") f = d "/" f
      f = norm(f)
      rel = index(f, root "/") == 1 ? substr(f, length(root) + 2) : f
      own = folder(rel); if (!(own in isfolder)) own = ""
      o = ""; target = ""; lib = ""
      if (match(c, / -o [^ ]+ /)) o = substr(c, RSTART + 4, RLENGTH - 5)
      if (index(o, d "/") == 1) o = substr(o, length(d) + 2)
      if (match(o, /CMakeFiles\/[^\/]+\.dir\//)) target = substr(o, RSTART + 11, RLENGTH - 16)
      lib = folder(o); if (!(lib in isfolder)) lib = ""
      if (own == "" && lib == "") next
      if (lib != own) {
        if (lib != "") print "layers: " target " (src/" lib "/CMakeLists.txt) compiles " rel ", a source outside src/" lib "/" > (out "/foreign")
        else print "layers: " rel " is compiled by " (target == "" ? "a command of no target" : target) ", a target of no CMakeLists.txt of src/" own "/" > (out "/foreign")
      }
      if (lib == "") lib = own
      m = split(c, w, " ")
      for (i = 1; i < m; i++) {
        at = w[i]
        if (at == "-I" || at == "-isystem" || at == "-iquote" || at == "-idirafter") at = w[++i]
        else if (at ~ /^-I./) at = substr(at, 3)
        else continue
        if (substr(at, 1, 1) != "/") at = d "/" at
        at = norm(at)
        if (at == root) print lib, "." > (out "/incdirs")
        else if (index(at, root "/") == 1) print lib, substr(at, length(root) + 2) > (out "/incdirs")
      }
      if (d == "" || !sub(/ -o [^ ]+ -c [^ ]+$/, " -M \"" f "\"", c)) {
        print rel > (out "/held")
        print rel ": the check cannot read its compile command" > (out "/unread"); next
      }
      n++
      print rel > (out "/compiled"); print rel > (out "/held")
      raw = "\"" out "/raw." n "\""
      print "cd \"" d "\" && " c " >" raw " 2>" raw ".err &&" > (out "/cmd/" n)
      print "  sh \"" out "/resolve.sh\" " raw " \"" out "/dep." n "\" \"" lib "\" \"" rel "\" ||" > (out "/cmd/" n)
      print "  echo \"" rel ": the preprocessor failed: $(sed -n /error/p " raw ".err | head -n 1)\"" > (out "/cmd/" n)
      close(out "/cmd/" n)
    }' "$dir/compile_commands.json"
  touch "$out/incdirs" "$out/compiled" "$out/held" "$out/foreign"
  if [ -s "$out/unread" ]; then
    cat "$out/unread"; echo "layers: the check cannot read the compile commands of the sources above"; failed=1
  fi
  if [ -s "$out/foreign" ]; then sort -u "$out/foreign"; failed=1; fi
  # What the configuration leaves out of os's x11 folder has no command.
  find src -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' \) ! -path 'src/os/x11/*' -print | sort >"$out/sources"
  sort -u "$out/held" | comm -23 "$out/sources" - | sed 's/$/: no compile command of the build holds it/' >"$out/uncompiled"
  if [ -s "$out/uncompiled" ]; then
    cat "$out/uncompiled"; echo "layers: the check cannot examine the sources above (configure $dir afresh?)"; failed=1
  fi
  if [ ! -s "$out/compiled" ]; then
    echo "layers: the check examined no source of src/: $dir/compile_commands.json holds none it can read"; failed=1
  fi
fi

# Each archive of a library holds only the objects of the targets of its
# folder (no $<TARGET_OBJECTS:...> of another, no object library of
# another folder), as the build's Ninja file writes the archive.
if [ ! -f "$dir/build.ninja" ]; then
  echo "layers: $dir/build.ninja is missing; the check reads a Ninja build"; failed=1
else
  awk -v folders="$out/folders" '
    BEGIN { while ((getline l < folders) > 0) isfolder[l] = 1 }
    /^build [^:]*(^|\/)libzor_[A-Za-z0-9_]+\.a:/ {
      a = $2; sub(/:$/, "", a); lib = a; sub(/.*\/libzor_/, "", lib); sub(/\.a$/, "", lib)
      if (!(lib in isfolder)) next
      for (i = 4; i <= NF && $i != "|" && $i != "||"; i++)
        if (index($i, "src/" lib "/CMakeFiles/") != 1)
          print "layers: " a " holds " $i ", an object of no target of src/" lib "/"
    }' "$dir/build.ninja" >"$out/members"
  if [ -s "$out/members" ]; then cat "$out/members"; failed=1; fi
fi

# Each library includes only its own headers and those of its row: every
# include line of its folder, quoted or angled, resolved as the compiler
# would (a quoted one against the file's folder first, then against the
# include directories of the library's commands; the top's src/ always),
# and, where no file answers it, as written.
find src -type f >"$out/files"
find src -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' \
  -o -name '*.inc' -o -name '*.ipp' \) -exec awk -v table="$out/table" -v files="$out/files" \
  -v incdirs="$out/incdirs" -v root="$root" "$norm"'
  function folder(p) { if (p !~ /^src\/[^\/]+\//) return ""; sub(/^src\//, "", p); sub(/\/.*/, "", p); return p }
  BEGIN {
    while ((getline l < table) > 0) { n = split(l, w, " "); lib[w[1]] = 1; for (i = 2; i <= n; i++) row[w[1], w[i]] = 1 }
    while ((getline l < files) > 0) { have[l] = 1; f = folder(l); if (f != "") isfolder[f] = 1 }
    while ((getline l < incdirs) > 0) { split(l, w, " "); if (!((w[1], w[2]) in gotdir)) { gotdir[w[1], w[2]] = 1; dirs[w[1]] = dirs[w[1]] " " w[2] } }
  }
  FNR == 1 { own = folder(FILENAME); here = FILENAME; sub(/\/[^\/]*$/, "", here) }
  !(own in lib) { next }
  /^[ \t]*#[ \t]*include(_next)?([^A-Za-z0-9_]|$)/ {
    s = $0; sub(/^[ \t]*#[ \t]*include(_next)?[ \t]*/, "", s)
    open = substr(s, 1, 1); shut = open == "<" ? ">" : "\""
    k = index(substr(s, 2), shut)
    if ((open != "<" && open != "\"") || k == 0) { print FILENAME ":" FNR ": an include the check cannot read: " $0; next }
    name = substr(s, 2, k - 1)
    m = 0; split("", cand)
    if (substr(name, 1, 1) == "/") {
      p = norm(name); cand[++m] = index(p, root "/") == 1 ? substr(p, length(root) + 2) : p
    } else {
      if (open == "\"") cand[++m] = norm(here "/" name)
      k = split(dirs[own] " src", w, " ")
      for (i = 1; i <= k; i++) cand[++m] = norm(w[i] "/" name)
    }
    hit = ""
    for (i = 1; i <= m && hit == ""; i++) if (cand[i] in have) hit = cand[i]
    if (hit == "") {
      if (substr(name, 1, 1) == "/") hit = cand[1]
      else if (name ~ /^\.\.?\//) hit = norm(here "/" name)
      else if (name ~ /\//) hit = norm("src/" name)
    }
    used = folder(hit)
    if (used == "" || used == own || !(used in isfolder) || ((own, used) in row)) next
    print FILENAME ":" FNR ": includes " hit ", a header of " used ", which the table'"'"'s row of " own " does not name"
  }' {} + | sort >"$out/includes"
if [ -s "$out/includes" ]; then
  cat "$out/includes"; echo "layers: the includes above reach a library outside their row of the table, or cannot be read"; failed=1
fi

# The compiler's header list of every source of src/, run in parallel, each
# header by its real path (a symbolic link, a forwarding header, #import, a
# digraph or a comment in the directive, a forced -include, a precompiled
# header: what the compiler reads). A header of the tree (the top or the
# build directory) lies in a library folder of src/ that the source's
# library may use (its own, or one the table's rows reach from its row);
# nothing above os reads a header of os's backend folders; only the sources
# of src/os/x11 compile an X11 header or SDL_syswm.h; and above os none of
# os's own dependencies' headers. A source that does not even compile here
# (above os, their include directories are os's alone) fails too.
find "$out/cmd" -type f -print0 | xargs -0 -r -n1 -P "${LAYERS_CHECK_JOBS:-$(nproc)}" sh >"$out/prepfail"
if [ -s "$out/prepfail" ]; then
  sort "$out/prepfail"; echo "layers: the sources above do not compile with their own commands (above src/os, os's own dependencies are not theirs)"; failed=1
fi
awk '{ for (i = 2; i <= NF; i++) print $1, $i }' "$out/table" >"$out/rows"
while read -r lib uses; do
  closure "$out/rows" "$lib" | sed "s/^/$lib /"
done <"$out/table" >"$out/may_use"
top=$(pwd -P)
build=$(cd "$dir" && pwd -P)
find "$out" -name 'dep.*' -type f -exec awk -v top="$top/" -v build="$build/" -v may="$out/may_use" -v folders="$out/folders" '
  function folder(p) { if (p !~ /^src\/[^\/]+\//) return ""; sub(/^src\//, "", p); sub(/\/.*/, "", p); return p }
  function say(what, line) { if (!((src, what) in said)) { said[src, what] = 1; print src ": " line } }
  BEGIN {
    while ((getline l < may) > 0) { split(l, w, " "); allowed[w[1], w[2]] = 1 }
    while ((getline l < folders) > 0) isfolder[l] = 1
    pat["SDL"] = "(^|/)SDL2?/|(^|/)SDL[A-Za-z0-9_]*\\.h$"
    pat["Xft"] = "(^|/)X11/Xft/"
    pat["X11"] = "(^|/)X11/"
    pat["libsndfile"] = "(^|/)sndfile\\.hh?$"
    pat["ALSA"] = "(^|/)alsa/|(^|/)asoundlib\\.h$"
    pat["fontconfig"] = "(^|/)fontconfig/"
    pat["FreeType"] = "(^|/)freetype2?/|(^|/)ft2build\\.h$"
    split("SDL Xft X11 libsndfile ALSA fontconfig FreeType", order, " ")
  }
  FNR == 1 { split($0, w, "\t"); lib = w[1]; src = w[2]; x11 = src ~ /^src\/os\/x11\//; next }
  {
    h = $0
    if (index(h, top) == 1 || index(h, build) == 1) {
      rel = index(h, top) == 1 ? substr(h, length(top) + 1) : h
      used = folder(rel)
      if (!(used in isfolder)) say(rel, "compiles " rel ", a file of the tree in no library folder of src/")
      else if (lib != "os" && rel ~ /^src\/os\/(x11|sdl|headless)\//) {
        k = rel; sub(/\/[^\/]*$/, "", k)
        say(k, "compiles " rel ", a header of " k ", which only os reads")
      } else if (used != lib && !((lib, used) in allowed))
        say(used, "compiles " rel ", a header of " used ", which the table'"'"'s layering does not let " lib " use")
      next
    }
    if (lib == "os") {
      if (!x11 && (h ~ /(^|\/)X11\// || h ~ /(^|\/)SDL_syswm\.h$/))
        say("X11", "compiles " h ", which only the sources of src/os/x11 compile (an X11 header or SDL_syswm.h)")
      next
    }
    for (j = 1; j <= 7; j++) if (h ~ pat[order[j]]) { say(order[j], "compiles the " order[j] " header " h); break }
  }' {} + | sort >"$out/headers"
if [ -s "$out/headers" ]; then
  cat "$out/headers"; echo "layers: the sources above compile headers outside their library's layering"; failed=1
fi
[ "$failed" = 0 ] && echo "layers: the table's layering kept (links through any target or archive path, link closure, each library's objects from its own folder, every header the compiler reads by its real path), no cycle, render_gl apart from render_sl, no SDL and none of os's dependencies above src/os, X11 only in src/os/x11 ($(awk 'END { print NR }' "$out/compiled") sources examined)"
exit "$failed"
