#!/bin/sh
# map_check.sh: every file or folder of the tree that the code map
# (docs/architecture.md) names in backticks is there, so the map still
# leads to the file of each step it describes. A name with a slash counts
# when its first folder is one of the tree's or of src/'s; a bare file name
# (X.cpp, X.h) when some tracked file has it. System headers (SDL_*) and
# names of the build or the user's disk are not the tree's and are skipped.
set -e
cd "$(dirname "$0")/.."
doc=${1:-docs/architecture.md}
tracked=$(mktemp)
trap 'rm -f "$tracked"' EXIT
git ls-files > "$tracked"
missing=0
# shellcheck disable=SC2016 # the backticks are the map's, not the shell's
for name in $(grep -o '`[^`]*`' "$doc" | tr -d '`' | sed 's/[ (:].*//' | sort -u); do
  name=${name#./}
  case $name in
    /* | "~"*) ;;
    */*)
      first=${name%%/*}
      if [ -d "$first" ] && [ "$first" != build ] && [ "${first#build-}" = "$first" ]; then
        path=$name
      elif [ -d "src/$first" ]; then
        path=src/$name
      else
        continue
      fi
      path=${path%/}
      grep -qx "$path" "$tracked" || grep -q "^$path/" "$tracked" || {
        echo "map: $doc names $name, which is not in the tree"
        missing=1
      } ;;
    SDL_*) ;;
    *.cpp | *.h)
      grep -q "/$name\$" "$tracked" || {
        echo "map: $doc names $name, which is not in the tree"
        missing=1
      } ;;
  esac
done
[ "$missing" = 0 ] || exit 1
echo "map: every file $doc names is in the tree"
