/*
 * Watches the adopted-baby and add-on folders with one worker thread each and runs the matching
 * rescan on the main thread. A worker waits for a change, waits until its folder is unlocked,
 * locks it, posts its thread id to the shell window and sleeps until Handle_WM_USER_DIRCHANGE has
 * finished the rescan. The Lock and Unlock calls hold such a report back while the program itself
 * writes. One die event shared by the workers ends them, and a record stays in its slot until the
 * main thread finds the thread ended or joins it.
 */
#include "Shell/DirSpyTask.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/FolderChanges.h"
#include "Foundation/PathUtil.h"
#include "World/SpriteCloset.h"
#include "Objects/Match.h"
#include "Platform/Files/FolderWatch.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/Paths.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Shell/FuzloApp.h"
#include "Shell/StandInCalls.h"
#include "Shell/WinMenu.h"
#include "World/Area.h"
#include "World/Oberon.h"

#include "Foundation/LoadInfo.h"
#include "Sound/CDxSound.h"

// Shared by the workers, which keep a borrowed handle to it, so it may be closed only once the
// slots are empty. It is manual-reset: a single signal stays up until each worker has seen it.
plat::EventHandle DirSpyTask::s_AllThreadsShouldDie = nullptr;
DirSpyTask* DirSpyTask::g_MonitorBabyDir = nullptr;
DirSpyTask* DirSpyTask::g_MonitorToyDir = nullptr;
DirSpyTask* DirSpyTask::g_MonitorCltDir = nullptr;
DirSpyTask* DirSpyTask::g_MonitorPersonalityDir = nullptr;
bool DirSpyTask::s_PersonalitiesHeld = false;
DirSpyTask* DirSpyTask::g_MonitorZedUzozadDir = nullptr;
DirSpyTask* DirSpyTask::g_MonitorAreaDir = nullptr;

namespace {

// The shell window, taken when the watchers start: the workers post to it.
// Posting to a window that is gone by then does nothing.
std::atomic<plat::WindowHandle> s_ShellWindow{nullptr};

// For WM_USER_DEADTHREAD wParam carries an error number, for WM_USER_DIRCHANGE the message tag. A
// thread id of 0 means that no worker was started.
void PostToShell(uint32_t message, uintptr_t wParam, uint32_t threadId)
{
    plat::PostWindowMessage(s_ShellWindow.load(), message, wParam, static_cast<intptr_t>(threadId));
}

// The six slots in the order reports are matched and ended workers freed.
DirSpyTask** const c_Slots[] = {&DirSpyTask::g_MonitorBabyDir,        &DirSpyTask::g_MonitorToyDir,
                                &DirSpyTask::g_MonitorCltDir,         &DirSpyTask::g_MonitorPersonalityDir,
                                &DirSpyTask::g_MonitorZedUzozadDir,   &DirSpyTask::g_MonitorAreaDir};

constexpr const char* c_BabyFolder = "\\Adopted Cubbit";

// Every closet of the current area that answers `query` rebuilds its
// contents from the catalogue.
void MarkClosetsOfCurrentArea(bool (XSprite::*query)() const)
{
    if (!g_Oberon.HasHere())
        return;
    zqvector<ZuraSprite*> sprites;
    g_Oberon.GetHere().GetHostList(sprites, Match(), 0);
    for (int i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* sprite = sprites[i];
        if (sprite == nullptr || !(sprite->*query)())
            continue;
        // The query alone does not prove the type, so the cast decides which sprites are told.
        if (auto* closet = dynamic_cast<SpriteCloset*>(sprite))
            closet->SetVodaDiff(true);
    }
}

void LockIfAny(DirSpyTask* task)
{
    if (task != nullptr)
        task->Lock();
}

void UnlockIfAny(DirSpyTask* task, bool skipNext)
{
    if (task != nullptr)
        task->Unlock(skipNext);
}

} // namespace

// ---- statics ----

void DirSpyTask::CreateAllThreads()
{
    // Empties the slots of ended workers first, so that the loop below can fill them again.
    FreeEndedThreads();
    if (s_AllThreadsShouldDie == nullptr)
        s_AllThreadsShouldDie = plat::CreateEventHandle(plat::EventKind::ManualReset, false);
    if (s_AllThreadsShouldDie == nullptr) {
        CDxSound::dsprintf("DirSpyTask: no stop event, no folder is watched");
        return;
    }
    // Set before the first task is built, because a constructor that fails already posts to this
    // window.
    s_ShellWindow = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
    const struct {
        DirSpyTask** slot;
        const char* folder;
    } folders[] = {{&g_MonitorBabyDir, c_BabyFolder},
                   {&g_MonitorToyDir, "\\Resource\\Voda"},
                   {&g_MonitorCltDir, "\\Resource\\Clothes"},
                   {&g_MonitorZedUzozadDir, "\\Resource\\ZedUzozad"},
                   {&g_MonitorAreaDir, "\\Resource\\Area"}};
    for (const auto& entry : folders) {
        if (*entry.slot != nullptr)
            continue;
        char path[cMaxPath];
        CShlGlobals::MakeFullPath(entry.folder, path);
        *entry.slot = new DirSpyTask(path);
    }
}

