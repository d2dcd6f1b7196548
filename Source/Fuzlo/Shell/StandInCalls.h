#pragma once
// A log of calls the tests watch, in order: the answer of the pet's naming
// and adoption dialog (DoNameAndAdoptPetDialog, 1 adopted) and the adopted
// babies' folder lock (DirSpyTask::LockAdoptedBabys, UnlockAdoptedBabys
// with 1 for skip-next), so a test sees the answer and the writes made
// inside the lock. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

struct StandInCall {
    std::string name;
    int32_t value = 0;
    // False when the call was refused.
    bool accepted = true;
};

void RecordStandInCall(const char* name, int32_t value = 0, bool accepted = true);
std::vector<StandInCall>& StandInCallLog();
