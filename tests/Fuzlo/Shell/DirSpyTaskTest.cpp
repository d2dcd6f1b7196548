// The folder watchers with real change notifications in a sandbox program
// folder: reports reach the shell window's queue, the main thread's handling
// lets the worker go on, and the lock protocol folds the program's own
// writes into one report its skip-next drops.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <set>
#include <thread>
#include <utility>

#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "World/SpriteCloset.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/FolderWatch.h"
#include "Platform/System/WorkerThread.h"
#include "Shell/DirSpyTask.h"
#include "ShellReset.h"
#include "Shell/StandInCalls.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

// Waiting on another thread needs some bound; it is only ever reached when
// the awaited thing never happens, so it fails a test, never passes one.
constexpr auto c_Patience = std::chrono::seconds(20);

bool WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + c_Patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The workers' thread ids that still name a thread of this process.
std::set<uint32_t> LiveThreads(const std::set<uint32_t>& ids)
{
    std::set<uint32_t> live;
    for (uint32_t id : ids)
        if (fs::exists("/proc/self/task/" + std::to_string(id)))
            live.insert(id);
    return live;
}

class DirSpyTaskTest : public ShellWindowTest {
protected:
    DirSpyTaskTest() : m_Sandbox("dirspy") {}

    void SetUp() override
    {
        ShellWindowTest::SetUp();
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
    }

    fs::path Folder(const char* relative) const { return m_Sandbox.Program() / relative; }

    // The files these tests write into the adopted-babies folder are no baby
    // files ("Fizz.txt"): the watcher reports any change, and a damaged
    // ".baby" would be set aside by the rescan, a change of its own that
    // makes a report of its own.

    static void WriteFile(const fs::path& path, const std::string& bytes = "x")
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Takes the next message of this number from the shell window's queue.
    bool Take(uint32_t number, plat::WindowMessage& out)
    {
        return WaitUntil([&] {
            return plat::PeekWindowMessage(out, g_ShlGlobals->m_hMainWindow, number, number, plat::peek::Remove);
        });
    }

    bool TakeReport(const DirSpyTask* task)
    {
        plat::WindowMessage message;
        if (!Take(WM_USER_DIRCHANGE, message))
            return false;
        EXPECT_EQ(message.wParam, c_FuzloMsgTag);
        EXPECT_EQ(static_cast<uint32_t>(message.lParam), task->m_ThreadID);
        return static_cast<uint32_t>(message.lParam) == task->m_ThreadID;
    }

    // Handles a report as the window procedure does, then waits until the
    // worker has gone back to sleep on its folder with nothing pending; no
    // report is then in flight from the changes made so far.
    void HandleAndSettle(DirSpyTask* task)
    {
        const uint32_t quiet = task->m_QuietWaits.load();
        DirSpyTask::Handle_WM_USER_DIRCHANGE(task->m_ThreadID);
        ASSERT_TRUE(WaitUntil([&] { return task->m_QuietWaits.load() > quiet; }));
    }

    int ReportsWaiting()
    {
        int n = 0;
        plat::WindowMessage message;
        while (plat::PeekWindowMessage(message, g_ShlGlobals->m_hMainWindow, WM_USER_DIRCHANGE, WM_USER_DIRCHANGE,
            plat::peek::Remove))
            ++n;
        return n;
    }

    // The workers have started and are asleep on their folders.
    static void StartAndSettle()
    {
        DirSpyTask::CreateAllThreads();
        for (DirSpyTask* task : {DirSpyTask::g_MonitorBabyDir, DirSpyTask::g_MonitorToyDir,
                                 DirSpyTask::g_MonitorCltDir, DirSpyTask::g_MonitorZedUzozadDir,
                                 DirSpyTask::g_MonitorAreaDir})
            ASSERT_TRUE(task != nullptr && WaitUntil([&] { return task->m_QuietWaits.load() > 0; }));
    }

