// Surface maps: the writer's files read back, the point queries' limits and
// clip offset, the span and mean horizons, the bounce table, and damaged
// files that must leave an empty map answering the plain area's defaults.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "Sound/CDxSound.h"
#include "World/SurfaceMap.h"
#include "support/TestSandbox.h"
#include "rescomp/Script.h"
#include "surfacemap/SurfaceMapWriter.h"

namespace {

// The debug print's lines about surface maps (the loader traces its own
// misses too).
std::vector<std::string>& TraceLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void Capture(const char* text)
{
    if (std::string_view(text).starts_with("Surface map"))
        TraceLines().emplace_back(text);
}

class SurfaceMapTest : public ::testing::Test {
protected:
    SurfaceMapTest() : m_Sandbox("surfacemap") {}

    void SetUp() override
    {
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
        g_ShlGlobals->SetShlRect(XRect(0, 0, 32, 32));
        TraceLines().clear();
        SetDsPrintHookForTesting(Capture);
    }

    void TearDown() override
    {
        SetDsPrintHookForTesting(nullptr);
        DeleteGlobals();
    }

    // Writes the bytes as the room's map file and loads it.
    std::unique_ptr<SurfaceMap> Load(const std::vector<uint8_t>& bytes)
    {
        m_Sandbox.Write("Art/Sprites/Area/Test/Test.srf",
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return std::make_unique<SurfaceMap>("\\Art\\Sprites\\Area\\Test\\Test.srf", nullptr);
    }

    std::unique_ptr<SurfaceMap> LoadText(std::string_view text)
    {
        return Load(surfacemap::BuildSurfaceMap(surfacemap::ParseSurfaceMap(text)));
    }

    // A 4 by 4 map of 8-pixel cells (32 by 32 pixels): cell (r, c) holds the
    // type 10 * r + c, column c's horizon is 100 + c and its wall 200 + c.
    std::unique_ptr<SurfaceMap> LoadNumbered()
    {
        surfacemap::SurfaceMapImage image;
        image.cellSize = 8;
        image.rows = 4;
        image.columns = 4;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                image.grid.push_back(static_cast<uint8_t>(10 * r + c));
        for (int c = 0; c < 4; ++c) {
            image.horizons.push_back(100 + c);
            image.walls.push_back(200 + c);
        }
        return Load(surfacemap::BuildSurfaceMap(image));
    }

    TestSandbox m_Sandbox;
};

TEST_F(SurfaceMapTest, WriterRoundTripAnswersTheDescribedSurfacesAndHorizons)
{
    const char* text = R"(
        cell 8
        rows 12
        columns 6
        above 13
        floor 3
        floor 5 from 80        # a carpet band at the front
        profile 24:32 40:16    # column centres 4, 12, ... 44
        line 0-2 45            # not on a cell edge: floor from row 6 (y 48)
        rect 0 88 16 96 11     # sand in the bottom row's first two cells
        horizon 5 7
        wall 1-2 9
    )";
    const surfacemap::SurfaceMapImage image = surfacemap::ParseSurfaceMap(text);
    const std::vector<uint8_t> bytes = surfacemap::BuildSurfaceMap(image);
    ASSERT_EQ(bytes.size(), 12u + 12 * 6 + 8 * 6);
    g_ShlGlobals->SetShlRect(XRect(0, 0, 48, 96));
    const std::unique_ptr<SurfaceMap> map = Load(bytes);

    ASSERT_FALSE(map->IsEmpty());
    EXPECT_EQ(map->GetCellSize(), 8);
    EXPECT_EQ(map->GetRows(), 12);
    EXPECT_EQ(map->GetColumns(), 6);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 6; ++c)
            ASSERT_EQ(map->GetSurfaceAt(XPoint(c * 8 + 3, r * 8 + 5)), image.At(r, c)) << "row " << r << " column " << c;

