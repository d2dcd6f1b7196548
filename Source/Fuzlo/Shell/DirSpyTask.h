#pragma once
// Watchers of the add-on and adopted-baby folders.
//
// One worker thread per watched folder waits for the folder's change
// notification and reports it to the main thread (WM_USER_DIRCHANGE to the
// shell window; FuzloApp.h); the main thread rescans the folder and signals the
// watcher's rescan-done event, and the worker goes on. All workers share one
// event, `s_AllThreadsShouldDie`, that tells them to end.
//
// The lock protocol for the program's own writes into a watched folder: call
// the folder's lock before writing and the unlock after. While locked, the
// worker holds its report back; a change seen meanwhile is reported once the
// folder is unlocked, folded into one report.
//   - A writer that saved single baby files (a baby saving itself; renaming,
//     copying or sending away a baby; a baby leaving on its own; the adoption
//     certificate; the start-up load of the adopted babies; the per-frame
//     check for newly adopted babies) unlocks with skip-next true: the rescan
//     caused by its own write is skipped.
//   - A writer that saved all babies at once (FuzloInfo::SaveAdoptedPets:
//     sending a baby away, the per-frame check, the start of the screen
//     saver) unlocks with skip-next false.
//   - Taking a baby back calls SkipWarningAdoptedCubbit, so the rescan it
//     causes does not warn about changed babies.
// The game locks only the adopted-babies folder (and every folder at
// shut-down); the other locks exist but are unused.
//
// Ownership: records are created and freed by the main thread only. A worker
// on its way out only ends its thread; the main thread frees the record of an
// ended worker at the next static call that reaches it, and all of them in
// ReleaseAllThreads at the end of clean-up, which closes the die event last.
// The three flags are atomic, since both sides write them.

#include <atomic>
#include <cstdint>
#include <string>

#include "Foundation/XDownload.h"
#include "Platform/System/Event.h"
#include "Platform/System/WorkerThread.h"

class DirSpyTask {
public:
    // Main thread only.
    static void CreateAllThreads();
    static void DestroyAllThreads();
    // Waits for every worker told to end by DestroyAllThreads, frees the
    // records and closes the die event last. End of clean-up.
    static void ReleaseAllThreads();
    static void Handle_WM_USER_DIRCHANGE(uint32_t threadId);

    static void LockAdoptedBabys();
    static void UnlockAdoptedBabys(bool skipNext);
    static void LockDownloadToys();
    static void UnlockDownloadToys();
    static void LockDownloadZedUzozad();
    static void UnlockDownloadZedUzozad();
    static void LockDownloadAreas();
    static void UnlockDownloadAreas();
    // The personalities folder is held while the adoption centre reads the
    // catalogue, from its breed popup until a choice or the popup's closing;
    // the release sends no signal.
    static void LockDownloadPersonalities();
    static void UnlockDownloadPersonalities();
    static bool IsDownloadPersonalitiesHeld() { return s_PersonalitiesHeld; }
    // True while a write or a rescan of the baby folder is under way, and
    // when there is no adopted-babies watcher.
    static bool IsAdoptedBabysLocked();
    static void SkipWarningAdoptedCubbit();
    static void CallUpdateAdoptedBabys();

    DirSpyTask(const char* folder);
    ~DirSpyTask();
    DirSpyTask(const DirSpyTask&) = delete;
    DirSpyTask& operator=(const DirSpyTask&) = delete;

    void Lock();
    void Unlock(bool skipNext);
    bool GetLock() const { return m_bLock.load(); }

    // The rescans, run by the main thread for a report (DirSpyRescan.cpp).
    // Folders are relative to the program folder ("\Resource\Voda").
    void UpdateAdoptedBabys(const char* folder);
    void UpdateDownloadedToys(const char* folder, bool clothes);
    void UpdateDownloadedZedUzozad(const char* folder);
    void UpdateDownloadedAreas(const char* folder);
    void UpdateDownloadedPersonalities(const char* folder, ELoadType type);

    plat::EventHandle m_hLockEvent = nullptr;       // manual reset; signalled = unlocked
    plat::EventHandle m_hRescanDoneEvent = nullptr; // auto reset; the main thread handled a report
    plat::WaitHandle m_hDieEvent = nullptr;         // the shared s_AllThreadsShouldDie
    plat::WaitHandle m_hWaitSlot = nullptr;         // what the worker waits on besides the die event
    uint32_t m_ThreadID = 0;
    std::atomic<bool> m_bLock{false};
    std::atomic<bool> m_bSkipNextRescan{false};
    std::atomic<bool> m_bSkipWarning{false};
    plat::ThreadHandle m_hThread = nullptr;
    std::string m_Folder;
    // How often the worker found nothing pending and went to sleep on the
    // notification (tests wait for it to know a report was the last one).
    std::atomic<uint32_t> m_QuietWaits{0};

    static plat::EventHandle s_AllThreadsShouldDie;
    static DirSpyTask* g_MonitorBabyDir;
    static DirSpyTask* g_MonitorToyDir;
    static DirSpyTask* g_MonitorCltDir;
    static DirSpyTask* g_MonitorPersonalityDir; // never gets a watcher
    // Held through LockDownloadPersonalities, with or without a watcher.
    static bool s_PersonalitiesHeld;
    static DirSpyTask* g_MonitorZedUzozadDir;
    static DirSpyTask* g_MonitorAreaDir;

private:
    // A record without events or worker: the adopted-babies rescan run by
    // CallUpdateAdoptedBabys when that folder has no watcher.
    struct NoWorker {};
    DirSpyTask(const char* folder, NoWorker);

    static int32_t SpyThread(DirSpyTask* self, const std::string& nativeFolder);
    // Waits for the die event or the wait slot: 0 die, 1 the slot, below 0
    // a failed wait.
    int WaitForDieOrSlot();
    static int32_t ExitThread(DirSpyTask* self, int32_t exitCode);
    static void FreeEndedThreads();
};
