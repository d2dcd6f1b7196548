#include "Shell/StandInCalls.h"

// The log is built on first use, and callers get the log itself, not a copy.
std::vector<StandInCall>& StandInCallLog()
{
    static std::vector<StandInCall> log;
    return log;
}

void RecordStandInCall(const char* name, int32_t value, bool accepted)
{
    StandInCallLog().push_back(StandInCall{name, value, accepted});
}
