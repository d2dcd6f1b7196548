// Banner data: the table parser, damaged tables, copies, the pending event
// banner and loading a table from disk or from a module's resources.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"
#include "Objects/Banner.h"
#include "Objects/BannerSprite.h"
#include "Platform/Files/Module.h"
#include "Sound/CDxSound.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

// A BannerAble without a module of its own.
class DiskBanners : public BannerAble {
public:
    const XLibraryList* GetLibraryListForBanner() const override { return nullptr; }
};

// The parser appends to a fresh list each time, so the count a test sees belongs to this table
// alone. An empty list gives an empty range and so an empty vector.
std::vector<Banner> Parse(const std::string& text)
{
    zqvector<Banner> list;
    BannerSprite::AddBannerDataToBArray(text.c_str(), list);
    return std::vector<Banner>(list.GetData(), list.GetData() + list.GetSize());
}

// Adds no line end: the caller appends one, because the parser makes no record from a line that
// lacks it.
std::string Row(const std::string& text, const std::string& name, const std::string& numbers)
{
    return text + "\t" + name + "\t" + numbers;
}

// Fourteen numbers, each equal to its own position from 0, so an expected field value tells which
// number filled it: 11 lands in m_Chance, 12 in m_Duration. With the text and name as columns one
// and two, the number 2 is column five, which no field receives.
const std::string cNumbers = "0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13";

// Each record's strings end inside their fields.
void ExpectBounded(const std::vector<Banner>& rows)
{
    // memchr searches only the field's own bytes; strlen would run past the end of a field that
    // has no terminator.
    for (const Banner& b : rows) {
        EXPECT_NE(std::memchr(b.m_Text, '\0', sizeof b.m_Text), nullptr);
        EXPECT_NE(std::memchr(b.m_Name, '\0', sizeof b.m_Name), nullptr);
    }
}

TEST(BannerTable, RowsMapOntoTheRecordAndColumnFiveLeavesNoTrace)
{
    const std::vector<Banner> rows = Parse(Row("Hello there", "X", cNumbers) + "\r\n");
    ASSERT_EQ(rows.size(), 1u);
    const Banner& b = rows[0];
    EXPECT_STREQ(b.m_Text, "Hello there");
    EXPECT_STREQ(b.m_Name, "X");
    EXPECT_EQ(b.m_Value0, 0);
    EXPECT_EQ(b.m_Kind, 0);
    EXPECT_EQ(b.m_ShowCondition, 1);
    EXPECT_EQ(b.m_Mode, 3);
    // The draw values take consecutive numbers from 4 on, between m_Mode at 3 and m_Chance at 11.
    for (int i = 0; i < Banner::cNumDrawValues; ++i)
        EXPECT_EQ(b.m_DrawValues[i], 4 + i);
    EXPECT_EQ(b.m_Chance, 11);
    EXPECT_EQ(b.m_Duration, 12);
    EXPECT_EQ(b.m_LastValue, 13);
    // Two tables that differ only in column 5 give the same records.
    const std::vector<Banner> other = Parse(Row("Hello there", "X", "0\t1\t-777\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13") + "\n");
    ASSERT_EQ(other.size(), 1u);
    // The whole record is compared, bytes behind the string ends included, so -777 may not survive
    // in any part of it.
    EXPECT_EQ(std::memcmp(&other[0], &b, sizeof b), 0);
}

TEST(BannerTable, LinesNeedALineEndAndEmptyLinesAreSkipped)
{
    const std::string row = Row("tip", "X", cNumbers);
    // Without a line end the only row is dropped; in the next check the finished first row counts
    // and the unfinished second does not.
    EXPECT_EQ(Parse(row).size(), 0u);
    EXPECT_EQ(Parse(row + "\n" + row).size(), 1u);
    // A lone return ends a line just as a newline does. The empty lines before, between and after
    // the two rows add no records.
    EXPECT_EQ(Parse("\r\n\n" + row + "\r\n\r\n\r" + row + "\n\n").size(), 2u);
    EXPECT_EQ(Parse("").size(), 0u);
    EXPECT_EQ(Parse("\r\n\r\n").size(), 0u);
}

