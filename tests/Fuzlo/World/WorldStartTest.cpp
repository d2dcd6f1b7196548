// Building the world and taking it down: the area list and its order, the
// start area kept between runs, the once-only sprites, the toy-chest kind
// and its fallbacks, and a missing built-in room.

#include <chrono>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/XApex.h"
#include "Items/Zeduzozad_Frog.h"
#include "World/Sprite_Case.h"
#include "Platform/Audio/MusicPerformance.h"
#include "Sound/DirectMusicEngine.h"
#include "Objects/BannerSprite.h"
#include "Objects/Sprite_Util.h"
#include "Shell/StandInCalls.h"
#include "World/RecordColorTable.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_Hand.h"
#include "World/Sprite_Hart.h"
#include "WorldFixture.h"
#include "support/DamagedModules.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> AreaNames()
{
    std::vector<std::string> names;
    const auto& list = g_Oberon.GetAreaList();
    for (int32_t i = 0; i < list.GetSize(); ++i)
        names.emplace_back(list[i].Get() != nullptr ? list[i].Get()->GetAreaName() : "(null)");
    return names;
}

std::string StartAreaSetting()
{
    char buffer[256] = "(unset)";
    g_DataFile.GetInstCString("Oberon's Area", buffer, sizeof buffer, true);
    return buffer;
}

class WorldStartTest : public WorldFixture {
protected:
    // Takes the world down and builds it again, as a new game module does.
    void Restart()
    {
        g_Oberon.KillOberon();
        DownloadInfo::LoadAll();
        g_Oberon.InitOberon();
    }

    void InstallAddon(const char* fixture, const char* folder, const char* as = nullptr) const
    {
        const fs::path dir = m_Sandbox.Program() / "Resource" / folder;
        fs::create_directories(dir);
        fs::copy_file(fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons" / fixture, dir / (as != nullptr ? as : fixture),
                      fs::copy_options::overwrite_existing);
    }
};

TEST_F(WorldStartTest, AreasComeInStartUpOrderWithTheAddOnRoomsLast)
{
    InstallAddon("Kitchen.env", "Area");
    Restart();
    const std::vector<std::string> names = AreaNames();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[0], "Limbo");
    EXPECT_EQ((std::vector<std::string>(names.begin() + 1, names.begin() + 6)),
              (std::vector<std::string>{"Playroom", "Garbstow", "attic", "Nursery", "Family Room"}));
    EXPECT_EQ(names[6], "Screen Saver");
    EXPECT_EQ(names[7], "Fullscreen");
    EXPECT_EQ(names[9], "Kitchen");
    ASSERT_TRUE(g_Oberon.HasHere());
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    EXPECT_EQ(g_Oberon.GetMove(), &g_Oberon.GetHere());
    EXPECT_EQ(g_Oberon.GetLast(), nullptr);
}

TEST_F(WorldStartTest, TheStartAreaComesFromTheSettingElseThePlayroom)
{
    InstallAddon("Kitchen.env", "Area");
    const struct {
        std::string saved;
        const char* expected;
    } cases[] = {
        {"Kitchen", "Kitchen"},
        {"Nursery", "Nursery"},
        {"A Room Since Removed", "Playroom"},
        {std::string(300, 'K'), "Playroom"},
        // Places that are no rooms.
        {"Limbo", "Playroom"},
        {"Screen Saver", "Playroom"},
        {"Fullscreen", "Playroom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.substr(0, 40));
        g_DataFile.SetInstCString("Oberon's Area", c.saved.c_str());
        // Taking the world down writes the room it was in: set the value
        // again after that, as a run before this one left it.
        g_Oberon.KillOberon();
        g_DataFile.SetInstCString("Oberon's Area", c.saved.c_str());
        DownloadInfo::LoadAll();
        g_Oberon.InitOberon();
        ASSERT_TRUE(g_Oberon.HasHere());
        EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), c.expected);
        EXPECT_EQ(g_Oberon.GetMove(), &g_Oberon.GetHere());
    }
    // Shut-down then writes the room it started in, not the saved place.
    g_Oberon.KillOberon();
    g_DataFile.SetInstCString("Oberon's Area", "Limbo");
    Restart();
    g_Oberon.KillOberon();
    EXPECT_EQ(StartAreaSetting(), "Playroom");
}

