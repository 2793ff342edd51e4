#!/bin/sh
# layers_plants.sh [case...]: plants each kind of break of the layering,
# one at a time, in a scratch clone of the tree (with the working tree's
# scripts/layers_check.sh) and runs the check there: the clean clone must
# pass it, and every planted break must fail it with its own line. Without
# arguments every case runs; the names are those of the table at the end.
# Only configures the clone (the check reads the compile commands and the
# Ninja file); each case costs one configure and one run of the check.
set -e
cd "$(dirname "$0")/.."
scratch=$(mktemp -d /tmp/layers-plants.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
git clone -q . "$scratch/tree"
cp scripts/layers_check.sh "$scratch/check.sh"
cd "$scratch/tree"
tree=$(pwd)
host=src/platform/CdPlayer.cpp
configure() { cmake -S . -B build -G Ninja >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; exit 1; }; }
cp "$scratch/check.sh" scripts/layers_check.sh
configure
if ! ./scripts/layers_check.sh build >"$scratch/out" 2>&1; then
  cat "$scratch/out"; echo "plants: the clean clone fails the check"; exit 1
fi
echo "plants: the clean clone passes: $(tail -n 1 "$scratch/out")"

# A line at the end of a file.
add() { printf '%s\n' "$2" >>"$1"; }

# Each break: how it is planted.
plant() {
  case "$1" in
    include) add $host '#include "render_sl/EdgeTable.h"' ;;
    relative_include) add $host '#include "../render_sl/EdgeTable.h"' ;;
    link_outside_row) add src/render_gl/CMakeLists.txt 'target_link_libraries(zor_render_gl PUBLIC zor_render_sl)' ;;
    link_through_interface)
      add src/platform/CMakeLists.txt 'add_library(sl_face INTERFACE)'
      add src/platform/CMakeLists.txt 'target_link_libraries(sl_face INTERFACE zor_render_sl)'
      add src/platform/CMakeLists.txt 'target_link_libraries(zor_platform PUBLIC sl_face)' ;;
    cycle) add src/os/CMakeLists.txt 'target_link_libraries(zor_os PUBLIC zor_core)' ;;
    os_dependency_link) add src/platform/CMakeLists.txt 'target_link_libraries(zor_platform PRIVATE PkgConfig::SNDFILE)' ;;
    x11_include_in_os) add src/os/Clock.cpp '#include <X11/Xlib.h>' ;;
    x11_folder_named) add $host '#include "os/x11/X11.h"' ;;
    no_row) mkdir src/extra && add src/extra/CMakeLists.txt 'zor_library(zor_extra)' ;;
    symlinked_folder) ln -s ../render_sl src/platform/sl && add $host '#include "platform/sl/EdgeTable.h"' ;;
    symlinked_header) ln -s ../render_sl/EdgeTable.h src/platform/Edges.h && add $host '#include "platform/Edges.h"' ;;
    import) add $host '#import "render_sl/EdgeTable.h"' ;;
    comment_in_directive) add $host '#include /*x*/ "render_sl/EdgeTable.h"' ;;
    comment_before_include) add $host '#/*x*/include "render_sl/EdgeTable.h"' ;;
    digraph) add $host '%:include "render_sl/EdgeTable.h"' ;;
    forced_include)
      add src/platform/CMakeLists.txt 'target_compile_options(zor_platform PRIVATE -include ${PROJECT_SOURCE_DIR}/src/render_sl/EdgeTable.h)' ;;
    precompiled_header)
      add src/platform/CMakeLists.txt 'target_precompile_headers(zor_platform PRIVATE ${PROJECT_SOURCE_DIR}/src/render_sl/EdgeTable.h)' ;;
    forwarding_header_in_src)
      add src/Forward.h '#include "render_sl/EdgeTable.h"'
      add $host '#include "Forward.h"' ;;
    forwarding_header_in_build)
      add src/platform/CMakeLists.txt 'file(WRITE ${CMAKE_BINARY_DIR}/forward/Forward.h "#include \"render_sl/EdgeTable.h\"\n")'
      add src/platform/CMakeLists.txt 'target_include_directories(zor_platform PRIVATE ${CMAKE_BINARY_DIR}/forward)'
      add $host '#include "Forward.h"' ;;
    foreign_source) add src/render/CMakeLists.txt 'target_sources(zor_render PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/CdPlayer.cpp)' ;;
    object_library)
      add src/render/CMakeLists.txt 'add_library(render_extra OBJECT ${PROJECT_SOURCE_DIR}/src/platform/CdPlayer.cpp)'
      add src/render/CMakeLists.txt 'target_include_directories(render_extra PRIVATE ${PROJECT_SOURCE_DIR}/src)'
      add src/render/CMakeLists.txt 'target_link_libraries(zor_render PRIVATE render_extra)' ;;
    target_objects)
      add src/platform/CMakeLists.txt 'add_library(platform_objects OBJECT CdPlayer.cpp)'
      add src/platform/CMakeLists.txt 'target_include_directories(platform_objects PRIVATE ${PROJECT_SOURCE_DIR}/src)'
      add src/render/CMakeLists.txt 'target_sources(zor_render PRIVATE $<TARGET_OBJECTS:platform_objects>)' ;;
    source_outside_src)
      add tests/CMakeLists.txt 'add_library(stray OBJECT ${PROJECT_SOURCE_DIR}/src/platform/CdPlayer.cpp)'
      add tests/CMakeLists.txt 'target_include_directories(stray PRIVATE ${PROJECT_SOURCE_DIR}/src)' ;;
    archive_path_link) add src/render/CMakeLists.txt 'target_link_libraries(zor_render PUBLIC ${CMAKE_BINARY_DIR}/src/platform/libzor_platform.a)' ;;
    link_flag) add src/render/CMakeLists.txt 'target_link_libraries(zor_render PUBLIC -lzor_platform)' ;;
    dotted_x11_path) add $host '#include "os/./x11/X11.h"' ;;
    xlib_through_error_handler) add src/os/sdl/SdlDesktop.cpp '#include "os/x11/ErrorHandler.h"' ;;
    syswm_through_target) add src/os/sdl/SdlDesktop.cpp '#include "os/x11/Target.h"' ;;
    *) echo "plants: no case $1"; exit 1 ;;
  esac
}