    TestSandbox m_Sandbox;
};

TEST_F(DirSpyTaskTest, CreatesTheFiveWatchersAndTheirMissingFolders)
{
    StartAndSettle();
    EXPECT_EQ(DirSpyTask::g_MonitorPersonalityDir, nullptr);
    for (const char* folder : {"Adopted Cubbit", "Resource/Voda", "Resource/Clothes", "Resource/ZedUzozad",
                               "Resource/Area"})
        EXPECT_TRUE(fs::is_directory(Folder(folder))) << folder;
    EXPECT_EQ(DirSpyTask::g_MonitorToyDir->m_Folder, m_Sandbox.Full("\\Resource\\Voda"));
    // Five workers, five different thread ids, none of them ours.
    std::set<uint32_t> ids{DirSpyTask::g_MonitorBabyDir->m_ThreadID, DirSpyTask::g_MonitorToyDir->m_ThreadID,
        DirSpyTask::g_MonitorCltDir->m_ThreadID, DirSpyTask::g_MonitorZedUzozadDir->m_ThreadID,
        DirSpyTask::g_MonitorAreaDir->m_ThreadID};
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.count(plat::CurrentThreadId()), 0u);
    EXPECT_FALSE(DirSpyTask::IsAdoptedBabysLocked());
}

TEST_F(DirSpyTaskTest, AReportHoldsTheFolderLockedUntilTheMainThreadHandledIt)
{
    StartAndSettle();
    DirSpyTask* babies = DirSpyTask::g_MonitorBabyDir;
    WriteFile(Folder("Adopted Cubbit") / "Fizz.txt");
    ASSERT_TRUE(TakeReport(babies));
    // The worker locked the folder itself and waits for the rescan.
    EXPECT_TRUE(DirSpyTask::IsAdoptedBabysLocked());
    HandleAndSettle(babies);
    EXPECT_FALSE(DirSpyTask::IsAdoptedBabysLocked());
    EXPECT_EQ(ReportsWaiting(), 0);
    // A report naming no watcher does nothing.
    DirSpyTask::Handle_WM_USER_DIRCHANGE(plat::CurrentThreadId());
}

TEST_F(DirSpyTaskTest, AProgramWriteUnlockedWithSkipNextSkipsExactlyOneRescan)
{
    StartAndSettle();
    DirSpyTask* babies = DirSpyTask::g_MonitorBabyDir;
    DirSpyTask::LockAdoptedBabys();
    EXPECT_TRUE(DirSpyTask::IsAdoptedBabysLocked());
    // Several files, written and renamed, as a save does.
    for (int i = 0; i < 5; ++i) {
        WriteFile(Folder("Adopted Cubbit") / ("tmp" + std::to_string(i)));
        fs::rename(Folder("Adopted Cubbit") / ("tmp" + std::to_string(i)),
            Folder("Adopted Cubbit") / ("Baby" + std::to_string(i) + ".txt"));
    }
    DirSpyTask::UnlockAdoptedBabys(true);
    EXPECT_TRUE(babies->m_bSkipNextRescan.load());

    ASSERT_TRUE(TakeReport(babies));
    HandleAndSettle(babies);
    // That report's rescan took the skip; the writes gave no other report.
    EXPECT_FALSE(babies->m_bSkipNextRescan.load());
    EXPECT_EQ(ReportsWaiting(), 0);

    // The player's next change is reported and rescanned as usual.
    fs::remove(Folder("Adopted Cubbit") / "Baby0.txt");
    ASSERT_TRUE(TakeReport(babies));
    EXPECT_FALSE(babies->m_bSkipNextRescan.load());
    HandleAndSettle(babies);
    EXPECT_EQ(ReportsWaiting(), 0);
}