TEST_F(WorldStartTest, ShutDownWritesTheCurrentRoomAndTheNextStartReturnsThere)
{
    InstallAddon("Kitchen.env", "Area");
    Restart();
    ASSERT_NE(Go("Kitchen"), nullptr);
    g_Oberon.KillOberon();
    EXPECT_EQ(StartAreaSetting(), "Kitchen");
    // Taken down, the world manager is as freshly made.
    EXPECT_EQ(g_Oberon.GetAreaList().GetSize(), 0);
    EXPECT_FALSE(g_Oberon.HasHere());
    EXPECT_EQ(g_Oberon.GetMove(), nullptr);
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), 0);
    EXPECT_EQ(g_EmptySprite, nullptr);
    EXPECT_EQ(g_CursorSprite, nullptr);
    EXPECT_EQ(g_Hart, nullptr);
    EXPECT_EQ(g_HandL, nullptr);
    EXPECT_EQ(g_HandR, nullptr);
    EXPECT_EQ(g_BannerSprite, nullptr);
    EXPECT_EQ(g_BBar_X1.Get(), nullptr);
    EXPECT_EQ(g_RecordColorTable, nullptr);

    DownloadInfo::LoadAll();
    g_Oberon.InitOberon();
    ASSERT_TRUE(g_Oberon.HasHere());
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Kitchen");
}

TEST_F(WorldStartTest, LeavingFromTheScreenSaverKeepsTheRoomWrittenBefore)
{
    g_DataFile.SetInstCString("Oberon's Area", "Nursery");
    ASSERT_NE(Go("Screen Saver"), nullptr);
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Screen Saver");
    g_Oberon.KillOberon();
    EXPECT_EQ(StartAreaSetting(), "Nursery");
}

TEST_F(WorldStartTest, TheOnceOnlySpritesAreInTheWorldWithDistinctSessionIds)
{
    StandInCallLog().clear();
    Restart();
    ASSERT_NE(g_Hart, nullptr);
    ASSERT_NE(g_HandL, nullptr);
    ASSERT_NE(g_HandR, nullptr);
    ASSERT_NE(g_CursorSprite, nullptr);
    ASSERT_NE(g_BannerSprite, nullptr);
    ASSERT_NE(g_EmptySprite, nullptr);
    ASSERT_NE(g_BBar_X1.Get(), nullptr);
    ASSERT_NE(g_RecordColorTable, nullptr);
    EXPECT_NE(g_HandL, g_HandR);
    EXPECT_EQ(g_EmptySprite->GetClassID(), Sprite_Util::cClassID);
    EXPECT_STREQ(g_EmptySprite->GetLoadInfo().itsName, "Empty");
    // Each took the smallest free identifier from 1000 as it was made, so
    // they are distinct, in the order made.
    const ZuraSprite* made[] = {g_Hart, g_HandL, g_HandR, g_CursorSprite, g_BannerSprite, g_EmptySprite,
                                g_BBar_X1.Get()};
    std::set<int16_t> ids;
    int16_t previous = 999;
    for (const ZuraSprite* sprite : made) {
        const int16_t id = sprite->GetLoadInfo().itsClassID;
        EXPECT_GT(id, previous);
        previous = id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), std::size(made));
    // The heart and the hands wait in "Limbo".
    for (const ZuraSprite* sprite : {static_cast<ZuraSprite*>(g_Hart), static_cast<ZuraSprite*>(g_HandL),
             static_cast<ZuraSprite*>(g_HandR)})
        EXPECT_EQ(sprite->GetInHost(), g_Oberon.GetArea("Limbo"));
    EXPECT_STREQ(g_Hart->GetSName(), "Heart");
    EXPECT_STREQ(g_HandR->GetSName(), "Hand");
    // The button bar is in the current area.
    EXPECT_EQ(g_BBar_X1.Get()->GetInHost(), &g_Oberon.GetHere());
}