TEST(BannerTable, AShortLineKeepsThePreviousRowsLaterFields)
{
    // The second line stops after its text and the third after two numbers. What they lack comes
    // from the row before, and this chains: m_Mode is 3 in the third row because the second had
    // already taken it from the first.
    const std::vector<Banner> rows = Parse(Row("first", "Module One", cNumbers) + "\n" + "second only\n" +
                                           Row("third", "X", "9\t9") + "\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[1].m_Text, "second only");
    EXPECT_STREQ(rows[1].m_Name, "Module One");
    EXPECT_EQ(rows[1].m_Duration, 12);
    EXPECT_EQ(rows[2].m_Kind, 9);
    EXPECT_EQ(rows[2].m_ShowCondition, 9);
    EXPECT_EQ(rows[2].m_Mode, 3);
    // Tabs skip any white space: two tabs read as one, and the name starts
    // at its first non-blank character.
    const std::vector<Banner> spaced = Parse("text\t\t  padded name\t1 2\t\t3 4 5 6 7 8 9 10 11 12 13 14\n");
    // Here the numbers run from 1 to 14, one higher than in cNumbers, so m_Mode, the fourth
    // number, is 4 and m_LastValue is 14. Spaces separate numbers as well as tabs do, yet the
    // single space inside the name stays part of it.
    ASSERT_EQ(spaced.size(), 1u);
    EXPECT_STREQ(spaced[0].m_Name, "padded name");
    EXPECT_EQ(spaced[0].m_Mode, 4);
    EXPECT_EQ(spaced[0].m_LastValue, 14);
}

// Outside input: every damaged table gives records whose strings stay in
// their fields, or no record at all.
TEST(BannerTable, DamagedTablesStayWithinTheirFields)
{
    // Both over-long fields fit the line buffer together.
    const std::string longText(900, 't');
    const std::string longName(800, 'n');
    std::string garbage;
    // The remainder plus one lies in 1 to 255, so no NUL can end the table early. As 131 and 255
    // share no factor, each of those byte values turns up, tabs and line ends among them.
    for (int i = 1; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 131) % 255 + 1));
    struct Case {
        const char* what;
        std::string table;
        size_t rows; // SIZE_MAX: any number
    };
    // A damaged line still counts as a row, even one that starts with a tab and has no text. The
    // stray returns split into "a", "b", an empty line that is skipped, and "c" with the name "d",
    // hence 3.
    const Case cases[] = {
        {"long text", Row(longText, "X", cNumbers) + "\n", 1},
        {"long text past the buffer", Row(std::string(5000, 't'), "X", cNumbers) + "\n", 1},
        {"long name", Row("t", longName, cNumbers) + "\n", 1},
        {"line past the buffer", std::string(10000, 'x') + "\n" + Row("next", "X", cNumbers) + "\n", 2},
        {"missing fields", "only text\n\tno text\n", 2},
        {"not numbers", Row("t", "X", "one\ttwo") + "\n", 1},
        {"huge numbers", Row("t", "X", "99999999999999999999\t-99999999999999999999") + "\n", 1},
        {"stray returns", "a\rb\r\r\nc\td\r", 3},
        {"garbage", garbage + "\n", SIZE_MAX},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Banner> rows = Parse(c.table);
        // For the garbage table the row count is left open and only the string bounds are checked.
        if (c.rows != SIZE_MAX) {
            EXPECT_EQ(rows.size(), c.rows);
        }
        ExpectBounded(rows);
    }
    const std::vector<Banner> cut = Parse(Row(longText, longName, cNumbers) + "\n");
    ASSERT_EQ(cut.size(), 1u);
    // A length of exactly one less than the field size shows that the text is cut as late as
    // possible and still leaves room for the terminator.
    EXPECT_EQ(std::strlen(cut[0].m_Text), size_t(Banner::cTextSize - 1));
    // The rest of an over-long text is skipped, not read as the name.
    EXPECT_EQ(std::strlen(cut[0].m_Name), size_t(Banner::cNameSize - 1));
    EXPECT_EQ(cut[0].m_Name[0], 'n');
    // The numbers still reach their own fields after both strings were cut.
    EXPECT_EQ(cut[0].m_LastValue, 13);
    // The rest of a line past the buffer is skipped up to its line end.
    const std::vector<Banner> past = Parse(std::string(3000, 'x') + "\tX\t5\n" + Row("next", "X", cNumbers) + "\n");
    // Were the tail of the long line read as a line of its own, there would be three records here.
    ASSERT_EQ(past.size(), 2u);
    EXPECT_EQ(std::strlen(past[0].m_Text), size_t(Banner::cTextSize - 1));
    EXPECT_STREQ(past[1].m_Text, "next");
    // A number that does not fit 32 bits ends the row as a failed scan
    // does: it and the fields after it keep the previous row's values. The
    // two ends of the range still fit.
    const std::vector<Banner> huge = Parse(Row("full", "X", cNumbers) + "\n" +
                                           Row("t", "X", "2147483647\t-2147483648\t0\t2147483648\t-1") + "\n" +
                                           Row("u", "X", "-2147483649\t7") + "\n" +
                                           Row("v", "X", "99999999999999999999\t7") + "\n");
    // In the second row the two limits are stored, the 0 is column five and is dropped, and
    // 2147483648 fails. So m_Mode stays 3, and the -1 after it is never read, which leaves the
    // first draw value at 4.
    ASSERT_EQ(huge.size(), 4u);
    EXPECT_EQ(huge[1].m_Kind, INT32_MAX);
    EXPECT_EQ(huge[1].m_ShowCondition, INT32_MIN);
    EXPECT_EQ(huge[1].m_Mode, 3);
    EXPECT_EQ(huge[1].m_DrawValues[0], 4);
    EXPECT_EQ(huge[2].m_Kind, INT32_MAX);
    // The 7 behind the failed number is not read either, so the previous row's minimum stays.
    EXPECT_EQ(huge[2].m_ShowCondition, INT32_MIN);
    // The text comes before the number that fails, so it is already the new row's own.
    EXPECT_STREQ(huge[3].m_Text, "v");
    EXPECT_EQ(huge[3].m_Kind, INT32_MAX);
}

