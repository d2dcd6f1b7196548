#!/bin/sh
# BatchScripts.sh SUPPORT-DIR PROGRAM WORK
# The batch scripts against a small test program (fixtures/BatchFixture.cpp):
# the shards run every test once, the summary counts them and fails, naming
# the test, when one fails; one test's report reads its own result; a shard
# that crashes fails itself.
support=$1 program=$2 work=$3
status=0
fail() { echo "FAIL: $*"; status=1; }
run_shards() {
  rm -rf "$work" && mkdir -p "$work" || exit 1
  for shard in 0 1; do
    sh "$support/batch-run.sh" "$work" "$shard" 2 "$program" >"$work/run-$shard.txt" 2>&1 || return 1
  done
}

unset CUBBIT_BATCH_FIXTURE
run_shards || fail "the shards of a passing program failed: $(cat "$work"/run-*.txt)"
out=$(sh "$support/batch-summary.sh" "$work" "$program") || fail "the summary of a passing program failed: $out"
case $out in
  *"6 tests: 5 passed, 1 skipped, 0 failed, 0 without a result"*) ;;
  *) fail "unexpected summary of a passing program: $out" ;;
esac
sh "$support/batch-result.sh" "$work" "$program" --gtest_filter=Values/BatchFixtureParam.Passes/2 >/dev/null ||
  fail "a parameterised test's own report failed"

CUBBIT_BATCH_FIXTURE=fail
export CUBBIT_BATCH_FIXTURE
run_shards || fail "a shard with a failing test failed itself (the test reports it)"
if out=$(sh "$support/batch-summary.sh" "$work" "$program"); then
  fail "the summary passed a failing test: $out"
fi
case $out in
  *"BatchFixture.FailsWhenAsked failed:"*"the failure asked for"*"1 failed"*) ;;
  *) fail "the summary did not name the failing test: $out" ;;
esac
sh "$support/batch-result.sh" "$work" "$program" --gtest_filter=BatchFixture.FailsWhenAsked >/dev/null &&
  fail "the failing test's own report passed"
sh "$support/batch-result.sh" "$work" "$program" --gtest_filter=BatchFixture.Passes >/dev/null ||
  fail "a passing test's own report failed beside a failing one"

CUBBIT_BATCH_FIXTURE=crash
run_shards && fail "a shard that crashed passed"
if out=$(sh "$support/batch-summary.sh" "$work" "$program"); then
  fail "the summary passed after a crash: $out"
fi
[ $status -eq 0 ] && echo "batch scripts: all checks passed"
exit $status