TEST_F(WorldStartTest, StartUpLoadsAndUpdatesTheRecordColorTableAndShutDownSavesIt)
{
    const fs::path songs = m_Sandbox.Program() / "Resource" / "Songz";
    fs::create_directories(songs);
    for (const char* song : {"a.mid", "b.mid", "c.mid"})
        std::ofstream(songs / song) << "MThd";
    // A run before this one saved "b.mid" in colour 7 and a song since
    // deleted (written once that run's world has ended).
    g_Oberon.KillOberon();
    char names[2][RecordColorTable::cNameSize] = {"gone.mid", "b.mid"};
    const int32_t colors[2] = {3, 7};
    const int32_t count = 2;
    g_DataFile.SetInstData(RecordColorTable::cCountKey, &count, sizeof count, cRegBinary);
    g_DataFile.SetInstData(RecordColorTable::cNamesKey, names, sizeof names, cRegBinary);
    g_DataFile.SetInstData(RecordColorTable::cColorsKey, colors, sizeof colors, cRegBinary);
    DownloadInfo::LoadAll();
    g_Oberon.InitOberon();
    ASSERT_NE(g_RecordColorTable, nullptr);
    ASSERT_EQ(g_RecordColorTable->GetNumEntries(), 3);
    EXPECT_STREQ(g_RecordColorTable->GetRecord(0).m_SongFile, "b.mid");
    EXPECT_EQ(g_RecordColorTable->GetRecord(0).m_ColorIndex, 7);
    EXPECT_STREQ(g_RecordColorTable->GetRecord(1).m_SongFile, "a.mid");
    EXPECT_STREQ(g_RecordColorTable->GetRecord(2).m_SongFile, "c.mid");

    g_Oberon.KillOberon();
    EXPECT_EQ(g_RecordColorTable, nullptr);
    int32_t saved = 0;
    ASSERT_TRUE(g_DataFile.GetInstData(RecordColorTable::cCountKey, &saved, sizeof saved, cRegBinary, true));
    EXPECT_EQ(saved, 3);
    char savedNames[3][RecordColorTable::cNameSize] = {};
    ASSERT_TRUE(g_DataFile.GetInstData(RecordColorTable::cNamesKey, savedNames, sizeof savedNames, cRegBinary, true));
    EXPECT_STREQ(savedNames[0], "b.mid");
    EXPECT_STREQ(savedNames[2], "c.mid");
    DownloadInfo::LoadAll();
    g_Oberon.InitOberon();
}

// The catalogue read again, then a world start that ends with error 6
// naming `path`; the error state is cleared after.
static void ExpectStartFailsNaming(const char* path)
{
    DownloadInfo::LoadAll();
    try {
        g_Oberon.InitOberon();
        ADD_FAILURE() << "no error";
    } catch (ErrorType error) {
        EXPECT_EQ(error, eErrFileNotFound);
        EXPECT_EQ(std::string(XApex::theirErrorParamString1), path);
    }
    XApex::ClearError();
}

TEST_F(WorldStartTest, AMissingBuiltInRoomRaisesError6WithItsPath)
{
    g_Oberon.KillOberon();
    fs::remove(m_Sandbox.Program() / "Resource" / "Area" / "Nursery.env");
    g_DataFile.SetInstCString("Oberon's Area", "Garbstow");
    ExpectStartFailsNaming("\\Resource\\Area\\Nursery.env");
    // The half-built world goes without touching the saved room.
    g_Oberon.KillOberon();
    EXPECT_EQ(StartAreaSetting(), "Garbstow");
    EXPECT_EQ(g_Oberon.GetAreaList().GetSize(), 0);
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), 0);
}

// The warnings shown since `from` whose text names `path`.
static int WarningsNaming(const plat::HeadlessBackend& backend, size_t from, const std::string& path)
{
    int n = 0;
    const auto& log = backend.MessageBoxLog();
    for (size_t i = from; i < log.size(); ++i)
        n += log[i].text.find(path) != std::string::npos ? 1 : 0;
    return n;
}

