// The rescans behind the folder watchers' reports, called directly on
// sandbox folders: the catalogue rescans of the add-on folders with the
// fixture modules, and the adopted-babies rescan with baby files whose
// headers are real and whose bodies the records stand-in is told about.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/SavedBabies.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "OlderBabyWriter.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyRescan.h"
#include "Shell/FuzloApp.h"
#include "Shell/StandInCalls.h"
#include "Shell/WinMenu.h"
#include "Speech/VoiceRec.h"
#include "support/TestSandbox.h"
#include "Fuzlo/World/WorldFixture.h"

namespace {

namespace fs = std::filesystem;

// At namespace scope the path can be used by the captureless lambdas of the broken-module cases,
// which must convert to plain function pointers. The build has to define
// CUBBIT_FIXTURE_MODULE_DIR.
const fs::path cAddonDir = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons";

// Keeps the catalogue's own order, so comparing the result checks sorting as well as membership,
// and a doubled entry shows up as a longer list.
std::vector<int16_t> ClassIDs(const DownloadInfo& catalogue)
{
    std::vector<int16_t> ids;
    for (int32_t i = 0; i < catalogue.GetSize(); ++i)
        ids.push_back(catalogue[i].itsClassID);
    return ids;
}

// ---- catalogue rescans ----

class CatalogueRescanTest : public ::testing::Test {
protected:
    // No catalogue is filled here: a test installs its modules first and then calls
    // DownloadInfo::LoadAll, so that the later rescan has a known starting state.
    void SetUp() override
    {
        m_Headless = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
    }

    fs::path Folder(const char* folder) const { return m_Sandbox.Program() / "Resource" / folder; }

    // A null `as` keeps the fixture's own name. The folder is made on demand and an existing file
    // is overwritten, so a module can be put back after it was removed.
    void Install(const char* fixture, const char* folder, const char* as = nullptr) const
    {
        fs::create_directories(Folder(folder));
        fs::copy_file(cAddonDir / fixture, Folder(folder) / (as != nullptr ? as : fixture),
                      fs::copy_options::overwrite_existing);
    }

    void Remove(const char* file, const char* folder) const { fs::remove(Folder(folder) / file); }

    // The tests compare two readings of this counter, one before and one after a rescan, so its
    // absolute value does not matter.
    int32_t ModuleLoads() const { return g_ShlGlobals->m_gaugeCount; }

