#!/bin/sh
# Compiler launcher of the precompiled headers' donors: removes the
# precompiled header a compile is about to write, then runs the compile (the
# rest of the command line). The compiler cache keys a compile that names a
# header by the header's .gch when one lies beside it, so a rebuild next to
# the old .gch would be keyed by that old one and could be handed the output
# of another tree's rebuild from the same old state, built from other headers.
prev=
for arg; do
  if [ "$prev" = "-o" ]; then
    case "$arg" in *.gch) rm -f -- "$arg" ;; esac
  fi
  prev=$arg
done
exec "$@"
