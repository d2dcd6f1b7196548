// The starter room modules, loaded for real from a sandbox program folder:
// each makes its room with the files named after its word, and a broken
// copy of one (missing, cut short, damaged, without entry points) gives no
// room: error 6 with its path, nothing registered.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "World/Area_Kitchen.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/SurfaceMap.h"
#include "support/DamagedModules.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

// The tests only read from this folder and copy out of it, so a damaged module exists only in the
// sandbox and every case starts from an intact original.
const fs::path cStarterRooms = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Area";

// Name and word are separate because they can differ: "Family Room" is the file and room name with
// a space, while its art word is "FamilyRoom".
struct StarterRoom {
    const char* file;   // module file name
    const char* name;   // room name (string 1000)
    const char* word;   // art word (string 1002)
    int16_t classID;
};

// The tests compare the catalogue size with literal counts, 5 for this table and 6 with the
// kitchen added, so a new row here needs those numbers changed too.
const StarterRoom cRooms[] = {
    {"Attic.env", "Attic", "Attic", 5000},
    {"Family Room.env", "Family Room", "FamilyRoom", 5003},
    {"Garbstow.env", "Garbstow", "Garbstow", 5002},
    {"Nursery.env", "Nursery", "Nursery", 5005},
    {"Playroom.env", "Playroom", "Playroom", 5001},
};

class StarterRoomsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &plat::InstallHeadlessBackend();
        // The area list and the list of modules to free are static and outlive a test. Emptying
        // them keeps one test's entries out of the next one's counts.
        DownloadInfo::GetAreaInfo().RemoveAll();
        XLibraryList::s_DLLsToFree.RemoveAll();
        NewGlobals(plat::ProgramModule());
        // The folder must exist before a module is copied in, because copy_file does not create
        // missing parent folders.
        fs::create_directories(Area());
    }

    void TearDown() override
    {
        DownloadInfo::GetAreaInfo().RemoveAll();
        // The error state is static as well; an error left pending here would fail a later test
        // that expects eErrNone.
        XApex::ClearError();
    }

    fs::path Area() const { return sandbox.Program() / "Resource" / "Area"; }

    void InstallAll() const
    {
        for (const StarterRoom& room : cRooms)
            fs::copy_file(cStarterRooms / room.file, Area() / room.file, fs::copy_options::overwrite_existing);
    }

    // As a member, the sandbox is constructed before SetUp and destroyed after TearDown, so Area()
    // is usable in both.
    TestSandbox sandbox{"starter-rooms"};
    plat::HeadlessBackend* backend = nullptr;
};

