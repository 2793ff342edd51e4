#!/bin/sh
# window_check.sh [BUILD_DIR] [--sanitizer]: the program as a person uses
# it, in a real X window on an X server (Xvfb, Mesa's GLX), started by its
# path from another directory than its own, from settings of its own: with
# each renderer in full window ("Game In Window" = 0: the window covers the
# screen with the frame scaled into it), both without a window manager (a
# kiosk, where the program covers the screen itself) and under one
# (openbox); and with OpenGL in a window ("Game In Window" = 1) with the
# system cursor over it, whose level's first view must be the full-window
# one: no pointer left over it.
# Then, on a nested X server whose screen can change size (Xephyr under
# openbox), a level of each renderer in an 800x600 window while the screen
# shrinks: to 1024x768 the window stays, to 640x480 it goes to an icon and
# its activation takes it to full screen over the smaller screen. And in a
# windowed menu the system cursor leaves the window at its edge and is
# taken again when it comes back. And a windowed start with the system
# cursor resting over the window or beside it: the menu's pointer follows
# the first move, the system cursor hidden. And the window destroyed by another
# client, in the menu and in the level, and the X server killed: the program
# ends without a signal, its settings whole. And in a kiosk (no window
# manager) every kind of message box answers Return, keeps a key sent to
# the program's window meanwhile from the level, and a SIGTERM while one
# shows ends the program, leaving no process behind; a box destroyed by
# another client counts as answered, with each renderer; and a standard
# error nobody reads (a closed pipe) ends neither the menu nor a box.
# And under openbox an OpenGL window stays where it was put through three
# runs and a level, and its level's window destroyed five runs over ends
# each within 3 s, the stored place kept; and a window back from an icon
# (a shrunk screen sent it there) stands where it was, its place kept.
# And a pointing device that gives absolute positions
# (xdotool's absolute moves) moves the menu's pointer and turns the level's
# view, with each renderer, in a window and full screen, with and without
# a window manager. And OpenGL levels started and left again and again
# leave the X server holding no more of the program's colormaps (counted
# through the X-Resource extension, with Python). And the program never
# grabs the X server (its requests seen through the RECORD extension), and
# frames drawn into a window destroyed meanwhile stay within the GL
# library's buffers.
# With --sanitizer the program is the sanitizer build's (BUILD_DIR,
# build-asan unless given, built as ./scripts/test.sh --sanitize builds it),
# and only the cases run that end it otherwise than by a plain close: the
# window destroyed (with either renderer), the X server killed, the
# message boxes (one destroyed), and an OpenGL level played and left; each
# must end with the sanitizer's checks passed (its leak check at exit too).
# Every wait for a state polls with a generous limit (a busy machine is
# slow), and every case ends within its own time on any fault: a program
# that does not end is killed, every X client the check runs is bounded,
# and nothing is waited for without a limit.
# Real key events (xdotool) start the level (Enter, Enter), open the console
# (`), type a command, close it (Escape), show the recorder panel (Alt+R)
# and a media page (F1), then close the window (Alt+F4). Each step waits for
# the window's picture to change (bounded), and the shots must show: the
# level filling the window as the program's own screen shot (F4) has it,
# the console over the level with the typed line and its reply, the panel,
# the media page; and the program must end with 0. Shots are kept in
# BUILD_DIR/window_check/ for a look.
set -eu
build=""
sanitizer=0
for arg in "$@"; do
  case "$arg" in
    --sanitizer) sanitizer=1 ;;
    *) build=$arg ;;
  esac
done
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/deps.sh xvfb xdotool libglx-mesa0 x11-utils x11-xserver-utils openbox xserver-xephyr python3 libxfixes3 \
  libxres1
if [ "$sanitizer" = 1 ]; then
  build=${build:-build-asan}
  ./scripts/build.sh "$build" -DZOR_SANITIZE=ON -DZOR_BENCH=OFF > /dev/null
else
  build=${build:-build-test}
  ./scripts/build.sh "$build" > /dev/null
fi
exe="$root/$build/zor"
out="$root/$build/window_check"
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
# How long any wait for a state may take, in seconds: on a busy machine
# every step of the program and of the X server may be slow.
patient=60
# Every X client the check runs (xdotool, xwininfo, xprop, xrandr, import,
# the Python ones) is bounded: one waits for the server without a limit of
# its own (a program that holds the server, or a server that stops). A call
# that takes longer than $tool_limit s is stopped and counts as a failure
# (also from a command substitution: noted in a file, counted at the end);
# it returns as one that found nothing, so its case goes on to its own
# checks and ends within its own time.
tool_limit=20
bounded() {
  bounded_rc=0
  timeout -k 5 "$tool_limit" "$@" || bounded_rc=$?
  case "$bounded_rc" in
    124 | 137)
      echo "window check (${name:-start}): $1 did not end within $tool_limit s: $*" >&2
      echo "$*" >> "$work/timed-out"
      return 0
      ;;
  esac
  return "$bounded_rc"
}
for tool in xdotool xwininfo xprop xrandr import python3; do
  eval "$tool() { bounded $tool \"\$@\"; }"
done
xpid=""
pid=""
wmpid=""
nestpid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null || true
  [ -n "$wmpid" ] && kill "$wmpid" 2> /dev/null || true
  [ -n "$nestpid" ] && kill "$nestpid" 2> /dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# An X server of 1280x1024 whose pid goes into the variable $1: it picks a
