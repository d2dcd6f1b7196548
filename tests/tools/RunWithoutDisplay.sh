#!/usr/bin/env bash
# scripts/run on a machine without a display: exit code 1 before anything is
# built, the hint on standard error and nothing on standard output.
#
#   RunWithoutDisplay.sh SCRIPTS/RUN
set -uo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER bash "$1" >"$work/out" 2>"$work/err"
code=$?
fail() { echo "run without a display: $*" >&2; exit 1; }
[[ $code -eq 1 ]] || fail "exit code $code"
[[ ! -s "$work/out" ]] || fail "standard output holds: $(cat "$work/out")"
grep -q "xvfb-run" "$work/err" || fail "no hint on standard error: $(cat "$work/err")"
echo "run without a display: passed"
