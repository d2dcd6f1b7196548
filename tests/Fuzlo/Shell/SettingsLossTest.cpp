// What the player left in the rooms outlives the settings file: the rooms'
// saved records too large for the settings themselves lie in files of the
// player data folder, and a start on settings that were deleted or found
// damaged takes them back; the temporary files of saves a killed run cut
// short are cleared at the next start; a settings folder the game cannot
// write to is told in the window.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Objects/Host.h"
#include "Objects/ToySprite3D.h"
#include "Objects/ZuraInfo.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/Paths.h"
#include "Platform/Settings/SettingsStore.h"
#include "WholeProgramTest.h"

namespace fs = std::filesystem;
using wholeprogram::g_Headless;

namespace {

const char* const cRooms[] = {"Playroom", "Nursery"};
const char* const cBottles[] = {
    "\\Resource\\Voda\\Lactobot.toy", "\\Resource\\Voda\\Bottle.toy", "\\Resource\\Voda\\Medicine Bottle.toy"};

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The toys the current room keeps, by module path (several of one module
// are all listed).
std::multimap<std::string, XRect> ToysHere()
{
    constexpr uint32_t cDontSave = 0x200;
    zqvector<ZuraSprite*> here;
    g_Oberon.GetHere().GetHostList(here, Match(), 0);
    std::multimap<std::string, XRect> toys;
    for (int i = 0; i < here.GetSize(); ++i)
        if (auto* toy = dynamic_cast<ToySprite*>(here[i]);
            toy != nullptr && toy->GetIsVoda() && toy->GetSaveOkay() && (toy->GetLoadFlag() & cDontSave) == 0)
            toys.emplace(here[i]->GetLoadInfo().itsDLLName, here[i]->GetDrawRect());
    return toys;
}

// The player data folder of the test, put back to none when it ends.
class DataFolderScope {
public:
    explicit DataFolderScope(const fs::path& folder)
    {
        plat::SetPlayerDataFolder(folder.string());
        std::string error;
        m_Ready = plat::PreparePlayerDataFolder(error);
    }
    ~DataFolderScope() { plat::SetPlayerDataFolder(""); }
    DataFolderScope(const DataFolderScope&) = delete;
    DataFolderScope& operator=(const DataFolderScope&) = delete;
    bool Ready() const { return m_Ready; }

private:
    bool m_Ready = false;
};

} // namespace

class SettingsLossTest : public WholeProgramTest {
protected:
    // A start as the player's: the window shown, a few frames run.
    static void Start()
    {
        ASSERT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
        g_ShlGlobals->m_appActive = true;
        RunFrames(10);
    }

    // The game ended as the player ends it; the backend's logs stay for the
    // test until the next start is made ready (ReadyForNextStart).
    static void Exit()
    {
        EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
        g_FuzloApp.Cleanup();
    }

    static void ReadyForNextStart()
    {
        ResetShellBetweenCases();
        FuzloInfo::DeallocateFuzloInfoArray();
        g_Headless = &plat::InstallHeadlessBackend();
    }

    static void GoTo(const char* room)
    {
        g_Oberon.SetHere(room);
        RunFrames(30);
        ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), room);
    }

    const fs::path m_Data = m_Sandbox.Root() / "data";
    const fs::path m_Keys = m_Data / "Resource" / "Keys";
    const fs::path m_StoreFile = m_Sandbox.Store() / "registry.dat";
};

