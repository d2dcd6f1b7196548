// The record colour table and the record closet, on the record module and
// the record closet's art copied from the starter content into a sandbox
// program folder, with song files of the tests' own.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"
#include "ContainerClicks.h"
#include "ModulePackEdit.h"

#include "Foundation/CDataFile.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Record_X1.h"
#include "Objects/Match.h"
#include "World/RecordColorTable.h"
#include "World/SpriteRecordCloset.h"

namespace fs = std::filesystem;
using containerclicks::Hover;
using containerclicks::Press;
using containerclicks::SpotCentre;

namespace {

// The tests only read from here. Whatever they edit or delete is the copy in the sandbox.
const fs::path cRecordStarter = fs::path(CUBBIT_STARTER_CONTENT_DIR);
constexpr char cRackFilm[] = "\\Art\\Sprites\\Area\\Furniture\\Furniture_RecordCloset.flm";
constexpr char cRecordCaseSounds[] = "\\Art\\Sprites\\Case\\Sounds_Case.txt";
constexpr int cColumns = 10;
constexpr int cRows = 2;
constexpr int cSpots = cColumns * cRows;

// What a saved table holds: the three values, each written only when given.
struct SavedTable {
    // The label shown by SCOPED_TRACE when a case fails. It is not saved.
    const char* what;
    // An empty vector means that the value is not written at all, so a stored value of size zero
    // cannot be planted this way.
    std::vector<char> count;
    std::vector<char> names;
    std::vector<char> colors;
};

std::vector<char> Bytes(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

// The values are saved as they lie in memory, 4 bytes each, which is the form the table reads
// back.
std::vector<char> Int32s(std::vector<int32_t> values)
{
    return Bytes(values.data(), values.size() * sizeof(int32_t));
}

// Names, each in its 128-byte field.
std::vector<char> Names(const std::vector<std::string>& names)
{
    // The fields start zeroed, so a shorter name ends in a zero. A name that fills all 128 bytes
    // is left without one, which the damaged-table test relies on, and a longer name is cut to its
    // field.
    std::vector<char> bytes(names.size() * RecordColorTable::cNameSize, '\0');
    for (size_t i = 0; i < names.size(); ++i)
        std::memcpy(&bytes[i * RecordColorTable::cNameSize], names[i].data(),
            std::min<size_t>(names[i].size(), RecordColorTable::cNameSize));
    return bytes;
}

// Fixture for the colour table and the closet. A test adds song files, may plant a saved table,
// then calls StartTable and after it MakeCloset. That order matters, because the closet lists its
// records from the global table on its first open frame. The table, the data file, the toy
// catalogue and the banner event are global state, so SetUp and TearDown clear or restore them.
class RecordTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        const fs::path program = m_Sandbox.Program();
        fs::create_directories(program / "Art" / "Sprites" / "Area" / "Furniture");
        fs::create_directories(program / "Art" / "Sprites" / "Case");
        fs::create_directories(program / "Resource" / "Voda");
        fs::create_directories(Songs());
        for (const char* ext : {".flm", ".flh"})
            Copy(fs::path("Art") / "Sprites" / "Area" / "Furniture" / (std::string("Furniture_RecordCloset") + ext));
        Copy(fs::path("Art") / "Sprites" / "Case" / "Sounds_Case.txt");
        Copy(fs::path("Resource") / "Voda" / "Record.toy");
        // The catalogue is read only after the record module has been copied, or the module would
        // not be in it.
        DownloadInfo::LoadAll();
        // The world's end saves the table, so the values of an earlier test could still be there.
        // Without this a test would start with another test's songs and colours.
        for (const char* key : {RecordColorTable::cCountKey, RecordColorTable::cNamesKey, RecordColorTable::cColorsKey})
            g_DataFile.DelInstData(key);
        m_SavedEvent = BannerAble::s_BEvent;
    }

    void TearDown() override
    {
        BannerAble::s_BEvent = m_SavedEvent;
        GrabTest::TearDown(); // the world's end saves and deletes the table
        DownloadInfo::GetToyInfo().RemoveAll();
        // The libraries are freed last, after the world with its sprites and the catalogue that
        // names the modules are gone.
        XLibraryList::s_FreeDLLs();
    }

    void Copy(const fs::path& relative)
    {
        fs::copy_file(cRecordStarter / relative, m_Sandbox.Program() / relative, fs::copy_options::overwrite_existing);
    }

    fs::path Songs() const { return m_Sandbox.Program() / "Resource" / "Songz"; }