    // The described floor, read back through the point queries.
    struct Column {
        int horizon, wall;
        ESurface at44, at84, at92;
    };
    const Column expected[6] = {
        {48, 0, eSurfaceWall, eSurfaceSoft, eSurfaceSand},
        {48, 9, eSurfaceWall, eSurfaceSoft, eSurfaceSand},
        {48, 9, eSurfaceWall, eSurfaceSoft, eSurfaceSoft},
        {32, 0, eSurfaceHard, eSurfaceSoft, eSurfaceSoft}, // the profile at x 28: 28; the floor from 32
        {24, 0, eSurfaceHard, eSurfaceSoft, eSurfaceSoft}, // at 36: 20; the floor from 24
        {7, 0, eSurfaceHard, eSurfaceSoft, eSurfaceSoft},  // given; the floor still from the line (16)
    };
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_EQ(map->GetHorizonAt(XPoint(c * 8, 0)), expected[c].horizon);
        EXPECT_EQ(map->GetTheWallAt(XPoint(c * 8, 0)), expected[c].wall);
        EXPECT_EQ(map->GetSurfaceAt(XPoint(c * 8, 44)), expected[c].at44);
        EXPECT_EQ(map->GetSurfaceAt(XPoint(c * 8, 84)), expected[c].at84);
        EXPECT_EQ(map->GetSurfaceAt(XPoint(c * 8, 92)), expected[c].at92);
    }
    for (const std::string& line : TraceLines()) ADD_FAILURE() << line;
}

