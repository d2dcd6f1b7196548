#!/bin/sh
# Compiler launcher of the tests' shared code (cmake/CubbitSanitizers.cmake):
#   TestCodeCompiler.sh CLANG CXX [LAUNCHER...] CXX OPTIONS...
# runs the rest of the command line with its compiler CXX (the
# configuration's) replaced by CLANG and GCC's warning options in clang's
# spelling (as cmake/CubbitWarnings.cmake gives them to clang): the same
# sources, definitions, include paths and warnings as errors, compiled in
# about half the time (unoptimised code of GoogleTest's and the standard
# library's templates is where GCC spends it).
set -eu
clang=$1
cxx=$2
shift 2
swapped=0
for arg; do
  shift
  if [ "$swapped" = 0 ] && [ "$arg" = "$cxx" ]; then
    set -- "$@" "$clang"
    swapped=1
    continue
  fi
  case "$arg" in
    -Wshadow=local) set -- "$@" -Wshadow-uncaptured-local ;;
    # Checks only GCC has.
    -Wno-restrict | -Wno-subobject-linkage) ;;
    *) set -- "$@" "$arg" ;;
  esac
done
# Two warnings GCC's -Wall leaves out: a derived class's overload hiding a
# base's, and the tests' deliberate self-assignments.
exec "$@" -Wno-overloaded-virtual -Wno-self-assign-overloaded