TEST_F(DirSpyTaskTest, ABurstOfThousandsOfFilesGivesOneReport)
{
    StartAndSettle();
    DirSpyTask* toys = DirSpyTask::g_MonitorToyDir;
    // Held back while the burst is written, as the program's own copy is.
    // Files of no module kind: the watcher reports them like any other, and
    // the rescan that follows has nothing to load.
    DirSpyTask::LockDownloadToys();
    for (int i = 0; i < 4000; ++i)
        WriteFile(Folder("Resource/Voda") / ("m" + std::to_string(i) + ".part"));
    DirSpyTask::UnlockDownloadToys();
    ASSERT_TRUE(TakeReport(toys));
    HandleAndSettle(toys);
    EXPECT_EQ(ReportsWaiting(), 0);
}

TEST_F(DirSpyTaskTest, AFailedSetUpPostsTheDeadThreadMessageAndTheOthersGoOn)
{
    fs::create_directories(Folder("Resource/Voda"));
    plat::FailNextFolderWatchForTesting(Folder("Resource/Voda").string(), ENOSPC);
    DirSpyTask::CreateAllThreads();
    DirSpyTask* toys = DirSpyTask::g_MonitorToyDir;
    ASSERT_NE(toys, nullptr);
    plat::WindowMessage message;
    ASSERT_TRUE(Take(WM_USER_DEADTHREAD, message));
    EXPECT_EQ(message.wParam, static_cast<uintptr_t>(ENOSPC));
    EXPECT_EQ(static_cast<uint32_t>(message.lParam), toys->m_ThreadID);

    // The ended worker's record is freed by the main thread at the next call
    // that reaches it; locking the toys then does nothing.
    ASSERT_TRUE(WaitUntil([&] { return plat::HasThreadEnded(toys->m_hThread); }));
    DirSpyTask::LockDownloadToys();
    EXPECT_EQ(DirSpyTask::g_MonitorToyDir, nullptr);
    ASSERT_NE(DirSpyTask::g_MonitorCltDir, nullptr);
    EXPECT_TRUE(DirSpyTask::g_MonitorCltDir->GetLock());
    DirSpyTask::UnlockDownloadToys();
    EXPECT_FALSE(DirSpyTask::g_MonitorCltDir->GetLock());

    DirSpyTask* babies = DirSpyTask::g_MonitorBabyDir;
    ASSERT_TRUE(WaitUntil([&] { return babies->m_QuietWaits.load() > 0; }));
    WriteFile(Folder("Adopted Cubbit") / "Fizz.txt");
    ASSERT_TRUE(TakeReport(babies));
    HandleAndSettle(babies);
}

// A watched folder removed, or replaced by a file, ends its watcher through
// the dead-thread message once its last report is handled.
class DirSpyFolderGoneTest : public DirSpyTaskTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DirSpyFolderGoneTest, EndsItsWatcherAndTheOthersGoOn)
{
    const bool replacedByFile = GetParam();
    StartAndSettle();
    DirSpyTask* chests = DirSpyTask::g_MonitorZedUzozadDir;
    const uint32_t id = chests->m_ThreadID;
    fs::remove_all(Folder("Resource/ZedUzozad"));
    if (replacedByFile)
        WriteFile(Folder("Resource/ZedUzozad"));
    ASSERT_TRUE(TakeReport(chests));
    DirSpyTask::Handle_WM_USER_DIRCHANGE(id);
    plat::WindowMessage message;
    ASSERT_TRUE(Take(WM_USER_DEADTHREAD, message));
    EXPECT_TRUE(message.wParam == static_cast<uintptr_t>(ENOENT) || message.wParam == static_cast<uintptr_t>(ENOTDIR));
    EXPECT_EQ(static_cast<uint32_t>(message.lParam), id);
    ASSERT_TRUE(WaitUntil([&] { return plat::HasThreadEnded(chests->m_hThread); }));
    DirSpyTask::LockDownloadZedUzozad();
    EXPECT_EQ(DirSpyTask::g_MonitorZedUzozadDir, nullptr);