TEST_F(SurfaceMapTest, WriterRefusesBadDescriptions)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"cell 8\nrows 2\nline 4\n", "line 3: cell, rows and columns come first"},
        {"cell 0\n", "line 1: cell 0 is outside 1 to 1024"},
        {"cell 8\nrows 2\ncolumns 2\nabove 256\n", "line 4: surface type 256 is outside 0 to 255"},
        {"cell 8\nrows 2\ncolumns 2\nline 1-0 4\n", "line 4: column range 1-0 runs backwards"},
        {"cell 8\nrows 2\ncolumns 2\nwall 0-2 1\n", "line 4: column 2 is outside 0 to 1"},
        {"cell 8\nrows 2\ncolumns 2\nprofile 9:1 4:1\n", "line 4: profile points must go left to right"},
        {"cell 8\nrows 2\ncolumns 2\nslope 1\n", "line 4: unknown statement \"slope\""},
        {"cell 8\nrows 2\n", "line 3: cell, rows and columns come first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            surfacemap::ParseSurfaceMap(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const surfacemap::SurfaceMapError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

// Points outside the shell rectangle read its edge cells; the right and
// bottom edges themselves belong outside. A shell rectangle larger than the
// map reads the map's last row and column.
TEST_F(SurfaceMapTest, PointsAreLimitedToTheShellRectangleAndTheMap)
{
    const std::unique_ptr<SurfaceMap> map = LoadNumbered();
    const struct {
        XRect shell;
        XPoint point;
        int row, column;
    } cases[] = {
        {XRect(0, 0, 32, 32), XPoint(-5, 12), 1, 0},
        {XRect(0, 0, 32, 32), XPoint(12, -40), 0, 1},
        {XRect(0, 0, 32, 32), XPoint(32, 12), 1, 3},
        {XRect(0, 0, 32, 32), XPoint(5000, 12), 1, 3},
        {XRect(0, 0, 32, 32), XPoint(12, 32), 3, 1},
        {XRect(0, 0, 32, 32), XPoint(12, 5000), 3, 1},
        {XRect(0, 0, 32, 32), XPoint(31, 31), 3, 3},
        {XRect(0, 0, 20, 12), XPoint(25, 25), 1, 2}, // right - 1 = 19, bottom - 1 = 11
        {XRect(0, 0, 1024, 768), XPoint(600, 500), 3, 3},
        {XRect(0, 0, 1024, 768), XPoint(INT32_MAX, INT32_MIN), 0, 3},
        {XRect(), XPoint(40, 40), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "point " << c.point.x << "," << c.point.y << " in " << c.shell.right
                                          << "x" << c.shell.bottom);
        g_ShlGlobals->SetShlRect(c.shell);
        EXPECT_EQ(map->GetSurfaceAt(c.point), 10 * c.row + c.column);
        EXPECT_EQ(map->GetHorizonAt(c.point), 100 + c.column);
        EXPECT_EQ(map->GetTheWallAt(c.point), 200 + c.column);
        EXPECT_EQ(map->GetColumnIndex(c.point), c.column);
    }
}

TEST_F(SurfaceMapTest, ClipOffsetMovesThePointAndTheAnswers)
{
    const std::unique_ptr<SurfaceMap> map = LoadNumbered();
    g_ShlGlobals->m_clipOffset = XPoint(8, 150);
    // x 5 is background x 13: column 1; y -140 is background y 10: row 1.
    EXPECT_EQ(map->GetSurfaceAt(XPoint(5, -140)), 11);
    // Horizons of 100 to 103 lie above a clip offset of 150: 0, never less.
    EXPECT_EQ(map->GetHorizonAt(XPoint(5, 0)), 0);
    EXPECT_EQ(map->GetLowestHorizonAt(0, 31), 0);
    // Walls of 200 to 203 less 150.
    EXPECT_EQ(map->GetTheWallAt(XPoint(5, 0)), 51);
    // The column index takes no offset.
    EXPECT_EQ(map->GetColumnIndex(XPoint(5, 0)), 0);
    // The mean horizon is in background coordinates.
    EXPECT_EQ(map->GetSmoothHorizonAt(XPoint()), 101);

    g_ShlGlobals->m_clipOffset = XPoint(0, 40);
    EXPECT_EQ(map->GetHorizonAt(XPoint(20, 0)), 62);
}

TEST_F(SurfaceMapTest, LowestHorizonOverASpanOfColumns)
{
    const std::unique_ptr<SurfaceMap> map = LoadNumbered();
    const struct {
        int x1, x2, expected;
    } cases[] = {
        {0, 31, 103},
        {0, 15, 101},
        {9, 9, 101},
        {-50, 3, 100},
        {20, 500, 103},  // limited to the shell's last pixel
        {20, 5, 0},      // backwards over columns: nothing
        {7, 3, 100},     // backwards within one column: that column
        {500, -500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << " to " << c.x2);
        EXPECT_EQ(map->GetLowestHorizonAt(c.x1, c.x2), c.expected);
    }
}

TEST_F(SurfaceMapTest, SmoothHorizonIsASignedMeanCachedPerMap)
{
    surfacemap::SurfaceMapImage image;
    image.cellSize = 8;
    image.rows = 1;
    image.columns = 3;
    image.grid = {0, 0, 0};
    image.horizons = {-10, -20, -31};
    image.walls = {0, 0, 0};
    const std::unique_ptr<SurfaceMap> map = Load(surfacemap::BuildSurfaceMap(image));
    EXPECT_EQ(map->GetSmoothHorizon(), -1);
    EXPECT_EQ(map->GetSmoothHorizonAt(XPoint()), -20);

    std::unique_ptr<SurfaceMap> numbered = LoadNumbered();
    EXPECT_EQ(numbered->GetSmoothHorizonAt(XPoint()), 101); // 406 / 4, fraction dropped
    SurfaceMap copy(*numbered);
    EXPECT_EQ(copy.GetSmoothHorizon(), -1);
    EXPECT_EQ(copy.GetSmoothHorizonAt(XPoint()), 101);
    // The copy has arrays of its own.
    EXPECT_EQ(copy.GetSurfaceAt(XPoint(12, 20)), 21);
    numbered.reset();
    EXPECT_EQ(copy.GetHorizonAt(XPoint(30, 0)), 103);
    EXPECT_EQ(copy.GetTheWallAt(XPoint(30, 0)), 203);
}

TEST_F(SurfaceMapTest, BounceBySurfaceTypeAndSpeed)
{
    surfacemap::SurfaceMapImage image;
    image.cellSize = 1;
    image.rows = 1;
    image.columns = 256;
    for (int t = 0; t < 256; ++t) {
        image.grid.push_back(static_cast<uint8_t>(t));
        image.horizons.push_back(0);
        image.walls.push_back(0);
    }
    g_ShlGlobals->SetShlRect(XRect(0, 0, 256, 1));
    const std::unique_ptr<SurfaceMap> map = Load(surfacemap::BuildSurfaceMap(image));
    const struct {
        int type;
        double speed, bounce;
    } cases[] = {
        {3, 100, 1.0}, {5, 100, 0.5}, {13, 100, 0.0}, {1, 50, 0.25}, {2, 300, 1.5}, {5, 0, 0.0},
        {8, 25, 0.25}, {0, 100, 0.0}, {4, 100, 0.0}, {6, 100, 0.0}, {7, 100, 0.0}, {9, 100, 0.0},
        {255, 100, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " at " << c.speed);
        EXPECT_DOUBLE_EQ(map->GetBounceyAt(XPoint(c.type, 0), c.speed), c.bounce);
    }
}

// The header and the length are checked whole; a file that fails leaves an
// empty map, a trace line, and every query with the plain area's answer.
TEST_F(SurfaceMapTest, DamagedFilesLeaveAnEmptyMap)
{
    const auto header = [](int32_t cell, int32_t rows, int32_t columns, size_t total) {
        std::vector<uint8_t> bytes;
        plat::ByteWriter out(bytes);
        out.I32(cell);
        out.I32(rows);
        out.I32(columns);
        bytes.resize(total, 3);
        return bytes;
    };
    const size_t whole = 12 + 4 * 4 + 8 * 4;
    // 65536 by 65536 cells: a 32-bit product is 0, and this is the length a
    // reader that trusted it would expect.
    const size_t wrapped = 12 + 0 + 8 * 65536;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"header cut short", header(8, 4, 4, 10)},
        {"header only", header(8, 4, 4, 12)},
        {"negative rows", header(8, -4, 4, whole)},
        {"negative columns", header(8, 4, -4, whole)},
        {"huge rows", header(8, INT32_MAX, 4, whole)},
        {"huge columns", header(8, 4, INT32_MAX, whole)},
        {"rows past the bound", header(8, SurfaceMap::c_MaxRowsOrColumns + 1, 1, 12 + 65537 + 8)},
        {"overflowing product", header(8, 65536, 65536, wrapped)},
        {"cell size 0", header(0, 4, 4, whole)},
        {"negative cell size", header(-8, 4, 4, whole)},
        {"one byte short", header(8, 4, 4, whole - 1)},
        {"one byte long", header(8, 4, 4, whole + 1)},
    };
    ASSERT_FALSE(Load(header(8, 4, 4, whole))->IsEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceLines().clear();
        const std::unique_ptr<SurfaceMap> map = Load(c.bytes);
        EXPECT_TRUE(map->IsEmpty());
        EXPECT_EQ(map->GetSurfaceAt(XPoint(5, 5)), eSurfaceNone);
        EXPECT_EQ(map->GetHorizonAt(XPoint(5, 5)), 0);
        EXPECT_EQ(map->GetTheWallAt(XPoint(5, 5)), 0);
        EXPECT_EQ(map->GetColumnIndex(XPoint(20, 5)), 0);
        EXPECT_EQ(map->GetLowestHorizonAt(0, 31), 0);
        EXPECT_EQ(map->GetSmoothHorizonAt(XPoint()), 0);
        EXPECT_EQ(map->GetBounceyAt(XPoint(5, 5), 100.0), 0.0);
        ASSERT_EQ(TraceLines().size(), 1u);
        EXPECT_NE(TraceLines()[0].find("Test.srf"), std::string::npos) << TraceLines()[0];
    }
}