    void AddSongs(const std::vector<std::string>& names)
    {
        // Four bytes are enough, because these tests list the songs and look for their files but
        // do not play them. The temporary stream closes at the end of the statement, so the file
        // is complete before the folder is scanned.
        for (const std::string& name : names)
            std::ofstream(Songs() / name) << "MThd";
    }

    static std::vector<std::string> Numbered(int count)
    {
        // The numbers are padded to two digits so that name order is number order: song02 comes
        // before song10. This holds up to 100 songs.
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "song%02d.mid", i);
            names.emplace_back(name);
        }
        return names;
    }

    // Writes straight to the data file, past the table's own Save, so that a test can plant values
    // the table would not write itself.
    static void Save(const SavedTable& saved)
    {
        auto put = [](const char* key, const std::vector<char>& bytes) {
            if (!bytes.empty())
                g_DataFile.SetInstData(key, bytes.data(), static_cast<uint32_t>(bytes.size()), cRegBinary);
        };
        put(RecordColorTable::cCountKey, saved.count);
        put(RecordColorTable::cNamesKey, saved.names);
        put(RecordColorTable::cColorsKey, saved.colors);
    }

    // The world's table, made as the start-up makes it.
    RecordColorTable& StartTable()
    {
        // The old table is deleted here, so a reference from an earlier call must not be used
        // after this one. Load comes before AddNewSongs: saved entries keep their place and
        // colour, and only songs they do not cover are added behind them.
        delete g_RecordColorTable;
        g_RecordColorTable = new RecordColorTable;
        g_RecordColorTable->Load();
        g_RecordColorTable->AddNewSongs();
        return *g_RecordColorTable;
    }

    static std::vector<std::string> Songs(const RecordColorTable& table)
    {
        std::vector<std::string> names;
        for (int i = 0; i < table.GetNumEntries(); ++i)
            names.emplace_back(table.GetRecord(i).m_SongFile);
        return names;
    }

    // A colour that no record uses has no entry in the map, so a missing key means zero.
    static std::map<int, int> ColorCounts(const RecordColorTable& table)
    {
        std::map<int, int> counts;
        for (int i = 0; i < table.GetNumEntries(); ++i)
            ++counts[table.GetRecord(i).m_ColorIndex];
        return counts;
    }

    // The closet of the family room's shape: ten columns of two rows, spots
    // 32 by 44 on the rack.
    SpriteRecordCloset* MakeCloset(int columns = cColumns, int rows = cRows)
    {
        // The spots are numbered along the rows, so spot r * columns + c lies in row r and column
        // c. In the ten-column closet spot 11 is row 1, column 1, with the rectangle 42, 58, 74,
        // 102.
        std::vector<int> left, top, right, bottom;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                left.push_back(10 + 32 * c);
                top.push_back(8 + 50 * r);
                right.push_back(42 + 32 * c);
                bottom.push_back(52 + 50 * r);
            }
        auto* closet = new SpriteRecordCloset(columns, rows, nullptr, cRackFilm, cRecordCaseSounds, left.data(),
                                              top.data(), right.data(), bottom.data());
        closet->initialize_container(210, nullptr);
        g_Oberon.MoveZuraToHere(*closet, -1);
        closet->RunAlways(); // the first open frame lists the records
        return closet;
    }

    // Finds the records through the room's contents, so a record that was made but never put in
    // the room does not count. Other toys are dropped by the cast.
    std::vector<Sprite_Record_X1*> RecordsInRoom() const
    {
        zqvector<ZuraSprite*> toys;
        m_Room->GetHostList(toys, VodaMatch(), 0);
        std::vector<Sprite_Record_X1*> records;
        for (int i = 0; i < toys.GetSize(); ++i)
            if (auto* record = dynamic_cast<Sprite_Record_X1*>(toys[i]))
                records.push_back(record);
        return records;
    }

    // The closet drawn on a cleared port of the room's size: the palette
    // index at each point (the port's rows run bottom-up), or with no points
    // the number of pixels painted.
    static std::vector<int> Drawn(SpriteRecordCloset& closet, const std::vector<XPoint>& points)
    {
        XDrawPort port;
        const XRect size(0, 0, 640, 480);
        port.XInitPort(&size, 8, false, false, false);
        // Row 0 of the picture is the last row in memory, so y = 0 reads row 479. The step between
        // rows is the port's own row size, which may be more than 640 bytes.
        const auto pixel = [&](int x, int y) { return int(port.GetBits()[(479 - y) * port.GetRowBytes() + x]); };
        std::memset(port.GetBits(), 0, size_t(port.GetRowBytes()) * 480);
        closet.Draw(nullptr, nullptr, &port, eStackDraw_Normal);
        std::vector<int> out;
        for (const XPoint& p : points)
            out.push_back(pixel(p.x, p.y));
        // Index 0 is the cleared background, so a pixel painted with index 0 would not be counted.
        // The result holds exactly one number here.
        if (points.empty()) {
            int n = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    n += pixel(x, y) != 0 ? 1 : 0;
            out.push_back(n);
        }
        return out;
    }

    static int PaintedPixels(SpriteRecordCloset& closet) { return Drawn(closet, {})[0]; }

    // The banner event is a static shared by the whole program. It is kept here so that TearDown
    // can put it back.
    Banner m_SavedEvent;
};