    DirSpyTask* areas = DirSpyTask::g_MonitorAreaDir;
    WriteFile(Folder("Resource/Area") / "Den.env");
    ASSERT_TRUE(TakeReport(areas));
}

INSTANTIATE_TEST_SUITE_P(RemovedOrReplaced, DirSpyFolderGoneTest, ::testing::Bool());

TEST_F(DirSpyTaskTest, WithoutTheBabyWatcherTheFolderCountsAsLockedAndLocksDoNothing)
{
    EXPECT_TRUE(DirSpyTask::IsAdoptedBabysLocked());
    DirSpyTask::LockAdoptedBabys();
    DirSpyTask::UnlockAdoptedBabys(true);
    DirSpyTask::SkipWarningAdoptedCubbit();
    EXPECT_TRUE(DirSpyTask::IsAdoptedBabysLocked());
    // The rescan still runs, as a watcher with clear flags would run it.
    DirSpyTask::CallUpdateAdoptedBabys();
    // The personalities slot never has a watcher.
    DirSpyTask::LockDownloadPersonalities();
    DirSpyTask::UnlockDownloadPersonalities();
    EXPECT_EQ(DirSpyTask::g_MonitorPersonalityDir, nullptr);
}

TEST_F(DirSpyTaskTest, DestroyReturnsAtOnceAndNoWorkerOutlivesCleanUp)
{
    StartAndSettle();
    std::set<uint32_t> workers;
    for (DirSpyTask* task : {DirSpyTask::g_MonitorBabyDir, DirSpyTask::g_MonitorToyDir, DirSpyTask::g_MonitorCltDir,
                             DirSpyTask::g_MonitorZedUzozadDir, DirSpyTask::g_MonitorAreaDir})
        workers.insert(task->m_ThreadID);
    ASSERT_EQ(LiveThreads(workers).size(), 5u);
    // A report in flight when the program ends.
    WriteFile(Folder("Adopted Cubbit") / "Fizz.txt");
    ASSERT_TRUE(TakeReport(DirSpyTask::g_MonitorBabyDir));

    DirSpyTask::DestroyAllThreads();
    // Nobody waited: the records are still there, every folder locked.
    ASSERT_NE(DirSpyTask::g_MonitorAreaDir, nullptr);
    EXPECT_TRUE(DirSpyTask::g_MonitorAreaDir->GetLock());
    EXPECT_TRUE(DirSpyTask::IsAdoptedBabysLocked());

    g_FuzloApp.Cleanup();
    EXPECT_TRUE(LiveThreads(workers).empty());
    for (DirSpyTask* task : {DirSpyTask::g_MonitorBabyDir, DirSpyTask::g_MonitorToyDir, DirSpyTask::g_MonitorCltDir,
                             DirSpyTask::g_MonitorZedUzozadDir, DirSpyTask::g_MonitorAreaDir})
        EXPECT_EQ(task, nullptr);
    EXPECT_EQ(DirSpyTask::s_AllThreadsShouldDie, nullptr);
}