    // As a member it is built before SetUp and destroyed after TearDown, so the program folder
    // exists for the whole test.
    TestSandbox m_Sandbox{"rescan"};
    plat::HeadlessBackend* m_Headless = nullptr;
};

TEST_F(CatalogueRescanTest, ToyAndClothesRescansRemoveOnlyTheirOwnKind)
{
    Install("Alpha.toy", "Voda");
    Install("Gamma.clo", "Clothes");
    DownloadInfo::LoadAll();
    DownloadInfo& voda = DownloadInfo::s_DownloadedVoda;
    // Toys and clothes share this one catalogue, in descending order of class id: 15000 comes from
    // Gamma.clo, 10011 and 10010 from Alpha.toy. A rescan of one folder must therefore tell the
    // two kinds apart.
    ASSERT_EQ(ClassIDs(voda), (std::vector<int16_t>{15000, 10011, 10010}));

    // A toy module copied in adds its items, sorted in.
    Install("Beta.toy", "Voda");
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    // Beta's 10021 and 10020 belong between 15000 and 10011; had they simply been appended, the
    // list would end with them.
    EXPECT_EQ(ClassIDs(voda), (std::vector<int16_t>{15000, 10021, 10020, 10011, 10010}));

    // Both toy modules gone: the clothing item stays.
    Remove("Alpha.toy", "Voda");
    Remove("Beta.toy", "Voda");
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    EXPECT_EQ(ClassIDs(voda), (std::vector<int16_t>{15000}));
    // Removal must give back the spare room too: the list went from five entries to one, and its
    // capacity is expected to be one as well.
    EXPECT_EQ(voda.GetCapacity(), voda.GetSize());

    // The reverse: the clothing module gone, the toys stay.
    Install("Alpha.toy", "Voda");
    // The toys have to be back in the catalogue before the clothes rescan, or it would have no
    // entries of the other kind to leave alone.
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    Remove("Gamma.clo", "Clothes");
    RescanCatalogue("\\Resource\\Clothes", ClothesRescan());
    EXPECT_EQ(ClassIDs(voda), (std::vector<int16_t>{10011, 10010}));
    EXPECT_EQ(voda.GetCapacity(), voda.GetSize());
    // Entries that outlive a rescan must come out of it with the scan mark cleared.
    for (int32_t i = 0; i < voda.GetSize(); ++i)
        EXPECT_EQ(voda[i].itsFlags & cLoadInfoFlag_ScanMark, 0u) << i;
}

TEST_F(CatalogueRescanTest, ChestAndAreaRescansFollowTheirFolders)
{
    Install("Wood.chest", "ZedUzozad");
    Install("Kitchen.env", "Area");
    DownloadInfo::LoadAll();

    Install("Iron.chest", "ZedUzozad");
    Remove("Wood.chest", "ZedUzozad");
    // One rescan handles an addition and a removal together: Wood.chest went and Iron.chest came
    // since the catalogue was loaded, which leaves just 20005.
    RescanCatalogue("\\Resource\\ZedUzozad", ZedUzozadRescan());
    EXPECT_EQ(ClassIDs(DownloadInfo::s_DownloadedZedUzozad), (std::vector<int16_t>{20005}));

    Install("Attic.env", "Area");
    RescanCatalogue("\\Resource\\Area", AreaRescan());
    // Attic's 5001 sorts ahead of Kitchen's 5000, so taking Kitchen away next must leave 5001
    // alone in the list.
    EXPECT_EQ(ClassIDs(DownloadInfo::s_DownloadedArea), (std::vector<int16_t>{5001, 5000}));
    Remove("Kitchen.env", "Area");
    RescanCatalogue("\\Resource\\Area", AreaRescan());
    EXPECT_EQ(ClassIDs(DownloadInfo::s_DownloadedArea), (std::vector<int16_t>{5001}));
}

TEST_F(CatalogueRescanTest, CataloguedModulesAreNotLoadedAgainWhateverTheCaseOfTheirName)
{
    Install("Alpha.toy", "Voda");
    Install("Beta.toy", "Voda");
    DownloadInfo::LoadAll();
    const std::vector<int16_t> before = ClassIDs(DownloadInfo::s_DownloadedVoda);
    // Read after LoadAll, so the loads of the first filling are not counted against the rescans
    // below.
    const int32_t loads = ModuleLoads();

    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    EXPECT_EQ(ModuleLoads(), loads);
    EXPECT_EQ(ClassIDs(DownloadInfo::s_DownloadedVoda), before);

    // The module paths are compared without regard to case.
    fs::rename(Folder("Voda") / "Alpha.toy", Folder("Voda") / "ALPHA.TOY");
    // On a case-sensitive file system ALPHA.TOY is a different name from the catalogued one. Were
    // the paths compared exactly, the module would be loaded again and the counter would rise.
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    EXPECT_EQ(ModuleLoads(), loads);
    EXPECT_EQ(ClassIDs(DownloadInfo::s_DownloadedVoda), before);
}

TEST_F(CatalogueRescanTest, ModulesFailingTheLoadersChecksAreSkippedWithItsWarning)
{
    Install("Alpha.toy", "Voda");
    DownloadInfo::LoadAll();
    const std::vector<int16_t> before = ClassIDs(DownloadInfo::s_DownloadedVoda);

    // The makers write their file to the path they are given, so all the cases go through the same
    // loop under the same name, Broken.toy, and differ just in what is wrong with it.
    const struct {
        const char* name;
        void (*make)(const fs::path& path);
    } cases[] = {
        {"short table", [](const fs::path& p) { fs::copy_file(cAddonDir / "Short.toy", p); }},
        {"no version export", [](const fs::path& p) { fs::copy_file(cAddonDir / "Stray.so", p); }},
        {"cut in half", [](const fs::path& p) {
             // Starts from a module that loads well elsewhere in these tests, so the missing
             // second half is the sole reason for its failure.
             fs::copy_file(cAddonDir / "Beta.toy", p);
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
        {"not a module", [](const fs::path& p) { std::ofstream(p) << "hello"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Folder("Voda") / "Broken.toy";
        c.make(path);
        // Cleared for each case, so that the expected count of one covers this case's warning and
        // none from the case before.
        m_Headless->ClearLogs();
        RescanCatalogue("\\Resource\\Voda", ToyRescan());
        EXPECT_EQ(ClassIDs(DownloadInfo::s_DownloadedVoda), before);
        EXPECT_EQ(m_Headless->MessageBoxLog().size(), 1u);
        // The failed load is dealt with inside the rescan: its error must not still be set when
        // the rescan returns.
        EXPECT_EQ(XApex::theirError, eErrNone);
        // The next case needs the name free, since fs::copy_file without options fails when its
        // target exists.
        fs::remove(path);
    }
}

// A rescan reads every module of the folder again: a bad module is warned
// about once, and again only when its file changes.
TEST_F(CatalogueRescanTest, ABadModuleIsWarnedAboutOnceUntilItChanges)
{
    Install("Alpha.toy", "Voda");
    DownloadInfo::LoadAll();
    const fs::path bad = Folder("Voda") / "Broken.toy";
    fs::copy_file(cAddonDir / "Short.toy", bad);
    // The log is not cleared again in this test, so the counts below add up: 1 after the first
    // rescan, still 1 after Beta.toy came and went, 2 after the append, 3 after the replacement.
    m_Headless->ClearLogs();
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    EXPECT_EQ(m_Headless->MessageBoxLog().size(), 1u);

    // Later changes of the folder: a good toy added, then taken away.
    Install("Beta.toy", "Voda");
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    // Finding 10020 shows that the bad module, though passed over in silence this time, does not
    // stop the scan from taking in a good one.
    EXPECT_NE(DownloadInfo::s_DownloadedVoda.FindLoadInfo(DownloadInfo::_MatchByClassID(10020)), nullptr);
    Remove("Beta.toy", "Voda");
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    EXPECT_EQ(m_Headless->MessageBoxLog().size(), 1u);
    EXPECT_EQ(XApex::theirError, eErrNone);

    // The bad file changes: one warning more, then quiet again.
    std::ofstream(bad, std::ios::binary | std::ios::app) << "x";
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    // The second rescan in a row sees the file unchanged since the first, so it must add no
    // warning; the count of 2 covers both calls.
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    EXPECT_EQ(m_Headless->MessageBoxLog().size(), 2u);
    // Another file in its place: warned about again.
    fs::remove(bad);
    // The new file has the old one's name but other contents, so remembering bad modules by name
    // alone would wrongly keep quiet here.
    fs::copy_file(cAddonDir / "Stray.so", bad);
    RescanCatalogue("\\Resource\\Voda", ToyRescan());
    EXPECT_EQ(m_Headless->MessageBoxLog().size(), 3u);
    EXPECT_EQ(XApex::theirError, eErrNone);
}

// A room module copied into the area folder: after the rescan the world's
// main-thread action creates its area and lists it in the go-to menu.
class AreaRescanWorldTest : public WorldFixture {
protected:
    void SetUp() override
    {
        // The menu object is made before the base fixture sets up the world, so it already exists
        // while that runs. TearDown likewise destroys it before the world goes.
        WinMenu::Init(plat::ProgramModule());
        WorldFixture::SetUp();
    }

    void TearDown() override
    {
        WinMenu::Destroy();
        WorldFixture::TearDown();
    }

    // Reads the entries by position, so the result has one string per menu entry in menu order,
    // whatever command ids the entries carry.
    static std::vector<std::string> GotoTexts()
    {
        std::vector<std::string> texts;
        plat::MenuHandle menu = WinMenu::self()->GetMenu();
        for (int i = 0; i < plat::MenuItemCount(menu); ++i)
            texts.push_back(plat::GetMenuEntryText(menu, static_cast<uint32_t>(i), plat::mf::ByPosition));
        return texts;
    }
};

TEST_F(AreaRescanWorldTest, RoomCopiedInGetsItsAreaAndGotoEntry)
{
    // The menu is built once before the module arrives; without that there would be no filled menu
    // to compare the later one with.
    WinMenu::BuildGotoMenu();
    ASSERT_EQ(g_Oberon.GetArea("Loft"), nullptr);
    const std::vector<std::string> before = GotoTexts();
    ASSERT_EQ(std::count(before.begin(), before.end(), "Loft"), 0);

    fs::copy_file(cAddonDir / "Loft.env", m_Sandbox.Program() / "Resource" / "Area" / "Loft.env");
    RescanCatalogue("\\Resource\\Area", AreaRescan());
    // The order matters: the rescan puts the module in the catalogue, LoadArea makes an area from
    // it, and the menu is rebuilt last so that it can list that area.
    g_Oberon.LoadArea();
    WinMenu::BuildGotoMenu();

    EXPECT_NE(g_Oberon.GetArea("Loft"), nullptr);
    const std::vector<std::string> after = GotoTexts();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Loft"), 1);
    // Exactly one entry more than before: a rebuild that added to the old menu instead of
    // replacing its entries would fail here.
    EXPECT_EQ(after.size(), before.size() + 1);
}

// ---- the adopted-babies rescan ----

constexpr char cFolder[] = "\\Adopted Cubbit";

// Wraps the in-place MakeGUID so that a fresh id can be passed straight as an argument, giving the
// babies of a test distinct identities.
XGUID NewGUID()
{
    XGUID id;
    id.MakeGUID();
    return id;
}

class AdoptedRescanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Headless = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        fs::create_directories(Dir());
        // The fixture owns this object. TearDown deletes it and sets the pointer back to null, so
        // the next test does not meet a dangling one.
        VoiceRec::s_Self = new VoiceRec(nullptr);
        // Saving is allowed: the shell has started.
        g_ShlGlobals->m_started = true;
    }

    // The adopted tables are static and would carry their babies into the next test unless they
    // are freed here. The window exists just in tests that called MakeMainWindowFront, hence the
    // null check.
    void TearDown() override
    {
        delete VoiceRec::s_Self;
        VoiceRec::s_Self = nullptr;
        FuzloInfo::DeallocateFuzloInfoArray();
        if (m_Main != nullptr)
            plat::DestroyWindowObject(m_Main);
    }

    fs::path Dir() const { return m_Sandbox.Program() / "Adopted Cubbit"; }

    // The name is not filled in here: Adopt sets it itself, while files written directly leave the
    // baby to be named after its file. The version can be lowered to produce an old-format header.
    static LoadInfo Header(int16_t sessionID, const XGUID& id, uint32_t version = cLoadInfoVersion)
    {
        LoadInfo info;
        info.itsClassID = sessionID;
        SafeStringCopy(info.itsBreedName, "Baby", sizeof info.itsBreedName);
        info.itsGUID = id;
        info.itsVersion = version;
        return info;
    }

    // A whole baby file with the given header, its record carrying a
    // second record when asked.
    void WriteBaby(const std::string& file, const LoadInfo& header, bool withSecond = false) const
    {
        FuzloInfo record;
        testsupport::GiveThumbnail(record);
        if (withSecond) {
            // The new record is handed over to its owner, which is why nothing here deletes it;
            // the thumbnail is then set through the owner's pointer.
            record.SetDependentRecord(new FuzloInfo);
            testsupport::GiveThumbnail(*record.m_SecondRecord.Get());
        }
        std::string bytes;
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // the file. The macro also requires the helper to return void.
        ASSERT_TRUE(FuzloInfo::MakeSavedFile(header, record, bytes));
        std::ofstream(Dir() / file, std::ios::binary) << bytes;
    }

    // An adopted baby in the tables, and its file unless told otherwise.
    void Adopt(const char* name, int16_t sessionID, const XGUID& id, bool withFile = true)
    {
        LoadInfo header = Header(sessionID, id);
        SafeStringCopy(header.itsName, name, sizeof header.itsName);
        // The two tables run in parallel: header and record are appended together, so Baby(i) and
        // Record(i) describe the same baby. Appending to one alone would shift all later pairs.
        FuzloInfo::s_AdoptedPetLoadInfo.Append(header);
        auto* record = new FuzloInfo;
        testsupport::GiveThumbnail(*record);
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        // Without its file the baby is one whose file has gone missing. With it, the file is named
        // after the baby, so Ann lives in Ann.baby and the rescan can match the two.
        if (withFile)
            WriteBaby(std::string(name) + ".baby", header);
    }

    static int32_t Count() { return FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); }
    static const LoadInfo& Baby(int32_t i) { return FuzloInfo::s_AdoptedPetLoadInfo[i]; }
    static FuzloInfo* Record(int32_t i) { return FuzloInfo::s_AdoptedPetFuzloInfo[i]; }

    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Count(); ++i)
            names.emplace_back(Baby(i).itsName);
        return names;
    }