TEST(BannerTable, EmbeddedNulEndsTheTable)
{
    std::string table = Row("first", "X", cNumbers) + "\n" + Row("second", "X", cNumbers) + "\n";
    // The parser gets a pointer and no length, so the NUL put over the "s" of "second" is the end
    // of the table for it, although more bytes follow.
    table[table.find("second")] = '\0';
    zqvector<Banner> list;
    BannerSprite::AddBannerDataToBArray(table.data(), list);
    EXPECT_EQ(list.GetSize(), 1);
}

TEST(BannerTable, EveryShippedTableScansWhole)
{
    const fs::path folder = fs::path(CUBBIT_CONTENT_DIR) / "Resource" / "banners";
    int tables = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt")
            continue;
        ++tables;
        SCOPED_TRACE(entry.path().string());
        // Binary mode keeps the line ends as they are in the file, so the parser meets the same
        // bytes on any platform.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A sentinel in the last field shows whether a row filled every
        // field: each row is parsed alone after a row that sets it.
        std::string line;
        std::istringstream lines(text.str());
        int rows = 0;
        while (std::getline(lines, line)) {
            // getline splits at the newline only, so a return in front of it has to be taken off
            // by hand.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            ++rows;
            // A line that stops early inherits from the sentinel row: without its last number it
            // keeps -12345, and if it stops before the chance it also keeps -5 there and fails the
            // check for at least 1.
            const std::vector<Banner> parsed = Parse(Row("s", "s", "-5\t-5\t-5\t-5\t-5\t-5\t-5\t-5\t-5\t-5\t-5\t-5\t-5\t-12345") + "\n" + line + "\n");
            ASSERT_EQ(parsed.size(), 2u) << line;
            EXPECT_NE(parsed[1].m_LastValue, -12345) << "row does not scan whole: " << line;
            EXPECT_GE(parsed[1].m_Chance, 1) << line;
            EXPECT_GT(parsed[1].m_Duration, 0) << line;
        }
        // getline also returns a last line that has no line end, while the parser drops it, so
        // such a file fails here.
        EXPECT_EQ(static_cast<size_t>(rows), Parse(text.str()).size());
        EXPECT_GT(rows, 0);
    }
    // Keeps the test from passing on a folder without tables. Adding or removing a shipped table
    // means changing this count.
    EXPECT_EQ(tables, 2);
}