# case|a line the check must print for it (a fixed text).
cat >"$scratch/cases" <<'CASES'
include|src/platform/CdPlayer.cpp: compiles src/render_sl/EdgeTable.h, a header of render_sl, which the table's layering does not let platform use
relative_include|includes src/render_sl/EdgeTable.h, a header of render_sl, which the table's row of platform does not name
link_outside_row|layers: zor_render_gl reaches zor_render_sl
link_through_interface|layers: zor_platform links zor_render_sl (through sl_face), which its row of the table does not name
cycle|layers: the target graph has a cycle:
os_dependency_link|layers: zor_platform links PkgConfig::SNDFILE, one of os's own dependencies, which only os links
x11_include_in_os|src/os/Clock.cpp: compiles /usr/include/X11/Xlib.h, which only the sources of src/os/x11 compile (an X11 header or SDL_syswm.h)
x11_folder_named|src/platform/CdPlayer.cpp: compiles src/os/x11/X11.h, a header of src/os/x11, which only os reads
no_row|layers: src/extra has no row in docs/architecture.md's table
symlinked_folder|src/platform/CdPlayer.cpp: compiles src/render_sl/EdgeTable.h, a header of render_sl, which the table's layering does not let platform use
symlinked_header|src/platform/CdPlayer.cpp: compiles src/render_sl/EdgeTable.h, a header of render_sl, which the table's layering does not let platform use
import|src/platform/CdPlayer.cpp: compiles src/render_sl/EdgeTable.h, a header of render_sl, which the table's layering does not let platform use
comment_in_directive|src/platform/CdPlayer.cpp: compiles src/render_sl/EdgeTable.h, a header of render_sl, which the table's layering does not let platform use
comment_before_include|src/platform/CdPlayer.cpp: compiles src/render_sl/EdgeTable.h, a header of render_sl, which the table's layering does not let platform use
digraph|src/platform/CdPlayer.cpp: compiles src/render_sl/EdgeTable.h, a header of render_sl, which the table's layering does not let platform use
forced_include|src/platform/CdPlayer.cpp: compiles src/render_sl/EdgeTable.h, a header of render_sl, which the table's layering does not let platform use
precompiled_header|src/platform/CdPlayer.cpp: compiles src/render_sl/EdgeTable.h, a header of render_sl, which the table's layering does not let platform use
forwarding_header_in_src|src/platform/CdPlayer.cpp: compiles src/Forward.h, a file of the tree in no library folder of src/
forwarding_header_in_build|src/platform/CdPlayer.cpp: compiles build/forward/Forward.h, a file of the tree in no library folder of src/
foreign_source|layers: zor_render (src/render/CMakeLists.txt) compiles src/platform/CdPlayer.cpp, a source outside src/render/
object_library|layers: render_extra (src/render/CMakeLists.txt) compiles src/platform/CdPlayer.cpp, a source outside src/render/
target_objects|layers: src/render/libzor_render.a holds src/platform/CMakeFiles/platform_objects.dir/CdPlayer.cpp.o, an object of no target of src/render/
source_outside_src|layers: src/platform/CdPlayer.cpp is compiled by stray, a target of no CMakeLists.txt of src/platform/
archive_path_link|layers: zor_render links zor_platform (through TREE/build/src/platform/libzor_platform.a), which its row of the table does not name
link_flag|layers: zor_render links zor_platform (through -lzor_platform), which its row of the table does not name
dotted_x11_path|src/platform/CdPlayer.cpp: compiles src/os/x11/X11.h, a header of src/os/x11, which only os reads
xlib_through_error_handler|src/os/sdl/SdlDesktop.cpp: compiles /usr/include/X11/Xlib.h, which only the sources of src/os/x11 compile (an X11 header or SDL_syswm.h)
syswm_through_target|src/os/sdl/SdlDesktop.cpp: compiles /usr/include/SDL2/SDL_syswm.h, which only the sources of src/os/x11 compile (an X11 header or SDL_syswm.h)
CASES

bad=0
while IFS='|' read -r name line; do
  if [ $# -gt 0 ]; then
    wanted=0
    for c in "$@"; do [ "$c" = "$name" ] && wanted=1; done
    [ "$wanted" = 1 ] || continue
  fi
  git reset -q --hard && git clean -qfd
  cp "$scratch/check.sh" scripts/layers_check.sh
  plant "$name"
  configure
  line=$(printf '%s' "$line" | sed "s|TREE|$tree|")
  if ./scripts/layers_check.sh build >"$scratch/out" 2>&1; then
    cat "$scratch/out"; echo "plants: $name passes the check"; bad=1
  elif ! grep -qF -- "$line" "$scratch/out"; then
    cat "$scratch/out"; echo "plants: $name fails the check without the line: $line"; bad=1
  else
    echo "plants: $name fails: $line"
  fi
done <"$scratch/cases"
exit "$bad"