    static int VocabularyCalls() { return VoiceRec::s_Self != nullptr ? VoiceRec::s_Self->m_VocabularyCalls : 0; }

    // A main window, current and in front.
    void MakeMainWindowFront()
    {
        // The class has to be registered before a window of it can be created. The handle is kept
        // in m_Main for PostedWarnings and for TearDown, which destroys the window.
        g_FuzloApp.RegisterWindowClass();
        g_FuzloApp.CreateMainWindow();
        m_Main = g_ShlGlobals->mHwndCurrent;
        plat::ShowOrHideWindow(m_Main, plat::show::ShowNormal);
        ASSERT_TRUE(plat::SetForegroundWindowHandle(m_Main));
    }

    // The import warnings posted to the main window, in order.
    std::vector<intptr_t> PostedWarnings() const
    {
        std::vector<intptr_t> which;
        // The message range starts and ends at WM_USER_IMPORTWARNING, so other messages stay
        // queued. Those found are removed, so a second call returns just the warnings posted since
        // the first.
        plat::WindowMessage message;
        while (plat::PeekWindowMessage(message, m_Main, WM_USER_IMPORTWARNING, WM_USER_IMPORTWARNING,
                                       plat::peek::Remove)) {
            EXPECT_EQ(message.wParam, c_FuzloMsgTag);
            which.push_back(message.lParam);
        }
        return which;
    }

