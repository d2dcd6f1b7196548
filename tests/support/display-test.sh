#!/bin/sh
# display-test.sh XVFB [SERVER-ARGUMENTS...] -- PROGRAM ARGUMENTS...
# The launcher of the test programs that need a display: each test runs in
# a virtual X server of its own (XVFB with its arguments, for example
# "-screen 0 1024x768x24"), started for it and ended after it. The server
# picks a free display number itself and reports it (-displayfd), so any
# number of these run side by side, in one ctest run or in several. Listing
# the tests runs the program directly, needing no display. Shell built-ins
# but for the server and its scratch folder.
#
# The server keeps running from one client to the next (-noreset). A
# server that resets once its last client leaves closes every connection
# still in its set-up at that moment: a program opening the display just
# as a helper client (xdotool, a probe) leaves finds none, and a loaded
# machine widens that moment.
#
# The first $server_arguments arguments are the server's; the test's come
# after "--".
server_arguments=0
for argument in "$@"; do
  [ "$argument" = "--" ] && break
  server_arguments=$((server_arguments + 1))
done
program_at=$((server_arguments + 1))
i=0
for argument in "$@"; do
  i=$((i + 1))
  [ "$i" -gt "$program_at" ] && [ "$argument" = "--gtest_list_tests" ] && { shift "$program_at"; exec "$@"; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cubbit-display.XXXXXX") || exit 1
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

mkfifo "$work/ready" || exit 1
(
  # Keep the server's arguments only (the loop walks the original list).
  i=0
  for argument in "$@"; do
    shift
    [ "$i" -lt "$server_arguments" ] && set -- "$@" "$argument"
    i=$((i + 1))
  done
  exec "$@" -displayfd 3 -nolisten tcp -noreset
) 3>"$work/ready" >"$work/server.log" 2>&1 &
server=$!
# The server writes its display number when it accepts connections; a
# server that fails closes the pipe without a number.
read -r display <"$work/ready"
case $display in
  '' | *[!0-9]*)
    echo "display-test: the virtual X server did not start; its log:" >&2
    cat "$work/server.log" >&2
    exit 1
    ;;
esac
shift "$program_at"
DISPLAY=":$display" "$@"
status=$?
exit $status