// An add-on room whose set-up fails is left out with a warning naming its
// module; the rooms after it in the catalogue still come, and the game
// starts.
TEST_F(WorldStartTest, ARoomModuleThatFailsIsSkippedAndTheNextOneLoads)
{
    InstallAddon("Annex.env", "Area");
    InstallAddon("Kitchen.env", "Area");
    g_Oberon.KillOberon();
    DownloadInfo::LoadAll();
    // The failing module comes first.
    std::vector<std::string> catalogue;
    for (int32_t i = 0; i < DownloadInfo::GetAreaInfo().GetSize(); ++i)
        catalogue.emplace_back(DownloadInfo::GetAreaInfo()[i].itsName);
    const auto annex = std::find(catalogue.begin(), catalogue.end(), "Annex");
    ASSERT_NE(annex, catalogue.end());
    ASSERT_NE(std::find(annex, catalogue.end(), "Kitchen"), catalogue.end());

    const size_t boxes = m_Backend->MessageBoxLog().size();
    ASSERT_NO_THROW(g_Oberon.InitOberon());
    EXPECT_EQ(g_Oberon.GetArea("Annex"), nullptr);
    EXPECT_NE(g_Oberon.GetArea("Kitchen"), nullptr);
    EXPECT_EQ(WarningsNaming(*m_Backend, boxes, "\\Resource\\Area\\Annex.env"), 1);
    EXPECT_EQ(XApex::theirError, eErrNone);
    ASSERT_TRUE(g_Oberon.HasHere());
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");

    // A rescan of the area folder skips it again and goes on.
    ASSERT_NO_THROW(g_Oberon.LoadArea());
    EXPECT_EQ(g_Oberon.GetArea("Annex"), nullptr);
}

