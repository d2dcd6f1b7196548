#pragma once
// The calls that reached the stand-ins of subsystems not built yet, in order,
// so that a test can see which one a command or a request reached and with
// what. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

struct StandInCall {
    std::string name;
    int32_t value = 0;
    // False when the stand-in refused the call (an index that names no
    // adopted baby, a sprite that is gone).
    bool accepted = true;
};

void RecordStandInCall(const char* name, int32_t value = 0, bool accepted = true);
std::vector<StandInCall>& StandInCallLog();
