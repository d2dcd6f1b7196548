#include "Shell/DirSpyTask.h"

#include "Shell/StandInCalls.h"

plat::EventHandle DirSpyTask::s_AllThreadsShouldDie = nullptr;
DirSpyTask* DirSpyTask::g_MonitorBabyDir = nullptr;
DirSpyTask* DirSpyTask::g_MonitorToyDir = nullptr;
DirSpyTask* DirSpyTask::g_MonitorCltDir = nullptr;
DirSpyTask* DirSpyTask::g_MonitorPersonalityDir = nullptr;
DirSpyTask* DirSpyTask::g_MonitorZedUzozadDir = nullptr;
DirSpyTask* DirSpyTask::g_MonitorAreaDir = nullptr;

void DirSpyTask::CreateAllThreads() {}
void DirSpyTask::DestroyAllThreads() {}
void DirSpyTask::ReleaseAllThreads() {}
void DirSpyTask::Handle_WM_USER_DIRCHANGE(uint32_t) {}
void DirSpyTask::LockAdoptedBabys()
{
    RecordStandInCall("DirSpyTask::LockAdoptedBabys");
}
void DirSpyTask::UnlockAdoptedBabys(bool skipNext)
{
    RecordStandInCall("DirSpyTask::UnlockAdoptedBabys", skipNext ? 1 : 0);
}
void DirSpyTask::LockDownloadToys() {}
void DirSpyTask::UnlockDownloadToys() {}
void DirSpyTask::LockDownloadZedUzozad() {}
void DirSpyTask::UnlockDownloadZedUzozad() {}
void DirSpyTask::LockDownloadAreas() {}
void DirSpyTask::UnlockDownloadAreas() {}
void DirSpyTask::LockDownloadPersonalities() {}
void DirSpyTask::UnlockDownloadPersonalities() {}
bool DirSpyTask::IsAdoptedBabysLocked()
{
    return true;
}
void DirSpyTask::SkipWarningAdoptedCubbit() {}
void DirSpyTask::CallUpdateAdoptedBabys() {}
DirSpyTask::DirSpyTask(const char* folder) : m_Folder(folder) {}
DirSpyTask::~DirSpyTask() = default;
void DirSpyTask::Lock() {}
void DirSpyTask::Unlock(bool) {}
int32_t DirSpyTask::SpyThread(DirSpyTask*)
{
    return 0;
}
int32_t DirSpyTask::ExitThread(DirSpyTask*, int32_t exitCode)
{
    return exitCode;
}
void DirSpyTask::FreeEndedThreads() {}