# free display and writes its number into the file $2 when it is ready (at
# most $patient s); its errors go to $3.
start_xvfb() {
  rm -f "$2"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$2" 2> "$3" &
  started=$!
  eval "$1=\$started"
  ready_by=$(($(date +%s) + patient))
  until [ -s "$2" ]; do
    [ "$(date +%s)" -lt "$ready_by" ] && kill -0 "$started" 2> /dev/null || return 1
    sleep 0.1
  done
}
start_xvfb xpid "$work/display" "$work/xvfb.log" || { echo "window check: no X server"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$(cat "$work/display")"
host_display=$DISPLAY
export DISPLAY SDL_AUDIODRIVER=dummy
# The window manager's own settings are the defaults, not a user's.
export XDG_CONFIG_HOME="$work/xdg"
export ZOR_CONFIG_DIR="$work/config" ZOR_DRIVE_C="$work/c" ZOR_LOCK_DIR="$work"

failures=0
fail() {
  echo "window check ($name): $*"
  failures=$((failures + 1))
}

# Waits (at most $2 s) until the process $1 is gone (the shell reaps its
# children as they end, so a wait for one gone returns at once).
ends_within() {
  end_by=$(($(date +%s) + $2))
  while kill -0 "$1" 2> /dev/null; do
    [ "$(date +%s)" -lt "$end_by" ] || return 1
    sleep 0.1
  done
}
# Stops the process $1 with the signal $2 (TERM unless given), and its
# children (a box of its own may be one): KILL for what is still there
# after 15 s. Its exit code is $stopped_rc; one that will not go even then
# is left unwaited for (fails), so that the check never hangs.
stop_process() {
  stop_children=$(pgrep -P "$1" 2> /dev/null || true)
  kill -"${2:-TERM}" "$1" 2> /dev/null || true
  if ! ends_within "$1" 15; then
    kill -KILL "$1" 2> /dev/null || true
    ends_within "$1" 15 || { stopped_rc=137; return 1; }
  fi
  stopped_rc=0
  wait "$1" 2> /dev/null || stopped_rc=$?
  for stop_child in $stop_children; do
    kill -KILL "$stop_child" 2> /dev/null || true
  done
}
# A failure after which the run cannot go on: the program is stopped.
give_up() {
  fail "$@"
  [ -z "$pid" ] || stop_process "$pid" || fail "process $pid does not end even on SIGKILL"
  pid=""
}

# Waits (at most $patient s) for the program to end: still running then,
# it fails with $1 and is stopped (with the signal $2, TERM unless given).
# Its exit code is $rc. What its sanitizer reports (the sanitizer build's)
# is a failure too.
wait_end() {
  if ends_within "$pid" "$patient"; then
    rc=0
    wait "$pid" || rc=$?
  else
    fail "$1"
    stop_process "$pid" "${2:-TERM}" || fail "process $pid does not end even on SIGKILL"
    rc=$stopped_rc
  fi
  pid=""
  if grep -qE '^(==[0-9]+==ERROR: [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer)|runtime error:' "$log"; then
    fail "the sanitizer reports: $(grep -m 1 -E 'ERROR: [A-Za-z]+Sanitizer|runtime error:' "$log")"
    grep -E 'SUMMARY|#[0-9]+ 0x' "$log" | head -n 20
  fi
}
# Closing the window (Alt+F4) ends the program with 0, within $patient s.
close_window() {
  key alt+F4
  wait_end "still running after the window was closed"
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  [ "$rc" -eq 0 ] || tail -n 20 "$log"
}

# The program's window: the newest visible one of that title (the OpenGL
# level makes a window of its own).
find_window() {
  xdotool search --onlyvisible --name '^ZOR Presentation$' 2> /dev/null | tail -n 1
}
# A window that goes while it is read can hold import: bounded. In full
# screen the frame shows scaled into the middle of the screen, with black
# bars: the shot is of the frame, brought back to its size, and the bars
# must be black.
shot() {
  if [ "$full" = 0 ]; then
    timeout 10 import -window "$wid" "$1" 2> /dev/null
    return
  fi
  timeout 10 import -window "$wid" "$work/screen.png" 2> /dev/null &&
    convert "$work/screen.png" -gravity center -crop "$fit+0+0" +repage -scale '640x480!' "$1"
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
# The same at a quarter of the size (a crop $3 given at a quarter too):
# the OpenGL renderer draws a full window at the screen's own resolution,
# so only the picture, not its sampling, can be compared with a frame.
differ_small() {
  convert "$1" -scale 25% "$work/small1.png"
  convert "$2" -scale 25% "$work/small2.png"
  differ "$work/small1.png" "$work/small2.png" "${3:-}"
}
# Per cent of the picture that is not black.
lit() {
  convert "$1" -fuzz 3% -fill white +opaque black -format '%[fx:int(mean*100)]' info:
}
# Shoots the window into $1 until two shots in a row agree (a console
# slides in; the menu's spinner may turn; a busy machine may take a
# shot across a blink, or fail to take one): at most $patient s.
settle() {
  limit=$(($(date +%s) + patient))
  while :; do
    sleep 0.2
    if shot "$work/settled.png"; then
      [ "$(differ "$1" "$work/settled.png")" -gt "${settled_within:-1000}" ] || return 0
      cp "$work/settled.png" "$1"
    fi
    [ "$(date +%s)" -lt "$limit" ] || return 1
  done
}
# Waits (at most $patience s, $patient unless set) until a shot of the
# window differs from the picture $1 in more than $3 pixels (of the crop
# $4), then lets it settle (two shots within $settled_within pixels, 1000
# unless set): the shot is $2.
wait_change() {
  deadline=$(($(date +%s) + ${patience:-$patient}))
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
# Waits (at most $patient s) until a shot of the window is the picture $1
# again (within 2000 pixels).
wait_back() {
  deadline=$(($(date +%s) + patient))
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

# Waits (at most $patient s) for a window manager to run on the display.
start_wm() {
  openbox --sm-disable > "$work/openbox-$1.log" 2>&1 &
  wmpid=$!
  deadline=$(($(date +%s) + patient))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "window check: no window manager"; return 1; }
    sleep 0.1
  done
}
stop_wm() {
  [ -z "$wmpid" ] || stop_process "$wmpid" || fail "the window manager does not end"
  wmpid=""
}

# The settings of a run: renderer, window or not, resolution, and lines of
# "Path" more than the screen shots' place ($4...), the window at 100, 50.
write_settings() {
  rm -rf "$ZOR_CONFIG_DIR" "$ZOR_DRIVE_C"
  mkdir -p "$ZOR_CONFIG_DIR" "$ZOR_DRIVE_C/shots"
  k='[HKEY_CURRENT_USER\Software\Tessaron\ZOR Presentation'
  {
    printf '%s\n' REGEDIT4 '' "$k\\GameMode]" "\"Game In Window\"=\"$2\"" "\"Game Resolution\"=\"$3\"" \
      '"XPosition"="100"' '"YPosition"="50"' \
      "\"Renderer\"=\"$1\"" '' "$k\\Renderer Status\\OpenGL]" '"dll"="opengl.dll"' '' \
      "$k\\Path]" '"ScreenShotDir"="C:\\shots\\Shot%d.BMP"'
    shift 3
    printf '%s\n' "$@" ''
  } > "$ZOR_CONFIG_DIR/registry.reg"
}

# The program started, not from its own directory: it finds its data
# beside itself. What it writes goes to $work/$1.log ($name unless given).
start_program() {
  log="$work/${1:-$name}.log"
  (cd / && exec "$exe") > "$log" 2>&1 &
  pid=$!
  wid=""
}
# Waits (at most $patient s: a busy machine may take long to start the
# program) for the menu of a frame of $2 (640x480 unless given) to show:
# its shot is $1.
wait_menu() {
  convert -size "${2:-640x480}" xc:black "$work/black.png"
  wait_change "$work/black.png" "$1" 100000
}
# Enter, Enter from the menu whose shot is $1: the level starts (fails
# when the first Enter leaves the menu as it was).
enter_level() {
  key Return
  wait_change "$1" "$work/page.png" 1000 || return 1
  key Return
}
# Waits (at most $patient s) until a shot $2 of the window differs from the
# menu's $1 in more than $3 pixels (any, when $3 is -1) and is at least $4
# per cent lit.
wait_level() {
  deadline=$(($(date +%s) + patient))
  until wid=$(find_window) && [ -n "$wid" ] && shot "$2" &&
        { [ "$3" -lt 0 ] || [ "$(differ "$1" "$2")" -gt "$3" ]; } && [ "$(lit "$2")" -ge "$4" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# Waits (at most $2 s) until the program's window is $1 large (800x600).
wait_size() {
  deadline=$(($(date +%s) + $2))
  until wid=$(find_window) && [ -n "$wid" ] && [ "$(geometry_of "$wid")" = "WIDTH=${1%x*} HEIGHT=${1#*x} " ]; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
# Waits (at most $patient s) until a shot $1 of the program's window is at
# least 95 per cent lit (a level).
wait_lit() {
  deadline=$(($(date +%s) + patient))
  until wid=$(find_window) && [ -n "$wid" ] && shot "$1" && [ "$(lit "$1")" -ge 95 ]; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
geometry_of() {
  xdotool getwindowgeometry --shell "$1" 2> /dev/null | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' '
}
# A client of the case's own holds the X server, which would otherwise
# reset, putting the cursor back in the screen's middle, when its last
# client goes.
hold_server() {
  # The one X client meant to last: stopped by release_server.
  command xprop -root -spy > /dev/null 2>&1 &
  holder=$!
}
release_server() {
  stop_process "$holder" || true
}
# Waits (at most $patient s) until the report holds a line with this text.
wait_report() {
  deadline=$(($(date +%s) + patient))
  until grep -qF "$1" "$ZOR_DRIVE_C/RAPORT_ZOR_PREZ.TXT" 2> /dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
# Waits (at most $patient s) until the report holds at least $2 lines with
# the text $1.
wait_report_count() {
  deadline=$(($(date +%s) + patient))
  until [ "$(grep -cF "$1" "$ZOR_DRIVE_C/RAPORT_ZOR_PREZ.TXT" 2> /dev/null)" -ge "$2" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
# A nested X server of 1280x1024 (without a window manager): $DISPLAY is
# it until nested_end, which stops it and a window manager started on it.
nested_screen() {
  second_server "no nested X server" Xephyr -displayfd 4 -screen 1280x1024 -nolisten tcp 2> "$work/xephyr-$1.log"
}
# Starts the X server of the command after $1, which writes its display's
# number to descriptor 4, as the second one ($nestpid): $DISPLAY is it once
# it is ready (at most $patient s), else the case fails with $1.
second_server() {
  failure=$1
  shift
  : > "$work/second"
  "$@" 4> "$work/second" &
  nestpid=$!
  deadline=$(($(date +%s) + patient))
  until [ -s "$work/second" ]; do
    if [ "$(date +%s)" -ge "$deadline" ] || ! kill -0 "$nestpid" 2> /dev/null; then
      fail "$failure"
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(cat "$work/second")"
}
nested_end() {
  stop_wm
  [ -z "$nestpid" ] || stop_process "$nestpid" || fail "the nested X server does not end"
  nestpid=""
  DISPLAY=$host_display
}

# The screen's size, and where a 640x480 frame shows on it, scaled.
screen_size() {
  xdotool getdisplaygeometry | awk '{ printf "%dx%d", $1, $2 }'
}
fit_of() {
  echo "$1" | awk -Fx '{ s = $1 / 640; if ($2 / 480 < s) s = $2 / 480; s = int(s); printf "%dx%d", 640 * s, 480 * s }'
}

run() {
  name=$1
  renderer=$2
  in_window=$3
  full=$((1 - in_window))
  screen=$(screen_size)
  fit=$(fit_of "$screen")
  write_settings "$renderer" "$in_window" 640
  start_program
  wait_menu "$out/$name-menu.png" || { give_up "no menu"; return; }

  # The level: its first frames may be black while it loads. The system
  # cursor stands over the window (the window is at 100, 50).
  xdotool mousemove $((100 + cursor_x)) $((50 + cursor_y))
  enter_level "$out/$name-menu.png" || { give_up "Enter leaves the menu as it was"; return; }
  wait_level "$out/$name-menu.png" "$out/$name-level.png" 99999 95 ||
    { give_up "no level filling the window (the last shot is $(lit "$out/$name-level.png")% lit)"; return; }
  settle "$out/$name-level.png" || fail "the level does not settle"
  geometry=$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
  if [ "$full" = 1 ]; then
    # Either renderer's full window covers the screen, with or without a
    # window manager, and shows nothing but black beside the frame.
    want="X=0 Y=0 WIDTH=${screen%x*} HEIGHT=${screen#*x} "
    [ "$geometry" = "$want" ] || fail "the full window is at $geometry, not over the $screen screen"
    cp "$work/screen.png" "$out/$name-screen.png"
    bars=$(convert "$work/screen.png" -fill black -draw "rectangle $(echo "$screen $fit" |
      awk '{ split($1, s, "x"); split($2, f, "x"); l = (s[1] - f[1]) / 2; t = (s[2] - f[2]) / 2;
             printf "%d,%d %d,%d", l, t, l + f[1] - 1, t + f[2] - 1 }')" -format '%[fx:int(maxima*100)]' info:)
    [ "$bars" -eq 0 ] || fail "beside the frame the screen is not black"
  else
    # The window where the settings put it (no frame without a window
    # manager), as large as the frame.
    [ "$geometry" = "X=100 Y=50 WIDTH=640 HEIGHT=480 " ] || fail "the window is at $geometry, not at 100, 50 and 640x480"
  fi
  # In a window the first view is the full-window one, where the cursor
  # stands too (no pointer drawn there).
  if [ "$in_window" = 1 ] && [ ! -s "$out/opengl-level.png" ]; then
    fail "no full-window view to compare the first view with"
  elif [ "$in_window" = 1 ]; then
    n=$(differ_small "$out/opengl-level.png" "$out/$name-level.png" "[8x8+$((cursor_x / 4))+$((cursor_y / 4))]")
    [ "$n" -lt 3 ] || fail "the first view differs from the full-window one where the cursor stands ($n pixels at a quarter): a pointer over it"
    n=$(differ_small "$out/opengl-level.png" "$out/$name-level.png")
    [ "$n" -lt 1000 ] || fail "the first view differs from the full-window one ($n pixels at a quarter)"
  fi
  # The window shows the whole frame, one to one, as the program's own shot.
  key F4
  deadline=$(($(date +%s) + patient))
  until frame=$(ls "$ZOR_DRIVE_C"/shots/*.BMP 2> /dev/null | head -n 1) && [ -n "$frame" ] &&
        convert "$frame" "$out/$name-frame.png" 2> /dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || break
    sleep 0.1
  done
  if [ ! -s "$out/$name-frame.png" ]; then
    fail "F4 wrote no screen shot"
  elif [ "$full" = 1 ] && [ "$renderer" = 1 ]; then
    n=$(differ_small "$out/$name-frame.png" "$out/$name-level.png")
    [ "$n" -lt 190 ] || fail "the window shows the level otherwise than its screen shot ($n pixels at a quarter differ)"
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

  close_window
}

# A level in an 800x600 window on a screen that shrinks under it, on a
# nested X server whose screen can change size (Xvfb's cannot), under a
# window manager, which minimises and activates windows.
run_resize() {
  name=$1
  renderer=$2
  full=0
  nested_screen "$name" || return
  start_wm "$name" || { fail "no window manager"; nested_end; return; }
  write_settings "$renderer" 1 800
  start_program
  wait_menu "$out/$name-menu.png" 800x600 || { give_up "no menu"; nested_end; return; }
  enter_level "$out/$name-menu.png" || { give_up "Enter leaves the menu as it was"; nested_end; return; }
  wait_report "Level initialization ..." || { give_up "no level"; nested_end; return; }
  wait_size 800x600 "$patient" || { give_up "no 800x600 window ($(geometry_of "$wid"))"; nested_end; return; }
  sleep 1
  shot "$out/$name-level.png" || true

  # Smaller, still larger than the window: it stays a window.
  xrandr -s 1024x768
  wait_report "Display bit deep changed." || fail "a screen of 1024x768 is not seen"
  wid=$(find_window)
  [ -n "$wid" ] && [ "$(geometry_of "$wid")" = "WIDTH=800 HEIGHT=600 " ] ||
    fail "the window does not stay an 800x600 window on a 1024x768 screen"

  # Smaller than the window: it goes to an icon; the screen grown back
  # brings it back as the window it was, the person's choice kept.
  minimised_by_screen 1
  xrandr -s 1280x1024
  comes_back 1
  # Minimised again, its activation takes it to full screen over the
  # 640x480 screen, which stands in for the window: the choice is kept, and
  # the screen grown back brings the window back.
  minimised_by_screen 2
  all=$(xdotool search --name '^ZOR Presentation$' 2> /dev/null | tail -n 1)
  [ -n "$all" ] && xdotool windowactivate "$all" 2> /dev/null || true
  wait_size 640x480 "$patient" || fail "the activation does not take it to full screen over the screen"
  wait_lit "$out/$name-full.png" || fail "the full screen is not filled by the level"
  grep -q '^"Game In Window"="1"' "$ZOR_CONFIG_DIR/registry.reg" ||
    fail "the full screen the screen forced is stored as the person's choice"
  xrandr -s 1280x1024
  comes_back 2

  close_window
  nested_end
}

# The 800x600 level window on a screen shrunk to 640x480 goes to an icon
# (the $1th time).
minimised_by_screen() {
  xrandr -s 640x480
  wait_report_count "A 800x600 window is not possible on the desktop now" "$1" || fail "a screen of 640x480 is not seen"
  deadline=$(($(date +%s) + patient))
  while [ -n "$(find_window)" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { fail "the window is not minimised"; break; }
    sleep 0.2
  done
}
# The 800x600 level window comes back on the screen grown back (the $1th
# time), showing the level, "Game In Window" still 1, where it stood.
comes_back() {
  wait_report_count "A 800x600 window fits the desktop again" "$1" || fail "the screen grown back is not seen"
  wait_size 800x600 "$patient" || fail "the window does not come back as an 800x600 window"
  full=0
  wait_lit "$out/$name-back$1.png" || fail "the window that came back does not show the level"
  grep -q '^"Game In Window"="1"' "$ZOR_CONFIG_DIR/registry.reg" || fail "the person's choice of a window is lost"
  stands_where_it_was "the window back from the screen's shrinking ($1)" 800x600
}
# Waits (at most 10 s) for the window's frame to stand at the stored 100, 50
# again, whole on the 1280x1024 screen (its client area $2 large), and the
# stored "XPosition"/"YPosition" to be 100, 50 still.
stands_where_it_was() {
  frame_stays "$1"
  wid=$(find_window)
  bottom=$(xwininfo -id "$wid" 2> /dev/null | awk '/Absolute upper-left Y/ { y = $4 } END { print y }')
  [ -n "$bottom" ] && [ $((bottom + ${2#*x})) -le 1024 ] || fail "in $1 the window is not whole on the screen"
  stored_place_kept "$1"
}
stored_place_kept() {
  stored=$(awk '/^\[/ { on = /\\GameMode]$/ } on && /^"[XY]Position"=/' "$ZOR_CONFIG_DIR/registry.reg" | tr '\n' ' ')
  [ "$stored" = '"XPosition"="100" "YPosition"="50" ' ] || fail "after $1 the stored position is $stored"
}

# A windowed menu on a nested screen under a window manager: the screen
# shrunk below the window sends it to an icon, and grown back it stands
# where it stood, whole, its stored place unchanged.
menu_back_from_icon() {
  name=menu-back-from-icon
  full=0
  nested_screen "$name" || return
  start_wm "$name" || { fail "no window manager"; nested_end; return; }
  write_settings 0 1 640
  start_program
  wait_menu "$out/$name-menu.png" || { give_up "no menu"; nested_end; return; }
  frame_stays "the menu"
  xrandr -s 640x480
  wait_report "A 640x480 window is not possible on the desktop now" || fail "a screen of 640x480 is not seen"
  deadline=$(($(date +%s) + patient))
  while [ -n "$(find_window)" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { fail "the window is not minimised"; break; }
    sleep 0.2
  done
  xrandr -s 1280x1024
  wait_report "A 640x480 window fits the desktop again" || fail "the screen grown back is not seen"
  stands_where_it_was "the menu back from an icon" 640x480
  close_window
  stored_place_kept "the close"
  nested_end
}

# The window's x on the desktop where the system cursor stands.
cursor_at_x() {
  xdotool getmouselocation --shell | sed -n 's/^X=//p'
}

# In a windowed menu the pointer hands the mouse back to the system at the
# window's edge: the cursor then leaves the window freely; coming back in
# takes it again (the pointer shows, the cursor is held in the window).
cursor_leaves_menu() {
  name=cursor-leaves-menu
  write_settings 0 1 640
  # The cursor rests beside the window at the start (the server held, so
  # that it stays there).
  hold_server
  xdotool mousemove 1000 900
  start_program
  wait_menu "$out/$name-menu.png" || { give_up "no menu"; release_server; return; }
  # The window has the focus, and the cursor comes in (at frame 300, 250):
  # the pointer shows.
  spot="[48x48+300+250]"
  xdotool windowfocus "$wid" 2> /dev/null || true
  sleep 0.5
  xdotool mousemove 400 300
  wait_change "$out/$name-menu.png" "$out/$name-held.png" 100 "$spot" || fail "no pointer where the cursor came in"
  # The mouse's own motion takes the pointer out at the right edge.
  xdotool mousemove_relative -- 500 0
  wait_change "$out/$name-held.png" "$out/$name-out.png" 100 "$spot" || fail "the pointer stays after leaving at the edge"
  xdotool mousemove 900 300
  x=$(cursor_at_x)
  [ "$x" = 900 ] || fail "the cursor is held in the window after the hand-back: at x $x, not 900"
  xdotool mousemove 400 300
  wait_change "$out/$name-out.png" "$out/$name-back.png" 100 "$spot" || fail "no pointer when the cursor came back"
  # Taken again: the system cursor hidden, and the mouse's own steps move
  # the pointer (an absolute move out lets the cursor go, as
  # absolute_leaves_menu has it).
  wait_cursor 0 || fail "coming back in does not take the mouse again: the system cursor shows"
  xdotool mousemove_relative -- 100 0
  wait_change "$out/$name-back.png" "$out/$name-stepped.png" 100 "$spot" ||
    fail "coming back in does not take the mouse again: its steps move no pointer"

  close_window
  release_server
}

# Opaque pixels of the cursor the X server shows now: 0 while it is hidden
# (a blank cursor is defined over the window).
cursor_pixels() {
  python3 -c '
import ctypes
x11 = ctypes.CDLL("libX11.so.6")
xfixes = ctypes.CDLL("libXfixes.so.3")
class Image(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong))]
x11.XOpenDisplay.restype = ctypes.c_void_p
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
display = x11.XOpenDisplay(None)
image = xfixes.XFixesGetCursorImage(display) if display else None
if not image:
    print(-1)
else:
    i = image.contents
    print(sum(1 for k in range(i.width * i.height) if i.pixels[k] >> 24))
' 2> /dev/null || echo -1
}
# Waits (at most $patient s) until the system cursor is hidden ($1 = 0) or
# shows.
wait_cursor() {
  deadline=$(($(date +%s) + patient))
  while n=$(cursor_pixels); if [ "$1" = 0 ]; then [ "$n" -ne 0 ]; else [ "$n" -le 0 ]; fi; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# A windowed start with the system cursor resting over where the window
# comes (the screen's middle, where a server just started puts it) or
# beside it ($2, $3), with the renderer $4 chosen: the start leaves the
# cursor where it rests; over the window it is hidden at once, and the
# window moved under it takes the pointer along; the menu's pointer follows
# the mouse's first move (a hand's relative one, into the frame at 340,
# 260), and the system cursor stays hidden while the pointer is in use. A client of the case's own holds the X server, which would
# otherwise reset, cursor and all, each time its last client goes.
pointer_at_start() {
  name=pointer-at-start-$1
  rest_x=$2
  rest_y=$3
  full=0
  write_settings "$4" 1 640
  hold_server
  xdotool mousemove "$rest_x" "$rest_y"
  start_program
  if wait_menu "$out/$name-menu.png"; then
    at=$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | tr '\n' ' ')
    [ "$at" = "$rest_x $rest_y " ] || fail "the start moved the system cursor from $rest_x, $rest_y to $at"
    # Where the frame stands on the screen (below a window manager's bar).
    left=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')
    top=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left Y: *//p')
    if [ "$rest_x" -gt "$left" ] && [ "$rest_x" -lt $((left + 640)) ] &&
       [ "$rest_y" -gt "$top" ] && [ "$rest_y" -lt $((top + 480)) ]; then
      wait_cursor 0 || fail "the system cursor shows over the window at the start, beside the menu's pointer"
      # The window moved under the resting cursor, as a window manager
      # that places it late does: the pointer goes along to where the
      # cursor now stands over it.
      xdotool windowmove "$wid" $((left + 60)) $((top + 40)) 2> /dev/null
      deadline=$(($(date +%s) + patient))
      until [ "$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')" != "$left" ]; do
        [ "$(date +%s)" -lt "$deadline" ] || { fail "the window does not move"; break; }
        sleep 0.1
      done
      sleep 1
      left=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')
      top=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left Y: *//p')
      shot "$out/$name-menu.png"
    else
      [ "$(cursor_pixels)" -gt 0 ] || fail "the system cursor beside the window is hidden at the start"
    fi
    xdotool mousemove_relative -- $((left + 340 - rest_x)) $((top + 260 - rest_y))
    wait_change "$out/$name-menu.png" "$out/$name-moved.png" 100 "[48x48+340+260]" ||
      fail "the menu's pointer does not follow the first move"
    wait_cursor 0 || fail "the system cursor shows beside the menu's pointer after the first move"
    close_window
  else
    give_up "no menu"
  fi
  release_server
}

# The program's window destroyed by another client (a session that ends
# does the same), in the menu or in the level, with either renderer, or
# destroyed together with a window it was put into (reparented, then that
# one's client killed), or its X server killed while the menu shows (on a
# second X server, so this one lives on): the program ends without a signal
# within 60 s, with 0 when its window went (it ends as on a close), and its
# settings file is whole. A case that cannot reach its state fails.
gone() {
  name=$1
  where=$2
  how=$3
  renderer=${4:-0}
  full=0
  write_settings "$renderer" 1 640
  display=$DISPLAY
  spid=""
  if [ "$how" = server ]; then
    start_xvfb spid "$work/display2" /dev/null || { fail "no second X server"; stop_process "$spid" || true; return; }
    DISPLAY=":$(cat "$work/display2")"
  fi
  start_program
  gone_ready "$name" "$where" && gone_now "$how"
  [ -z "$spid" ] || stop_process "$spid" || fail "the second X server does not end"
  DISPLAY=$display
}

# Screen size changes without a window manager, on a nested X server whose
# screen can change size: full screen follows the screen both ways, in the
# menu and in a level (the window covers the new screen, the frame fitted
# into it, black beside it, nothing of it cut off), and an 800x600 level
# window, whose minimise nobody grants here, goes full screen over a
# 640x480 screen and comes back as the window it was when the screen grows
# back, "Game In Window" kept at 1.
screen_changes_bare() {
  name=$1
  renderer=$2
  nested_screen "$name" || return
  full=1
  screen=1280x1024
  fit=$(fit_frame "$screen")
  write_settings "$renderer" 0 640
  start_program
  wait_menu "$out/$name-menu.png" || { give_up "no menu"; nested_end; return; }
  for size in 800x600 640x480 1280x1024; do
    covers_screen "$size" menu && [ "$(differ_small "$out/$name-menu.png" "$out/$name-menu-$size.png")" -lt 1000 ] ||
      fail "the menu does not show whole on the $size screen"
  done
  # A level at 640x480 in full screen, then the screen shrinks and grows.
  enter_level "$out/$name-menu.png" || { give_up "Enter leaves the menu as it was"; nested_end; return; }
  wait_report "Level initialization ..." || { give_up "no level"; nested_end; return; }
  wait_level "$out/$name-menu.png" "$out/$name-level.png" -1 95 || { give_up "no level filling the screen"; nested_end; return; }
  for size in 800x600 1280x1024; do
    covers_screen "$size" level && [ "$(lit "$out/$name-level-$size.png")" -ge 95 ] ||
      fail "the level does not fill the frame on the $size screen"
  done
  close_window

  # An 800x600 window of a level on a screen shrunk below it, and grown back.
  xrandr -s 1280x1024
  write_settings "$renderer" 1 800
  start_program "$name-window"
  full=0
  wait_menu "$work/$name-window-menu.png" 800x600 || { give_up "no windowed menu"; tail -n 5 "$log"; nested_end; return; }
  enter_level "$work/$name-window-menu.png" || { give_up "Enter leaves the menu as it was"; nested_end; return; }
  wait_report "Level initialization ..." || { give_up "no level"; nested_end; return; }
  wait_size 800x600 "$patient" || { give_up "no 800x600 window"; nested_end; return; }
  full=1
  covers_screen 640x480 window && [ "$(lit "$out/$name-window-640x480.png")" -ge 95 ] ||
    fail "the window the screen no longer holds does not go full screen over it"
  grep -qF "no minimise is granted, so it goes full screen" "$ZOR_DRIVE_C/RAPORT_ZOR_PREZ.TXT" ||
    fail "the report does not say that no minimise was granted"
  grep -q '^"Game In Window"="1"' "$ZOR_CONFIG_DIR/registry.reg" ||
    fail "the full screen the screen forced is stored as the person's choice"
  xrandr -s 1280x1024
  comes_back 1
  geometry=$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y)=' | tr '
' ' ')
  [ "$geometry" = "X=100 Y=50 " ] || fail "the window comes back at $geometry, not at 100, 50"
  close_window
  nested_end
}
# Where the program fits a 640x480 frame on a screen: the largest centred
# rectangle of its aspect.
fit_frame() {
  echo "$1" | awk -Fx '{ w = $1; h = int($1 * 3 / 4); if (h > $2) { h = $2; w = int($2 * 4 / 3) } printf "%dx%d", w, h }'
}
# Gives the screen the size $1 and waits (at most $patient s) until the
# program's window covers it, then until it shows black beside the frame
# and two shots in a row agree (it is drawn anew for the new size); the
# frame's shot is $out/$name-$2-$1.png.
covers_screen() {
  xrandr -s "$1"
  screen=$1
  fit=$(fit_frame "$1")
  want="X=0 Y=0 WIDTH=${1%x*} HEIGHT=${1#*x} "
  deadline=$(($(date +%s) + patient))
  until wid=$(find_window) && [ -n "$wid" ] &&
        [ "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '
' ' ')" = "$want" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { fail "the window does not cover the $1 screen"; return 1; }
    sleep 0.2
  done
  covered="$out/$name-$2-$1.png"
  rm -f "$covered"
  deadline=$(($(date +%s) + patient))
  while :; do
    if shot "$work/covered.png"; then
      bars=$(convert "$work/screen.png" -fill black -draw "rectangle $(echo "$screen $fit" |
        awk '{ split($1, s, "x"); split($2, f, "x"); l = int((s[1] - f[1]) / 2); t = int((s[2] - f[2]) / 2);
               printf "%d,%d %d,%d", l, t, l + f[1] - 1, t + f[2] - 1 }')" -format '%[fx:int(maxima*100)]' info:)
      [ "$bars" -ne 0 ] || ! [ -s "$covered" ] || [ "$(differ "$covered" "$work/covered.png")" -gt 1000 ] || return 0
      cp "$work/covered.png" "$covered"
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
      [ -s "$covered" ] || return 1
      [ "$bars" -eq 0 ] || { fail "beside the frame the $1 screen is not black"; return 1; }
      return 0
    fi
    sleep 0.2
  done
}

# A box: a window shown on the screen that is a dialog (the program's
# own box, or SDL's, whichever shows: xdotool does not find SDL's by its
# name) or of the program's own box's class. Every case finds a box so,
# with or without a window manager (whose frames hold the boxes: the whole
# tree is looked through, its named windows).
box_id() {
  for window in $(xwininfo -root -tree 2> /dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "[^"]*".*/\1/p'); do
    xprop -id "$window" WM_CLASS _NET_WM_WINDOW_TYPE 2> /dev/null |
      grep -qE '"message-box"|_NET_WM_WINDOW_TYPE_DIALOG' &&
      xwininfo -id "$window" 2> /dev/null | grep -q 'Map State: IsViewable' && echo "$window"
  done | tail -n 1
}
# Waits (at most $1 s) for a box while the program runs.
wait_box() {
  deadline=$(($(date +%s) + $1))
  until bid=$(box_id) && [ -n "$bid" ]; do
    [ "$(date +%s)" -lt "$deadline" ] && kill -0 "$pid" 2> /dev/null || return 1
    sleep 0.2
  done
}

# Every message box of the program in a kiosk (no window manager): it has
# the keyboard, so Return answers it (the stop's status box, the level's
# read error, the refused window switch over a full-screen level at the
# screen's own size), a key sent to the program's window while it shows
# does not reach the level behind it, and a SIGTERM while one shows ends
# the program as a close does, leaving no process and no box behind.
kiosk_boxes() {
  # Waits (at most $patient s) for the program to end with the exit code
  # $1, its box gone.
  box_end() {
    wait_end "still running: $2" KILL
    [ "$rc" -eq "$1" ] || { fail "exit code $rc, not $1"; tail -n 20 "$log"; }
    [ -z "$(box_id)" ] || fail "a box is left on the screen"
  }
  # The menu, then Enter, Enter: the level starts.
  start_level() {
    wait_menu "$work/$name-menu.png" && enter_level "$work/$name-menu.png"
  }
  # Alt held while Enter is pressed and let go.
  alt_enter() {
    xdotool keydown Alt_L
    sleep 0.3
    xdotool key Return
    sleep 0.3
    xdotool keyup Alt_L
  }
  says() { grep -qF "$1" "$work/$name.log" || fail "standard error does not say \"$1\""; }
  menus() { grep -c 'Menu initialization' "$ZOR_DRIVE_C/RAPORT_ZOR_PREZ.TXT" 2> /dev/null || true; }
  mkdir -p "$work/empty-data"
  full=0

  # The stop's status box: over the program's window where it stands as
  # a window (the full screen the failed display tried given back), and
  # Return answers it and the program ends.
  name=box-status
  write_settings 0 1 640 "\"ZORDataDir\"=\"$work/empty-data\""
  start_program
  if wait_box "$patient"; then
    timeout 5 import -window root "$out/$name.png" 2> /dev/null || true
    program=$(xdotool search --onlyvisible --classname '^zor$' 2> /dev/null | head -n 1)
    [ "$(geometry_at "$program")" = "100 50 640 480" ] ||
      fail "the program's window stands at $(geometry_at "$program") under the box, not at 100 50 640 480"
    centre_over "$bid" 100 50 640 480 || fail "the box at $(geometry_at "$bid") is not over the program's window"
    xdotool key Return
    box_end 1 "Return does not answer the box"
    says "Błąd inicjalizacji grafiki."
  else
    give_up "no box"
  fi

  # The same box ended by a SIGTERM: no process of it stays.
  name=box-signal
  start_program
  if wait_box "$patient"; then
    children=$(pgrep -P "$pid" || true)
    kill -TERM "$pid"
    box_end 1 "a SIGTERM does not end the program while its box shows"
    for child in $children; do
      ! kill -0 "$child" 2> /dev/null || { fail "process $child is left"; kill -KILL "$child"; }
    done
  else
    give_up "no box"
  fi

  # The level's read error.
  name=box-read
  write_settings 0 1 640 '"ZORBSPFile"="missing.bsp"'
  start_program
  if ! start_level; then
    give_up "no menu"
  elif wait_box "$patient"; then
    timeout 5 import -window root "$out/$name.png" 2> /dev/null || true
    xdotool key Return
    box_end 1 "Return does not answer the box"
    says "Błąd odczytu drzewa BSP."
  else
    give_up "no box"
  fi

  # The refused window switch over a full-screen level at the screen's own
  # size: Tab does not answer the box, Return does; the Escape sent to the
  # program's window meanwhile does not leave the level, the next one does.
  name=box-switch
  full=1
  screen=$(screen_size)
  fit=$(fit_of "$screen")
  write_settings 0 0 "${screen%x*}" '"Show File List"="0"'
  start_program
  if ! start_level; then
    give_up "no menu"
    return
  fi
  wait_level "$work/$name-menu.png" "$work/$name-level.png" 100000 0 || { give_up "no level"; return; }
  settle "$work/$name-level.png" || true
  before=$(menus)
  alt_enter
  if ! wait_box "$patient"; then
    give_up "Alt+Enter shows no box"
    return
  fi
  timeout 5 import -window root "$out/$name.png" 2> /dev/null || true
  xdotool key --window "$wid" Escape
  xdotool key Tab
  sleep 1
  [ -n "$(box_id)" ] || fail "Tab answers the box"
  xdotool key Return
  deadline=$(($(date +%s) + patient))
  while [ -n "$(box_id)" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { give_up "Return does not answer the box"; return; }
    sleep 0.1
  done
  sleep 2
  [ "$(menus)" = "$before" ] || fail "a key sent while the box showed left the level"
  wid=$(find_window)
  key Escape
  deadline=$(($(date +%s) + patient))
  until [ "$(menus)" != "$before" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { fail "the level does not take Escape after the box"; break; }
    sleep 0.2
  done
  close_window
  full=0
}

# The window $1 destroyed as another client destroys it (XDestroyWindow on
# a connection of its own).
destroy_window() {
  timeout 10 python3 -c '
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
x11.XDestroyWindow(display, int(sys.argv[1], 0))
x11.XSync(display, 0)
x11.XCloseDisplay(display)
' "$1"
}
# A box destroyed by another client counts as answered: with each renderer
# the level's read error's box, destroyed, ends the program's wait for it,
# and the program ends with 1, as after Return.
box_destroyed() {
  full=0
  for renderer in 0 1; do
    name=box-destroyed-$renderer
    write_settings "$renderer" 1 640 '"ZORBSPFile"="missing.bsp"'
    start_program
    if ! wait_menu "$work/$name-menu.png" || ! enter_level "$work/$name-menu.png"; then
      give_up "no menu"
      continue
    fi
    if wait_box "$patient"; then
      destroy_window "$bid" || fail "the box $bid cannot be destroyed"
      wait_end "still waiting for the box that was destroyed" KILL
      [ "$rc" -eq 1 ] || { fail "exit code $rc, not 1"; tail -n 20 "$log"; }
      grep -qF "Błąd odczytu drzewa BSP." "$log" || fail "standard error does not say \"Błąd odczytu drzewa BSP.\""
    else
      give_up "no box"
    fi
  done
}

# The program started as `zor 2>&1 | head -1` leaves it: its standard error
# on a pipe whose reader is gone (one that opens it and leaves at once), the
# sound driver $1 (dummy unless given). What goes there is lost.
start_unread() {
  log="$work/$name.log"
  rm -f "$work/unread"
  mkfifo "$work/unread"
  (exec 3< "$work/unread") &
  (cd / && export SDL_AUDIODRIVER="${1:-dummy}" && exec "$exe") > "$log" 2> "$work/unread" &
  pid=$!
  wid=""
}
# A standard error nobody reads ends nothing: the "No sound" line of a
# sound driver that cannot be had is lost, the menu runs and Alt+Q ends it
# with 0; the unread level's box shows, Return answers it and the program
# ends with 1.
unread_stderr() {
  full=0
  name=unread-stderr-menu
  write_settings 0 1 640
  start_unread no-such-driver
  if wait_menu "$work/$name-menu.png"; then
    key alt+q
    wait_end "still running after Alt+Q"
    [ "$rc" -eq 0 ] || fail "exit code $rc, not 0"
  else
    wait_end "no menu, and still running" KILL
    fail "no menu (exit code $rc)"
  fi
  name=unread-stderr-box
  write_settings 0 1 640 '"ZORBSPFile"="missing.bsp"'
  start_unread
  if ! wait_menu "$work/$name-menu.png" || ! enter_level "$work/$name-menu.png"; then
    give_up "no menu"
  elif wait_box "$patient"; then
    timeout 5 import -window root "$out/$name.png" 2> /dev/null || true
    xdotool key Return
    wait_end "Return does not answer the box" KILL
    [ "$rc" -eq 1 ] || fail "exit code $rc, not 1"
  else
    wait_end "no box, and still running" KILL
    fail "no box (exit code $rc)"
  fi
}

# A window's place and size on the screen: x y width height.
geometry_at() {
  xwininfo -id "$1" 2> /dev/null | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { if (w == "") exit 1; printf "%d %d %d %d", x, y, w, h }'
}
# The same of the window with a window manager's frame around it.
outer_of() {
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2> /dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  geometry_at "$1" | awk -v e="${extents:-0,0,0,0}" '{
    split(e, b, ","); printf "%d %d %d %d", $1 - b[1], $2 - b[3], $3 + b[1] + b[2], $4 + b[3] + b[4] }'
}
# Whether the window $1, frame and all, is centred (within 2 px) over the
# rectangle x y width height.
centre_over() {
  outer_of "$1" | awk -v x="$2" -v y="$3" -v w="$4" -v h="$5" '{
    dx = ($1 + $3 / 2) - (x + w / 2); dy = ($2 + $4 / 2) - (y + h / 2)
    exit !(dx * dx <= 4 && dy * dy <= 4) }'
}

# The stop's box on a nested screen that shrinks to 640x480 while it shows,
# without a window manager and under one: first over the program's window
# (at 600, 500, near the screen's corner), then whole on the small screen,
# the manager's frame included.
box_follows_screen() {
  mkdir -p "$work/empty-data"
  full=0
  for manager in none openbox; do
    name=box-follows-screen-$manager
    nested_screen "$name" || return
    if [ "$manager" = openbox ]; then start_wm "$name" || { fail "no window manager"; nested_end; return; }; fi
    write_settings 0 1 640 "\"ZORDataDir\"=\"$work/empty-data\""
    sed -i 's/^"XPosition"="100"$/"XPosition"="600"/; s/^"YPosition"="50"$/"YPosition"="500"/' "$ZOR_CONFIG_DIR/registry.reg"
    start_program
    deadline=$(($(date +%s) + patient))
    until bid=$(box_id) && [ -n "$bid" ]; do
      [ "$(date +%s)" -lt "$deadline" ] && kill -0 "$pid" 2> /dev/null || break
      sleep 0.2
    done
    if [ -z "$bid" ]; then
      give_up "no box"
      nested_end
      continue
    fi
    program=$(xdotool search --onlyvisible --classname '^zor$' 2> /dev/null | head -n 1)
    # Asked for at 600, 500: the client area inside the manager's frame.
    read -r px py pw ph <<EOT
$(geometry_at "$program")
EOT
    deadline=$(($(date +%s) + patient))
    until centre_over "$bid" "$px" "$py" "$pw" "$ph"; do
      [ "$(date +%s)" -lt "$deadline" ] || { fail "the box at $(outer_of "$bid") (frame and all) is not over the window at $px $py $pw $ph"; break; }
      sleep 0.2
    done
    xrandr -s 640x480
    deadline=$(($(date +%s) + patient))
    until outer=$(outer_of "$bid") && echo "$outer" | awk '{ exit !($1 >= 0 && $2 >= 0 && $1 + $3 <= 640 && $2 + $4 <= 480) }'; do
      [ "$(date +%s)" -lt "$deadline" ] || { fail "the box is not whole on the 640x480 screen: at ${outer:-nothing}"; break; }
      sleep 0.2
    done
    timeout 5 import -window root "$out/$name.png" 2> /dev/null || true
    xdotool key Return
    wait_end "still running: Return does not answer the box" KILL
    [ "$rc" -eq 1 ] || fail "exit code $rc, not 1"
    nested_end
  done
}

# The program of a gone case brought to its place: the menu, or the level
# filling the window (a level that never shows is a failure, not a pass).
gone_ready() {
  wait_menu "$work/$1-menu.png" || { give_up "no menu"; return 1; }
  [ "$2" = level ] || return 0
  xdotool mousemove 400 250
  enter_level "$work/$1-menu.png" || { give_up "Enter leaves the menu as it was"; return 1; }
  wait_level "$work/$1-menu.png" "$work/$1-level.png" 100000 95 || { give_up "no level to destroy the window in"; return 1; }
}

# The window goes ($1: close, reparent or server), then the program must end.
gone_now() {
  wid=$(find_window)
  [ -n "$wid" ] || { give_up "no window to destroy"; return; }
  case "$1" in
    server) kill "$spid" ;;
    close) xdotool windowclose "$wid" 2> /dev/null ;;
    reparent)
      # Without a window manager: the window put into another client's
      # window, which goes when its client is killed.
      xmessage -name zor-parent -geometry 800x600+0+0 parent > /dev/null 2>&1 &
      mpid=$!
      deadline=$(($(date +%s) + patient))
      until parent=$(xdotool search --classname '^zor-parent$' 2> /dev/null | head -n 1) && [ -n "$parent" ]; do
        [ "$(date +%s)" -lt "$deadline" ] || { stop_process "$mpid" || true; give_up "no parent window"; return; }
        sleep 0.1
      done
      xdotool windowreparent "$wid" "$parent"
      deadline=$(($(date +%s) + patient))
      until xwininfo -tree -id "$wid" 2> /dev/null | grep -q "Parent window id: $(printf '0x%x' "$parent")"; do
        [ "$(date +%s)" -lt "$deadline" ] || { stop_process "$mpid" || true; give_up "the window is not put into the other one"; return; }
        sleep 0.1
      done
      stop_process "$mpid" || fail "the other client does not end"
      ;;
  esac
  wait_end "still running after its window went" KILL
  [ "$rc" -lt 128 ] || fail "ended by signal $((rc - 128))"
  [ "$1" = server ] || [ "$rc" -eq 0 ] || fail "exit code $rc"
  [ "$rc" -eq 0 ] || tail -n 20 "$log"
  settings="$ZOR_CONFIG_DIR/registry.reg"
  { [ "$(head -n 1 "$settings")" = REGEDIT4 ] && grep -q '^"Game In Window"="1"' "$settings" &&
    grep -q "^\"Renderer\"=\"$renderer\"" "$settings"; } || fail "the settings file is not whole"
}

# Frames drawn into a window another client destroyed after the last look
# at it (the instant between the software display's ask and its drawing,
# which a grab of the server once closed), by a program of the build's
# own (tests/window/GoneDrawing.cpp) that draws as the software display
# does, with nothing asked in between: the GL library draws within its
# buffers (the sanitizer build: nothing reported), the errors about the
# window are passed over and tell it gone, and the program ends with 0.
gone_while_drawing() {
  name=gone-while-drawing
  log="$work/$name.log"
  # Its leaks are no program's: only what it draws is checked.
  rc=0
  ASAN_OPTIONS=detect_leaks=0 timeout -k 5 "$patient" "$root/$build/tests/zor_gone_drawing" > "$log" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || { fail "exit code $rc"; tail -n 20 "$log"; }
  if grep -qE '^(==[0-9]+==ERROR: [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer)|runtime error:' "$log"; then
    fail "the sanitizer reports: $(grep -m 1 -E 'ERROR: [A-Za-z]+Sanitizer|runtime error:' "$log")"
  fi
}

# Under a window manager an OpenGL level's window destroyed by another
# client, five times over from the settings each run left: each run ends
# within 3 s of the destroy (no frame is drawn for the gone window, no
# window made anew), with 0, and the stored place stays 100, 50.
gone_often() {
  full=0
  renderer=1
  write_settings 1 1 640
  for turn in 1 2 3 4 5; do
    name=opengl-destroyed-often-$turn
    start_program
    gone_ready "$name" level || return
    wid=$(find_window)
    [ -n "$wid" ] || { give_up "no window to destroy"; return; }
    xdotool windowclose "$wid" 2> /dev/null
    began=$(date +%s%N)
    while kill -0 "$pid" 2> /dev/null && [ $((($(date +%s%N) - began) / 1000000)) -lt 3000 ]; do
      sleep 0.05
    done
    kill -0 "$pid" 2> /dev/null && fail "still running 3 s after its window went"
    wait_end "still running after its window went" KILL
    [ "$rc" -eq 0 ] || { fail "exit code $rc"; tail -n 20 "$log"; }
    stored_place_kept "run $turn"
  done
}

# Under a window manager an OpenGL window stands where it was put, through
# three runs and a level started and left in the second (each a window made
# anew): its frame stays at the stored 100, 50, and so do the stored
# "XPosition"/"YPosition".
stays_put() {
  name=stays-put
  full=0
  write_settings 1 1 640
  for turn in 1 2 3; do
    start_program "$name-$turn"
    wait_menu "$work/$name-menu.png" || { give_up "no menu in run $turn"; return; }
    frame_stays "the menu of run $turn"
    if [ "$turn" = 2 ]; then
      enter_level "$work/$name-menu.png" || { give_up "Enter leaves the menu as it was"; return; }
      wait_report "Level initialization ..." || { give_up "no level"; return; }
      wait_change "$work/page.png" "$work/$name-level.png" 100000 || { give_up "no level shows"; return; }
      frame_stays "the level"
      key Escape
      deadline=$(($(date +%s) + patient))
      until [ "$(grep -c 'Menu initialization \.\.\.' "$ZOR_DRIVE_C/RAPORT_ZOR_PREZ.TXT")" -ge 2 ] &&
            wid=$(find_window) && [ -n "$wid" ] && shot "$work/$name-back.png" &&
            [ "$(differ "$work/$name-level.png" "$work/$name-back.png")" -gt 100000 ]; do
        [ "$(date +%s)" -lt "$deadline" ] || { give_up "Escape does not bring the menu back"; return; }
        sleep 0.2
      done
      frame_stays "the menu after the level"
    fi
    close_window
    stored=$(awk '/^\[/ { on = /\\GameMode]$/ } on && /^"[XY]Position"=/' "$ZOR_CONFIG_DIR/registry.reg" | tr '\n' ' ')
    [ "$stored" = '"XPosition"="100" "YPosition"="50" ' ] || fail "after run $turn the stored position is $stored"
  done
}
# Waits (at most $patient s) for the window's frame to stand at 100, 50
# (the client area as far inside as the manager's frame extents say).
frame_stays() {
  deadline=$(($(date +%s) + patient))
  at=""
  until wid=$(find_window) && [ -n "$wid" ] && at=$(frame_of "$wid") && [ "$at" = "100 50" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { fail "in $1 the frame is at ${at:-nothing}, not at 100 50"; return; }
    sleep 0.2
  done
}
frame_of() {
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2> /dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  xwininfo -id "$1" 2> /dev/null | awk -v e="${extents:-0,0,0,0}" '
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    END { split(e, b, ","); if (x == "" || y == "") exit 1; printf "%d %d", x - b[1], y - b[3] }'
}

# An X server of its own, of the size $1 and without a window manager:
# $DISPLAY is it until nested_end stops it (at most $patient s to start).
own_screen() {
  second_server "no X server of $1" Xvfb -displayfd 4 -screen 0 "${1}x24" -nolisten tcp 2> "$work/xvfb-$name.log"
}
# A level that cannot be read, and one whose texture file is missing
# (found in no directory of its search), without a window manager, in each
# renderer, in a window and full screen: Enter, Enter gives the read
# error's box (the texture file's own box before it, which names where it
# was looked for), Return answers each and the program ends with 1.
read_error_each_way() {
  mkdir -p "$work/no-kel"
  for way in "0 1 level" "0 0 level" "1 1 level" "1 0 level" "0 1 kel" "0 0 kel" "1 1 kel" "1 0 kel"; do
    set -- $way
    name=read-error-$3-$1-$2
    full=$((1 - $2))
    screen=$(screen_size)
    fit=$(fit_frame "$screen")
    if [ "$3" = level ]; then
      write_settings "$1" "$2" 640 '"ZORBSPFile"="missing.bsp"'
      boxes=1
    else
      write_settings "$1" "$2" 640 "\"KELPath\"=\"$work/no-kel/\""
      boxes=2
    fi
    start_program
    if ! wait_menu "$work/$name-menu.png" || ! enter_level "$work/$name-menu.png"; then
      give_up "no menu"
      continue
    fi
    answered=0
    while [ "$answered" -lt "$boxes" ] && wait_box "$patient"; do
      answered=$((answered + 1))
      timeout 5 import -window root "$out/$name-$answered.png" 2> /dev/null || true
      xdotool key Return
      # The box answered goes before the next is looked for.
      deadline=$(($(date +%s) + patient))
      while [ "$(box_id)" = "$bid" ] && kill -0 "$pid" 2> /dev/null; do
        [ "$(date +%s)" -lt "$deadline" ] || break
        sleep 0.2
      done
    done
    if [ "$answered" -eq "$boxes" ]; then
      wait_end "Return does not answer the box" KILL
      [ "$rc" -eq 1 ] || { fail "exit code $rc, not 1"; tail -n 20 "$log"; }
      grep -qF "Błąd odczytu drzewa BSP." "$log" || fail "standard error does not say \"Błąd odczytu drzewa BSP.\""
      [ "$3" = level ] || grep -qF "Cannot initialize kel kel.kel" "$log" ||
        fail "standard error does not say \"Cannot initialize kel kel.kel\""
    else
      wait_end "$answered of $boxes boxes, and still running" KILL
      give_up "$answered of $boxes boxes (exit code $rc)"
      tail -n 5 "$ZOR_DRIVE_C/RAPORT_ZOR_PREZ.TXT"
    fi
  done
  full=0
}

# The root mean square difference of two pictures (within the crop $3,
# such as [300x120+90+120]), in 1/10000 of the range.
rmse() {
  compare -metric RMSE "$1${3:-}" "$2${3:-}" null: 2>&1 | awk -F'[()]' '{ printf "%d", $2 * 10000 }'
}
# The menu's frame shown smaller than itself (at the size $1) is filtered,
# no stroke of its text lost: in the menu's rows the screen's shot is
# nearer the program's own shot of the frame (F4) scaled down with a
# filter than a third of its distance from the same shot with rows and
# columns dropped (as nearest sampling drops them). The rows, not the
# whole frame: the spinning dots turn between the two shots. The pictures
# are kept beside the case's shots.
menu_filtered() {
  key F4
  deadline=$(($(date +%s) + patient))
  until frame=$(ls "$ZOR_DRIVE_C"/shots/*.BMP 2> /dev/null | head -n 1) && [ -n "$frame" ] &&
        convert "$frame" "$out/$name-frame.png" 2> /dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || { fail "F4 in the menu wrote no screen shot"; return; }
    sleep 0.1
  done
  timeout 10 import -window "$wid" "$work/filtered-screen.png" 2> /dev/null || { fail "no shot of the screen"; return; }
  convert "$work/filtered-screen.png" -gravity center -crop "$1+0+0" +repage "$out/$name-shown.png"
  convert "$out/$name-frame.png" -interpolate bilinear -interpolative-resize "$1!" "$out/$name-filtered.png"
  convert "$out/$name-frame.png" -sample "$1!" "$out/$name-dropped.png"
  rows=$(echo "$1" | awk -Fx '{ s = $1 / 640; printf "[%dx%d+%d+%d]", 400 * s, 160 * s, 120 * s, 160 * s }')
  to_filtered=$(rmse "$out/$name-shown.png" "$out/$name-filtered.png" "$rows")
  to_dropped=$(rmse "$out/$name-shown.png" "$out/$name-dropped.png" "$rows")
  [ $((to_filtered * 3)) -lt "$to_dropped" ] ||
    fail "the menu on the $screen screen is not filtered (in its rows $to_filtered from the frame filtered, $to_dropped from it with rows and columns dropped, in 1/10000)"
}

# Screens smaller than the 640x480 frame (a portrait 480x640, and 320x240),
# without a window manager: with each renderer and with full-screen or
# window settings the menu shows over the whole screen, the frame scaled
# into it and black beside it, and a level starts and fills the frame.
small_screen() {
  # The frame scaled into a small screen blurs the menu's spinning dots
  # over more pixels than the frame itself has them.
  settled_within=3000
  for size in 480x640 320x240; do
    name=small-$size
    own_screen "$size" || continue
    for way in "0 0" "0 1" "1 0" "1 1"; do
      set -- $way
      name=small-$size-$1-$2
      full=1
      screen=$size
      fit=$(fit_frame "$size")
      write_settings "$1" "$2" 640
      start_program
      if ! wait_menu "$out/$name-menu.png"; then
        kill -0 "$pid" 2> /dev/null || tail -n 5 "$log"
        give_up "no menu on the $size screen"
        continue
      fi
      geometry=$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
      [ "$geometry" = "X=0 Y=0 WIDTH=${size%x*} HEIGHT=${size#*x} " ] || fail "the menu's window is at $geometry, not over the $size screen"
      cp "$work/screen.png" "$out/$name-screen.png"
      bars=$(convert "$work/screen.png" -fill black -draw "rectangle $(echo "$screen $fit" |
        awk '{ split($1, s, "x"); split($2, f, "x"); l = int((s[1] - f[1]) / 2); t = int((s[2] - f[2]) / 2);
               printf "%d,%d %d,%d", l, t, l + f[1] - 1, t + f[2] - 1 }')" -format '%[fx:int(maxima*100)]' info:)
      [ "$bars" -eq 0 ] || fail "beside the menu's frame the $size screen is not black"
      menu_filtered "$fit"
      enter_level "$out/$name-menu.png" || { give_up "Enter leaves the menu as it was"; continue; }
      wait_report "Level initialization ..." || { give_up "no level"; continue; }
      wait_level "$out/$name-menu.png" "$out/$name-level.png" -1 95 ||
        fail "no level filling the frame (the last shot is $(lit "$out/$name-level.png")% lit)"
      close_window
    done
    nested_end
  done
  full=0
  settled_within=1000
}

# Holds the X server (hold_server) and reads its size into $screen and the
# frame's scaled place into $fit: the server may be resetting, after the
# last case's clients went, and refuse clients for a while (at most
# $patient s).
hold_sized_server() {
  hold_server
  deadline=$(($(date +%s) + patient))
  until screen=$(screen_size 2> /dev/null) && [ -n "$screen" ] && kill -0 "$holder" 2> /dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || { fail "the X server gives no size"; break; }
    kill -0 "$holder" 2> /dev/null || hold_server
    sleep 0.2
  done
  fit=$(fit_of "$screen")
}

# The frame pixel fx, fy under x $1, y $2 of the screen: in a window whose
# drawing area starts at $left, $top one to one, in full screen ($full = 1)
# through the frame's scaled place $fit on the screen $screen.
frame_at() {
  if [ "$full" = 1 ]; then
    fit_w=${fit%x*} fit_h=${fit#*x}
    fx=$((($1 - (${screen%x*} - fit_w) / 2) * 640 / fit_w))
    fy=$((($2 - (${screen#*x} - fit_h) / 2) * 480 / fit_h))
  else
    fx=$(($1 - left)) fy=$(($2 - top))
  fi
}
# The screen's x, y under the frame pixel $1, $2 (its middle), as frame_at.
screen_at() {
  if [ "$full" = 1 ]; then
    fit_w=${fit%x*} fit_h=${fit#*x}
    sx=$(((${screen%x*} - fit_w) / 2 + ($1 * fit_w + fit_w / 2) / 640))
    sy=$(((${screen#*x} - fit_h) / 2 + ($2 * fit_h + fit_h / 2) / 480))
  else
    sx=$((left + $1)) sy=$((top + $2))
  fi
}

# A pointing device that gives absolute positions (XTest's absolute motion,
# as remote desktops and virtual machines' pointers send it), with the
# renderer $2 in a window ($3 = 1: the menu takes the pointer where the
# cursor rests over the frame) or in full screen (the pointer at the stored
# 100, 100): after an absolute move of the cursor by 150, 100 the menu's
# pointer stands where the cursor stands over the frame (scaled in full
# screen), and after a move back too; the level's start leaves the cursor
# where it is, and the device's first absolute move of 200 across, from
# where it left the cursor in the menu, turns the view as much as a
# relative one as far back turns it back. A client of the case's own holds
# the X server, so that the cursor stays where it is put.
absolute_pointer() {
  name=absolute-pointer-$1
  renderer=$2
  full=$((1 - $3))
  write_settings "$renderer" "$3" 640
  hold_sized_server
  xdotool mousemove 300 200
  start_program
  if ! wait_menu "$out/$name-menu.png"; then
    give_up "no menu"
    release_server
    return
  fi
  # The window's drawing area on the screen, and the cursor on it.
  left=0 top=0
  if [ "$full" = 0 ]; then
    left=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')
    top=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left Y: *//p')
  fi
  cursor_y() { xdotool getmouselocation --shell | sed -n 's/^Y=//p'; }
  # Moves the cursor absolutely by $1, $2 from where it stands.
  cursor_by() { xdotool mousemove $(($(cursor_at_x) + $1)) $(($(cursor_y) + $2)); }
  # The menu's pointer stands where the cursor stands over the frame
  # (scaled in full screen), from the first move on.
  cursor_by 150 100
  frame_at "$(cursor_at_x)" "$(cursor_y)"
  wait_change "$out/$name-menu.png" "$out/$name-moved.png" 50 "[40x40+$((fx - 8))+$((fy - 8))]" ||
    fail "the menu's pointer does not show where the absolute move took the cursor"
  cursor_by -150 -100
  frame_at "$(cursor_at_x)" "$(cursor_y)"
  wait_change "$out/$name-moved.png" "$out/$name-back.png" 50 "[40x40+$((fx - 8))+$((fy - 8))]" ||
    fail "the menu's pointer does not come back with the absolute move back"
  # The device knows nothing of the level: its first move there goes on
  # from where it left the cursor in the menu, which stays where it is.
  rest_x=$(cursor_at_x)
  rest_y=$(cursor_y)
  enter_level "$out/$name-back.png" || { give_up "Enter leaves the menu as it was"; release_server; return; }
  wait_level "$out/$name-back.png" "$out/$name-level.png" 99999 95 || { give_up "no level"; release_server; return; }
  settle "$out/$name-level.png" || fail "the level does not settle"
  at="$(cursor_at_x) $(cursor_y)"
  [ "$at" = "$rest_x $rest_y" ] || fail "the level's start moved the system cursor from $rest_x $rest_y to $at"
  # Across the window from where the cursor stands (the window holds it).
  step=-200
  [ $((rest_x - left)) -ge 250 ] || step=200
  xdotool mousemove $((rest_x + step)) "$rest_y"
  if wait_change "$out/$name-level.png" "$out/$name-turned.png" 20000; then
    # The view as it was, but for the turn's rounding, which the steps of a
    # frame's time spread differently: at most a tenth of the turn's change.
    turned=$(differ "$out/$name-level.png" "$out/$name-turned.png")
    xdotool mousemove_relative -- $((-step)) 0
    deadline=$(($(date +%s) + patient))
    until wid=$(find_window) && [ -n "$wid" ] && shot "$out/$name-turned-back.png" &&
          [ "$(differ "$out/$name-level.png" "$out/$name-turned-back.png")" -lt $((turned / 10)) ]; do
      [ "$(date +%s)" -lt "$deadline" ] || { fail "a relative move as far back does not turn the view back"; break; }
      sleep 0.2
    done
  else
    fail "an absolute move does not turn the view"
  fi
  close_window
  release_server
}

# No grab of the X server by the program, which would keep every other
# client waiting: the software renderer's full-screen menu (its dots spin)
# and a windowed software level, each drawing for a while, as the server's
# RECORD extension sees the program's requests (with Python).
no_grab() {
  for way in "menu 0" "level 1"; do
    set -- $way
    name=no-grab-$1
    full=$((1 - $2))
    screen=$(screen_size)
    fit=$(fit_of "$screen")
    write_settings 0 "$2" 640
    start_program
    wait_menu "$out/$name-menu.png" || { give_up "no menu"; continue; }
    if [ "$1" = level ]; then
      enter_level "$out/$name-menu.png" || { give_up "Enter leaves the menu as it was"; continue; }
      wait_level "$out/$name-menu.png" "$out/$name-level.png" 99999 95 || { give_up "no level"; continue; }
    fi
    : > "$work/grabs"
    grabs_of "$wid" > "$work/grabs" &
    watcher=$!
    deadline=$(($(date +%s) + patient))
    until [ -s "$work/grabs" ]; do
      [ "$(date +%s)" -lt "$deadline" ] && kill -0 "$watcher" 2> /dev/null || break
      sleep 0.1
    done
    if [ "$(head -n 1 "$work/grabs")" != watching ]; then
      fail "the server's requests cannot be watched"
    else
      # Frames drawn meanwhile: the menu's dots spin, the level's view turns.
      [ "$1" = menu ] || xdotool keydown Left
      sleep 3
      [ "$1" = menu ] || xdotool keyup Left
      n=$(grep -c grab "$work/grabs" || true)
      [ "$n" -eq 0 ] || fail "the program grabbed the X server $n times in 3 s"
    fi
    stop_process "$watcher" || true
    close_window
  done
  full=0
}
# Prints "watching", then "grab" for each GrabServer request from the
# client that made the window $1, until it is stopped (RECORD extension).
grabs_of() {
  command python3 -c '
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XFlush.argtypes = [ctypes.c_void_p]
class Intercept(ctypes.Structure):
    _fields_ = [("id_base", ctypes.c_ulong), ("server_time", ctypes.c_ulong), ("client_seq", ctypes.c_ulong),
                ("category", ctypes.c_int), ("client_swapped", ctypes.c_int),
                ("data", ctypes.POINTER(ctypes.c_ubyte)), ("data_len", ctypes.c_ulong)]
GRAB_SERVER, FROM_CLIENT, START_OF_DATA = 36, 1, 4
xtst.XRecordAllocRange.restype = ctypes.POINTER(ctypes.c_ubyte * 64)
xtst.XRecordCreateContext.restype = ctypes.c_ulong
xtst.XRecordCreateContext.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.POINTER(ctypes.c_ulong), ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_void_p), ctypes.c_int]
Callback = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(Intercept))
xtst.XRecordEnableContext.argtypes = [ctypes.c_void_p, ctypes.c_ulong, Callback, ctypes.c_void_p]
xtst.XRecordFreeData.argtypes = [ctypes.POINTER(Intercept)]
control, data = x11.XOpenDisplay(None), x11.XOpenDisplay(None)
if not control or not data:
    sys.exit(1)
client = ctypes.c_ulong(int(sys.argv[1]))
grab = xtst.XRecordAllocRange()
grab.contents[0] = grab.contents[1] = GRAB_SERVER
ranges = (ctypes.c_void_p * 1)(ctypes.cast(grab, ctypes.c_void_p))
context = xtst.XRecordCreateContext(control, 0, ctypes.byref(client), 1, ranges, 1)
if not context:
    sys.exit(1)
x11.XFlush(control)
def seen(closure, intercept):
    i = intercept.contents
    if i.category == START_OF_DATA:
        print("watching", flush=True)
    elif i.category == FROM_CLIENT and i.data_len and i.data[0] == GRAB_SERVER:
        print("grab", flush=True)
    xtst.XRecordFreeData(intercept)
xtst.XRecordEnableContext(data, context, Callback(seen), None)
' "$1" 2> /dev/null
}

# A tap of a device that gives absolute positions (the move and the press
# together: xdotool mousemove X Y click 1) on the main menu's last row,
# "Koniec", from a cursor resting elsewhere, with the renderer $2, in a
# window ($3 = 1) or full screen: it opens the quit question (as Escape
# does), at the start and again after a level left with the cursor moved
# elsewhere in it, where the menu's pointer then stands.
absolute_tap() {
  name=absolute-tap-$1
  full=$((1 - $3))
  write_settings "$2" "$3" 640
  hold_sized_server
  xdotool mousemove 300 200
  start_program
  if ! wait_menu "$out/$name-menu.png"; then
    give_up "no menu"
    release_server
    return
  fi
  left=0 top=0
  if [ "$full" = 0 ]; then
    left=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')
    top=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left Y: *//p')
  fi
  # The quit question as Escape opens it, and the main page back.
  key Escape
  wait_change "$out/$name-menu.png" "$out/$name-question.png" 5000 || { give_up "Escape opens no quit question"; release_server; return; }
  key Escape
  wait_back "$out/$name-menu.png" || { give_up "Escape does not go back to the main page"; release_server; return; }
  screen_at 320 300
  for when in start level; do
    if [ "$when" = level ]; then
      enter_level "$out/$name-main.png" || { give_up "Enter leaves the menu as it was"; release_server; return; }
      wait_report_count "Level initialization ..." 1 || { give_up "no level"; release_server; return; }
      wait_level "$out/$name-main.png" "$out/$name-level.png" 99999 95 || { give_up "no level shows"; release_server; return; }
      # The cursor moved away from the last row in the level, towards frame
      # 120, 400, which then ends: the menu's pointer stands where it is.
      screen_at 120 400
      xdotool mousemove "$sx" "$sy"
      sleep 0.5
      key Escape
      wait_report_count "Menu initialization ..." 2 || { give_up "Escape does not leave the level"; release_server; return; }
      wait_change "$out/$name-level.png" "$out/$name-main.png" 100000 || { give_up "no menu after the level"; release_server; return; }
      # (The level may have held the cursor short of where it was sent.)
      frame_at "$(cursor_at_x)" "$(xdotool getmouselocation --shell | sed -n 's/^Y=//p')"
      # The menu takes the mouse once its window has the focus, which on a
      # busy machine may be a few frames after its first picture.
      if wait_change "$out/$name-menu.png" "$out/$name-after-level.png" 50 "[40x40+$((fx - 8))+$((fy - 8))]"; then
        cp "$out/$name-after-level.png" "$out/$name-main.png"
      else
        fail "after the level the menu's pointer is not where the cursor stands, at $fx, $fy of the frame"
      fi
      screen_at 320 300
    else
      cp "$out/$name-menu.png" "$out/$name-main.png"
    fi
    xdotool mousemove "$sx" "$sy" click 1
    if wait_change "$out/$name-main.png" "$out/$name-tapped-$when.png" 5000; then
      # The question as Escape showed it, but for the menu's pointer.
      [ "$(differ "$out/$name-question.png" "$out/$name-tapped-$when.png")" -lt 3000 ] ||
        fail "a tap on the last row at the $when opens another page than the quit question"
    else
      fail "a tap on the last row at the $when does nothing"
    fi
    key Escape
    wait_change "$out/$name-tapped-$when.png" "$out/$name-main.png" 5000 || { give_up "Escape does not leave the page the tap opened"; release_server; return; }
  done
  close_window
  release_server
}

# In a windowed menu a device that gives absolute positions takes the
# cursor out of the window where it is moved out, as a mouse's steps do at
# the edge: the pointer hides, the cursor is outside, and the next move
# goes where it is sent; coming back in takes the mouse again.
absolute_leaves_menu() {
  name=absolute-leaves-menu
  full=0
  write_settings 0 1 640
  hold_sized_server
  xdotool mousemove 1000 900
  start_program
  wait_menu "$out/$name-menu.png" || { give_up "no menu"; release_server; return; }
  left=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')
  top=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left Y: *//p')
  spot="[48x48+300+250]"
  xdotool windowfocus "$wid" 2> /dev/null || true
  sleep 0.5
  for turn in 1 2; do
    xdotool mousemove $((left + 310)) $((top + 260))
    wait_change "$out/$name-menu.png" "$out/$name-held-$turn.png" 100 "$spot" ||
      fail "no pointer where the cursor came in ($turn)"
    xdotool mousemove 1000 900
    wait_change "$out/$name-held-$turn.png" "$out/$name-out-$turn.png" 100 "$spot" ||
      fail "the pointer stays after the cursor was moved out ($turn)"
    at_x=$(cursor_at_x)
    at_y=$(xdotool getmouselocation --shell | sed -n 's/^Y=//p')
    [ "$at_x" -ge $((left + 640)) ] || [ "$at_y" -ge $((top + 480)) ] ||
      fail "the cursor moved out is held in the window at $at_x, $at_y ($turn)"
    xdotool mousemove 1000 900
    at="$(cursor_at_x) $(xdotool getmouselocation --shell | sed -n 's/^Y=//p')"
    [ "$at" = "1000 900" ] || fail "the cursor out of the window goes to $at, not 1000 900 ($turn)"
  done
  close_window
  release_server
}

# The program's colormaps in the menu after OpenGL levels started and left
# again and again, each level in a window of its own: after the fourth as
# many as after the first.
colormaps_kept() {
  name=colormaps-kept
  full=0
  write_settings 1 1 640
  start_program
  wait_menu "$work/$name-menu.png" || { give_up "no menu"; return; }
  first=""
  for turn in 1 2 3 4; do
    enter_level "$work/$name-menu.png" || { give_up "Enter leaves the menu as it was in turn $turn"; return; }
    wait_report_count "Level initialization ..." "$turn" || { give_up "no level in turn $turn"; return; }
    wait_change "$work/page.png" "$work/$name-level.png" 100000 || { give_up "no level shows in turn $turn"; return; }
    key Escape
    deadline=$(($(date +%s) + patient))
    until [ "$(grep -c 'Menu initialization \.\.\.' "$ZOR_DRIVE_C/RAPORT_ZOR_PREZ.TXT")" -gt "$turn" ] &&
          wid=$(find_window) && [ -n "$wid" ] && shot "$work/$name-menu.png" &&
          [ "$(differ "$work/$name-level.png" "$work/$name-menu.png")" -gt 100000 ]; do
      [ "$(date +%s)" -lt "$deadline" ] || { give_up "Escape does not bring the menu back in turn $turn"; return; }
      sleep 0.2
    done
    settle "$work/$name-menu.png" || true
    count=$(colormaps_of "$wid")
    [ "$count" -ge 0 ] || { give_up "the X server does not count the program's colormaps"; return; }
    echo "window check ($name): $count colormaps after level $turn"
    first=${first:-$count}
  done
  [ "$count" -le "$first" ] || fail "the program holds $count colormaps after four levels, $first after one"
  close_window
}
# How many colormaps the X server holds for the client that made the
# window $1 (X-Resource), -1 when it cannot tell.
colormaps_of() {
  python3 -c '
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
xres = ctypes.CDLL("libXRes.so.1")
class Type(ctypes.Structure):
    _fields_ = [("resource_type", ctypes.c_ulong), ("count", ctypes.c_uint)]
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
xres.XResQueryClientResources.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.POINTER(Type))]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
colormap = x11.XInternAtom(display, b"COLORMAP", 0)
n = ctypes.c_int(0)
types = ctypes.POINTER(Type)()
if not colormap or not xres.XResQueryClientResources(display, int(sys.argv[1]), ctypes.byref(n), ctypes.byref(types)):
    sys.exit(1)
print(sum(types[i].count for i in range(n.value) if types[i].resource_type == colormap))
' "$1" 2> /dev/null || echo -1
}

# An OpenGL level played (the sanitizer build's check): started, turned a
# little so that frames are drawn, left with Escape for the menu, and the
# program closed: it ends with 0, the sanitizer's checks passed (the leak
# check at exit walks what the display library and SDL loaded meanwhile).
opengl_level_left() {
  name=opengl-level-left
  full=0
  write_settings 1 1 640
  start_program
  wait_menu "$work/$name-menu.png" || { give_up "no menu"; return; }
  xdotool mousemove 400 250
  enter_level "$work/$name-menu.png" || { give_up "Enter leaves the menu as it was"; return; }
  wait_level "$work/$name-menu.png" "$out/$name-level.png" 100000 95 || { give_up "no level"; return; }
  xdotool mousemove_relative -- 40 0
  wait_change "$out/$name-level.png" "$out/$name-turned.png" 20000 || fail "the view does not turn"
  key Escape
  deadline=$(($(date +%s) + patient))
  until [ "$(grep -c 'Menu initialization \.\.\.' "$ZOR_DRIVE_C/RAPORT_ZOR_PREZ.TXT")" -gt 1 ] &&
        wid=$(find_window) && [ -n "$wid" ] && shot "$out/$name-back.png" &&
        [ "$(differ "$out/$name-turned.png" "$out/$name-back.png")" -gt 100000 ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { give_up "Escape does not bring the menu back"; return; }
    sleep 0.2
  done
  close_window
}

start=$(date +%s)
finish() {
  [ ! -s "$work/timed-out" ] || failures=$((failures + $(wc -l < "$work/timed-out")))
  echo "window check: $failures failure(s) in $(($(date +%s) - start)) s; shots in $out"
  exit $((failures > 0))
}
# WINDOW_CHECK_ONLY, when set, is the list of cases to run instead of all
# (shell commands, as below: 'gone destroyed-in-menu menu close 0; small_screen').
if [ -n "${WINDOW_CHECK_ONLY:-}" ]; then
  full=0
  eval "$WINDOW_CHECK_ONLY"
  finish
fi
# The sanitizer build's program: the window destroyed with either
# renderer, in the menu and in the level (without a window manager and
# under openbox), and the X server killed, the message boxes, a box on a
# shrinking screen, the read error's box, a box destroyed, and an OpenGL
# level played and left (its leak check at exit walks what the display
# library and SDL loaded meanwhile). No case holds the X server: a
# window destroyed between the program's last ask and its next drawing
# leaves the display library's software rasteriser a 1x1 drawable to draw
# in, never one of any size.
if [ "$sanitizer" = 1 ]; then
  gone destroyed-in-menu menu close 0
  gone destroyed-in-level level close 0
  gone opengl-destroyed-in-menu menu close 1
  gone opengl-destroyed-in-level level close 1
  gone destroyed-with-parent-in-menu menu reparent 0
  gone opengl-destroyed-with-parent-in-level level reparent 1
  gone server-killed menu server
  gone_while_drawing
  kiosk_boxes
  if start_wm host; then
    gone destroyed-in-menu-wm menu close 0
    gone destroyed-in-level-wm level close 0
    gone opengl-destroyed-in-menu-wm menu close 1
    gone opengl-destroyed-in-level-wm level close 1
    stop_wm
  else
    failures=$((failures + 1))
  fi
  box_follows_screen
  read_error_each_way
  box_destroyed
  opengl_level_left
  finish
fi
# The full-window cases without a window manager, then under one.
no_grab
run software 0 0
run opengl 1 0
run opengl-window 1 1
cursor_leaves_menu
pointer_at_start middle 640 512 0
pointer_at_start beside 1000 900 0
pointer_at_start middle-opengl 640 512 1
if start_wm pointer; then
  pointer_at_start middle-wm 640 512 0
  pointer_at_start beside-wm 1000 900 1
  pointer_at_start middle-opengl-wm 640 512 1
  stop_wm
else
  failures=$((failures + 1))
fi
gone destroyed-in-menu menu close 0
gone destroyed-in-level level close 0
gone opengl-destroyed-in-menu menu close 1
gone opengl-destroyed-in-level level close 1
gone destroyed-with-parent-in-menu menu reparent 0
gone opengl-destroyed-with-parent-in-level level reparent 1
gone server-killed menu server
gone_while_drawing
colormaps_kept
kiosk_boxes
box_destroyed
unread_stderr
if start_wm host; then
  run software-wm 0 0
  run opengl-wm 1 0
  gone destroyed-in-menu-wm menu close 0
  gone destroyed-in-level-wm level close 0
  gone opengl-destroyed-in-menu-wm menu close 1
  gone opengl-destroyed-in-level-wm level close 1
  gone_often
  stays_put
  stop_wm
else
  failures=$((failures + 1))
fi
# Absolute pointer motion, without a window manager and under one.
absolute_pointer software 0 1
absolute_pointer opengl 1 1
absolute_pointer software-full 0 0
absolute_pointer opengl-full 1 0
absolute_tap software 0 1
absolute_tap opengl 1 1
absolute_tap software-full 0 0
absolute_tap opengl-full 1 0
absolute_leaves_menu
if start_wm absolute; then
  absolute_pointer software-full-wm 0 0
  absolute_pointer opengl-full-wm 1 0
  stop_wm
else
  failures=$((failures + 1))
fi
run_resize software-resize 0
run_resize opengl-resize 1
menu_back_from_icon
box_follows_screen
screen_changes_bare software-screen 0
screen_changes_bare opengl-screen 1
read_error_each_way
small_screen
finish