    TestSandbox m_Sandbox{"adopted"};
    plat::HeadlessBackend* m_Headless = nullptr;
    plat::WindowHandle m_Main = nullptr;
};

TEST_F(AdoptedRescanTest, KnownBabiesChangeNothing)
{
    Adopt("Ann", 3001, NewGUID());
    Adopt("Bob", 3002, NewGUID());
    // The return value tells whether the rescan changed something. Both babies have matching
    // files, so there is nothing to add or save and no reason to warn or to rebuild the
    // vocabulary.
    EXPECT_FALSE(RescanAdoptedBabies(cFolder, false));
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(testsupport::SavedBabyFiles().empty());
    EXPECT_FALSE(g_DlgGlobals->m_pendingBabiesChanged);
    EXPECT_EQ(VocabularyCalls(), 0);
}

TEST_F(AdoptedRescanTest, BabyFileCopiedUnderANewNameBecomesAFurtherBaby)
{
    const XGUID bobID = NewGUID();
    Adopt("Bob", 3002, bobID);
    // A byte-for-byte copy, so the new file still carries Bob's name, GUID and class id 3002. The
    // rescan has to name the newcomer after its file and give it a GUID and id of its own.
    fs::copy_file(Dir() / "Bob.baby", Dir() / "Bobby.baby");

    EXPECT_TRUE(RescanAdoptedBabies(cFolder, false));
    ASSERT_EQ(Names(), (std::vector<std::string>{"Bob", "Bobby"}));
    EXPECT_NE(Baby(1).itsGUID, bobID);
    EXPECT_NE(Baby(1).itsGUID, XGUID::c_InvalidID);
    EXPECT_GE(Baby(1).itsClassID, 3000);
    EXPECT_NE(Baby(1).itsClassID, 3002);
    EXPECT_NE(Record(1), nullptr);
    EXPECT_FALSE(Record(1)->GetIsDependent());
    // Every baby is saved, the warning waits and the names are spoken anew.
    EXPECT_EQ(testsupport::SavedBabyFiles().size(), 2u);
    EXPECT_TRUE(g_DlgGlobals->m_pendingBabiesChanged);
    EXPECT_EQ(VocabularyCalls(), 1);

    // The next rescan finds nothing new, once the save the stand-in only
    // records has written the new baby's file.
    testsupport::SavedBabyFiles().clear();
    // Replaces the copy, which still holds Bob's GUID, with a file whose header matches the new
    // table entry, as a real save would have done.
    WriteBaby("Bobby.baby", Baby(1));
    EXPECT_FALSE(RescanAdoptedBabies(cFolder, false));
    EXPECT_EQ(Count(), 2);
}