// Asks the workers to stop but does not wait for them. Records still running here are deleted by a
// later FreeEndedThreads or by ReleaseAllThreads. Locking first holds back reports not yet posted
// while the stop signal goes out.
void DirSpyTask::DestroyAllThreads()
{
    FreeEndedThreads();
    for (DirSpyTask* task : {g_MonitorPersonalityDir, g_MonitorZedUzozadDir, g_MonitorToyDir, g_MonitorCltDir,
                             g_MonitorBabyDir, g_MonitorAreaDir})
        LockIfAny(task);
    if (s_AllThreadsShouldDie != nullptr)
        plat::SetEventHandle(s_AllThreadsShouldDie);
}

void DirSpyTask::ReleaseAllThreads()
{
    // Every wait has the die event first, so the workers end promptly.
    if (s_AllThreadsShouldDie != nullptr)
        plat::SetEventHandle(s_AllThreadsShouldDie);
    for (DirSpyTask** slot : c_Slots) {
        delete *slot; // joins its worker
        *slot = nullptr;
    }
    // Closed after the joins, since a running worker still waits on this event.
    plat::CloseEventHandle(s_AllThreadsShouldDie);
    s_AllThreadsShouldDie = nullptr;
}

// May delete any task in the slots, so callers read a slot after this call and not before it.
void DirSpyTask::FreeEndedThreads()
{
    bool freed = false;
    for (DirSpyTask** slot : c_Slots) {
        if (*slot != nullptr && plat::HasThreadEnded((*slot)->m_hThread)) {
            delete *slot;
            *slot = nullptr;
            freed = true;
        }
    }
    // The die event goes with the last worker. After DestroyAllThreads it is still set; dropping
    // it here lets the next CreateAllThreads make a fresh, unset one, without which new workers
    // would end at their first wait.
    if (!freed || s_AllThreadsShouldDie == nullptr)
        return;
    for (DirSpyTask** slot : c_Slots)
        if (*slot != nullptr)
            return;
    plat::CloseEventHandle(s_AllThreadsShouldDie);
    s_AllThreadsShouldDie = nullptr;
}

void DirSpyTask::Handle_WM_USER_DIRCHANGE(uint32_t threadId)
{
    FreeEndedThreads();
    DirSpyTask* task = nullptr;
    for (DirSpyTask** slot : c_Slots) {
        if (*slot != nullptr && (*slot)->m_ThreadID == threadId) {
            task = *slot;
            break;
        }
    }
    // A report can outlive its sender: when the worker was freed before the message was handled,
    // no slot matches and the report is dropped.
    if (task == nullptr)
        return;
    // Look-ups that failed before the change are tried again.
    NoteFolderChange();
    // The worker goes on even when a rescan raises the engine's error (a
    // missing menu resource): otherwise its folder would stay locked.
    struct RescanDone {
        plat::EventHandle event;
        ~RescanDone() { plat::SetEventHandle(event); }
    } done{task->m_hRescanDoneEvent};
    if (task == g_MonitorBabyDir) {
        task->UpdateAdoptedBabys(c_BabyFolder);
    } else if (task == g_MonitorToyDir) {
        task->UpdateDownloadedToys("\\Resource\\Voda", false);
        // Comes after the rescan, as the closets refill from the catalogue it has just updated.
        MarkClosetsOfCurrentArea(&XSprite::GetIsCloset);
    } else if (task == g_MonitorCltDir) {
        task->UpdateDownloadedToys("\\Resource\\Clothes", true);
        MarkClosetsOfCurrentArea(&XSprite::GetIsGarbstow);
    } else if (task == g_MonitorPersonalityDir) {
        task->UpdateDownloadedPersonalities("\\Resource\\Personalities", eLoadType_Personality);
    } else if (task == g_MonitorZedUzozadDir) {
        task->UpdateDownloadedZedUzozad("\\Resource\\ZedUzozad");
    } else if (task == g_MonitorAreaDir) {
        task->UpdateDownloadedAreas("\\Resource\\Area");
        g_Oberon.LoadArea();
        WinMenu::BuildGotoMenu();
    }
}