// ---- the colour table ----

TEST_F(RecordTest, PickColorChoosesAmongTheLeastUsedColours)
{
    const struct {
        const char* what;
        std::vector<int32_t> colors;
        std::set<int> expected;
    } cases[] = {
        {"empty table: any colour", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"{0, 0, 1}: colours 2 to 19", {0, 0, 1}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"all once, 5 twice: all but 5", {0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
            {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"all once but 19: only 19", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {19}},
    };
    // Load drops entries whose song file is gone, so each case gets a folder with exactly the
    // songs it saves. The table is a local one and AddNewSongs is not called, so the colours stay
    // as the case lists them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Songs());
        fs::create_directories(Songs());
        const std::vector<std::string> names = Numbered(static_cast<int>(c.colors.size()));
        AddSongs(names);
        const int32_t count = static_cast<int32_t>(names.size());
        Save({"", Int32s({count}), Names(names), Int32s(c.colors)});
        RecordColorTable table;
        table.Load();
        ASSERT_EQ(table.GetNumEntries(), count);
        std::map<int, int> drawn;
        // PickColor does not add to the table, so all 4000 draws choose among the same candidates.
        // With 20 candidates each should come up about 200 times, and 130 to 270 is accepted. With
        // a single candidate it is 4000 exactly.
        for (int i = 0; i < 4000; ++i)
            ++drawn[table.PickColor()];
        std::set<int> seen;
        for (const auto& [color, n] : drawn) {
            seen.insert(color);
            // Equal chances: each candidate near its share.
            EXPECT_NEAR(n, 4000.0 / c.expected.size(), 4000.0 / c.expected.size() * 0.35) << color;
        }
        // A candidate that is never drawn has no entry in the counts and so skips the check above.
        // This comparison catches it, along with any colour that should not have been drawn.
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(RecordTest, TwentyFiveNewSongsGetTwentyColoursThenTheLeastUsed)
{
    AddSongs(Numbered(25));
    RecordColorTable& table = StartTable();
    ASSERT_EQ(table.GetNumEntries(), 25);
    // Each pick takes a colour used least so far, so no colour repeats until all 20 are in use.
    // The remaining five songs then give five different colours their second use, and none a
    // third.
    std::set<int> first;
    for (int i = 0; i < 20; ++i)
        first.insert(table.GetRecord(i).m_ColorIndex);
    EXPECT_EQ(first.size(), 20u);
    const std::map<int, int> counts = ColorCounts(table);
    EXPECT_EQ(std::count_if(counts.begin(), counts.end(), [](const auto& e) { return e.second == 2; }), 5);
    EXPECT_EQ(std::count_if(counts.begin(), counts.end(), [](const auto& e) { return e.second > 2; }), 0);
    // The folder is listed in name order.
    EXPECT_EQ(Songs(table), Numbered(25));
}

TEST_F(RecordTest, SavedEntriesComeBackAndAGoneSongDisappears)
{
    AddSongs({"a.mid", "b.mid", "c.mid"});
    {
        RecordColorTable& table = StartTable();
        ASSERT_EQ(Songs(table), (std::vector<std::string>{"a.mid", "b.mid", "c.mid"}));
        table.Save();
    }
    // The colour has to be read before the next StartTable deletes this table.
    const int colorOfC = g_RecordColorTable->GetRecord(2).m_ColorIndex;
    fs::remove(Songs() / "b.mid");
    AddSongs({"d.mid"});
    RecordColorTable& table = StartTable();
    EXPECT_EQ(Songs(table), (std::vector<std::string>{"a.mid", "c.mid", "d.mid"}));
    // The song moves from index 2 to index 1 because the entry before it is gone, and it keeps its
    // colour. The new song comes last.
    EXPECT_EQ(table.GetRecord(1).m_ColorIndex, colorOfC);
    table.Save();
    int32_t count = 0;
    ASSERT_TRUE(g_DataFile.GetInstData(RecordColorTable::cCountKey, &count, sizeof count, cRegBinary, true));
    EXPECT_EQ(count, 3);
}

TEST_F(RecordTest, AnEmptyTableIsSaved)
{
    // Five entries are planted without their files, so loading drops them all and the save has to
    // replace larger stored values with empty ones.
    Save({"", Int32s({5}), Names({"x.mid", "y.mid", "z.mid", "v.mid", "w.mid"}), Int32s({1, 2, 3, 4, 5})});
    RecordColorTable& table = StartTable(); // no song files: nothing kept
    ASSERT_EQ(table.GetNumEntries(), 0);
    table.Save();
    // Starts at a value that a save cannot produce, so a 0 read below really comes from the data
    // file.
    int32_t count = -1;
    ASSERT_TRUE(g_DataFile.GetInstData(RecordColorTable::cCountKey, &count, sizeof count, cRegBinary, true));
    EXPECT_EQ(count, 0);
    uint32_t size = 99;
    // The names and the colours are stored with size zero. If they were skipped, the five old
    // entries would stay beside a count of 0.
    ASSERT_TRUE(g_DataFile.GetInstDataSize(RecordColorTable::cNamesKey, size, true));
    EXPECT_EQ(size, 0u);
    ASSERT_TRUE(g_DataFile.GetInstDataSize(RecordColorTable::cColorsKey, size, true));
    EXPECT_EQ(size, 0u);
}

TEST_F(RecordTest, ASongRenamedOnlyInCaseIsAddedAgain)
{
    AddSongs({"waltz.mid"});
    // The saved name differs from the file's name only in its first letter. The look for the file
    // ignores case, while the comparison of names does not.
    Save({"", Int32s({1}), Names({"Waltz.mid"}), Int32s({4})});
    RecordColorTable& table = StartTable();
    // The old entry still finds its file; the name as listed is new.
    ASSERT_EQ(Songs(table), (std::vector<std::string>{"Waltz.mid", "waltz.mid"}));
    EXPECT_EQ(table.GetRecord(0).m_ColorIndex, 4);
    // Colour 4 is already used once and the other 19 are not, so the new entry cannot get it.
    EXPECT_NE(table.GetRecord(1).m_ColorIndex, 4);
    EXPECT_TRUE(RecordColorTable::HasSong("Waltz.mid", table));
    EXPECT_FALSE(RecordColorTable::HasSong("WALTZ.mid", table));
}

TEST_F(RecordTest, OnlyMidiFilesThatFitARecordAreListed)
{
    // The ending is matched without regard to case, so b.MID is listed. The long names test the
    // limit: 123 + 4 characters and the closing zero fill the 128-byte field exactly, and 124 + 4
    // leave no room for the zero.
    AddSongs({"b.MID", "a.mid", "notes.txt", std::string(200, 's') + ".mid", std::string(123, 'k') + ".mid",
        std::string(124, 'l') + ".mid"});
    // A folder whose name ends like a song must not be listed.
    fs::create_directories(Songs() / "folder.mid");
    RecordColorTable& table = StartTable();
    // A name of 127 characters fits the field; one of 128 does not.
    EXPECT_EQ(Songs(table), (std::vector<std::string>{"a.mid", "b.MID", std::string(123, 'k') + ".mid"}));
}

TEST_F(RecordTest, DamagedSavedTables)
{
    AddSongs({"a.mid", "b.mid"});
    // A song outside the folder that a saved name could reach.
    std::ofstream(m_Sandbox.Program() / "Resource" / "secret.mid") << "MThd";
    // Fills the whole field and leaves no zero, so reading it as a plain string would run on into
    // the next name.
    const std::string unterminated(RecordColorTable::cNameSize, 'a');
    // Each case ends the same way, whatever Load keeps: an entry that is dropped is added again
    // from the folder, and one that is kept must not appear twice. The colours may therefore
    // differ from the saved ones and are checked only for being in the table.
    const SavedTable cases[] = {
        {"a negative count", Int32s({-3}), Names({"a.mid"}), Int32s({1})},
        {"a huge count", Int32s({0x7fffffff}), Names({"a.mid"}), Int32s({1})},
        {"more entries than names", Int32s({3}), Names({"a.mid", "b.mid"}), Int32s({1, 2, 3})},
        {"a count without names", Int32s({2}), {}, Int32s({1, 2})},
        {"a count of names without colours", Int32s({2}), Names({"a.mid", "b.mid"}), {}},
        {"an unterminated name", Int32s({2}), Names({unterminated, "b.mid"}), Int32s({1, 2})},
        {"colours out of range", Int32s({2}), Names({"a.mid", "b.mid"}), Int32s({-1, 20})},
        {"a huge colour", Int32s({1}), Names({"a.mid"}), Int32s({0x7fffffff})},
        {"names that leave the folder", Int32s({2}), Names({"..\\secret.mid", "../secret.mid"}), Int32s({1, 2})},
        {"the same name twice", Int32s({2}), Names({"a.mid", "a.mid"}), Int32s({1, 2})},
        {"a short count", Bytes("\x01", 1), Names({"a.mid"}), Int32s({1})},
    };
    for (const SavedTable& c : cases) {
        SCOPED_TRACE(c.what);
        // Save skips empty values, so without this the case without names would find the names of
        // the case before it.
        for (const char* key : {RecordColorTable::cCountKey, RecordColorTable::cNamesKey, RecordColorTable::cColorsKey})
            g_DataFile.DelInstData(key);
        Save(c);
        RecordColorTable& table = StartTable();
        // Every song is there once, in a colour of the table; nothing else.
        std::vector<std::string> songs = Songs(table);
        // The order depends on which entries survived. If only b.mid did, a.mid would be added
        // behind it.
        std::sort(songs.begin(), songs.end());
        EXPECT_EQ(songs, (std::vector<std::string>{"a.mid", "b.mid"}));
        for (int i = 0; i < table.GetNumEntries(); ++i)
            EXPECT_NE(Sprite_Record_X1::GetColorCode(table.GetRecord(i).m_ColorIndex), nullptr);
    }
}

TEST_F(RecordTest, AGoodSavedTableKeepsItsColours)
{
    AddSongs({"a.mid", "b.mid"});
    // The names are saved against the folder's order and the colours are the two ends of the
    // range. A table built afresh from the folder would give a.mid first.
    Save({"", Int32s({2}), Names({"b.mid", "a.mid"}), Int32s({19, 0})});
    RecordColorTable& table = StartTable();
    ASSERT_EQ(Songs(table), (std::vector<std::string>{"b.mid", "a.mid"}));
    EXPECT_EQ(table.GetRecord(0).m_ColorIndex, 19);
    EXPECT_EQ(table.GetRecord(1).m_ColorIndex, 0);
}

// ---- the record closet ----

TEST_F(RecordTest, TheListOpensAtItsMiddleRow)
{
    // The numbers fit a simple rule: the rows the songs fill, less the rows shown, plus one. 45
    // songs in ten columns fill 5 rows, so 5 - 2 + 1 = 4, and the list opens at half of that, row
    // 2. 9 songs in one column give 9 - 4 + 1 = 6 and row 3. With no songs the result is -1, and
    // the first row must still be 0.
    const struct {
        int songs;
        int columns;
        int rows;
        int scrollPositions;
        int firstRow;
    } cases[] = {
        {45, 10, 2, 4, 2},
        {5, 10, 2, 0, 0},
        {0, 10, 2, -1, 0},
        {9, 1, 4, 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.songs);
        fs::remove_all(Songs());
        fs::create_directories(Songs());
        AddSongs(Numbered(c.songs));
        g_DataFile.DelInstData(RecordColorTable::cCountKey);
        StartTable();
        SpriteRecordCloset* closet = MakeCloset(c.columns, c.rows);
        EXPECT_EQ(closet->GetListedCount(), c.songs);
        EXPECT_EQ(closet->GetScrollPositions(), c.scrollPositions);
        EXPECT_EQ(closet->GetFirstVisibleRow(), c.firstRow);
        closet->SetShouldIBeDeleted(true);
    }
}

TEST_F(RecordTest, RowOffsetsGoBySpotOverRows)
{
    // Index spot / rows; spots past the table's ten entries take its last.
    const struct {
        int columns;
        int rows;
        int spot;
        int offset;
    } cases[] = {
        {10, 2, 0, 7}, {10, 2, 1, 7}, {10, 2, 2, 8}, {10, 2, 3, 8}, {10, 2, 4, 10}, {10, 2, 19, 10},
        {10, 1, 1, 8}, {12, 2, 23, 10}, {3, 4, 7, 8}, {3, 4, 11, 10},
    };
    // The division is by the number of rows and not of columns, and drops the remainder. In the 10
    // by 2 closet spots 2 and 3 both take entry 1, which is 8. Spot 23 of the 12 by 2 closet gives
    // 11, past the end, so it takes the last entry, 10.
    for (const auto& c : cases) {
        // The offset depends only on the spot's number and the closet's shape, so empty rectangles
        // will do. The closet is never put in the world.
        const std::vector<int> zero(static_cast<size_t>(c.columns * c.rows), 0);
        SpriteRecordCloset closet(c.columns, c.rows, nullptr, cRackFilm, cRecordCaseSounds, zero.data(), zero.data(),
            zero.data(), zero.data());
        EXPECT_EQ(closet.GetRowOffset(c.spot), c.offset) << c.columns << "x" << c.rows << " spot " << c.spot;
    }
}

TEST_F(RecordTest, Captions)
{
    // Only an ending of exactly .mid is cut off, so Jig.midi keeps its own. Names shorter than
    // four characters and the empty name are included because they have no such ending to look at.
    const struct {
        const char* song;
        const char* caption;
    } cases[] = {
        {"Itsy Bitsy.mid", "Song: \"Itsy Bitsy\""},
        {"Waltz", "Song: \"Waltz\""},
        {"Jig.ab", "Song: \"Jig.ab\""},
        {"Jig.midi", "Song: \"Jig.midi\""},
        {".mid", "Song: \"\""},
        {"", "Song: \"\""},
    };
    for (const auto& c : cases) {
        char caption[Banner::cTextSize];
        SpriteRecordCloset::MakeCaption(c.song, caption);
        EXPECT_STREQ(caption, c.caption) << c.song;
    }
}

TEST_F(RecordTest, TheMouseOverARecordNamesItsSong)
{
    AddSongs({"Itsy Bitsy.mid"});
    StartTable();
    SpriteRecordCloset* closet = MakeCloset();
    // The event is cleared first, so an empty text after the first hover shows that the empty spot
    // posted nothing. The empty spot must come first, as the caption would otherwise still be
    // there from the record.
    BannerAble::s_BEvent = Banner{};
    Hover(*closet, SpotCentre(*closet, 1)); // an empty spot
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "");
    Hover(*closet, SpotCentre(*closet, 0));
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "Song: \"Itsy Bitsy\"");
    EXPECT_EQ(BannerAble::s_BEvent.m_Kind, 0);
    EXPECT_EQ(BannerAble::s_BEvent.m_Duration, SpriteRecordCloset::cCaptionDuration);
}

TEST_F(RecordTest, APressHandsOverARecordOfThatSongAndColour)
{
    AddSongs({"a.mid", "b.mid"});
    RecordColorTable& table = StartTable();
    SpriteRecordCloset* closet = MakeCloset();
    ASSERT_EQ(closet->GetListedCount(), 2);
    XRect rect;
    ASSERT_TRUE(closet->GetRecordRect(1, 1, rect));
    // Spot 1 of a two-row closet stands 7 above its spot's bottom.
    EXPECT_EQ(rect.bottom, closet->GetSpotBackgroundRect(1).bottom - 7);
    // A point just inside the corner of the record's picture. Its pixel tells whether the record
    // is drawn.
    const XPoint sleeve(rect.left + 3, rect.top + 3);
    const int color = table.GetRecord(1).m_ColorIndex;
    // Kept to compare with the picture once the record has left the room. The last check, that it
    // is not 0, gives the blank checks in between their meaning.
    const std::vector<int> before = Drawn(*closet, {sleeve});

    Press(*closet, SpotCentre(*closet, 1));
    std::vector<Sprite_Record_X1*> records = RecordsInRoom();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0]->GetRecordInfo().m_SongFile, "b.mid");
    EXPECT_EQ(records[0]->GetRecordInfo().m_ColorIndex, color);
    EXPECT_STREQ(records[0]->get_item_instance_name(), "b.mid");
    EXPECT_FALSE(records[0]->GetShouldIBeDeleted());
    // The new record is already held by the cursor, so the press that made it also picks it up.
    EXPECT_EQ(records[0]->GetGrabbing(), g_CursorSprite);
    EXPECT_EQ(closet->GetSpotCountdown(1), SpriteCloset::cTakenFrames);

    // The spot is blank until its countdown has run, and one record of a
    // song per room: it shows again only once that record left the room.
    EXPECT_EQ(Drawn(*closet, {sleeve})[0], 0);
    // A press while the countdown runs must not make a second record.
    Press(*closet, SpotCentre(*closet, 1));
    EXPECT_EQ(RecordsInRoom().size(), 1u);
    // Runs the countdown out. From here on only the record in the room keeps the spot blank, so
    // the two reasons are tested one after the other.
    for (int i = 0; i < SpriteCloset::cTakenFrames; ++i)
        closet->RunAlways();
    EXPECT_EQ(Drawn(*closet, {sleeve})[0], 0);
    Press(*closet, SpotCentre(*closet, 1));
    EXPECT_EQ(RecordsInRoom().size(), 1u);
    // The cursor has to let go before the record is taken out of the world. After RemZura the
    // record belongs to the test, which deletes it at the end.
    records[0]->SetGrabbing(nullptr, nullptr);
    g_Oberon.RemZura(*records[0]);
    EXPECT_EQ(Drawn(*closet, {sleeve}), before);
    EXPECT_NE(before[0], 0);
    delete records[0];
}

