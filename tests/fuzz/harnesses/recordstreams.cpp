// The records a saved baby streams (family tree, health log, ...): the first
// byte of the input picks a record kind of the table in RecordStreams.h, the
// rest is read as that record's stream. An accepted record must write back
// byte for byte and read its own bytes again (else a finding), and is then
// used as the program uses it.

#include <string>

#include "FuzzHarness.h"
#include "RecordStreams.h"

CUBBIT_FUZZ_HARNESS(recordstreams)
{
    fuzz::SetUpEnvironment();
    if (size == 0)
        return;
    const fuzz::RecordStreamEntry& entry = fuzz::cRecordStreams[data[0] % std::size(fuzz::cRecordStreams)];
    fuzz::IgnoringEngineErrors([&] { entry.feed(std::string(reinterpret_cast<const char*>(data) + 1, size - 1)); });
}