TEST_F(AdoptedRescanTest, NewBabyNamedLikeAnAdoptedOneTakesTheSmallestFreeNumber)
{
    // Names clash without regard to case, but the newcomer keeps its file's spelling. In the
    // second case ann meets Ann, 2 is used by Ann2 and 3 by ann3.baby, so the first free name is
    // ann4.
    const struct {
        const char* name;
        std::vector<const char*> adopted; // each with its file
        std::vector<const char*> otherFiles;
        const char* newFile;
        const char* expected;
    } cases[] = {
        {"first free", {"Ann"}, {}, "ANN.baby", "ANN2"},
        {"2 taken by a baby, 3 by a file", {"Ann", "Ann2"}, {"ann3.baby"}, "ann.baby", "ann4"},
    };
    // Counts on across the cases, so no two babies share a session id and a clash of ids cannot
    // blur the test of names.
    int16_t session = 3001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tables and folder are both emptied; babies left in either would take up numbers in the
        // next case.
        FuzloInfo::DeallocateFuzloInfoArray();
        fs::remove_all(Dir());
        fs::create_directories(Dir());
        for (const char* name : c.adopted)
            Adopt(name, session++, NewGUID());
        // Files the new one must not be named after; the rescan takes them
        // in too, under their own names.
        for (const char* file : c.otherFiles)
            WriteBaby(file, Header(session++, NewGUID()));
        WriteBaby(c.newFile, Header(session++, NewGUID()));

        // The folder as the rescan found it, for a failure's message.
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(Dir()))
            files.push_back(entry.path().filename().string() + " " + std::to_string(entry.file_size()));
        EXPECT_TRUE(RescanAdoptedBabies(cFolder, false)) << ::testing::PrintToString(files);
        const std::vector<std::string> names = Names();
        // Counts the expected name instead of comparing the whole list, because directory order is
        // unspecified and ann3 may be taken in before or after the new baby.
        EXPECT_EQ(std::count(names.begin(), names.end(), c.expected), 1)
            << ::testing::PrintToString(names) << " " << ::testing::PrintToString(files);
    }
}