TEST_F(RecordTest, ADeletedSongIsNeitherDrawnNorMade)
{
    AddSongs({"a.mid"});
    StartTable();
    SpriteRecordCloset* closet = MakeCloset();
    EXPECT_GT(PaintedPixels(*closet), 0);
    // The closet has already listed the song. The list is not rebuilt, so the file has to be
    // looked for again at each drawing and each press.
    fs::remove(Songs() / "a.mid");
    EXPECT_EQ(PaintedPixels(*closet), 0);
    Press(*closet, SpotCentre(*closet, 0));
    EXPECT_TRUE(RecordsInRoom().empty());
    // A press that made nothing must not start the countdown.
    EXPECT_EQ(closet->GetSpotCountdown(0), 0);
}

TEST_F(RecordTest, WithNoEntriesNothingIsDrawnOrMade)
{
    StartTable();
    SpriteRecordCloset* closet = MakeCloset();
    EXPECT_EQ(closet->GetListedCount(), 0);
    EXPECT_EQ(PaintedPixels(*closet), 0);
    Press(*closet, SpotCentre(*closet, 0));
    EXPECT_TRUE(RecordsInRoom().empty());
}

TEST_F(RecordTest, ASpotThatCannotMakeItsRecordPassesThePressOn)
{
    AddSongs({"a.mid", "b.mid"});
    StartTable();
    // Two spots in the same place: the first one's song has gone.
    const int left[] = {10, 10}, top[] = {8, 8}, right[] = {42, 42}, bottom[] = {52, 52};
    // Two columns and one row with equal rectangles, so a press at this place falls on both spots.
    auto* closet = new SpriteRecordCloset(2, 1, nullptr, cRackFilm, cRecordCaseSounds, left, top, right, bottom);
    closet->initialize_container(211, nullptr);
    g_Oberon.MoveZuraToHere(*closet, -1);
    closet->RunAlways();
    fs::remove(Songs() / "a.mid");
    // Spot 0 is asked first but cannot make its record, so the press goes on to spot 1. The
    // countdown then starts on spot 1, the one that made the record.
    Press(*closet, SpotCentre(*closet, 0));
    const std::vector<Sprite_Record_X1*> records = RecordsInRoom();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0]->GetRecordInfo().m_SongFile, "b.mid");
    EXPECT_EQ(closet->GetSpotCountdown(1), SpriteCloset::cTakenFrames);
}

