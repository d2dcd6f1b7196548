#pragma once
// Starting other programs: always with an argument vector, never through a
// shell, so nothing in an argument is ever interpreted.

#include <string>
#include <vector>

namespace plat {

// Starts the program at `path` (a native path) with `args` as its
// arguments (the program's own name is added in front) and this program's
// environment plus `extraEnvironment` ("NAME=value" each, taking precedence).
// Answers the new process id, or -1 when it could not be started.
int SpawnProgram(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnvironment = {});

// As SpawnProgram, with the program's standard output and error going to
// /dev/null: for a helper whose own complaints mean nothing to our user
// (the desktop's opener), whose failure the caller tells in its own words.
int SpawnSilencedProgram(const std::string& path, const std::vector<std::string>& args);

// Waits for a program started by SpawnProgram; answers its exit status, or
// -1 when it did not exit normally or cannot be waited for.
int WaitForProgram(int processId);

} // namespace plat