// Bottles set down by the pointer on the floors of the playroom and the
// nursery lie where they lay after the settings file was deleted, and again
// after it was cut to 5,000 bytes: the rooms take their records back from
// their files, lay out no first fill beside them, and save them again at
// the exit. Nothing is set aside and no room is told about.
TEST_F(SettingsLossTest, ItemsSetDownInTheRoomsComeBackAfterTheSettingsFileIsDeletedOrCut)
{
    const DataFolderScope data(m_Data);
    ASSERT_TRUE(data.Ready());
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    std::map<std::string, std::multimap<std::string, XRect>> laid;
    for (const char* room : cRooms) {
        SCOPED_TRACE(room);
        ASSERT_NO_FATAL_FAILURE(GoTo(room));
        ClearTheFloor();
        for (int i = 0; i < 3; ++i) {
            // Apart from one another, clear of the closets by the walls.
            const XPoint to(420 + 110 * i, 640);
            ToySprite* bottle = TakeOut(cBottles[i], XPoint(to.x, to.y - 40));
            ASSERT_NE(dynamic_cast<ToySprite3D*>(bottle), nullptr) << cBottles[i];
            RunFrames(6);
            ASSERT_TRUE(PickUpByTheMiddle(*bottle)) << cBottles[i];
            CarryAndLetGo(*bottle, to);
        }
        RunFrames(20);
        // The bottles, and whatever else lies in the room.
        laid[room] = ToysHere();
        for (const char* path : cBottles)
            ASSERT_EQ(laid[room].count(path), 1u) << path;
    }
    Exit();
    ReadyForNextStart();
    std::map<std::string, std::string> files;
    for (const char* room : cRooms) {
        const fs::path file = m_Keys / (std::string("Host ") + room + "'s ZuraInfo.lkv");
        files[room] = Contents(file);
        ASSERT_EQ(files[room].size(), laid[room].size() * ZuraInfo::cStreamSize) << file;
    }

    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "settings cut to 5,000 bytes" : "settings deleted");
        ASSERT_TRUE(fs::exists(m_StoreFile));
        if (cut)
            fs::resize_file(m_StoreFile, 5000);
        else
            fs::remove(m_StoreFile);
        g_Headless->ClearLogs();
        ::testing::internal::CaptureStderr();
        ASSERT_NO_FATAL_FAILURE(Start());
        for (const char* room : cRooms) {
            SCOPED_TRACE(room);
            ASSERT_NO_FATAL_FAILURE(GoTo(room));
            EXPECT_EQ(ToysHere(), laid[room]);
        }
        Exit();
        ReadyForNextStart();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("saved contents"), std::string::npos) << err;
        // A cut file is told as the settings reset, and kept.
        EXPECT_EQ(err.find("Cubbit: the settings were reset") != std::string::npos, cut) << err;
        EXPECT_EQ(fs::exists(m_Sandbox.Store() / "registry.dat.corrupt"), cut);
        for (const char* room : cRooms)
            EXPECT_EQ(fs::file_size(m_Keys / (std::string("Host ") + room + "'s ZuraInfo.lkv")), files[room].size())
                << room;
        for (const auto& entry : fs::directory_iterator(m_Keys))
            EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
    }
}