void DirSpyTask::LockAdoptedBabys()
{
    RecordStandInCall("DirSpyTask::LockAdoptedBabys");
    FreeEndedThreads();
    LockIfAny(g_MonitorBabyDir);
}

void DirSpyTask::UnlockAdoptedBabys(bool skipNext)
{
    RecordStandInCall("DirSpyTask::UnlockAdoptedBabys", skipNext ? 1 : 0);
    FreeEndedThreads();
    UnlockIfAny(g_MonitorBabyDir, skipNext);
}

// The toy and clothes folders feed the same catalogue, s_DownloadedVoda, so both watchers are held
// together.
void DirSpyTask::LockDownloadToys()
{
    FreeEndedThreads();
    LockIfAny(g_MonitorToyDir);
    LockIfAny(g_MonitorCltDir);
}

void DirSpyTask::UnlockDownloadToys()
{
    FreeEndedThreads();
    UnlockIfAny(g_MonitorToyDir, false);
    UnlockIfAny(g_MonitorCltDir, false);
}

void DirSpyTask::LockDownloadZedUzozad()
{
    FreeEndedThreads();
    LockIfAny(g_MonitorZedUzozadDir);
}

void DirSpyTask::UnlockDownloadZedUzozad()
{
    FreeEndedThreads();
    UnlockIfAny(g_MonitorZedUzozadDir, false);
}

void DirSpyTask::LockDownloadAreas()
{
    FreeEndedThreads();
    LockIfAny(g_MonitorAreaDir);
}

void DirSpyTask::UnlockDownloadAreas()
{
    FreeEndedThreads();
    UnlockIfAny(g_MonitorAreaDir, false);
}

// The flag records the hold even when there is no personality watcher to lock.
void DirSpyTask::LockDownloadPersonalities()
{
    s_PersonalitiesHeld = true;
    LockIfAny(g_MonitorPersonalityDir);
}

void DirSpyTask::UnlockDownloadPersonalities()
{
    s_PersonalitiesHeld = false;
    UnlockIfAny(g_MonitorPersonalityDir, false);
}

// Also true when there is no watcher, and while a reported change is being rescanned, because the
// worker closes the lock itself.
bool DirSpyTask::IsAdoptedBabysLocked()
{
    FreeEndedThreads();
    return g_MonitorBabyDir == nullptr || g_MonitorBabyDir->GetLock();
}

// The flag lasts until a rescan really runs: when UpdateAdoptedBabys returns early on a skip-next,
// it leaves this one set for the following call. Without a watcher the request is not kept.
void DirSpyTask::SkipWarningAdoptedCubbit()
{
    FreeEndedThreads();
    if (g_MonitorBabyDir != nullptr)
        g_MonitorBabyDir->m_bSkipWarning = true;
}

// Runs at once on the caller's thread, whatever the lock says. The watcher's pending flags apply,
// so a waiting skip-next is used up here and no rescan takes place.
void DirSpyTask::CallUpdateAdoptedBabys()
{
    FreeEndedThreads();
    if (g_MonitorBabyDir != nullptr) {
        g_MonitorBabyDir->UpdateAdoptedBabys(c_BabyFolder);
        return;
    }
    // No watcher: the rescan runs as a watcher with clear flags would run it.
    DirSpyTask idle(c_BabyFolder, NoWorker{});
    idle.UpdateAdoptedBabys(c_BabyFolder);
}

// ---- members ----

DirSpyTask::DirSpyTask(const char* folder, NoWorker) : m_Folder(folder != nullptr ? folder : "") {}

// Once the NoWorker constructor has finished, the object counts as constructed, so the destructor
// still runs if a later step throws.
DirSpyTask::DirSpyTask(const char* folder) : DirSpyTask(folder, NoWorker{})
{
    // With its parents ("\Resource"); a failure shows as the worker's
    // set-up error.
    plat::MakeFolders(plat::NativePath(m_Folder));
    // Set means unlocked. Being manual-reset, it stays open for later waits until Lock or the
    // worker resets it.
    m_hLockEvent = plat::CreateEventHandle(plat::EventKind::ManualReset, true);
    // Auto-reset, so one finished rescan releases one wait and cannot answer for the next.
    m_hRescanDoneEvent = plat::CreateEventHandle(plat::EventKind::AutoReset, false);
    m_hDieEvent = plat::AsWaitHandle(s_AllThreadsShouldDie);
    if (m_hLockEvent == nullptr || m_hRescanDoneEvent == nullptr || m_hDieEvent == nullptr) {
        // No worker: the record counts as ended and goes at the next call.
        PostToShell(WM_USER_DEADTHREAD, static_cast<uintptr_t>(errno), 0);
        return;
    }
    // Started last, when the events it waits on exist. The worker keeps this pointer, so the
    // object must stay in place until the thread is joined.
    m_hThread = plat::StartWorkerThread(
        [this, native = plat::NativePath(m_Folder)]() { return SpyThread(this, native); }, &m_ThreadID);
    if (m_hThread == nullptr)
        PostToShell(WM_USER_DEADTHREAD, static_cast<uintptr_t>(EAGAIN), 0);
}

