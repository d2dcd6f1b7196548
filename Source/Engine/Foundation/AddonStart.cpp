// What every add-on module does first when it is loaded: it installs the
// crash reports of blurtcheck, so a crash inside the module is reported like
// one in the program. Every code module compiles this file and links
// blurtcheck (cubbit_module adds both); the class library does not.

#include "blurtcheck.h"

namespace {

// The lowest priority a program may use runs before the module's other
// static initialisers.
__attribute__((constructor(101))) void StartCrashReports()
{
    InitStackTraceLibrary();
}

} // namespace
