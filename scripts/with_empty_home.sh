#!/bin/sh
# with_empty_home.sh <command> [arguments...]: runs the command with HOME a
# fresh empty folder and without the ZOR_* and XDG_* variables that name
# places to write (the run's own choices, ZOR_TESTS_NO_SKIP and
# ZOR_TEST_PICTURE_DIR, stay), then fails if anything was left in that
# folder: running the tests must never write a user's settings, data or
# report. The command's own failure is passed on.
home=$(mktemp -d "${TMPDIR:-/tmp}/zor-empty-home.XXXXXX") || exit 1
for v in $(env | sed -n 's/^\(\(ZOR\|XDG\)_[A-Za-z0-9_]*\)=.*/\1/p'); do
  case "$v" in
    ZOR_TESTS_NO_SKIP|ZOR_TEST_PICTURE_DIR) ;;
    *) unset "$v" ;;
  esac
done
status=0
HOME="$home" "$@" || status=$?
left=$(cd "$home" && find . -mindepth 1 | head -n 20)
rm -rf "$home"
if [ -n "$left" ]; then
  echo "The run wrote into its empty HOME ($home):"
  echo "$left"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
