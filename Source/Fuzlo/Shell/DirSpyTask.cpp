#include "Shell/DirSpyTask.h"

#include "Shell/StandInCalls.h"

void DirSpyTask::LockAdoptedBabys()
{
    RecordStandInCall("DirSpyTask::LockAdoptedBabys");
}

void DirSpyTask::UnlockAdoptedBabys(bool skipNext)
{
    RecordStandInCall("DirSpyTask::UnlockAdoptedBabys", skipNext ? 1 : 0);
}