TEST_F(SurfaceMapTest, MissingFileLeavesAnEmptyMap)
{
    SurfaceMap map("\\Art\\Sprites\\Area\\Nowhere\\Nowhere.srf", nullptr);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetHorizonAt(XPoint(1, 1)), 0);
    ASSERT_EQ(TraceLines().size(), 1u);
    EXPECT_NE(TraceLines()[0].find("Nowhere.srf"), std::string::npos);
    // A copy of an empty map is empty.
    SurfaceMap copy(map);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.GetSurfaceAt(XPoint(1, 1)), eSurfaceNone);
}

// A library list over one module the test holds.
class OneModuleList : public XLibraryList {
public:
    explicit OneModuleList(plat::ModuleHandle module) { m_Handles[0] = module; }
    const plat::ModuleHandle* GetInstanceList() const override { return m_Handles; }
    OneModuleList* Clone() const override { return new OneModuleList(*this); }

private:
    plat::ModuleHandle m_Handles[2] = {};
};

// A room module carries its map as the resource "SRF" named after the file.
TEST_F(SurfaceMapTest, LoadsTheRoomModulesResourceWhenNoFileIsThere)
{
    namespace fs = std::filesystem;
    const fs::path source = m_Sandbox.Root() / "module-src";
    fs::create_directories(source);
    const std::vector<uint8_t> map =
        surfacemap::BuildSurfaceMap(surfacemap::ParseSurfaceMap("cell 8\nrows 4\ncolumns 4\nline 17\n"));
    std::ofstream(source / "den.srf", std::ios::binary)
        .write(reinterpret_cast<const char*>(map.data()), static_cast<std::streamsize>(map.size()));
    std::vector<uint8_t> pack = rescomp::CompileScriptText("RESOURCE SRF DEN \"den.srf\"\n", "den.rcs", source.string());
    const std::vector<uint8_t> trailer = plat::MakePackTrailer(0, static_cast<uint32_t>(pack.size()));
    pack.insert(pack.end(), trailer.begin(), trailer.end());
    const fs::path modulePath = m_Sandbox.Root() / "Den.env";
    std::ofstream(modulePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));

    plat::ModuleHandle module = plat::LoadModuleAsData(modulePath.string());
    ASSERT_NE(module, nullptr) << plat::LastModuleError();
    {
        const OneModuleList list(module);
        SurfaceMap fromModule("\\Art\\Sprites\\Area\\Den\\Den.srf", &list);
        ASSERT_FALSE(fromModule.IsEmpty());
        EXPECT_EQ(fromModule.GetHorizonAt(XPoint(9, 0)), 24);
        EXPECT_EQ(fromModule.GetSurfaceAt(XPoint(9, 30)), eSurfaceHard);
        // Without the module's list there is nothing to load.
        SurfaceMap without("\\Art\\Sprites\\Area\\Den\\Den.srf", nullptr);
        EXPECT_TRUE(without.IsEmpty());
    }
    plat::ReleaseModule(module);
}