// The worker uses this object and both events, hence the join before they are closed. The die
// event is only borrowed and is left alone.
DirSpyTask::~DirSpyTask()
{
    plat::CloseThreadHandle(m_hThread); // joins first
    plat::CloseEventHandle(m_hRescanDoneEvent);
    plat::CloseEventHandle(m_hLockEvent);
}

// Changes are still noticed under the lock; only their report waits. A report already posted is
// not recalled. Locks do not nest: one Unlock undoes any number of them.
void DirSpyTask::Lock()
{
    m_bLock = true;
    plat::ResetEventHandle(m_hLockEvent);
}

// With skipNext, three files saved under the lock reach the main thread as one report, and
// UpdateAdoptedBabys clears the flag and returns without a rescan. If nothing was written, the
// flag stays and drops the next rescan instead.
void DirSpyTask::Unlock(bool skipNext)
{
    if (skipNext)
        m_bSkipNextRescan = true;
    plat::SetEventHandle(m_hLockEvent);
    m_bLock = false;
}

// ---- the worker ----

int DirSpyTask::WaitForDieOrSlot()
{
    // The result is the position in this array: 0 for the die event, 1 for the slot. Changing the
    // slot lets one function serve the waits for a folder change, the lock and the finished
    // rescan.
    const plat::WaitHandle pair[2] = {m_hDieEvent, m_hWaitSlot};
    return plat::WaitForAnyHandle(pair, 2, plat::kWaitNoTimeout);
}

int32_t DirSpyTask::SpyThread(DirSpyTask* self, const std::string& nativeFolder)
{
    int32_t error = 0;
    plat::FolderWatchHandle watch = plat::StartFolderWatch(nativeFolder, &error);
    if (watch == nullptr) {
        PostToShell(WM_USER_DEADTHREAD, static_cast<uintptr_t>(error), self->m_ThreadID);
        return ExitThread(self, error);
    }
    for (;;) {
        self->m_hWaitSlot = plat::AsWaitHandle(watch);
        // Counts the rounds that begin with no change queued.
        if (!plat::FolderWatchPending(watch))
            ++self->m_QuietWaits;
        int woke = self->WaitForDieOrSlot();
        if (woke == 0)
            break;
        if (woke == 1) {
            // Everything queued now is this one change.
            plat::DrainFolderWatch(watch);
            // From here the change is held only by the worker's position in the loop: it is off
            // the queue but not yet reported.
            self->m_hWaitSlot = plat::AsWaitHandle(self->m_hLockEvent);
            woke = self->WaitForDieOrSlot();
            if (woke == 0)
                break;
            if (woke == 1) {
                // Writes the program made under the lock fold into this
                // report, which its skip-next drops.
                plat::DrainFolderWatch(watch);
                // The worker takes the lock for the length of the rescan and gives it back below.
                self->m_bLock = true;
                plat::ResetEventHandle(self->m_hLockEvent);
                PostToShell(WM_USER_DIRCHANGE, c_FuzloMsgTag, self->m_ThreadID);
                self->m_hWaitSlot = plat::AsWaitHandle(self->m_hRescanDoneEvent);
                // Until the handler signals, the worker goes no further, so it has at most one
                // report outstanding.
                if (self->WaitForDieOrSlot() == 0)
                    break;
                plat::SetEventHandle(self->m_hLockEvent);
                self->m_bLock = false;
            }
        }
        // A watch that cannot be rearmed ends the worker. The shell gets the error, and the folder
        // goes unwatched until CreateAllThreads fills the slot again.
        error = plat::RearmFolderWatch(watch);
        if (error != 0) {
            PostToShell(WM_USER_DEADTHREAD, static_cast<uintptr_t>(error), self->m_ThreadID);
            plat::CloseFolderWatch(watch);
            return ExitThread(self, error);
        }
    }
    plat::CloseFolderWatch(watch);
    return ExitThread(self, 0);
}

int32_t DirSpyTask::ExitThread(DirSpyTask* self, int32_t exitCode)
{
    // The record stays: the main thread frees it once it sees the thread
    // ended, so nothing it may still reach goes away under it.
    (void)self;
    return exitCode;
}
