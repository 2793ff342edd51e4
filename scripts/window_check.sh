#!/bin/sh
# window_check.sh [BUILD_DIR]: the program as a person uses it, in a real X
# window on an X server without a window manager (Xvfb, Mesa's GLX), started
# by its path from another directory than its own, from settings of its own:
# with each renderer in full window ("Game In Window" = 0: the full screen is
# asked for and not granted, so the window stays 640x480 at its stored
# position), and with OpenGL in a window ("Game In Window" = 1) with the
# system cursor over it, whose level's first view must be the full-window
# one: no pointer left over it.
# Real key events (xdotool) start the level (Enter, Enter), open the console
# (`), type a command, close it (Escape), show the recorder panel (Alt+R)
# and a media page (F1), then close the window (Alt+F4). Each step waits for
# the window's picture to change (bounded), and the shots must show: the
# level filling the window as the program's own screen shot (F4) has it,
# the console over the level with the typed line and its reply, the panel,
# the media page; and the program must end with 0. Shots are kept in
# BUILD_DIR/window_check/ for a look.
set -eu
build="${1:-build-test}"
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/deps.sh xvfb xdotool libglx-mesa0
./scripts/build.sh "$build" > /dev/null
exe="$root/$build/zor"
out="$root/$build/window_check"
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
xpid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The X server picks a free display and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xpid=$!
tries=0
until [ -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$xpid" 2> /dev/null; then
    echo "window check: no X server"
    cat "$work/xvfb.log"
    exit 1
  fi
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY SDL_AUDIODRIVER=dummy
export ZOR_CONFIG_DIR="$work/config" ZOR_DRIVE_C="$work/c" ZOR_LOCK_DIR="$work"

failures=0
fail() {
  echo "window check ($name): $*"
  failures=$((failures + 1))
}

# A failure after which the run cannot go on: the program is stopped.
give_up() {
  fail "$@"
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  pid=""
}

# The program's window: the newest visible one of that title (the OpenGL
# level makes a window of its own).
find_window() {
  xdotool search --onlyvisible --name '^ZOR Presentation$' 2> /dev/null | tail -n 1
}
# A window that goes while it is read can hold import: bounded.
shot() {
  timeout 5 import -window "$wid" "$1" 2> /dev/null
}
# Pixels that differ between two pictures (optionally within a crop such as
# [640x20+0+460]), small colour differences aside.
# Pictures that cannot be compared (other sizes) differ everywhere.
differ() {
  if n=$(compare -metric AE -fuzz 6% "$1${3:-}" "$2${3:-}" null: 2>&1); then
    :
  elif [ $? -ne 1 ]; then
    n=999999999
  fi
  echo "$n" | awk '{ printf "%d", $1 }'
}
# Per cent of the picture that is not black.
lit() {
  convert "$1" -fuzz 3% -fill white +opaque black -format '%[fx:int(mean*100)]' info:
}
# Shoots the window into $1 until two shots in a row agree (a console
# slides in; the menu's spinner may turn; a busy machine may take a
# shot across a blink): at most 15 s.
settle() {
  limit=$(($(date +%s) + 15))
  while sleep 0.2 && shot "$work/settled.png" && [ "$(differ "$1" "$work/settled.png")" -gt 1000 ]; do
    cp "$work/settled.png" "$1"
    [ "$(date +%s)" -lt "$limit" ] || return 1
  done
}
# Waits (at most 10 s) until a shot of the window differs from the picture
# $1 in more than $3 pixels (of the crop $4), then lets it settle: the shot
# is $2.
wait_change() {
  deadline=$(($(date +%s) + 10))
  while :; do
    wid=$(find_window)
    if [ -n "$wid" ] && shot "$2" && [ "$(differ "$1" "$2" "${4:-}")" -gt "$3" ]; then
      settle "$2"
      return
    fi
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# Waits (at most 10 s) until a shot of the window is the picture $1 again
# (within 2000 pixels).
wait_back() {
  deadline=$(($(date +%s) + 10))
  until wid=$(find_window) && [ -n "$wid" ] && shot "$work/back.png" &&
        [ "$(differ "$1" "$work/back.png")" -lt 2000 ]; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
key() {
  xdotool windowfocus "$wid" 2> /dev/null || true
  xdotool key --delay 30 "$@"
}

# Where the system cursor stands over the window (frame coordinates) while
# the level starts.
cursor_x=300
cursor_y=200

run() {
  name=$1
  renderer=$2
  in_window=$3
  rm -rf "$ZOR_CONFIG_DIR" "$ZOR_DRIVE_C"
  mkdir -p "$ZOR_CONFIG_DIR" "$ZOR_DRIVE_C/shots"
  k='[HKEY_CURRENT_USER\Software\Tessaron\ZOR Presentation'
  printf '%s\n' REGEDIT4 '' "$k\\GameMode]" "\"Game In Window\"=\"$in_window\"" '"Game Resolution"="640"' \
    '"XPosition"="100"' '"YPosition"="50"' \
    "\"Renderer\"=\"$renderer\"" '' "$k\\Renderer Status\\OpenGL]" '"dll"="opengl.dll"' '' \
    "$k\\Path]" '"ScreenShotDir"="C:\\shots\\Shot%d.BMP"' '' > "$ZOR_CONFIG_DIR/registry.reg"
  # Not from its own directory: the program finds its data beside itself.
  (cd / && exec "$exe") > "$work/$name.log" 2>&1 &
  pid=$!
  convert -size 640x480 xc:black "$work/black.png"
  wid=""
  wait_change "$work/black.png" "$out/$name-menu.png" 100000 || { give_up "no menu"; return; }

  # The level: its first frames may be black while it loads. The system
  # cursor stands over the window (the window is at 100, 50).
  xdotool mousemove $((100 + cursor_x)) $((50 + cursor_y))
  key Return
  wait_change "$out/$name-menu.png" "$work/page.png" 1000 || { give_up "Enter leaves the menu as it was"; return; }
  key Return
  deadline=$(($(date +%s) + 20))
  while wid=$(find_window); [ -z "$wid" ] || ! shot "$out/$name-level.png" ||
        [ "$(differ "$out/$name-menu.png" "$out/$name-level.png")" -lt 100000 ] ||
        [ "$(lit "$out/$name-level.png")" -lt 95 ]; do
    if [ "$(date +%s)" -ge "$deadline" ]; then
      give_up "no level filling the window (the last shot is $(lit "$out/$name-level.png")% lit)"
      return
    fi
    sleep 0.1
  done
  settle "$out/$name-level.png" || fail "the level does not settle"
  # Either renderer's window where the settings put it (no frame without a
  # window manager), and as large as the frame: the full screen was refused.
  geometry=$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
  [ "$geometry" = "X=100 Y=50 WIDTH=640 HEIGHT=480 " ] || fail "the window is at $geometry, not at 100, 50 and 640x480"
  # In a window the first view is the full-window one, where the cursor
  # stands too (no pointer drawn there).
  if [ "$in_window" = 1 ] && [ ! -s "$out/opengl-level.png" ]; then
    fail "no full-window view to compare the first view with"
  elif [ "$in_window" = 1 ]; then
    n=$(differ "$out/opengl-level.png" "$out/$name-level.png" "[32x32+$cursor_x+$cursor_y]")
    [ "$n" -lt 20 ] || fail "the first view differs from the full-window one where the cursor stands ($n pixels): a pointer over it"
    n=$(differ "$out/opengl-level.png" "$out/$name-level.png")
    [ "$n" -lt 3000 ] || fail "the first view differs from the full-window one ($n pixels)"
  fi
  # The window shows the whole frame, one to one, as the program's own shot.
  key F4
  deadline=$(($(date +%s) + 10))
  until frame=$(ls "$ZOR_DRIVE_C"/shots/*.BMP 2> /dev/null | head -n 1) && [ -n "$frame" ] &&
        convert "$frame" "$out/$name-frame.png" 2> /dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || break
    sleep 0.1
  done
  if [ ! -s "$out/$name-frame.png" ]; then
    fail "F4 wrote no screen shot"
  else
    n=$(differ "$out/$name-frame.png" "$out/$name-level.png")
    [ "$n" -lt 3000 ] || fail "the window shows the level otherwise than its screen shot ($n pixels differ)"
  fi

  # The console over the level: its rows change, then the typed line and the reply.
  key grave
  if wait_change "$out/$name-level.png" "$out/$name-console-open.png" 5000; then
    xdotool type --delay 40 "get_pos"
    key Return
    wait_change "$out/$name-console-open.png" "$out/$name-console.png" 200 ||
      fail "the typed command and its reply do not show"
  else
    fail "the console does not show"
    xdotool type --delay 40 "get_pos"
    key Return
  fi
  key Escape
  wait_back "$out/$name-level.png" || fail "Escape leaves the console on the level"

  # The recorder panel, then the media page.
  key alt+r
  wait_change "$out/$name-level.png" "$out/$name-panel.png" 2000 || fail "the recorder panel does not show"
  key alt+r
  wait_back "$out/$name-level.png" || fail "Alt+R leaves the recorder panel on the level"
  key F1
  wait_change "$out/$name-level.png" "$out/$name-media.png" 20000 || fail "the media page does not show"

  # Closing the window ends the program with 0.
  key alt+F4
  deadline=$(($(date +%s) + 15))
  while kill -0 "$pid" 2> /dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || { fail "still running after the window was closed"; kill "$pid"; break; }
    sleep 0.1
  done
  rc=0
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  [ "$rc" -eq 0 ] || tail -n 20 "$work/$name.log"
}

# The program's window destroyed by another client (a session that ends
# does the same), in the menu or in the level, or its X server killed while
# the menu shows (on a second X server, so this one lives on): the program
# ends without a signal, with 0 when its window went (it ends as on a
# close), and its settings file is whole.
gone() {
  name=$1
  where=$2
  how=$3
  rm -rf "$ZOR_CONFIG_DIR" "$ZOR_DRIVE_C"
  mkdir -p "$ZOR_CONFIG_DIR" "$ZOR_DRIVE_C"
  k='[HKEY_CURRENT_USER\Software\Tessaron\ZOR Presentation'
  printf '%s\n' REGEDIT4 '' "$k\\GameMode]" '"Game In Window"="1"' '"Game Resolution"="640"' \
    '"XPosition"="100"' '"YPosition"="50"' '"Renderer"="0"' '' > "$ZOR_CONFIG_DIR/registry.reg"
  display=$DISPLAY
  spid=""
  if [ "$how" = server ]; then
    rm -f "$work/display2"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display2" 2> /dev/null &
    spid=$!
    tries=0
    until [ -s "$work/display2" ]; do
      tries=$((tries + 1))
      [ "$tries" -le 100 ] && kill -0 "$spid" 2> /dev/null || { fail "no second X server"; return; }
      sleep 0.1
    done
    DISPLAY=":$(cat "$work/display2")"
  fi
  (cd / && exec "$exe") > "$work/$name.log" 2>&1 &
  pid=$!
  convert -size 640x480 xc:black "$work/black.png"
  wid=""
  if wait_change "$work/black.png" "$work/$name-menu.png" 100000 && [ "$where" = level ]; then
    xdotool mousemove 400 250
    key Return
    wait_change "$work/$name-menu.png" "$work/page.png" 1000 && key Return
    deadline=$(($(date +%s) + 20))
    until wid=$(find_window) && [ -n "$wid" ] && shot "$work/$name-level.png" &&
          [ "$(differ "$work/$name-menu.png" "$work/$name-level.png")" -gt 100000 ]; do
      [ "$(date +%s)" -lt "$deadline" ] || break
      sleep 0.1
    done
    wid=$(find_window)
  fi
  if [ -z "$wid" ]; then
    give_up "no window to destroy"
  else
    if [ "$how" = server ]; then kill "$spid"; else xdotool windowclose "$wid" 2> /dev/null; fi
    deadline=$(($(date +%s) + 15))
    while kill -0 "$pid" 2> /dev/null; do
      [ "$(date +%s)" -lt "$deadline" ] || { fail "still running after its window went"; kill "$pid"; break; }
      sleep 0.1
    done
    rc=0
    wait "$pid" || rc=$?
    pid=""
    [ "$rc" -lt 128 ] || fail "ended by signal $((rc - 128))"
    [ "$how" = server ] || [ "$rc" -eq 0 ] || fail "exit code $rc"
    [ "$rc" -eq 0 ] || tail -n 20 "$work/$name.log"
    settings="$ZOR_CONFIG_DIR/registry.reg"
    { [ "$(head -n 1 "$settings")" = REGEDIT4 ] && grep -q '^"Game In Window"="1"' "$settings" &&
      grep -q '^"Renderer"="0"' "$settings"; } || fail "the settings file is not whole"
  fi
  [ -n "$spid" ] && { kill "$spid" 2> /dev/null; wait "$spid" 2> /dev/null; } || true
  DISPLAY=$display
}

start=$(date +%s)
run software 0 0
run opengl 1 0
run opengl-window 1 1
gone destroyed-in-menu menu close
gone destroyed-in-level level close
gone server-killed menu server
echo "window check: $failures failure(s) in $(($(date +%s) - start)) s; shots in $out"
[ "$failures" -eq 0 ]