TEST_F(DirSpyTaskTest, NonRegularFilesInAWatchedFolderDoNotBlockTheRescan)
{
    StartAndSettle();
    DirSpyTask* babies = DirSpyTask::g_MonitorBabyDir;
    ASSERT_EQ(::mkfifo((Folder("Adopted Cubbit") / "Pipe.baby").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((Folder("Resource/Voda") / "Pipe.toy").c_str(), 0600), 0);
    fs::create_directories(Folder("Adopted Cubbit") / "Folder.baby");
    WriteFile(Folder("Adopted Cubbit") / "Fizz.txt");
    ASSERT_TRUE(TakeReport(babies));
    // Opening a FIFO for reading would wait for a writer that never comes.
    HandleAndSettle(babies);
    WriteFile(Folder("Resource/Voda") / "Ball.toy", "not a module");
    ASSERT_TRUE(TakeReport(DirSpyTask::g_MonitorToyDir));
    HandleAndSettle(DirSpyTask::g_MonitorToyDir);
}

TEST_F(DirSpyTaskTest, ToyAndClothesReportsRebuildTheMatchingClosetsOfTheCurrentArea)
{
    g_Oberon.KillOberon();
    auto* room = new DownloadArea;
    room->SetAreaName("Room");
    room->RealInitArea();
    (new Area_Limbo)->InitArea();
    g_Oberon.SetHere(*room);
    g_Oberon.RunTransitions();
    // One-spot closets without art: a toy closet and a garbstow.
    static constexpr int left[] = {0}, top[] = {0}, right[] = {40}, bottom[] = {40};
    const auto makeCloset = [](bool clothes) {
        return new SpriteCloset(1, 1, nullptr, nullptr, nullptr, left, top, right, bottom, 0x7, clothes, nullptr,
            false, eSpriteContainerJustification_StandOnBottom, false, 0, -1, nullptr);
    };
    SpriteCloset* toyCloset = makeCloset(false);
    SpriteCloset* garbstow = makeCloset(true);
    for (SpriteCloset* closet : {toyCloset, garbstow}) {
        g_Oberon.AddZura(*closet);
        g_Oberon.MoveZuraToHost(*closet, *room, -1);
    }
    StartAndSettle();

    // Which closets were told to rebuild by the report of a change.
    const auto rebuildsAfter = [&](DirSpyTask* task, const char* file) {
        toyCloset->SetVodaDiff(false);
        garbstow->SetVodaDiff(false);
        WriteFile(Folder(file));
        EXPECT_TRUE(TakeReport(task));
        HandleAndSettle(task);
        return std::make_pair(toyCloset->GetVodaDiff(), garbstow->GetVodaDiff());
    };
    // Every closet rebuilds after a change of the toys, only the garbstow
    // after one of the clothes.
    EXPECT_EQ(rebuildsAfter(DirSpyTask::g_MonitorToyDir, "Resource/Voda/Ball.toy"), std::make_pair(true, true));
    EXPECT_EQ(rebuildsAfter(DirSpyTask::g_MonitorCltDir, "Resource/Clothes/Hat.clo"), std::make_pair(false, true));
}

TEST_F(DirSpyTaskTest, AnAreaReportRebuildsTheGotoMenuAndAFailedRebuildStillLetsTheWorkerGoOn)
{
    WinMenu::Init(plat::ProgramModule());
    StartAndSettle();
    DirSpyTask* areas = DirSpyTask::g_MonitorAreaDir;
    WriteFile(Folder("Resource/Area/Den.env"), "not a module");
    ASSERT_TRUE(TakeReport(areas));
    HandleAndSettle(areas);
    EXPECT_NE(WinMenu::self()->GetMenu(), nullptr);
    EXPECT_FALSE(areas->GetLock());

    // A program without menu 122: the rebuild raises error 5 to the window
    // procedure, and the watcher is not left locked.
    const plat::ModuleHandle rez =
        plat::LoadModuleAsData(std::string(CUBBIT_FIXTURE_MODULE_DIR) + "/addons/CubbitRez.dll");
    ASSERT_NE(rez, nullptr);
    const plat::ModuleHandle program = g_ShlGlobals->m_hInstance;
    g_ShlGlobals->m_hInstance = rez;
    fs::remove(Folder("Resource/Area/Den.env"));
    ASSERT_TRUE(TakeReport(areas));
    const uint32_t quiet = areas->m_QuietWaits.load();
    EXPECT_THROW(DirSpyTask::Handle_WM_USER_DIRCHANGE(areas->m_ThreadID), ErrorType);
    XApex::ClearError();
    g_ShlGlobals->m_hInstance = program;
    plat::ReleaseModule(rez);
    EXPECT_TRUE(WaitUntil([&] { return areas->m_QuietWaits.load() > quiet; }));
    EXPECT_FALSE(areas->GetLock());
}

} // namespace