// A built-in room whose module is there but damaged is left out with a
// warning naming it; a damaged playroom, where the game starts, still ends
// start-up with error 6.
TEST_F(WorldStartTest, ADamagedBuiltInRoomIsSkippedWithAWarning)
{
    namespace dm = damaged_modules;
    const fs::path nursery = m_Sandbox.Program() / "Resource" / "Area" / "Nursery.env";
    const dm::Bytes good = dm::ReadFile(nursery);
    struct Case {
        const char* what;
        dm::Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"cut inside the code", dm::Bytes(good.begin(), good.begin() + std::ptrdiff_t(dm::ElfEnd(good) / 2))});
    cases.push_back({"pack cut short", dm::Bytes(good.begin(), good.end() - 7)});
    cases.push_back({"not a game module", dm::ReadFile(fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons" / "Stray.so")});
    for (const dm::Damage& d : dm::HeaderDamages(good))
        cases.push_back({d.name, d.bytes});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Oberon.KillOberon();
        // A new file: the loaded module's pages stay as they were.
        fs::remove(nursery);
        dm::WriteFile(nursery, c.bytes);
        // A file is warned about once until it changes: give each damaged
        // file its own time, since two written within one tick of the file
        // system's clock may share size, time and a reused inode. The
        // catalogue's scan may be the one that warns.
        fs::last_write_time(nursery, fs::file_time_type::clock::now() + std::chrono::seconds(&c - cases.data() + 1));
        const size_t boxes = m_Backend->MessageBoxLog().size();
        DownloadInfo::LoadAll();
        ASSERT_NO_THROW(g_Oberon.InitOberon());
        EXPECT_EQ(g_Oberon.GetArea("Nursery"), nullptr);
        EXPECT_NE(g_Oberon.GetArea("Family Room"), nullptr);
        // One box for the one file, whichever step found it bad.
        EXPECT_EQ(WarningsNaming(*m_Backend, boxes, "\\Resource\\Area\\Nursery.env"), 1);
        EXPECT_EQ(XApex::theirError, eErrNone);
        ASSERT_TRUE(g_Oberon.HasHere());
    }

    g_Oberon.KillOberon();
    fs::remove(nursery);
    dm::WriteFile(nursery, good);
    const fs::path playroom = m_Sandbox.Program() / "Resource" / "Area" / "Playroom.env";
    const dm::Bytes room = dm::ReadFile(playroom);
    fs::remove(playroom);
    dm::WriteFile(playroom, dm::Bytes(room.begin(), room.end() - 7));
    ExpectStartFailsNaming("\\Resource\\Area\\Playroom.env");
    g_Oberon.KillOberon();
    // Restored, it is read again (not the damaged copy still held since the
    // failed start, whose file may have had the same inode) and the game
    // starts.
    fs::remove(playroom);
    dm::WriteFile(playroom, room);
    DownloadInfo::LoadAll();
    ASSERT_NO_THROW(g_Oberon.InitOberon());
    EXPECT_NE(g_Oberon.GetArea("Playroom"), nullptr);
}

TEST_F(WorldStartTest, TheMusicStartsOnlyWhenTheShellHoldsAnEngine)
{
    // Without an engine start-up makes none and calls none.
    ASSERT_EQ(g_ShlGlobals->get_direct_music_engine(), nullptr);
    Restart();
    EXPECT_EQ(g_ShlGlobals->get_direct_music_engine(), nullptr);

    // With one: started, its volume at 1 and its tempo at 50 percent (a
    // factor of 0.25 + 0.5 * 1.75).
    g_ShlGlobals->ConstructMusicEngineForTesting();
    DirectMusicEngine& music = *g_ShlGlobals->get_direct_music_engine();
    ASSERT_EQ(music.GetPerformanceForTesting(), nullptr);
    Restart();
    const plat::MusicPerformance* performance = music.GetPerformanceForTesting();
    ASSERT_NE(performance, nullptr);
    EXPECT_EQ(music.GetVolumeForTesting(), 1.0);
    EXPECT_EQ(performance->MasterVolume(), 1);
    EXPECT_NEAR(performance->TempoFactor(), 1.125, 1e-9);
    XApex::ClearError();
}

class ToyChestKindTest : public WorldStartTest {
protected:
    static std::string Choose(const char* saved, bool* found = nullptr)
    {
        char kind[64] = "junk";
        const bool ok = Oberon::ChooseToyChestKind(saved, kind, sizeof kind);
        if (found != nullptr)
            *found = ok;
        return kind;
    }
};

TEST_F(ToyChestKindTest, TheSavedKindWhenInstalledElseFrogElseTheFirstChest)
{
    InstallAddon("Wood.chest", "ZedUzozad");
    InstallAddon("Iron.chest", "ZedUzozad");
    DownloadInfo::LoadAll();
    const std::string first = DownloadInfo::GetZedUzozadInfo()[0].itsName;
    const struct {
        const char* saved;
        std::string expected;
    } withoutFrog[] = {
        {"Iron", "Iron"},
        {"iron", "iron"},  // module paths compare without case
        {"Removed", first},
        {nullptr, first},
        {"", first},
        {"../Area/Kitchen", first},
        {"..", first},
        {"Sub\\Iron", first},
        {"Sub/Iron", first},
        {"Ir\non", first},
    };
    for (const auto& c : withoutFrog) {
        SCOPED_TRACE(c.saved != nullptr ? c.saved : "(null)");
        EXPECT_EQ(Choose(c.saved), c.expected);
    }
    // A name too long for a module path falls back too.
    EXPECT_EQ(Choose(std::string(300, 'I').c_str()), first);

    InstallAddon("Wood.chest", "ZedUzozad", "Frog.chest");
    DownloadInfo::LoadAll();
    EXPECT_EQ(Choose("Removed"), "Frog");
    EXPECT_EQ(Choose("Iron"), "Iron");
}

TEST_F(ToyChestKindTest, WithoutAnyChestTheWorldStartsWithNone)
{
    bool found = true;
    EXPECT_EQ(Choose("Iron", &found), "");
    EXPECT_FALSE(found);
    g_DataFile.SetInstCString("Last Toy Chest Type", "Iron");
    Sprite_Case::set_case_instance_type("");
    Restart();
    EXPECT_EQ(g_Case.Get(), nullptr);
    EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "");
    EXPECT_TRUE(g_Oberon.HasHere());
}

TEST_F(ToyChestKindTest, TheChosenKindIsHandedToTheChest)
{
    InstallAddon("Iron.chest", "ZedUzozad");
    g_DataFile.SetInstCString("Last Toy Chest Type", "Iron");
    Restart();
    EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "Iron");
}

TEST(ToyChestMembers, ClassIdAndIconStripsInFieldOrder)
{
    Zeduzozad_Frog chest;
    EXPECT_EQ(chest.GetClassID(), 207);
    Filmstrip* strips[] = {&chest.GetIconCatF(), &chest.GetIconCatM(), &chest.GetIconDogF(), &chest.GetIconDogM()};
    for (size_t i = 1; i < std::size(strips); ++i)
        EXPECT_LT(reinterpret_cast<const char*>(strips[i - 1]), reinterpret_cast<const char*>(strips[i]));
}

} // namespace