TEST_F(RecordTest, WithoutTheRecordModuleTheTableKeepsItsEntriesAndTheClosetListsNothing)
{
    AddSongs({"a.mid", "b.mid"});
    fs::remove(m_Sandbox.Program() / "Resource" / "Voda" / "Record.toy");
    // The catalogue was read in SetUp while the module was still there, so it has to be read again
    // to forget it.
    DownloadInfo::LoadAll();
    RecordColorTable& table = StartTable();
    ASSERT_EQ(table.GetNumEntries(), 2);
    // The entries come from the song files and do not need the module. The closet does, as it
    // makes and pictures its records from it, so it lists nothing although the table has two
    // entries.
    EXPECT_EQ(table.GetRecordModule(0), nullptr);
    SpriteRecordCloset* closet = MakeCloset();
    EXPECT_EQ(closet->GetListedCount(), 0);
    EXPECT_EQ(PaintedPixels(*closet), 0);
    Press(*closet, SpotCentre(*closet, 0));
    EXPECT_TRUE(RecordsInRoom().empty());
}

// A record module whose picture (its away strip) is missing or damaged:
// the closet lists the records without pictures and the frame goes on, the
// error state clear.
TEST_F(RecordTest, ARecordModuleWhosePictureFailsListsTheRecordsWithoutPictures)
{
    // A resource may be named by a number instead of a text, so the kind of name is checked before
    // the text is searched.
    auto isAway = [](const plat::ResourceObject& e) {
        return e.name.isText && e.name.text.find("_Away") != std::string::npos;
    };
    // The edit is called for each resource of the module. Returning false leaves the resource out,
    // and returning true keeps it with the data as the edit left it. The first case drops the away
    // strip, and the second cuts it to 5 bytes at most.
    struct Case {
        const char* what;
        modulepack::EditResource edit;
    } cases[] = {
        {"away strip missing", [&](const plat::ResourceObject& e, std::vector<uint8_t>&) { return !isAway(e); }},
        {"away strip cut short",
            [&](const plat::ResourceObject& e, std::vector<uint8_t>& data) {
                if (isAway(e))
                    data.resize(std::min<size_t>(data.size(), 5));
                return true;
            }},
    };
    AddSongs({"a.mid", "b.mid"});
    const fs::path module = m_Sandbox.Program() / "Resource" / "Voda" / "Record.toy";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new file each time: a module still loaded keeps its pages.
        fs::remove(module);
        Copy(fs::path("Resource") / "Voda" / "Record.toy");
        modulepack::Edit(module, c.edit);
        DownloadInfo::LoadAll();
        ASSERT_EQ(StartTable().GetNumEntries(), 2);
        SpriteRecordCloset* closet = nullptr;
        // The closet's first open frame runs inside MakeCloset, so the failing picture is already
        // met here.
        ASSERT_NO_THROW(closet = MakeCloset());
        // The error state is shared by the program. If the failed picture were left in it, later
        // code would take the error for its own.
        EXPECT_EQ(XApex::theirError, eErrNone);
        EXPECT_EQ(closet->GetListedCount(), 2);
        EXPECT_EQ(PaintedPixels(*closet), 0);
        ASSERT_NO_THROW(closet->RunAlways());
        // The closet is deleted before the next case replaces the module file that its records
        // come from.
        delete closet;
    }
}

