#!/bin/sh
# batch-run.sh DIR SHARD SHARDS PROGRAM [ARGUMENTS...]
# Runs one shard of a test program's tests in one process (GoogleTest's
# sharding), the program writing each test's result to a file of its own in
# DIR (support/BatchResults.h); batch-result.sh reports them test by test.
# Succeeds when the program got through its tests, whether they passed or
# failed: a failed test is reported as itself. Anything that goes wrong
# outside the tests (a crash, a leak found at exit, a failure in a suite's
# set-up) fails the shard, and ctest then runs none of its tests.
dir=$1 shard=$2 shards=$3
shift 3
mkdir -p "$dir" || exit 1
log="$dir/shard-$shard.log"
marker="$dir/.complete-$shard"
rm -f "$marker"
CUBBIT_TEST_RESULTS="$dir" GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" "$@" >"$log" 2>&1
status=$?
if [ -f "$marker" ]; then
  read -r failed outside <"$marker"
  if [ "$status" -eq 0 ] || { [ "$status" -eq 1 ] && [ "$failed" -gt 0 ] && [ "$outside" -eq 0 ]; }; then
    echo "shard $shard of $shards: $(grep -c '^\[ RUN' "$log") tests run, $failed failed (each reported as its own test); log $log"
    exit 0
  fi
fi
echo "shard $shard of $shards ended with status $status outside its tests; the end of its log ($log):"
tail -n 80 "$log"
exit 1
