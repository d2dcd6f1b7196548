#!/bin/sh
# batch-result.sh DIR PROGRAM ARGUMENTS...
# The launcher ctest runs a batched test program's tests through: listing
# the tests runs the program; running one test reports the result its shard
# wrote to DIR (batch-run.sh), with the test's failure messages. Shell
# built-ins only: ctest runs this once for every test.
dir=$1
shift
name=
for argument in "$@"; do
  case $argument in
    --gtest_list_tests) exec "$@" ;;
    --gtest_filter=*) name=${argument#--gtest_filter=} ;;
  esac
done
file="$dir/$name"
if [ -z "$name" ] || [ ! -f "$file" ]; then
  echo "$name: no result; its shard ended before it ran (see the shard's log in $dir)"
  exit 1
fi
status=1
first=yes
while IFS= read -r line || [ -n "$line" ]; do
  if [ "$first" = yes ]; then
    case $line in
      "[       OK ]"* | "[  SKIPPED ]"*) status=0 ;;
    esac
    first=no
  fi
  printf '%s\n' "$line"
done <"$file"
exit $status
