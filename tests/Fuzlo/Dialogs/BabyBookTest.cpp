// The baby books: the album file and its bounded reader, the page
// operations, the folders and snapshot names, the book window under the
// scripted user and the choosers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BabyBookListing.h"
#include "Dialogs/BabyBook.h"
#include "Dialogs/BabyPhotos.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/SaveFailures.h"
#include "OptionsFixture.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/Paths.h"
#include "Platform/Input/Input.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/FileDialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Records/FuzloInfo.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Builds the stored form of one page by hand, so the tests have input that does not come from the
// writer under test. A line feed gains a carriage return: Page("x", "a\nb") gives
// "x\r\na\r\nb\xA4\r\n@@@@@@@@\r\n". A caption passed with "\r\n" therefore comes out as CR CR LF,
// the form the writer gives too.
std::string Page(const std::string& photo, const std::string& caption)
{
    std::string text;
    // Walks over pointers rather than copies, so that comparing with &caption below tells which
    // part is at hand: the caption ends in the 0xA4 byte before its line end, the photo line does
    // not.
    for (const std::string* part : {&photo, &caption}) {
        std::string crlf;
        for (char c : *part) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        text += crlf + (part == &caption ? "\xA4\r\n" : "\r\n");
    }
    return text + "@@@@@@@@\r\n";
}