TEST_F(AdoptedRescanTest, NewBabyWithASecondRecordBringsItsDependent)
{
    Adopt("Ann", 3001, NewGUID());
    const XGUID twinID = NewGUID();
    // This id and GUID clash with no adopted baby, so unlike a copied file the newcomer keeps
    // both.
    WriteBaby("Twin.baby", Header(3050, twinID), true);

    EXPECT_TRUE(RescanAdoptedBabies(cFolder, false));
    // Ann, Twin and Twin's dependent make three; the dependent has a table entry of its own right
    // after its owner's.
    ASSERT_EQ(Count(), 3);
    EXPECT_STREQ(Baby(1).itsName, "Twin");
    EXPECT_EQ(Baby(1).itsGUID, twinID);
    EXPECT_EQ(Baby(1).itsClassID, 3050);
    EXPECT_FALSE(Record(1)->GetIsDependent());
    ASSERT_NE(Record(2), nullptr);
    // The entry and the owner's second record must be the same object, not a copy, so that a
    // change made through one is seen through the other.
    EXPECT_EQ(Record(2), Record(1)->m_SecondRecord.Get());
    EXPECT_TRUE(Record(2)->GetIsDependent());
    // The file's header identifies Twin alone, so the dependent needs a fresh GUID and another
    // session id from 3000 up.
    EXPECT_NE(Baby(2).itsGUID, twinID);
    EXPECT_NE(Baby(2).itsClassID, 3050);
    EXPECT_GE(Baby(2).itsClassID, 3000);

    // The dependent has no file of its own, and is not missed.
    EXPECT_FALSE(RescanAdoptedBabies(cFolder, false));
}

TEST_F(AdoptedRescanTest, DeletedBabyFileMakesAllBabiesBeSaved)
{
    Adopt("Ann", 3001, NewGUID());
    Adopt("Bob", 3002, NewGUID());
    fs::remove(Dir() / "Bob.baby");

    EXPECT_TRUE(RescanAdoptedBabies(cFolder, false));
    // A lost file does not remove the baby: Bob stays in the table, and the save of all babies
    // writes his file anew along with Ann's.
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(testsupport::SavedBabyFiles(),
              (std::vector<std::string>{"Adopted Cubbit\\Ann.baby", "Adopted Cubbit\\Bob.baby"}));
}

TEST_F(AdoptedRescanTest, SkipWarningLeavesTheChangedBabiesWarningAlone)
{
    Adopt("Ann", 3001, NewGUID(), false);
    // The second argument holds back just the warning: the baby without a file is still saved and
    // the rescan still reports a change.
    EXPECT_TRUE(RescanAdoptedBabies(cFolder, true));
    EXPECT_EQ(testsupport::SavedBabyFiles().size(), 1u);
    EXPECT_FALSE(g_DlgGlobals->m_pendingBabiesChanged);
}

