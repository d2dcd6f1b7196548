#!/bin/sh
# batch-summary.sh DIR PROGRAM ARGUMENTS...
# Checks, after a batched test program's shards ran (batch-run.sh), that
# every test the program lists has a result in DIR and that it passed or was
# skipped; prints the count and the messages of every test that failed or
# has no result. The test script runs this in place of the entries that
# report each test on its own (batch-result.sh): the same checks at the cost
# of one process for a program instead of one for every test.
dir=$1
shift
listing="$dir/.listing"
if ! "$@" --gtest_list_tests >"$listing" 2>"$listing-errors"; then
  echo "the test program could not list its tests:"
  cat "$listing" "$listing-errors"
  exit 1
fi
exec awk -v dir="$dir" -v program="${dir##*/}" '
  # A suite line ("Suite." or "Prefix/Suite.", maybe a type comment), then
  # its tests, indented ("Name" or "Name/3", maybe a parameter comment).
  /^[^ ]/ { suite = $1; next }
  /^  / {
    name = suite $1
    if (name ~ /(^|[.\/])DISABLED_/)
      next
    listed++
    file = dir "/" name
    if ((getline line < file) <= 0) {
      missing++
      print name ": no result; its shard ended before it ran (see the shard logs in " dir ")"
      next
    }
    if (line ~ /^\[       OK \]/) {
      passed++
    } else if (line ~ /^\[  SKIPPED \]/) {
      skipped++
    } else {
      failed++
      print "---- " name " failed:"
      print line
      while ((getline line < file) > 0)
        print line
    }
    close(file)
  }
  END {
    printf "%s: %d tests: %d passed, %d skipped, %d failed, %d without a result\n", \
      program, listed, passed, skipped, failed, missing
    exit (failed + missing > 0 || listed == 0) ? 1 : 0
  }
' "$listing"
