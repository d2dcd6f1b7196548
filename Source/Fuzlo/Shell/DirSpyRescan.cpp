// The rescans a watcher's report runs on the main thread. Stand-in bodies:
// nothing is rescanned yet.
#include "Shell/DirSpyTask.h"

void DirSpyTask::UpdateAdoptedBabys(const char*)
{
    // A skipped rescan still clears the skip flag, so the lock protocol holds.
    if (m_bSkipNextRescan.exchange(false))
        return;
    m_bSkipWarning = false;
}

void DirSpyTask::UpdateDownloadedToys(const char*, bool) {}

void DirSpyTask::UpdateDownloadedZedUzozad(const char*) {}

void DirSpyTask::UpdateDownloadedAreas(const char*) {}

void DirSpyTask::UpdateDownloadedPersonalities(const char*, ELoadType) {}