TEST_F(AdoptedRescanTest, OlderFormatFilesFailingTheirCheckAreMovedWithWarnings2And3)
{
    // The import warnings are posted just while the main window is in front, so without this step
    // the last check would find none.
    MakeMainWindowFront();
    // The fixture breed Kitten is installed; Tabby is not.
    const fs::path breeds = m_Sandbox.Program() / "Resource" / "Personalities";
    fs::create_directories(breeds);
    fs::copy_file(fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "adoption" / "Kitten.pers", breeds / "Kitten.pers");
    XDownload::GetLoadInfoFromDLL(DownloadInfo::GetPersonalityInfo(), eLoadType_Personality,
        "\\Resource\\Personalities\\Kitten.pers");
    const babyfile::OlderBabyRecord record(1700000000);
    // Name, flags and body are the same for all three files and just the breed varies, so a file
    // is refused for its one altered byte or its breed and nothing else.
    const auto older = [&](const char* breed) {
        return babyfile::OlderBabyFileBytes(
            babyfile::OlderBabyHeader("Older", breed, eLoadType_Personality, 0), record);
    };
    std::string broken = older("Kitten");
    // Flips the lowest bit of a byte beyond the header, so the header still reads well and the
    // body is what fails. An exclusive or with 1 is certain to change the byte: 0x40 would become
    // 0x41.
    broken[cLoadInfoV2StreamSize + 7] ^= 1;
    const std::string stray = older("Tabby");
    std::ofstream(Dir() / "Broken.baby", std::ios::binary) << broken;
    std::ofstream(Dir() / "Stray.baby", std::ios::binary) << stray;
    std::ofstream(Dir() / "Fine.baby", std::ios::binary) << older("Kitten");
    // A file of the same name moved earlier is kept: the new one takes a
    // free name.
    fs::create_directories(m_Sandbox.Program() / "Fuzlo Missing Breedz");
    std::ofstream(m_Sandbox.Program() / "Fuzlo Missing Breedz" / "Stray.baby") << "older";

    EXPECT_TRUE(RescanAdoptedBabies(cFolder, false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Fine"}));
    EXPECT_FALSE(fs::exists(Dir() / "Broken.baby"));
    EXPECT_FALSE(fs::exists(Dir() / "Stray.baby"));
    // Equal sizes show that the refused file was moved whole. Below, the five bytes of the earlier
    // Stray.baby prove that it was not overwritten.
    EXPECT_EQ(fs::file_size(m_Sandbox.Program() / "Invalid Fuzlo II Fuzlo" / "Broken.baby"), broken.size());
    EXPECT_EQ(fs::file_size(m_Sandbox.Program() / "Fuzlo Missing Breedz" / "Stray.baby"), std::strlen("older"));
    EXPECT_EQ(fs::file_size(m_Sandbox.Program() / "Fuzlo Missing Breedz" / "Stray 2.baby"), stray.size());
    // Warning 1 is for the changed babies, here because Fine was taken in; 2 and 3 come from the
    // two files moved away. They must arrive in this order.
    EXPECT_EQ(PostedWarnings(), (std::vector<intptr_t>{1, 2, 3}));
}

TEST_F(AdoptedRescanTest, WarningsArePostedOnlyWhileTheMainWindowIsInFront)
{
    MakeMainWindowFront();
    Adopt("Ann", 3001, NewGUID(), false);
    EXPECT_TRUE(RescanAdoptedBabies(cFolder, false));
    EXPECT_EQ(PostedWarnings(), (std::vector<intptr_t>{1}));

    // Another program in front: the flag waits for the next activation.
    // The save of all wrote Ann's file; it goes again.
    fs::remove(Dir() / "Ann.baby");
    // The first rescan has set the flag already; unless it is cleared here, the final check would
    // pass even if the second rescan did nothing.
    g_DlgGlobals->m_pendingBabiesChanged = false;
    plat::SetActiveWindowHandle(nullptr);
    ASSERT_NE(plat::ForegroundWindow(), m_Main);
    EXPECT_TRUE(RescanAdoptedBabies(cFolder, false));
    EXPECT_TRUE(PostedWarnings().empty());
    EXPECT_TRUE(g_DlgGlobals->m_pendingBabiesChanged);
}

TEST_F(AdoptedRescanTest, DamagedHeadersArePassedOverWithTheLoadersWarning)
{
    LoadInfo unknown = Header(3200, NewGUID());
    unknown.itsVersion = 7;
    // The damaged files are cut from headers written by StreamOut itself, so what is left of them
    // is genuine and the fault is just the one intended.
    std::ostringstream unknownBytes;
    unknown.StreamOut(unknownBytes);
    std::ostringstream current;
    Header(3201, NewGUID()).StreamOut(current);
    std::ostringstream older;
    Header(3202, NewGUID(), cLoadInfoOldVersion).StreamOut(older);

    // The two short headers lack a single byte, which tests the exact limit for either format.
    // Unknown.baby has its full length and fails by its version alone.
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"Empty.baby", ""},
        {"Tiny.baby", "zendrel1"},
        {"OldShort.baby", older.str().substr(0, cLoadInfoV2StreamSize - 1)},
        {"CurrentShort.baby", current.str().substr(0, cLoadInfoStreamSize - 1)},
        {"Unknown.baby", unknownBytes.str()},
    };
    for (const auto& c : cases)
        std::ofstream(Dir() / c.file, std::ios::binary) << c.bytes;

    EXPECT_FALSE(RescanAdoptedBabies(cFolder, false));
    EXPECT_EQ(Count(), 0);
    const auto& shown = m_Headless->MessageBoxLog();
    ASSERT_EQ(shown.size(), std::size(cases));
    for (const auto& c : cases) {
        // Searches the log for each file name, as the order of the message boxes follows the
        // unspecified directory order. With the size check above, this gives one box per file.
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [&](const plat::MessageBoxRecord& box) {
            return box.caption == "Error Loading Adopted Cubbit" && box.text.find(c.file) != std::string::npos;
        }), 1) << c.file;
    }
    // Each is kept aside as it was, so no save can write over it.
    for (const auto& c : cases) {
        EXPECT_FALSE(fs::exists(Dir() / c.file)) << c.file;
        std::ifstream in(Dir() / (std::string(c.file) + ".corrupt"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes) << c.file;
    }
}