// A damaged settings entry of the playroom's records that names the
// nursery's records file neither reads nor overwrites it: the entry is kept
// aside and told, the nursery keeps its own records, and the playroom's
// next save goes to its own file.
TEST_F(SettingsLossTest, ARoomsEntryNamingAnotherRoomsFileLeavesThatFileToItsRoom)
{
    const DataFolderScope data(m_Data);
    ASSERT_TRUE(data.Ready());
    NewGlobals(plat::ProgramModule());
    for (const char* room : cRooms) {
        std::vector<ZuraInfo> records(3);
        for (size_t i = 0; i < records.size(); ++i) {
            std::strcpy(records[i].m_ItemName, "Stain");
            records[i].m_Kind = ZuraInfo::cKindStain;
            records[i].m_Extra[2] = 1;
            records[i].m_DrawRect = XRect(100 + 60 * int(i), 400, 140 + 60 * int(i), 420);
        }
        const std::vector<uint8_t> bytes = StreamOutZuraInfos(records);
        ASSERT_TRUE(g_DataFile.SetInstData(Host::ZuraInfoKey(room).c_str(), bytes.data(), uint32_t(bytes.size()),
                                           cRegBinary));
        g_DataFile.SetInstZQInt(Host::ListSizeKey(room).c_str(), 3);
    }
    const fs::path nurseryFile = m_Keys / "Host Nursery's ZuraInfo.lkv";
    {
        // The playroom's entry takes the nursery's path, as the store wrote it.
        plat::SettingsKey key;
        ASSERT_TRUE(key.Create(g_DataFile.FullKey()));
        char nurseryPath[cMaxPath] = {};
        uint32_t length = 0;
        ASSERT_TRUE(key.QueryValue(Host::ZuraInfoKey("Nursery"), nurseryPath, sizeof nurseryPath, &length));
        ASSERT_TRUE(key.SetValue(Host::ZuraInfoKey("Playroom"), cRegSz, nurseryPath, length));
    }
    DeleteGlobals();
    const std::string nurseryBefore = Contents(nurseryFile);

    g_Headless->ClearLogs();
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto stainsHere = [] {
        zqvector<ZuraSprite*> stains;
        g_Oberon.GetHere().GetHostList(stains, StainMatch(), 0);
        return stains.GetSize();
    };
    EXPECT_EQ(stainsHere(), 0) << "the playroom reads nothing through the damaged entry";
    EXPECT_EQ(Contents(nurseryFile), nurseryBefore);
    ASSERT_NO_FATAL_FAILURE(GoTo("Nursery"));
    EXPECT_EQ(stainsHere(), 3);
    Exit();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string told = "Cubbit: the saved contents of Playroom could not be read; the records were kept as ";
    EXPECT_NE(err.find(told), std::string::npos) << err;
    EXPECT_EQ(err.find(told), err.rfind(told)) << err;
    EXPECT_NE(err.find("Host Playroom's ZuraInfo.corrupt"), std::string::npos) << err;
    int boxes = 0;
    std::string texts;
    for (const auto& box : g_Headless->MessageBoxLog()) {
        boxes += box.text.find("Host Playroom's ZuraInfo.corrupt") != std::string::npos ? 1 : 0;
        texts += box.text + "\n";
    }
    EXPECT_EQ(boxes, 1) << texts;
    ReadyForNextStart();

    // The nursery's file holds its three stains; the playroom's records went
    // to a file of its own.
    const std::string nursery = Contents(nurseryFile);
    size_t stains = 0;
    for (size_t at = nursery.find("Stain"); at != std::string::npos; at = nursery.find("Stain", at + 1))
        ++stains;
    EXPECT_EQ(stains, 3u);
    NewGlobals(plat::ProgramModule());
    char stored[cMaxPath] = {};
    if (g_DataFile.GetInstCString(Host::ZuraInfoKey("Playroom").c_str(), stored, sizeof stored, true))
        EXPECT_NE(std::string(stored).find("Host Playroom's ZuraInfo.lkv"), std::string::npos) << stored;
    DeleteGlobals();
}

// The temporary files a run killed while it saved left in the keys folder
// and the settings folder are gone after the next start; files of other
// names stay.
TEST_F(SettingsLossTest, TemporaryFilesOfSavesCutShortAreRemovedAtTheNextStart)
{
    const DataFolderScope data(m_Data);
    ASSERT_TRUE(data.Ready());
    fs::create_directories(m_Sandbox.Store());
    const fs::path left[] = {m_Keys / ".Host Nursery's ZuraInfo.lkv.tmp-aB3dE9",
                             m_Sandbox.Store() / ".registry.dat.tmp-Zz09Qq",
                             m_Data / "Adopted Cubbit" / ".Pip.cub.tmp-x1Y2z3"};
    const fs::path kept[] = {m_Keys / "notes.tmp-aB3dE9", m_Keys / ".Host Nursery's ZuraInfo.lkv.tmp-aB3dE"};
    for (const fs::path& file : left)
        std::ofstream(file) << "cut short";
    for (const fs::path& file : kept)
        std::ofstream(file) << "the player's";
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const fs::path& file : left)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept)
        EXPECT_EQ(Contents(file), "the player's") << file;
    Exit();
    ReadyForNextStart();
}
