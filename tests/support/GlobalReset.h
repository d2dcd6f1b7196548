#pragma once
// The process-wide state each test starts from. The shared test main puts it
// back after every test (a GoogleTest listener's OnTestEnd, which runs after
// the fixture's TearDown and destructor), so no test depends on what an
// earlier one left behind and a fixture's TearDown keeps only the work of its
// own test (files, windows and objects it made).
//
// Put back: a fresh headless backend; the settings objects (deleted); the
// error state; the add-on catalogues and adopted-pet lists; the shell
// object's flags and singletons; the palette, lookup tables, translation
// table, tiled-texture cache and ragged-line shifts of the drawing code; the
// generator's seed; and every test hook of the platform layer (memory limit,
// wall clock, identifier generator, codec check, settings write failure and
// folder, single-instance suffix, settings-deletion observer, termination
// watch).
// A suite that needs state kept across its tests has to make it again in
// each test's SetUp: nothing survives from one test to the next.

// Puts the state above back as a new test run finds it.
void ResetGlobalState();

// The shell object's flags and the process-wide singletons its destructor
// frees; for a test that starts the shell more than once.
void ResetShellState();

// A reset of state that only some test programs link (run before the shared
// one). Declare one at namespace scope in a source of that program.
class ExtraGlobalReset {
public:
    explicit ExtraGlobalReset(void (*reset)());
};

// Installs ResetGlobalState after every test, and takes the snapshot of the
// start-up values it restores. Called once by the shared main.
void InstallGlobalReset();