// Gives the tests a program folder inside the sandbox, the shared book dialog and a backend that
// logs message boxes and dialogs. Tests put raw bytes on disk with WriteBook or LoadNumbered, work
// on m_Book, then look at its pages, at the file through ReadBook, or at the logs.
class BabyBookTest : public OptionsFixture {
protected:
    // The base part comes first because the sandbox path is read right after it. The program
    // folder is set before the globals load, and the log is cleared last so that what the set-up
    // itself logged does not count in a test.
    void SetUp() override
    {
        OptionsFixture::SetUp();
        std::snprintf(g_ShlGlobals->m_programFolder, sizeof g_ShlGlobals->m_programFolder, "%s",
                      m_Sandbox.Program().c_str());
        g_DlgGlobals->LoadGlobals();
        m_Book = g_DlgGlobals->get_baby_book_dialog();
        m_Backend->ClearLogs();
    }
    // The adopted list is static and the write fault is set globally, so both would outlive a
    // test. Resetting them here also covers a test that an ASSERT left halfway.
    void TearDown() override
    {
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
        plat::SetAtomicWriteFaultForTesting({});
        OptionsFixture::TearDown();
    }
    fs::path BabyFolder(const std::string& name) const { return m_Sandbox.Program() / "Baby Book" / name; }
    void WriteBook(const std::string& name, const std::string& bytes) const
    {
        // An output stream does not create missing folders, so the baby's folder has to exist
        // first.
        fs::create_directories(BabyFolder(name));
        // The stream is a temporary: it is closed at the end of the statement, so the bytes are on
        // disk before the caller loads the book. Binary mode keeps CR LF and odd bytes as given.
        std::ofstream(BabyFolder(name) / (name + ".babybook"), std::ios::binary) << bytes;
    }
    std::string ReadBook(const std::string& name) const
    {
        // Binary again, so that sizes and line ends can be compared exactly. A file that cannot be
        // opened yields an empty string, not a test failure.
        std::ifstream in(BabyFolder(name) / (name + ".babybook"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A book of `count` pages whose captions are "0", "1", ...
    void LoadNumbered(int count)
    {
        // Replaces Ana's file and loads it. The ASSERT at the end leaves just this helper: a
        // failed load is recorded, but the calling test runs on.
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes += Page("/p/" + std::to_string(i) + ".bmp", std::to_string(i));
        WriteBook("Ana", bytes);
        ASSERT_TRUE(m_Book->load_baby_book("Ana"));
    }
    std::string Order() const
    {
        // Joins the captions into one string, so a page order can be compared at a glance: pages
        // 1, 2, 0 read "120". One character stands for one page as long as the captions have a
        // single digit, hence books of at most ten pages where this is used.
        std::string order;
        for (int i = 0; i < m_Book->m_PageCount; ++i)
            order += m_Book->m_Pages[static_cast<size_t>(i)].caption;
        return order;
    }
    // Borrowed from g_DlgGlobals in SetUp; the fixture does not delete it.
    BabyBook* m_Book = nullptr;
};

TEST_F(BabyBookTest, ANewBabysBookMakesItsFoldersAndAnEmptyFileAndShowsTheCover)
{
    // Nothing was written beforehand, so folder and file must come from the load itself. With no
    // pages the current page is -1, the index that stands for the cover.
    ASSERT_TRUE(m_Book->load_baby_book("Ana"));
    EXPECT_TRUE(fs::is_directory(BabyFolder("Ana")));
    EXPECT_TRUE(fs::is_regular_file(BabyFolder("Ana") / "Ana.babybook"));
    EXPECT_EQ(fs::file_size(BabyFolder("Ana") / "Ana.babybook"), 0u);
    EXPECT_EQ(m_Book->m_PageCount, 0);
    EXPECT_EQ(m_Book->m_CurrentPage, -1);
}

TEST_F(BabyBookTest, BooksRoundTripThroughTheWriterTheReaderAndTheListing)
{
    // The captions expected back are listed apart from the pages written because reading changes
    // some of them: leading white space goes, and a 0xA4 inside a caption comes back as a blank
    // since that byte marks the caption's end.
    struct Case {
        const char* what;
        std::vector<BabyBookPage> pages;
        std::vector<std::string> captionsRead;
    };
    const std::string snapshot = std::string(1, cSnapshotMark) + "Ana - 3.bmp";
    const Case cases[] = {
        {"empty book", {}, {}},
        {"empty caption", {{"/p/a.bmp", ""}}, {""}},
        {"multi-line caption", {{snapshot, "one\r\ntwo\r\n\r\nlast\r\n"}}, {"one\r\ntwo\r\n\r\nlast\r\n"}},
        {"leading blanks lost", {{"/p/a.bmp", "  \r\n  indented"}, {snapshot, "x"}}, {"indented", "x"}},
        {"caption end byte becomes a blank", {{"/p/a.bmp", "a\xA4z"}}, {"a z"}},
        // The white space after a page is not the next page's photo line.
        {"empty photo entries after the first page", {{"/p/a.bmp", "x"}, {"", "y"}, {"", ""}, {"/p/d.bmp", "z"}},
         {"x", "y", "", "z"}},
        {"a photo entry that begins with blanks", {{"/p/a.bmp", "x"}, {"  /p/b.bmp", "y"}}, {"x", "y"}},
    };
    for (const Case& c : cases) {
        BabyBookPages pages;
        for (size_t i = 0; i < c.pages.size(); ++i)
            pages[i] = c.pages[i];
        const int count = static_cast<int>(c.pages.size());
        const std::string bytes = WriteBabyBookText(pages, count);
        BabyBookPages read;
        // Slots may hold text from an earlier book. With the "empty caption" case the reader must
        // overwrite this one with an empty string, or "stale" would show up in the comparison.
        read[0].caption = "stale";
        ASSERT_EQ(ReadBabyBookText(bytes, read), count) << c.what;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(read[size_t(i)].photo, c.pages[size_t(i)].photo) << c.what;
            EXPECT_EQ(read[size_t(i)].caption, c.captionsRead[size_t(i)]) << c.what;
        }
        // The listing tool's form gives the same bytes back.
        std::string error;
        // The listing is made from the pages as read, not as first given, so the changes reading
        // makes are already in both sides. Comparing the written bytes covers photos and captions
        // in one go.
        BabyBookPages listed;
        ASSERT_EQ(ParseBabyBookListing(BabyBookListing(read, count), listed, error), count) << error;
        EXPECT_EQ(WriteBabyBookText(listed, count), WriteBabyBookText(read, count)) << c.what;
    }
    // Pages read from any bytes are written so that they read back the same
    // (the three bytes had their second page's empty photo line swallowed).
    for (const std::string& bytes : {"\n\xA4\0"s, "a\r\n\xA4\r\n@@@@@@@@\r\n\r\n\r\n"s, "\r\n x\xA4 \r\n"s}) {
        // What the odd bytes are read as is not fixed here. The test asks for stability: the count
        // and the pages of the first reading must survive a write and a second reading. The s
        // suffix on the literals keeps the NUL in the first one, which a plain C string would end
        // at.
        BabyBookPages first;
        const int count = ReadBabyBookText(bytes, first);
        BabyBookPages again;
        ASSERT_EQ(ReadBabyBookText(WriteBabyBookText(first, count), again), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(again[size_t(i)].photo, first[size_t(i)].photo) << i;
            EXPECT_EQ(again[size_t(i)].caption, first[size_t(i)].caption) << i;
        }
    }
    // Blank lines after the last page make no page.
    BabyBookPages trailing;
    EXPECT_EQ(ReadBabyBookText(Page("/p/a.bmp", "x") + "\r\n \r\n", trailing), 1);
    // A caption's own line break is stored as CR CR LF.
    BabyBookPages pages;
    // The writer puts a CR before the line feed and leaves the caption's own CR in place, so
    // "a\r\nb" is stored as "a\r\r\nb".
    pages[0] = {"/p/a.bmp", "a\r\nb"};
    EXPECT_EQ(WriteBabyBookText(pages, 1), "/p/a.bmp\r\na\r\r\nb\xA4\r\n@@@@@@@@\r\n");
}

TEST_F(BabyBookTest, ForeignFilesLoadWhatFitsTheSlots)
{
    // One page more than the hundred slots, with photos /p/0 to /p/100.
    std::string hundredOne;
    for (int i = 0; i < 101; ++i)
        hundredOne += Page("/p/" + std::to_string(i), "c");
    struct Case {
        const char* what;
        std::string bytes;
        int pages;
        std::string photo0;
        std::string caption0;
    };
    // Limits and damage, with what is left of the first page. A 300-character photo line is cut to
    // 255 and a 5000-character caption to 4095. Without a line end the whole text is the photo
    // line. Without the end byte the caption runs on through the marker line, and its CR LF pairs
    // are read as plain line feeds. A missing marker does not join two pages, and a NUL cuts its
    // line: "a\0b" gives "a".
    const Case cases[] = {
        {"101 pages", hundredOne, 100, "/p/0", "c"},
        {"overlong photo line", Page(std::string(300, 'p'), "c"), 1, std::string(255, 'p'), "c"},
        {"overlong caption", Page("x", std::string(5000, 'c')), 1, "x", std::string(4095, 'c')},
        {"no line ends", "x cap\xA4@@@@@@@@", 1, "x cap\xA4@@@@@@@@", ""},
        {"missing end byte", "x\r\ncaption\r\n@@@@@@@@\r\n", 1, "x", "caption\n@@@@@@@@\n"},
        {"missing marker", "x\r\none\xA4\r\ny\r\ntwo\xA4\r\n@@@@@@@@\r\n", 2, "x", "one"},
        {"NUL bytes", "a\0b\r\nc\0d\xA4\r\n@@@@@@@@\r\n"s, 1, "a", "c"},
        {"empty file", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        BabyBookPages pages;
        ASSERT_EQ(ReadBabyBookText(c.bytes, pages), c.pages) << c.what;
        if (c.pages > 0) {
            EXPECT_EQ(pages[0].photo, c.photo0) << c.what;
            EXPECT_EQ(pages[0].caption, c.caption0) << c.what;
        }
    }
    // The next write drops what was past the hundredth page.
    WriteBook("Ana", hundredOne);
    // Loading and closing without an edit still writes the book, which is what makes the loss of
    // the last page permanent.
    ASSERT_TRUE(m_Book->load_baby_book("Ana"));
    ASSERT_TRUE(m_Book->close_baby_book());
    BabyBookPages again;
    EXPECT_EQ(ReadBabyBookText(ReadBook("Ana"), again), 100);
    // The hundred pages kept are written back byte for byte, so the file shrinks by exactly the
    // stored size of the last page: 8 bytes of photo line, 4 of caption and 10 of marker, 22 in
    // all.
    EXPECT_EQ(ReadBook("Ana").size(), hundredOne.size() - Page("/p/100", "c").size());

    // A file is read no further than a full book can fill: a caption longer
    // than that ends the book, and the page behind it is not read.
    WriteBook("Ana", Page("x", std::string(cMaxBabyBookBytes, 'c')) + Page("/p/behind", "behind"));
    // The caption alone uses up the whole read limit, so its end byte and the second page lie
    // beyond what is read. The one page that remains has its caption cut to the slot's size.
    ASSERT_TRUE(m_Book->load_baby_book("Ana"));
    EXPECT_EQ(m_Book->m_PageCount, 1);
    EXPECT_EQ(m_Book->m_Pages[0].caption, std::string(cMaxCaption, 'c'));
}

TEST_F(BabyBookTest, DeletingAPageMovesTheCurrentPageAndAsksOnlyAboutExistingSnapshots)
{
    struct Case {
        int count;
        int index;
        std::string order;
        int current;
    };
    // The current page keeps its index and so shows the page that moved up: deleting 2 of "012345"
    // leaves "01345" at index 2, caption "3". Deleting the last page steps back from 5 to 4, and
    // deleting the sole page ends on the cover, -1.
    for (const Case& c : {Case{1, 0, "", -1}, Case{6, 5, "01234", 4}, Case{6, 0, "12345", 0}, Case{6, 2, "01345", 2}}) {
        LoadNumbered(c.count);
        EXPECT_TRUE(m_Book->delete_page(c.index, true));
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(m_Book->m_CurrentPage, c.current);
    }
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty()) << "plain pages ask nothing";

    // A snapshot page whose picture exists asks; each answer.
    struct Answer {
        int answer;
        bool deleted;
        bool fileKept;
    };
    // Cancel comes last on purpose for the check after the loop: it leaves both pages in the book.
    for (const Answer& a : {Answer{plat::kIdYes, true, false}, Answer{plat::kIdNo, true, true},
                            Answer{plat::kIdCancel, false, true}}) {
        // The literal is split after \xA7 because a hex escape takes in as many hex digits as
        // follow, and the A of "Ana" is one.
        WriteBook("Ana", Page("\xA7" "Ana - 1.bmp", "snap") + Page("\xA7" "Ana - 9.bmp", "gone"));
        // Made anew for each answer, since the Yes round deletes it. "Ana - 9.bmp" is not created,
        // so the second page stands for a snapshot whose picture is gone.
        std::ofstream(BabyFolder("Ana") / "Ana - 1.bmp") << "BM";
        ASSERT_TRUE(m_Book->load_baby_book("Ana"));
        m_Backend->ClearLogs();
        m_Backend->QueueMessageBoxAnswer(a.answer);
        // The returned value says whether the page went, not whether the file did: it is true for
        // No as well.
        EXPECT_EQ(m_Book->delete_page(0, true), a.deleted);
        EXPECT_EQ(m_Book->m_PageCount, a.deleted ? 1 : 2);
        EXPECT_EQ(fs::exists(BabyFolder("Ana") / "Ana - 1.bmp"), a.fileKept);
        ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
        EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("Ana - 1.bmp"), std::string::npos);
    }
    // The missing snapshot asks nothing.
    m_Backend->ClearLogs();
    // After Cancel the book still has two pages, so this is index 1, the page of the absent "Ana -
    // 9.bmp".
    EXPECT_TRUE(m_Book->delete_page(m_Book->m_PageCount - 1, true));
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
}

TEST_F(BabyBookTest, ASnapshotEntryWithFolderStepsIsAMissingPictureAndIsNeverDeleted)
{
    fs::create_directories(m_Sandbox.Program() / "Adopted Cubbit");
    // From Baby Book/Ana two steps up lead to the program folder, so both entries below really
    // point at this file. They differ in the separator, because a backslash must be caught as well
    // as a slash.
    std::ofstream(m_Sandbox.Program() / "Adopted Cubbit" / "Ana.baby") << "precious";
    WriteBook("Ana", Page("\xA7../../Adopted Cubbit/Ana.baby", "x") + Page("\xA7..\\..\\Adopted Cubbit\\Ana.baby", "y"));
    ASSERT_TRUE(m_Book->load_baby_book("Ana"));
    m_Book->m_CurrentPage = 0;
    // An empty name is how a refused entry is reported; the folder steps are not resolved.
    EXPECT_EQ(m_Book->strip_snapshot_filename_flag(), "");
    // Waits in the queue as a trap: if the book did ask about the picture, the answer would be Yes
    // and the file would be at risk. The empty message log below shows that it was not used.
    m_Backend->QueueMessageBoxAnswer(plat::kIdYes);
    EXPECT_TRUE(m_Book->delete_page(0, true));
    // Deleting the first page has made the backslash entry the current one, so replacing its photo
    // tries the second way in which an old snapshot could be offered for deletion.
    EXPECT_TRUE(m_Book->change_current_photo("/p/new.bmp"));
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
    EXPECT_TRUE(fs::exists(m_Sandbox.Program() / "Adopted Cubbit" / "Ana.baby"));
}

TEST_F(BabyBookTest, MovingAPageGivesTheReferenceOrderAndCurrentPage)
{
    struct Case {
        int count;
        int from;
        int to;
        const char* order;
        int current;
    };
    // The target is a gap counted before the page is taken out, from 0 up to the page count. For 0
    // to 3 in "012" the page goes in at the end, "0120", then the old one goes, "120", and the
    // page sits at 2. Moving up needs no such correction: 2 to 0 gives "201" and current page 0.
    const Case cases[] = {
        {3, 0, 3, "120", 2}, {3, 2, 0, "201", 0}, {3, 0, 2, "102", 1}, {3, 1, 3, "021", 2},
        {4, 0, 4, "1230", 3}, {4, 3, 1, "0312", 1}, {4, 1, 3, "0213", 2}, {4, 2, 0, "2013", 0},
    };
    for (const Case& c : cases) {
        LoadNumbered(c.count);
        m_Book->m_CurrentPage = c.from;
        EXPECT_EQ(m_Book->move_page(c.from, c.to), c.current) << c.from << "->" << c.to;
        EXPECT_EQ(Order(), c.order) << c.from << "->" << c.to;
    }
    // Every offered place of every page of a four-page book, against the
    // entries the move dialog offers.
    for (int from = 0; from < 4; ++from) {
        const std::vector<std::string> entries = ChooseBabyBookPageToMoveToDialog::entries(from, 4);
        for (size_t s = 0; s < entries.size(); ++s) {
            const int target = ChooseBabyBookPageToMoveToDialog::result_for(int(s), entries[s], from, 4);
            // The gaps right before and right after a page would leave it where it is, so the
            // dialog must not offer them.
            EXPECT_NE(target, from);
            EXPECT_NE(target, from + 1);
            LoadNumbered(4);
            // An independent model of the move: insert a copy, then erase the original, which has
            // shifted by one if the copy went in before it. From 0 to 3, "0123" becomes "01203"
            // and then "1203".
            std::string expected = "0123";
            const char moved = expected[size_t(from)];
            expected.insert(size_t(target), 1, moved);
            expected.erase(size_t(target < from ? from + 1 : from), 1);
            const int now = m_Book->move_page(from, target);
            EXPECT_EQ(Order(), expected) << from << "->" << target;
            // The returned index must be where the moved page now stands, not merely a valid
            // index.
            EXPECT_EQ(Order()[size_t(now)], moved);
        }
    }
    // Labels count from 1 and name the page to go in front of. The first of four pages is not
    // offered "2", its present place. The last page gets neither "4" nor "Last Page", for the same
    // reason.
    EXPECT_EQ(ChooseBabyBookPageToMoveToDialog::entries(0, 4), (std::vector<std::string>{"3", "4", "Last Page"}));
    EXPECT_EQ(ChooseBabyBookPageToMoveToDialog::entries(3, 4), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(BabyBookTest, AFullBookRefusesAnotherPageWithWarning100AndIsStillWritten)
{
    LoadNumbered(100);
    m_Backend->ClearLogs();
    // The refusal has three parts, checked in turn: the false result, a single warning naming the
    // baby, and a file that still holds its hundred pages.
    EXPECT_FALSE(m_Book->add_new_page_to_end_of_particular_baby_book("x.bmp", "c", "Ana", true));
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("Ana's Baby Book already has a maximum of 100"),
              std::string::npos);
    BabyBookPages pages;
    EXPECT_EQ(ReadBabyBookText(ReadBook("Ana"), pages), 100);
    // Insert and move refuse too.
    m_Book->insert_new_page(3, "y", "c");
    EXPECT_EQ(m_Book->m_PageCount, 100);
    // A refused move returns the current page unchanged. Had page 0 been moved, the caption "1"
    // would now come first.
    EXPECT_EQ(m_Book->move_page(0, 5), m_Book->m_CurrentPage);
    EXPECT_EQ(m_Book->m_Pages[0].caption, "0");
}

TEST_F(BabyBookTest, AFailedWriteKeepsTheOldFileAndIsReported)
{
    LoadNumbered(2);
    // Taken before the page is added, so it is the two-page file. The new page then exists in
    // memory, and closing has something to lose if the write fails.
    const std::string before = ReadBook("Ana");
    m_Book->add_new_page_to_end_of_book("z.bmp", "new", false);
    plat::SetAtomicWriteFaultForTesting({plat::AtomicWriteStep::Write, 28, 10, 0});
    m_Backend->ClearLogs();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(m_Book->close_baby_book());
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Lifted before the checks, so that later writes work again even if an ASSERT below ends the
    // test.
    plat::SetAtomicWriteFaultForTesting({});
    EXPECT_EQ(ReadBook("Ana"), before);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("Ana"), std::string::npos);
    // Also on the standard error, naming the book's folder.
    EXPECT_EQ(err.rfind("Cubbit: the Baby Book of Ana could not be saved in " + plat::NativePath(m_Book->m_BookFolder) +
                            ": ", 0),
              0u)
        << err;
    // The failure stays noted although the player has been told; the report that follows must then
    // add no second box.
    EXPECT_TRUE(SaveFailureNoted(ESaveKind::BabyBook));
    // The box shown, the failure is not boxed again later.
    ReportSaveFailures(true);
    EXPECT_EQ(m_Backend->MessageBoxLog().size(), 1u);
}

TEST_F(BabyBookTest, NamesAndFoldersThatCannotHoldABookAreReported)
{
    // An empty name, names with a separator and the two dot folders would not give a folder of the
    // baby's own under Baby Book. Clearing the log inside the loop ties one box to one name.
    for (const char* name : {"", "../Ana", "a/b", ".", ".."}) {
        m_Backend->ClearLogs();
        EXPECT_FALSE(m_Book->load_baby_book(name)) << name;
        EXPECT_EQ(m_Backend->MessageBoxLog().size(), 1u) << name;
    }
    // The book file is a folder.
    fs::create_directories(BabyFolder("Bo") / "Bo.babybook");
    // A folder under the file's name makes the book impossible to open, unlike an absent file,
    // which a load simply creates.
    m_Backend->ClearLogs();
    EXPECT_FALSE(m_Book->load_baby_book("Bo"));
    EXPECT_EQ(m_Backend->MessageBoxLog().size(), 1u);
}

TEST_F(BabyBookTest, TheDisplayStateFollowsThePageAndTheCount)
{
    struct Case {
        int count;
        int current;
        BabyBook::DisplayState state;
    };
    using S = BabyBook::DisplayState;
    // The flags are in the order of the arrays below. Previous is on for the first page because
    // the cover lies before it. Next goes off on the last page, so with 3 pages it is off at index
    // 2 and on at 1. Move needs a second page: it is off for a book of one.
    const Case cases[] = {
        {0, -1, S{}},
        {1, -1, S{false, false, true, false, true, false, false, false, false, true, false}},
        {1, 0, S{false, true, false, true, false, true, true, true, true, false, true}},
        {3, -1, S{false, false, true, false, true, false, false, false, false, true, false}},
        {3, 2, S{true, true, false, true, false, true, true, true, true, false, true}},
        {3, 1, S{true, true, true, true, true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Set directly, without pages behind them, since the state is worked out from these two
        // numbers.
        m_Book->m_PageCount = c.count;
        m_Book->m_CurrentPage = c.current;
        const S s = m_Book->display_state();
        // Laid out as arrays so that a mismatch can be reported with the number of the flag at
        // fault.
        const bool got[] = {s.move, s.previous, s.next, s.first, s.last, s.remove, s.exportPhoto, s.change,
                            s.previousButton, s.nextButton, s.caption};
        const bool want[] = {c.state.move, c.state.previous, c.state.next, c.state.first, c.state.last,
                             c.state.remove, c.state.exportPhoto, c.state.change, c.state.previousButton,
                             c.state.nextButton, c.state.caption};
        for (size_t i = 0; i < std::size(got); ++i)
            EXPECT_EQ(got[i], want[i]) << c.count << "/" << c.current << " item " << i;
    }
}

TEST_F(BabyBookTest, TheWindowLeafsInsertsAndKeepsTheCaptionTypedWhenClosedByItsQuitButton)
{
    LoadNumbered(3);
    std::vector<std::string> lines;
    std::vector<int> buttonStates;
    plat::DialogAnswer answer;
    // Runs inside start_baby_book below, once the window is open, and plays the player's part. It
    // captures locals by reference, which holds because the script is used up before this test
    // returns.
    answer.actions.push_back([&](plat::WindowHandle window) {
        BabyBook& book = *m_Book;
        plat::RepaintWindowNow(window);
        lines.push_back(book.m_LastPageLine); // "Pg 3/3"
        // Packs the middle of a rectangle as a mouse position, so that clicks land well within a
        // button wherever the layout puts it.
        auto at = [](const plat::Rect& r) { return plat::PointParam((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
        // Three clicks lead from page 3 over 2 and 1 to the cover. The state is noted between
        // press and release, while the button is down. The repaints matter: with one pending, the
        // next click would be ignored.
        for (int i = 0; i < 3; ++i) {
            plat::SendDialogMessage(window, plat::msg::LeftButtonDown, 0, at(book.m_HitRect[BabyBook::ePrevious]));
            buttonStates.push_back(book.m_ButtonState[BabyBook::ePrevious]);
            plat::RepaintWindowNow(window);
            plat::SendDialogMessage(window, plat::msg::LeftButtonUp, 0, at(book.m_HitRect[BabyBook::ePrevious]));
            plat::RepaintWindowNow(window);
        }
        lines.push_back(book.m_LastPageLine); // the cover
        // The disabled previous button stays normal.
        plat::SendDialogMessage(window, plat::msg::LeftButtonDown, 0, at(book.m_HitRect[BabyBook::ePrevious]));
        buttonStates.push_back(book.m_ButtonState[BabyBook::ePrevious]);
        plat::SendDialogMessage(window, plat::msg::LeftButtonUp, 0, at(book.m_HitRect[BabyBook::ePrevious]));
        // Nothing acts while a repaint is pending.
        book.m_RepaintPending = true;
        // Command 20057 turns to the next page, as the loop below uses it. Here the page must stay
        // at -1, and the flag is taken back at once so that the rest of the script can act.
        plat::SendDialogMessage(window, plat::msg::Command, 20057, 0);
        EXPECT_EQ(book.m_CurrentPage, -1);
        book.m_RepaintPending = false;
        // To page 2 of 3, a caption typed, a page inserted before it.
        for (int i = 0; i < 2; ++i) {
            plat::SendDialogMessage(window, plat::msg::Command, 20057, 0);
            plat::RepaintWindowNow(window);
        }
        // Setting the text is followed by the edit-change notice sent by hand, as an edit control
        // would send it when the player types.
        plat::SetDialogItemText(window, 1220, "edited");
        plat::SendDialogMessage(window, plat::msg::Command, plat::MakeParam(1220, plat::notify::EditChange), 0);
        // The insert command opens a file chooser while it is being handled, so the answer has to
        // be queued before the command is sent, and the picture it names is created first too.
        m_Backend->QueueDialogAnswer({{}, plat::kIdOk, 0, {{plat::kFileNameBox, (m_Sandbox.Program() / "p.bmp").string()}}});
        std::ofstream(m_Sandbox.Program() / "p.bmp") << "BM";
        plat::SendDialogMessage(window, plat::msg::Command, 20051, 0);
        plat::RepaintWindowNow(window);
        lines.push_back(book.m_LastPageLine); // "Pg 2/4"
        plat::SetDialogItemText(window, 1220, "typed, then quit");
        plat::SendDialogMessage(window, plat::msg::Command, plat::MakeParam(1220, plat::notify::EditChange), 0);
        // Pressing the quit button is the last act: no page is turned after "typed, then quit", so
        // that caption reaches the file only if closing stores it.
        plat::SendDialogMessage(window, plat::msg::LeftButtonDown, 0, at(book.m_HitRect[BabyBook::eQuit]));
    });
    m_Backend->QueueDialogAnswer(answer);
    m_Book->m_CurrentPage = 2;
    m_Book->start_baby_book();
    EXPECT_EQ(lines, (std::vector<std::string>{"Pg 3/3", "Cover Page", "Pg 2/4"}));
    EXPECT_EQ(buttonStates, (std::vector<int>{BabyBook::eDepressed, BabyBook::eDepressed, BabyBook::eDepressed,
                                              BabyBook::eNormal}));
    EXPECT_TRUE(m_Book->baby_book_dialog_window_not_already_open());
    BabyBookPages pages;
    // The new page took index 1 and pushed the edited one to index 2. Finding both captions in the
    // file shows that inserting stored the first and quitting the second.
    ASSERT_EQ(ReadBabyBookText(ReadBook("Ana"), pages), 4);
    EXPECT_EQ(pages[1].caption, "typed, then quit");
    EXPECT_EQ(pages[2].caption, "edited");
    EXPECT_EQ(pages[1].photo, (m_Sandbox.Program() / "p.bmp").string());
}

// A click into a caption still reading the placeholder selects it, so that
// what the player types replaces it; a caption of the player's own takes
// the typing where the caret goes; an untouched placeholder stays stored.
TEST_F(BabyBookTest, TypingIntoThePlaceholderCaptionReplacesItAndAnOwnCaptionIsAddedTo)
{
    // Three pages hold the placeholder and one a caption of the player's own: one placeholder is
    // clicked, one is passed by, and one is typed into without a click.
    WriteBook("Ana", Page("/p/0.bmp", "FILL THIS IN!") + Page("/p/1.bmp", "FILL THIS IN!") + Page("/p/2.bmp", "Nap") +
                         Page("/p/3.bmp", "FILL THIS IN!"));
    ASSERT_TRUE(m_Book->load_baby_book("Ana"));
    std::vector<std::string> shown;
    plat::DialogAnswer answer;
    answer.actions.push_back([&](plat::WindowHandle window) {
        // Clicks into the caption, types, and notes what the control then shows. The click is part
        // of the case, because it is what selects a placeholder.
        const auto clickAndType = [&](const std::string& text) {
            plat::RepaintWindowNow(window);
            plat::PressInControl(1220)(window);
            plat::TypeIntoControl(1220, text)(window);
            plat::RepaintWindowNow(window);
            shown.push_back(plat::GetDialogItemText(window, 1220));
        };
        clickAndType("Baby 1 with her ball");
        // The next page's placeholder is left alone; the last is the player's.
        for (int i = 0; i < 2; ++i) {
            // Two steps, from the first page over the untouched second to the third, "Nap".
            plat::SendDialogMessage(window, plat::msg::Command, 20057, 0);
            plat::RepaintWindowNow(window);
        }
        clickAndType(" time");
        // Back on the first page the caption typed is the player's: a second
        // click adds to it.
        for (int i = 0; i < 2; ++i) {
            plat::SendDialogMessage(window, plat::msg::Command, 20056, 0);
            plat::RepaintWindowNow(window);
        }
        clickAndType("!");
        // On a page showing the placeholder, what is typed with the caption
        // still focused from before replaces it too.
        plat::SendDialogMessage(window, plat::msg::Command, 20059, 0);
        plat::RepaintWindowNow(window);
        plat::TypeIntoControl(1220, "Bath")(window);
        plat::SendDialogMessage(window, plat::msg::Command, 20055, 0);
    });
    m_Backend->QueueDialogAnswer(answer);
    m_Book->m_CurrentPage = 0;
    m_Book->start_baby_book();
    EXPECT_EQ(shown, (std::vector<std::string>{"Baby 1 with her ball", "Nap time", "Baby 1 with her ball!"}));
    BabyBookPages pages;
    ASSERT_EQ(ReadBabyBookText(ReadBook("Ana"), pages), 4);
    EXPECT_EQ(pages[0].caption, "Baby 1 with her ball!");
    EXPECT_EQ(pages[1].caption, "FILL THIS IN!");
    EXPECT_EQ(pages[2].caption, "Nap time");
    EXPECT_EQ(pages[3].caption, "Bath");
}

// A button lights up under the pointer and goes back when it leaves; the
// strip at the top drags the window while the button is held, and only then.
TEST_F(BabyBookTest, AButtonLightsUnderThePointerAndTheTopStripDragsTheWindow)
{
    // The window opens on the first of three pages, so there is a next page and the next button
    // can light up.
    LoadNumbered(3);
    std::vector<int> states;
    plat::Rect before{};
    plat::Rect dragged{};
    plat::Rect after{};
    plat::DialogAnswer answer;
    answer.actions.push_back([&](plat::WindowHandle window) {
        BabyBook& book = *m_Book;
        plat::RepaintWindowNow(window);
        const plat::Rect next = book.m_HitRect[BabyBook::eNext];
        // Each move painted before the next: nothing changes while a repaint
        // is pending.
        const auto move = [&](int x, int y) {
            // Sends a pointer position within the window and paints at once.
            plat::SendDialogMessage(window, plat::msg::MouseMove, 0, plat::PointParam(x, y));
            plat::RepaintWindowNow(window);
        };
        move((next.left + next.right) / 2, (next.top + next.bottom) / 2);
        states.push_back(book.m_ButtonState[BabyBook::eNext]);
        // Forty pixels up and left of the button's corner, so the pointer has left it.
        move(next.left - 40, next.top - 40);
        states.push_back(book.m_ButtonState[BabyBook::eNext]);
        const plat::Rect strip = book.m_DragStrip;
        const int x = (strip.left + strip.right) / 2;
        const int y = (strip.top + strip.bottom) / 2;
        plat::GetWindowScreenRect(window, before);
        plat::SendDialogMessage(window, plat::msg::LeftButtonDown, 0, plat::PointParam(x, y));
        move(x + 30, y + 20);
        plat::GetWindowScreenRect(window, dragged);
        // The window has followed the pointer by 30 and 20, so the pointer is back over the same
        // spot of the window, x and y. The move after this release must leave the window where it
        // is.
        plat::SendDialogMessage(window, plat::msg::LeftButtonUp, 0, plat::PointParam(x, y));
        move(x + 60, y + 60);
        plat::GetWindowScreenRect(window, after);
    });
    m_Backend->QueueDialogAnswer(answer);
    m_Book->m_CurrentPage = 0;
    m_Book->start_baby_book();
    EXPECT_EQ(states, (std::vector<int>{BabyBook::eHighlit, BabyBook::eNormal}));
    EXPECT_EQ(dragged.left - before.left, 30);
    EXPECT_EQ(dragged.top - before.top, 20);
    EXPECT_EQ(after.left, dragged.left);
    EXPECT_EQ(after.top, dragged.top);
}

// The photo area of each page, by checksum: a missing picture and a folder in
// its place show the placeholder; an unreadable file shows the blank page
// alone, as an empty one does; a readable picture shows itself.
TEST_F(BabyBookTest, ThePhotoAreaShowsThePlaceholderForAMissingPictureAndTheBlankPageForAnUnreadableOne)
{
    const fs::path dir = m_Sandbox.Program() / "pictures";
    // Creates the pictures folder along with a folder that bears a picture's name.
    fs::create_directories(dir / "folder.bmp");
    std::ofstream(dir / "garbage.bmp", std::ios::binary) << "BM not a picture at all";
    std::ofstream(dir / "empty.bmp", std::ios::binary);
    std::ofstream(dir / "blue.bmp", std::ios::binary) << SolidBmp(60, 40, plat::ColorQuad{255, 0, 0, 0});
    const char* const photos[] = {"missing.bmp", "folder.bmp", "garbage.bmp", "empty.bmp", "blue.bmp"};
    // One caption for all: the caption edit lies in the photo area.
    std::string bytes;
    for (const char* photo : photos)
        bytes += Page((dir / photo).string(), "the same caption");
    WriteBook("Ana", bytes);
    ASSERT_TRUE(m_Book->load_baby_book("Ana"));
    std::vector<uint32_t> sums;
    plat::DialogAnswer answer;
    answer.actions.push_back([&](plat::WindowHandle window) {
        for (size_t page = 0; page < std::size(photos); ++page) {
            // Marks the whole window for painting, so the checksum is taken from a fresh picture
            // of the page.
            plat::InvalidateWindowArea(window, nullptr, true);
            plat::RepaintWindowNow(window);
            const plat::ScreenSurface* surface = plat::WindowSurface(window);
            // An ASSERT in here ends the script and not the test, which is why the number of
            // checksums is checked again before they are indexed below.
            ASSERT_NE(surface, nullptr);
            const plat::Rect area = m_Book->m_HitRect[5];
            ASSERT_GT(area.right - area.left, 0);
            plat::ScreenSurface part;
            // Copies the photo area into a surface of its own with no padding between rows, so
            // that the checksum leaves out the buttons and the page line around it.
            part.width = area.right - area.left;
            part.height = area.bottom - area.top;
            part.pitch = part.width;
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    part.pixels.push_back(surface->pixels[size_t(y) * size_t(surface->pitch) + size_t(x)]);
            sums.push_back(plat::SurfaceChecksum(part));
            plat::SendDialogMessage(window, plat::msg::Command, 20057, 0);
        }
    });
    m_Backend->QueueDialogAnswer(answer);
    m_Book->m_CurrentPage = 0;
    m_Book->start_baby_book();
    ASSERT_EQ(sums.size(), std::size(photos));
    // The sums are compared with one another instead of with stored values, so the test does not
    // depend on the exact artwork.
    EXPECT_EQ(sums[0], sums[1]) << "a folder is a missing picture";
    EXPECT_EQ(sums[2], sums[3]) << "an unreadable picture shows the blank page";
    EXPECT_NE(sums[0], sums[2]) << "the placeholder on the blank page";
    EXPECT_NE(sums[4], sums[2]) << "a readable picture shows";
    EXPECT_NE(sums[4], sums[0]);
}

TEST_F(BabyBookTest, TheBookChooserListsOrphanFoldersAndOpensASingleBookAtOnce)
{
    FuzloInfo::s_AdoptedPetLoadInfo.Append(LoadInfo(-1, "Ana"));
    fs::create_directories(m_Sandbox.Program() / "Baby Book" / "Old");
    fs::create_directories(m_Sandbox.Program() / "Baby Book" / "ana");
    fs::create_directories(m_Sandbox.Program() / "Baby Book" / "Dotted.name");
    // The folder "ana" is taken as Ana's own, the comparison ignoring case, and adds no second
    // entry. "Old" has no adopted baby and is listed all the same; "Dotted.name" is left out.
    EXPECT_EQ(ChooseBabyBook::book_names(), (std::vector<std::string>{"Ana", "Old"}));

    // Without the folders one name is left, the adopted Ana, which is the case in which the
    // chooser opens the book by itself.
    fs::remove_all(m_Sandbox.Program() / "Baby Book");
    m_Backend->ClearLogs();
    // The book's window comes up without the list being answered.
    m_Backend->QueueDialogAnswer({{}, 0});
    g_DlgGlobals->get_choose_baby_book_dialog()->start_choose_baby_book_dialog();
    std::vector<int> shown;
    for (const auto& record : m_Backend->DialogLog())
        shown.push_back(record.id);
    // The log shows both windows in order: the chooser, 203, and then the book, 199. The book file
    // checked next was made by that opening, as the folder had been removed.
    EXPECT_EQ(shown, (std::vector<int>{203, 199}));
    EXPECT_TRUE(fs::exists(BabyFolder("Ana") / "Ana.babybook"));
}

TEST_F(BabyBookTest, SnapshotNamesAreNumberedUpwardAndAFreedNumberIsTakenAgain)
{
    std::string full;
    std::string name;
    // The test makes no folder for Ana itself, so the stream that writes into it next relies on
    // this call having made it.
    ASSERT_TRUE(get_unique_photo_filename_for_baby(full, name, "Ana"));
    EXPECT_EQ(name, "Ana - 1.bmp");
    std::ofstream(BabyFolder("Ana") / name) << "BM";
    ASSERT_TRUE(get_unique_photo_filename_for_baby(full, name, "Ana"));
    EXPECT_EQ(name, "Ana - 2.bmp");
    std::ofstream(BabyFolder("Ana") / name) << "BM";
    // Leaves number 2 taken and 1 free, so the lowest free number is looked for and not the one
    // after the highest.
    fs::remove(BabyFolder("Ana") / "Ana - 1.bmp");
    ASSERT_TRUE(get_unique_photo_filename_for_baby(full, name, "Ana"));
    EXPECT_EQ(name, "Ana - 1.bmp");
    // A file that cannot be read is not free.
    std::ofstream(BabyFolder("Ana") / name) << "BM";
    // Number 1 is now present but unreadable and 2 is present, so 3 is the next free one. Testing
    // by opening the file would wrongly give 1 and overwrite a picture.
    fs::permissions(BabyFolder("Ana") / name, fs::perms::none);
    ASSERT_TRUE(get_unique_photo_filename_for_baby(full, name, "Ana"));
    EXPECT_EQ(name, "Ana - 3.bmp");
}

TEST_F(BabyBookTest, AutomaticPhotoNamesFillGapsAndStopAtTheLimit)
{
    fs::create_directories(m_Sandbox.Program() / "BabyPix");
    // Twelve automatic photos are allowed, numbered 0 to 11. The loop creates eleven of them and
    // leaves a gap at 3.
    g_DlgGlobals->m_maxAutoSavePhotos = 12;
    for (int n = 0; n < 12; ++n)
        if (n != 3)
            std::ofstream(m_Sandbox.Program() / "BabyPix" / ("cubbit" + std::to_string(n) + ".bmp")) << "BM";
    std::string path;
    EXPECT_TRUE(BabyPhotos::GetUniquePhotoName(path));
    EXPECT_NE(path.find("cubbit3.bmp"), std::string::npos);
    std::ofstream(m_Sandbox.Program() / "BabyPix" / "cubbit3.bmp") << "BM";
    // With the gap filled the search runs out. The path is still set, to the number just past the
    // last allowed one, so callers have to go by the result and not by the path.
    EXPECT_FALSE(BabyPhotos::GetUniquePhotoName(path));
    EXPECT_NE(path.find("cubbit12.bmp"), std::string::npos);
}

TEST_F(BabyBookTest, AnAutoSaveLimitBeyondThePhotoCounterIsTakenAsDamaged)
{
    // The last value taken as it stands is 65485; one more, or a negative number, falls back to
    // 256.
    for (const auto& [stored, taken] : {std::pair{500, 500}, {65485, 65485}, {65486, 256}, {-1, 256}}) {
        // Changes the stored setting and loads the globals again, because the check is made when
        // the setting is read.
        g_DataFile.SetInstZQInt("Max Auto Save Photos", stored);
        g_DlgGlobals->LoadGlobals();
        EXPECT_EQ(g_DlgGlobals->m_maxAutoSavePhotos, taken) << stored;
    }
}

} // namespace
