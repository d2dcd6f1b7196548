#pragma once
// Paths under the build folder the test programs were built in. The tests'
// own code is compiled alike in every configuration, so its command line
// names no build folder: its path definitions (CUBBIT_STARTER_CONTENT_DIR
// and the like, cmake/CubbitSanitizers.cmake) call this, and one source
// compiled per configuration holds the folder.

// The build folder joined with `relative` ("bin", "tests/fixtures/modules"),
// a text that lives as long as the process.
const char* CubbitBuildPath(const char* relative);
