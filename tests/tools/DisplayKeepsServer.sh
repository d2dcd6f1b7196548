#!/bin/sh
# The virtual display of support/display-test.sh outlives its clients: a
# property of the root window one client sets is still there for the next
# one, so the server did not reset when the first left. (A server that
# resets then closes the connections still in their set-up, and a program
# opening the display at that moment finds none.)
#
#   DisplayKeepsServer.sh DISPLAY-TEST XVFB
#
# Exit code 77 (skipped) without xprop.
set -eu
command -v xprop >/dev/null || { echo "display test: no xprop, skipped"; exit 77; }
exec sh "$1" "$2" -screen 0 320x240x24 -- sh -c '
  xprop -root -f CUBBIT_KEPT 8s -set CUBBIT_KEPT kept || exit 1
  # Time for the server to see the first client leave.
  sleep 1
  kept=$(xprop -root CUBBIT_KEPT) || exit 1
  case $kept in
    *\"kept\"*) echo "display test: the server kept its state between clients" ;;
    *) echo "display test: the server reset when its client left ($kept)" >&2; exit 1 ;;
  esac'
