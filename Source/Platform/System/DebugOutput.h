#pragma once
// The debug output: diagnostic texts of the program's own, as a debugger
// would show them. They go to standard error while the environment variable
// CUBBIT_TRACE is set (to anything but "0"), and to a test's hook when one
// is set. Texts are written as given: a caller ends its lines itself.

namespace plat {

void OutputDebugText(const char* text);

// Tests: every text also goes to `hook` (null: no hook).
using DebugOutputHook = void (*)(const char* text);
void SetDebugOutputHookForTesting(DebugOutputHook hook);

} // namespace plat