TEST_F(RecordTest, ARescannedCatalogueIsReadAfreshWhenTheClosetRebuilds)
{
    AddSongs({"a.mid"});
    StartTable();
    SpriteRecordCloset* closet = MakeCloset();
    ASSERT_EQ(closet->GetListedCount(), 1);
    // The catalogue is read again: its records now live elsewhere.
    DownloadInfo::GetToyInfo().RemoveAll();
    // Compact gives up the list's storage, so anything that still points to the old records would
    // point to nothing. The closet has to look its module up again.
    DownloadInfo::GetToyInfo().Compact();
    DownloadInfo::LoadAll();
    // Tells the closet that the toys have changed. It rebuilds its list at the next RunAlways and
    // not in this call.
    closet->SetVodaDiff(true);
    closet->RunAlways();
    ASSERT_EQ(closet->GetListedCount(), 1);
    EXPECT_STREQ(closet->GetListedItem(0).itsDLLName, "\\Resource\\Voda\\Record.toy");
    EXPECT_GT(PaintedPixels(*closet), 0);
}

TEST_F(RecordTest, ARecordWhoseSongIsGoneMarksItselfForDeletion)
{
    AddSongs({"a.mid"});
    EXPECT_TRUE(Sprite_Record_X1::does_song_file_exist("a.mid"));
    // The last two names lead back to a file that exists, and are still refused: a name has to be
    // a plain file name in the song folder.
    for (const char* name : {"", "gone.mid", "..\\Songz\\a.mid", "../Songz/a.mid"})
        EXPECT_FALSE(Sprite_Record_X1::does_song_file_exist(name)) << name;
    const LoadInfo* module = RecordColorTable::FindRecordModule();
    ASSERT_NE(module, nullptr);
    for (const char* song : {"a.mid", "gone.mid"}) {
        ToySprite* toy = XDownload::NewVoda(module->itsDLLName, module->itsItemIndex);
        auto* record = dynamic_cast<Sprite_Record_X1*>(toy);
        ASSERT_NE(record, nullptr);
        // The song is set before InitToy, because a record without its song is marked for deletion
        // by the time InitToy returns. A name set later would come after that check.
        record->set_song_file(song);
        record->GetRecordInfo().m_ColorIndex = 3;
        record->InitToy(true, nullptr);
        // The record is only marked and not deleted inside InitToy, so the pointer can still be
        // used here.
        EXPECT_EQ(record->GetShouldIBeDeleted(), std::strcmp(song, "gone.mid") == 0) << song;
        EXPECT_TRUE(record->is_song_record());
    }
}

} // namespace