TEST_F(StarterRoomsTest, EachModuleMakesItsRoomFromItsOwnFiles)
{
    InstallAll();
    // The catalogue is filled from the files present at this moment, so the modules have to be
    // installed first.
    DownloadInfo::LoadAll();
    ASSERT_EQ(DownloadInfo::GetAreaInfo().GetSize(), 5);
    for (const StarterRoom& room : cRooms) {
        SCOPED_TRACE(room.file);
        const std::string path = std::string("\\Resource\\Area\\") + room.file;
        // The second argument picks the item within the module, and 0 is the room itself. The
        // unique_ptr deletes each room before the next one is made.
        std::unique_ptr<DownloadArea> area(XDownload::NewArea(path.c_str(), 0));
        ASSERT_NE(area, nullptr);
        EXPECT_STREQ(area->GetLoadInfo().itsName, room.name);
        EXPECT_EQ(area->GetLoadInfo().itsClassID, room.classID);
        EXPECT_TRUE(area->GetIsNeeded());
        EXPECT_STREQ(area->GetArtWord(), room.word);
        // For the family room this gives \Art\Sprites\Area\FamilyRoom\FamilyRoom, to which the
        // background adds ".bmp".
        const std::string art = std::string("\\Art\\Sprites\\Area\\") + room.word + "\\" + room.word;
        EXPECT_EQ(std::string(area->GetBackgroundPath()), art + ".bmp");
        // The surface map, the banner row and the icon come from the module.
        ASSERT_NE(area->GetSurfaceMap(), nullptr);
        EXPECT_FALSE(area->GetSurfaceMap()->IsEmpty());
        // With a background 1024 pixels wide, 128 columns make each map cell 8 pixels wide.
        EXPECT_EQ(area->GetSurfaceMap()->GetColumns(), 128);
        // The dressing room has its own two rows, the others one welcome.
        if (std::string(room.word) == "Garbstow") {
            ASSERT_EQ(area->GetBEvent().GetSize(), 2);
            EXPECT_EQ(std::string(area->GetBEvent(0).m_Text),
                "Drag and drop Clothes and Accessories onto your Fuzlo ... make an outfit!");
            EXPECT_EQ(std::string(area->GetBEvent(1).m_Text),
                "To remove Clothes, left-click on them.  You must remove clothes in this Closet.");
            EXPECT_STREQ(area->GetBEvent(0).m_Name, area->GetBEvent(1).m_Name) << "both rows read alike";
            EXPECT_EQ(area->GetBEvent(0).m_Duration, area->GetBEvent(1).m_Duration);
        } else {
            ASSERT_EQ(area->GetBEvent().GetSize(), 1);
            EXPECT_EQ(std::string(area->GetBEvent(0).m_Text), std::string("Welcome to the ") + room.name + ".");
        }
        // The argument matches no file, so an icon that still loads shows that the name passed in
        // does not choose it.
        EXPECT_NE(area->LoadAreaIcon("ignored"), nullptr);
        // The footsteps stand at entries 240 to 258 of the room's sound list.
        EXPECT_EQ(area->GetNumSounds(), 259u);
        // The background path names the module's picture, the size of the map.
        Filmstrip background(area->GetLibraryList());
        // The strip reads through the room's own library list, which is how the path reaches the
        // picture inside the module. It is declared after the room, so it is destroyed before it.
        background.LoadBMPFilmstrip(area->GetBackgroundPath(), 250);
        ASSERT_EQ(background.GetNumFrames(), 1);
        EXPECT_EQ(background.GetBounds(0), XRect(0, 0, 1024, 768));
    }
    EXPECT_EQ(XApex::theirError, eErrNone);
}

TEST_F(StarterRoomsTest, TheKitchenModuleMakesTheKitchenWithItsOwnMapSoundsBannerAndIcon)
{
    InstallAll();
    fs::copy_file(cStarterRooms / "Kitchen.env", Area() / "Kitchen.env", fs::copy_options::overwrite_existing);
    DownloadInfo::LoadAll();
    // Five rooms from the table plus the kitchen.
    ASSERT_EQ(DownloadInfo::GetAreaInfo().GetSize(), 6);
    // The kitchen's module beside the house's own rooms leaves theirs working.
    for (const StarterRoom& room : cRooms) {
        const std::string path = std::string("\\Resource\\Area\\") + room.file;
        std::unique_ptr<DownloadArea> other(XDownload::NewArea(path.c_str(), 0));
        EXPECT_NE(other, nullptr) << room.file;
    }
    // Items 1 to 4 are bare download objects, not rooms.
    EXPECT_EQ(XDownload::NewArea("\\Resource\\Area\\Kitchen.env", 2), nullptr);
    std::unique_ptr<DownloadArea> area(XDownload::NewArea("\\Resource\\Area\\Kitchen.env", 0));
    ASSERT_NE(area, nullptr);
    EXPECT_NE(dynamic_cast<Area_Kitchen*>(area.get()), nullptr);
    EXPECT_STREQ(area->GetLoadInfo().itsName, "Kitchen");
    EXPECT_EQ(area->GetLoadInfo().itsClassID, 5004);
    EXPECT_FALSE(area->GetIsNeeded());
    EXPECT_STREQ(area->GetArtWord(), "Kitchen");
    EXPECT_TRUE(area->GetHasCockroaches());
    ASSERT_EQ(area->GetBEvent().GetSize(), 1);
    EXPECT_EQ(std::string(area->GetBEvent(0).m_Text),
        "Click on the cabinets and refrigerator doors...store toys and milk!");
    // Nine entries more than the 259 of the other rooms. They take indexes 259 to 267, and the
    // first and last of them are checked by name.
    EXPECT_EQ(area->GetNumSounds(), 268u);
    EXPECT_NE(std::string(area->GetSoundName(259)).find("env_refridgeratoron00.wav"), std::string::npos);
    EXPECT_NE(std::string(area->GetSoundName(267)).find("env_sinkdrip02.wav"), std::string::npos);
    // The floor: walls above row 44, floor from row 52, and in between the
    // floor's runs under the counter.
    const SurfaceMap* map = area->GetSurfaceMap();
    ASSERT_NE(map, nullptr);
    // The cells sit in pairs on either side of an edge. In row 44, for example, the floor type 3
    // runs from column 101 to 112, with the wall type 13 at 100 and 113.
    struct Cell {
        int row;
        int column;
        int type;
    } cells[] = {{43, 120, 13}, {44, 100, 13}, {44, 101, 3}, {44, 112, 3}, {44, 113, 13}, {47, 62, 13},
        {47, 63, 3}, {51, 29, 13}, {51, 30, 3}, {51, 127, 3}, {52, 0, 3}, {95, 127, 3}};
    for (const Cell& c : cells)
        EXPECT_EQ(int(map->GetCell(c.row, c.column)), c.type) << c.row << " " << c.column;
    for (int column : {0, 64, 127}) {
        // The horizon is in pixels: the floor fills whole rows from row 52, and 52 rows of 8
        // pixels make 416.
        EXPECT_EQ(map->GetColumnHorizon(column), 416);
        EXPECT_EQ(map->GetColumnWall(column), 0);
    }
    EXPECT_EQ(XApex::theirError, eErrNone);
}