// The playroom map the content build writes into the program folder.
TEST_F(SurfaceMapTest, StarterPlayroomMap)
{
    SafeStringCopy(g_ShlGlobals->m_programFolder, CUBBIT_STARTER_CONTENT_DIR, sizeof g_ShlGlobals->m_programFolder);
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1024, 768));
    SurfaceMap map("\\Art\\Sprites\\Area\\Playroom\\Playroom.srf", nullptr);
    ASSERT_FALSE(map.IsEmpty());
    EXPECT_EQ(map.GetCellSize(), 8);
    EXPECT_EQ(map.GetRows(), 96);
    EXPECT_EQ(map.GetColumns(), 128);
    // The bay: furthest back in the middle, nearest at the sides.
    EXPECT_EQ(map.GetHorizonAt(XPoint(512, 0)), 424);
    EXPECT_EQ(map.GetHorizonAt(XPoint(0, 0)), 488);
    EXPECT_EQ(map.GetHorizonAt(XPoint(1023, 0)), 488);
    EXPECT_EQ(map.GetSurfaceAt(XPoint(512, 100)), eSurfaceWall);
    EXPECT_EQ(map.GetSurfaceAt(XPoint(512, 500)), eSurfaceHard);
    EXPECT_EQ(map.GetSurfaceAt(XPoint(512, 600)), eSurfaceSoft);
    EXPECT_EQ(map.GetSurfaceAt(XPoint(900, 700)), eSurfaceSand);
    for (int c = 0; c < map.GetColumns(); ++c)
        ASSERT_EQ(map.GetSurfaceAt(XPoint(c * 8, map.GetColumnHorizon(c))), eSurfaceHard) << "column " << c;
}

} // namespace
