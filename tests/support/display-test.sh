#!/bin/sh
# display-test.sh RUNNER... -- PROGRAM ARGUMENTS...
# The launcher of the test programs that need a display: a test runs under
# RUNNER (a virtual display of its own, one at a time); listing the tests
# runs the program directly, needing no display and waiting for no other.
runner=
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  runner="$runner $(printf '%s' "$1" | sed "s/'/'\\\\''/g; s/^/'/; s/\$/'/")"
  shift
done
shift
for argument in "$@"; do
  [ "$argument" = "--gtest_list_tests" ] && exec "$@"
done
eval "exec $runner \"\$@\""