TEST_F(StarterRoomsTest, ABrokenRoomModuleRaisesError6WithItsPath)
{
    namespace dm = damaged_modules;
    const dm::Bytes playroom = dm::ReadFile(cStarterRooms / "Playroom.env");
    struct Broken {
        const char* what;
        dm::Bytes bytes; // empty: the file is missing
    };
    std::vector<Broken> cases;
    cases.push_back({"missing", {}});
    // Half of the ELF length lands inside the module's code, so everything after that point is
    // gone as well.
    cases.push_back({"cut inside the code", dm::Bytes(playroom.begin(), playroom.begin() + std::ptrdiff_t(dm::ElfEnd(playroom) / 2))});
    // Only the last 7 bytes are dropped, so the damage is at the very end and the code in front of
    // it stays whole.
    cases.push_back({"pack cut short", dm::Bytes(playroom.begin(), playroom.end() - 7)});
    // This module is written under the playroom's file name, so the only thing wrong with it is
    // what it contains.
    cases.push_back({"no entry points", dm::ReadFile(fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons" / "Stray.so")});
    for (const dm::Damage& d : dm::HeaderDamages(playroom))
        cases.push_back({d.name, d.bytes});

    const fs::path module = Area() / "Playroom.env";
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a file that does not exist is not an error, so this also works after the
        // "missing" case, which writes nothing back.
        fs::remove(module);
        if (!c.bytes.empty())
            dm::WriteFile(module, c.bytes);
        // The catalogue is rebuilt for each case, so no entry from the previous file can answer
        // for this one.
        DownloadInfo::GetAreaInfo().RemoveAll();
        DownloadInfo::LoadAll();
        const int32_t before = g_Oberon.GetAreaList().GetSize();
        try {
            // The error arrives as a thrown ErrorType. Returning normally reaches ADD_FAILURE,
            // which records the failure and lets the remaining cases run.
            g_Oberon.NewArea("\\Resource\\Area\\Playroom.env");
            ADD_FAILURE() << "no error";
        } catch (ErrorType error) {
            EXPECT_EQ(error, eErrFileNotFound);
            EXPECT_STREQ(XApex::theirErrorParamString1, "\\Resource\\Area\\Playroom.env");
        }
        // The failed room must not stay in the list, so the count has to equal the one taken
        // before the call.
        EXPECT_EQ(g_Oberon.GetAreaList().GetSize(), before);
        XApex::ClearError();
    }
}

} // namespace