// The content build compiles the global tables into the resource module too:
// read from there they give the records the installed files give.
TEST(BannerTable, ShippedTablesAreInTheResourceModule)
{
    TestSandbox sandbox("banners");
    NewGlobals(plat::ProgramModule());
    const fs::path built(CUBBIT_STARTER_CONTENT_DIR);
    plat::ModuleHandle module = plat::LoadModuleAsData((built / "Resource" / "CubbitRez.dll").string());
    ASSERT_NE(module, nullptr);
    XLibraryListSmall list(module, nullptr);
    for (const char* table : {"BCycle_Global", "BEvent_Global"}) {
        SCOPED_TRACE(table);
        XMemory block(&list);
        const std::string path = std::string("\\Art\\AutoBuild\\") + table + ".txt";
        // The terminator is needed because Parse reads the block as a C string. Restricting the
        // load to resources keeps a table on disk from standing in for the module's.
        ASSERT_EQ(block.XLoadFromFile(path.c_str(), "rt", XMemory::cAddTerminator | XMemory::cResourcesOnly, false), 0);
        const std::vector<Banner> fromModule = Parse(static_cast<const char*>(block.XLock()));
        // Parse has copied the records out by now, so nothing points into the block any more.
        block.XUnlock();
        std::ifstream in(built / "Art" / "AutoBuild" / (std::string(table) + ".txt"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<Banner> fromFile = Parse(text.str());
        ASSERT_EQ(fromModule.size(), fromFile.size());
        // With two empty tables the loop below would compare nothing and pass.
        ASSERT_FALSE(fromFile.empty());
        for (size_t i = 0; i < fromFile.size(); ++i)
            EXPECT_EQ(std::memcmp(&fromModule[i], &fromFile[i], sizeof(Banner)), 0) << i;
    }
    DeleteGlobals();
}

TEST(BannerData, CopiesAreDeepAndIndicesAreChecked)
{
    DiskBanners original;
    for (const char* text : {"one", "two", "three"}) {
        Banner b{};
        std::strcpy(b.m_Text, text);
        b.m_Kind = 0;
        original.GetBEvent().Append(b);
    }
    DiskBanners copy(original);
    DiskBanners assigned;
    assigned = original;
    // The record is overwritten in place before the list is emptied, so a copy that shared its
    // storage would show an empty text instead of "one".
    std::memset(&original.GetBEvent()[0], 0, sizeof(Banner));
    original.GetBEvent().RemoveAll();
    ASSERT_EQ(copy.GetBEvent().GetSize(), 3);
    EXPECT_STREQ(copy.GetBEvent(0).m_Text, "one");
    EXPECT_STREQ(assigned.GetBEvent(2).m_Text, "three");

    // Outside the list: an empty banner of kind -1, and the pending banner
    // is left alone.
    EXPECT_EQ(copy.GetBEvent(3).m_Kind, -1);
    EXPECT_EQ(copy.GetBEvent(-1).m_Kind, -1);
    EXPECT_STREQ(copy.GetBEvent(99).m_Text, "");
    copy.SetBannerToDisplayNow(1);
    EXPECT_STREQ(copy.GetBannerToDisplayNow().m_Text, "two");
    // Three is one past the last index, the nearest value that must be refused.
    copy.SetBannerToDisplayNow(3);
    copy.SetBannerToDisplayNow(-5);
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "two");
    Banner posted{};
    std::strcpy(posted.m_Text, "posted");
    // Posted through one object and read back through another: the pending banner is a static
    // member, shared by both.
    EXPECT_STREQ(assigned.SetBannerToDisplayNow(posted).m_Text, "posted");
    EXPECT_STREQ(copy.GetBannerToDisplayNow().m_Text, "posted");
}

// The print hook is a plain function without a context argument, so the test hands its vector over
// through this pointer. While it is null, Capture drops the text.
std::vector<std::string>* g_Lines = nullptr;
void Capture(const char* text)
{
    if (g_Lines != nullptr)
        g_Lines->push_back(text);
}

TEST(BannerData, TablesLoadFromDiskAndAMissingOneChangesNothing)
{
    TestSandbox sandbox("banners");
    NewGlobals(plat::ProgramModule());
    // Points the program folder at the sandbox, where the table written below is then found by its
    // "\\Art\\AutoBuild" path.
    SafeStringCopy(g_ShlGlobals->m_programFolder, sandbox.Program().string().c_str(),
        sizeof g_ShlGlobals->m_programFolder);
    sandbox.Write("Art/AutoBuild/BEvent_Test.txt", Row("from disk", "X", cNumbers) + "\r\n" + Row("second", "X", cNumbers) + "\r\n");
    DiskBanners banners;
    banners.GetBannerDataFromFile("\\Art\\AutoBuild\\BEvent_Test.txt", banners.GetBEvent());
    ASSERT_EQ(banners.GetBEvent().GetSize(), 2);
    EXPECT_STREQ(banners.GetBEvent(0).m_Text, "from disk");

    std::vector<std::string> lines;
    g_Lines = &lines;
    SetDsPrintHookForTesting(Capture);
    banners.GetBannerDataFromFile("\\Art\\AutoBuild\\BEvent_Missing.txt", banners.GetBEvent());
    // The hook and the pointer are reset before the local vector goes away, so later output cannot
    // reach a dead object.
    SetDsPrintHookForTesting(nullptr);
    g_Lines = nullptr;
    // The list passed in still holds the two rows of the first load: a failed load neither clears
    // it nor appends to it.
    EXPECT_EQ(banners.GetBEvent().GetSize(), 2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ZuraSprite::GetBannerFromTxt() - Unable to load banner file!");
    DeleteGlobals();
}

} // namespace
