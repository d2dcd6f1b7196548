// The entry of a libFuzzer program: it carries exactly one harness.

#include <cstdio>
#include <cstdlib>

#include "FuzzHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The code below takes the map's first entry, so a second harness would never run and an empty
    // map has none to call.
    if (FuzzHarnesses().size() != 1) {
        std::fprintf(stderr, "a fuzzing program carries exactly one harness, not %zu\n", FuzzHarnesses().size());
        std::abort();
    }
    fuzz::SetUpEnvironment();
    fuzz::RunHarnessSetUp(FuzzHarnesses().begin()->first);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Nothing is caught here, so an exception leaving the harness ends the run.
    FuzzHarnesses().begin()->second(data, size);
    fuzz::EndInput();
    return 0;
}
