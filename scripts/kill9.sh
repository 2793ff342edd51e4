#!/bin/sh
# kill9.sh [RUNS] [BUILD_DIR]: starts the built program RUNS times (default
# 200) and kills it with SIGKILL at a random moment of its start, or of its
# shutdown after a SIGTERM. After every run the settings file must be whole
# (a registry export with every line of the user's own); at the end, after
# one more start, no temporary file of a save may be left.
set -e
runs="${1:-200}"
build="${2:-build-test}"
cd "$(dirname "$0")/.."
exe="$(pwd)/$build/zor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZOR_DRIVE_C="$work/c" ZOR_LOCK_DIR="$work" ZOR_CONFIG_DIR="$work/config"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$ZOR_CONFIG_DIR"
user='"Own Value"="kept \\"as\\" is"'
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\Mine]\n%s\n; a comment of the user\n\n[HKEY_CURRENT_USER\\Software\\Other]\n"x"=dword:00000001\n\n' "$user" \
  > "$ZOR_CONFIG_DIR/registry.reg"
check() {
  f="$ZOR_CONFIG_DIR/registry.reg"
  head -n 1 "$f" | grep -q '^REGEDIT4' || { echo "run $1: settings file damaged"; exit 1; }
  for line in "$user" '; a comment of the user' '"x"=dword:00000001'; do
    grep -qxF "$line" "$f" || { echo "run $1: lost the line $line"; exit 1; }
  done
}
shutdowns=0
i=1
while [ "$i" -le "$runs" ]; do
  "$exe" > /dev/null 2>&1 &
  pid=$!
  # 0 to 1.5 s into the start; every other run a SIGTERM first, then the
  # kill 0 to 0.3 s into the shutdown.
  sleep "$(awk -v s="$i" 'BEGIN { srand(s); printf "%.3f", rand() * 1.5 }')"
  if [ $((i % 2)) -eq 0 ]; then
    kill -TERM "$pid" 2> /dev/null && shutdowns=$((shutdowns + 1))
    sleep "$(awk -v s="$i" 'BEGIN { srand(s * 7); printf "%.3f", rand() * 0.3 }')"
  fi
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  check "$i"
  i=$((i + 1))
done
# One more start removes what the killed saves left; it ends on SIGTERM.
"$exe" > /dev/null 2>&1 &
pid=$!
sleep 2
kill -TERM "$pid"
wait "$pid" || true
check final
left=$(find "$ZOR_CONFIG_DIR" -name '.registry.reg.*' | wc -l)
[ "$left" -eq 0 ] || { echo "temporary files left: $left"; exit 1; }
echo "kill9: $runs runs ($shutdowns during shutdown): settings whole, every user line kept, no temporary file left"