TEST_F(AdoptedRescanTest, DamagedBodyIsAFailureNotAMissingBaby)
{
    WriteBaby("Bad.baby", Header(3300, NewGUID()));
    // One byte of the body's figure seed changed: the header still checks.
    {
        std::fstream file(Dir() / "Bad.baby", std::ios::binary | std::ios::in | std::ios::out);
        // The offset past the header is 9 + 1 + 40 + 1 + 28 = 79 bytes. Opening for both reading
        // and writing keeps the rest of the file, and the block's end closes it, so the byte is
        // written before the rescan reads.
        file.seekp(cLoadInfoStreamSize + 9 + 1 + 10 * 4 + 1 + 7 * 4);
        file.put('\x5A');
    }
    // A file set aside as damaged must not count as a change: the result stays false, as no
    // adopted baby lacks its file and none was added.
    EXPECT_FALSE(RescanAdoptedBabies(cFolder, false));
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(m_Headless->MessageBoxLog().size(), 1u);
    EXPECT_TRUE(fs::exists(Dir() / "Bad.baby.corrupt"));
}

TEST_F(AdoptedRescanTest, OnlyRegularFilesAreOpened)
{
    Adopt("Ann", 3001, NewGUID());
    // All the entries made here end in .baby, so their names alone would not keep the rescan from
    // opening them; it has to look at the kind of file.
    ASSERT_EQ(mkfifo((Dir() / "Pipe.baby").c_str(), 0600), 0);
    fs::create_directories(Dir() / "Folder.baby");
    fs::create_symlink("/dev/null", Dir() / "Device.baby");
    // A socket, where the sandbox path is short enough to bind one.
    const std::string socketPath = (Dir() / "Sock.baby").string();
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the field, so that the zeroed address still ends it with a
    // null after the copy. If it does not fit, the test runs without the socket.
    if (sock >= 0 && socketPath.size() < sizeof address.sun_path) {
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        EXPECT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    // A FIFO opened for reading would block here with no writer.
    EXPECT_FALSE(RescanAdoptedBabies(cFolder, false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann"}));
    // Unlike damaged baby files, these are passed over in silence, with no message box.
    EXPECT_TRUE(m_Headless->MessageBoxLog().empty());
    if (sock >= 0)
        close(sock);
}

TEST(MoveBadFuzloFileTest, MovesIntoTheFolderAndLeavesAFileItCannotMove)
{
    TestSandbox sandbox("movebad");
    plat::InstallHeadlessBackend();
    NewGlobals(plat::ProgramModule());
    sandbox.Write("Adopted Cubbit/Old.baby", "old");
    // Both paths are relative to the program folder and begin with a backslash. The target folder
    // does not exist yet, so the move has to create it.
    FuzloInfo::MoveBadFuzloFile("\\Adopted Cubbit\\Old.baby", "\\Moved Away");
    EXPECT_FALSE(fs::exists(sandbox.Program() / "Adopted Cubbit" / "Old.baby"));
    EXPECT_TRUE(fs::exists(sandbox.Program() / "Moved Away" / "Old.baby"));

    // A folder of that name in the way stays: the file takes the next free
    // name.
    sandbox.Write("Adopted Cubbit/Kept.baby", "kept");
    fs::create_directories(sandbox.Program() / "Moved Away" / "Kept.baby");
    std::string moved;
    EXPECT_TRUE(FuzloInfo::MoveBadFuzloFile("\\Adopted Cubbit\\Kept.baby", "\\Moved Away", &moved));
    EXPECT_TRUE(fs::is_directory(sandbox.Program() / "Moved Away" / "Kept.baby"));
    // The free name is made by putting a space and a number before the extension, and the optional
    // third argument receives the resulting full path.
    EXPECT_EQ(moved, (sandbox.Program() / "Moved Away" / "Kept 2.baby").string());
    EXPECT_TRUE(fs::exists(sandbox.Program() / "Moved Away" / "Kept 2.baby"));
    // A file that cannot be moved (its folder cannot be made) stays.
    sandbox.Write("Adopted Cubbit/Stays.baby", "stays");
    // A plain file holds the name the folder would need, so the folder cannot be created; the call
    // must return false and leave the baby file where it is.
    sandbox.Write("Blocked", "a file where the folder would be");
    EXPECT_FALSE(FuzloInfo::MoveBadFuzloFile("\\Adopted Cubbit\\Stays.baby", "\\Blocked"));
    EXPECT_TRUE(fs::exists(sandbox.Program() / "Adopted Cubbit" / "Stays.baby"));
    // Nothing to move: nothing happens.
    FuzloInfo::MoveBadFuzloFile("\\Adopted Cubbit\\None.baby", "\\Moved Away");
    EXPECT_FALSE(fs::exists(sandbox.Program() / "Moved Away" / "None.baby"));
}

} // namespace
