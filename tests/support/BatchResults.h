#pragma once
// Batch runs (tests/support/batch-run.sh): with CUBBIT_TEST_RESULTS naming a
// folder, the test program writes each test's result to a file of its own
// there, named by the test's full name (a parameterised test's '/' making
// folders), and at the end a
// file ".complete-<shard>" holding the number of failed tests and whether
// anything failed outside them. A test's file holds the line GoogleTest
// prints at its end ("[       OK ]", "[  FAILED  ]" or "[  SKIPPED ]" and
// the name) followed by its failure and skip messages.

// Adds the writer to GoogleTest's listeners when the variable is set.
void InstallBatchResults();
