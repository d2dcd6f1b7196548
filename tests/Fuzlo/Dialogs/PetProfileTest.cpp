// The baby profile: its facts line by line, the further texts cut with one
// notice, bounded owner texts, the date, the match codes and the dialog
// under the scripted user.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>

#include "Dialogs/FamilyTree.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Dialogs/PetDialogs.h"
#include "Dialogs/PetProfile.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/FuzloText.h"
#include "OptionsFixture.h"
#include "Platform/Draw/Gdi.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Records/TextInfo.h"

namespace {

// Puts adopted babies in front of the profile and family tree code. A baby is a pair of entries at
// one index, its LoadInfo in one static list and its FuzloInfo in the other, and the functions
// under test are given that index, or the class identifier for the tree window. The lists are
// program-wide, so each test fills them through Adopt and TearDown empties them before the base
// fixture takes the shell down.
class PetProfileTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        FuzloText::self().Init();
    }
    void TearDown() override
    {
        // Adopt creates the records with a plain new, so they are deleted here by hand, while the
        // list can still reach them.
        for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(); ++i)
            delete FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
        // Both lists are emptied together. An entry left in either would shift the pairing, and
        // the next test's first baby would no longer be index 0.
        FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
        OptionsFixture::TearDown();
    }
    // Appends to both lists in step, so the first baby adopted is index 0, the second index 1. The
    // record lives on the heap, so the returned reference stays good when the list grows, until
    // TearDown deletes it.
    FuzloInfo& Adopt(const char* name, bool female)
    {
        FuzloInfo::s_AdoptedPetLoadInfo.Append(LoadInfo(-1, name));
        auto* record = new FuzloInfo;
        record->m_IsFemale = female;
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        return *record;
    }
    // Splits at each CR LF and also returns what follows the last one, even when that is empty:
    // "a\r\n" gives "a" and "", and an empty text gives one empty line.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
        return lines;
    }
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(PetProfileTest, TheFactsAreEightLinesAndTwoEmptyOnesByTheBabysSex)
{
    FuzloInfo& ann = Adopt("Ann", true);
    ann.AdoptOwnerName("Kim");
    ann.m_IsSpayed = true;
    ann.m_IdNumber = 123456;
    FuzloInfo& bo = Adopt("Bo", false);
    // This second falls at 01:46 UTC, which is still September 8 in zones to the west. The check
    // on Bo's date therefore compares with ProfileDate's own answer and not with a fixed text.
    bo.m_BirthDate = 1000000000; // September 9, 2001
    for (int n = 0; n < 2; ++n) {
        // Ten lines that each end in CR LF make eleven pieces, the last being the empty rest after
        // the final line end.
        const std::vector<std::string> lines = Lines(PetProfileFacts(n));
        // Eight lines, two empty ones and nothing after them.
        ASSERT_EQ(lines.size(), 11u) << n;
        EXPECT_EQ(lines[8], "");
        EXPECT_EQ(lines[9], "");
        EXPECT_EQ(lines[10], "");
        EXPECT_EQ(lines[1], std::string("  Breed:\t\t") + FuzloInfo::GetBreedText(n));
        EXPECT_EQ(lines[6].rfind("  MatchStatus:\t", 0), 0u);
        // Starts at a value neither baby has, so a decoder that reports success without writing
        // the number fails for both.
        uint32_t number = 99;
        // The label takes 15 characters: two spaces, the twelve of "MatchStatus:" and a tab. The
        // code is the rest of the line.
        EXPECT_TRUE(DecodeMatchCode(lines[6].substr(15), number)) << lines[6];
        EXPECT_EQ(number, n == 0 ? 123456u : 0u);
        // Holds for Bo too, although he has a birth date of 2001: the expected age does not follow
        // from that date.
        EXPECT_EQ(lines[4], "  Age:\t\tNewborn");
    }
    const std::vector<std::string> female = Lines(PetProfileFacts(0));
    EXPECT_EQ(female[0], "  Owner:\t\tKim");
    EXPECT_EQ(female[2], "  Gender:\t\tFemale");
    EXPECT_EQ(female[5], "  Spayed:    \tYes");
    EXPECT_EQ(female[7], "  Pregnant:\tNo");
    // A male's last line holds only spaces and a tab.
    const std::vector<std::string> male = Lines(PetProfileFacts(1));
    EXPECT_EQ(male[0], "  Owner:\t\t");
    EXPECT_EQ(male[2], "  Gender:\t\tMale");
    // The label changes with the sex, but the answer for both comes from m_IsSpayed.
    EXPECT_EQ(male[5], "  Neutered:    \tNo");
    EXPECT_EQ(male[7], "   \t ");
    // A birth date read in local time; a record without any date shows none.
    EXPECT_EQ(male[3], "  Born:\t\t" + ProfileDate(1000000000));
    EXPECT_EQ(female[3], "  Born:\t\t");
    // With two babies the valid indexes are 0 and 1. The first index past the end and a negative
    // one both give an empty text.
    EXPECT_EQ(PetProfileFacts(2), "");
    EXPECT_EQ(PetProfileFacts(-1), "");
}

TEST_F(PetProfileTest, FurtherTextsStopWithOneNoticeAndNoTextOverrunsTheBuffer)
{
    FuzloInfo& ann = Adopt("Ann", true);
    // Four texts of 12000 characters, each of one letter, so that a search for a run of that
    // letter tells which of them got in.
    for (char c : {'a', 'b', 'c', 'd'})
        ann.AppendComment(std::make_unique<CommentInfo>(std::string(12000, c).c_str(), -1));
    const std::string facts = PetProfileFacts(0);
    EXPECT_LT(facts.size(), cProfileFactsBuffer);
    EXPECT_EQ(Count(facts, "**** Fuzlo contains too much text ****"), 1u);
    // The two texts that fit, then the notice where the third would be.
    EXPECT_NE(facts.find(std::string(12000, 'b')), std::string::npos);
    // A run of 100 is enough to show that the third text was left out whole and not cut partway.
    EXPECT_EQ(facts.find(std::string(100, 'c')), std::string::npos);
    // The closing notice is 34 characters long, so its start plus 34 must be the end of the text:
    // nothing may follow it, not even the fourth comment.
    EXPECT_EQ(facts.rfind("**** Cannot show rest of info ****") + 34, facts.size());

    // An owner text far past the buffer is cut, never overrun.
    FuzloInfo& bo = Adopt("Bo", false);
    bo.AdoptOwnerName(std::string(100000, 'o').c_str());
    bo.AppendComment(std::make_unique<CommentInfo>("more", -1));
    const std::string cut = PetProfileFacts(1);
    // The limit is looser than for the first baby: the cut text may pass the buffer constant, but
    // by less than 200 characters.
    EXPECT_LT(cut.size(), cProfileFactsBuffer + 200);
    // The added comment has only four characters, yet it brings the notice, because the owner's
    // name has already used up the room.
    EXPECT_EQ(Count(cut, "**** Fuzlo contains too much text ****"), 1u);
}

TEST_F(PetProfileTest, DatesReadAsMonthDayAndYearWithoutLeadingZeros)
{
    std::tm day{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and month 11 is December.
    day.tm_year = 2026 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 5;
    day.tm_hour = 12;
    // A negative value lets mktime work out for itself whether summer time applies on that day.
    day.tm_isdst = -1;
    EXPECT_EQ(ProfileDate(std::mktime(&day)), "March 5, 2026");
    // The first mktime call has written its summer time answer for March back into `day`, and
    // December inherits it. At noon an hour's shift either way cannot change the date.
    day.tm_mon = 11;
    day.tm_mday = 31;
    EXPECT_EQ(ProfileDate(std::mktime(&day)), "December 31, 2026");
}

TEST_F(PetProfileTest, MatchCodesOfOneNumberDifferButReadBackInOneLayout)
{
    // Covers zero, the step from eight digits to nine, the largest 32-bit value, and 2147483648,
    // where only the top bit is set and signed arithmetic would go wrong.
    for (uint32_t number : {0u, 7u, 123456u, 99999999u, 100000000u, 4294967295u, 2147483648u}) {
        std::set<std::string> codes;
        for (int i = 0; i < 8; ++i) {
            char code[cMatchCodeLength + 1];
            FormatMatchCode(number, code);
            const std::string text = code;
            ASSERT_EQ(text.size(), cMatchCodeLength) << number;
            EXPECT_EQ(text[4], '-');
            EXPECT_EQ(text[9], '-');
            EXPECT_EQ(text.find_first_not_of("123456789ABCDEFGHJKLMNPQRSTUVWXYZ-"), std::string::npos) << text;
            uint32_t back = 0;
            ASSERT_TRUE(DecodeMatchCode(text, back)) << text;
            EXPECT_EQ(back, number) << text;
            codes.insert(text);
        }
        // Asks only for two different codes among eight, so that a chance repeat does not fail the
        // test.
        EXPECT_GT(codes.size(), 1u) << number;
    }
    uint32_t number = 0;
    // In turn: an empty text, one character too few, a wrong separator, a letter outside the
    // alphabet, and a code whose layout and letters are right but which is still refused.
    for (const char* bad : {"", "1111-1111-111", "1111+1111-1111", "1111-1111-111O", "ZZZZ-ZZZZ-ZZZZ"})
        EXPECT_FALSE(DecodeMatchCode(bad, number)) << bad;
}

TEST_F(PetProfileTest, TheDialogShowsHeadingCommentAndFactsAndIsRefusedForNoBaby)
{
    FuzloInfo& ann = Adopt("Ann", true);
    ann.m_CommentInfo = std::make_unique<CommentInfo>("Loves the ball", -1);
    // The answer has to be queued before the dialog opens, since DoPetProfileDialog returns only
    // after the scripted user has pressed OK.
    m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    DoPetProfileDialog(0);
    ASSERT_EQ(m_Backend->DialogLog().size(), 1u);
    const auto& shown = m_Backend->DialogLog()[0];
    EXPECT_EQ(shown.id, 183);
    EXPECT_EQ(shown.texts.at(1183), std::string("Ann the ") + FuzloInfo::GetBreedText(0));
    EXPECT_EQ(shown.texts.at(1184), "Loves the ball");
    // The facts as written, but for the match code's random characters.
    std::vector<std::string> facts = Lines(shown.texts.at(1185));
    std::vector<std::string> expected = Lines(LineUpFacts(PetProfileFacts(0)));
    // The dialog shows spaces where the facts have tabs, with the values starting at column 16: "
    // Gender:" is 9 characters and gets 7 spaces, "  MatchStatus:" is 14 and gets 2.
    EXPECT_EQ(facts[0], "  Owner:        ");
    EXPECT_EQ(facts[2], "  Gender:       Female");
    EXPECT_EQ(facts[6].rfind("  MatchStatus:  ", 0), 0u);
    ASSERT_EQ(facts.size(), expected.size());
    // Each call to PetProfileFacts draws a new match code, so this line is blanked on both sides
    // before the whole texts are compared.
    facts[6] = expected[6] = "";
    EXPECT_EQ(facts, expected);
    // Ann is the only baby, so both indexes are out of range. No answer is queued for them, and
    // the log must still hold just the first dialog.
    DoPetProfileDialog(1);
    DoPetProfileDialog(-3);
    EXPECT_EQ(m_Backend->DialogLog().size(), 1u);
}

// A child of two parents whose mother has parents of her own: three
// generations in the record the birth left.
void GiveAncestry(FuzloInfo& child)
{
    // Makes a record with a name, a sex and a breed but no identifier, which the caption test
    // further down depends on.
    auto node = [](const char* name, bool female) {
        auto n = std::make_unique<AncestryInfo>(female, false);
        n->SetName(name);
        n->SetBreed("Puppy");
        return n;
    };
    // Ann gets her own parents before she is moved into Kit's record, because `mother` is empty
    // after the move. The result is five records over two steps of descent: Kit; Ann and Bo; Gran
    // and Gramps.
    auto mother = node("Ann", true);
    mother->AdoptMother(node("Gran", true));
    mother->AdoptFather(node("Gramps", false));
    auto birth = node("Kit", true);
    birth->AdoptMother(std::move(mother));
    birth->AdoptFather(node("Bo", false));
    child.m_BirthAncestry = std::move(birth);
}

// A sum of the bitmap's pixels, to compare two drawings.
uint32_t Checksum(plat::BitmapHandle bitmap)
{
    plat::BitmapInfoHeader header{};
    // Called without a buffer and with a bit count of 0, this only fills in the header and returns
    // the number of lines, which give the size of the buffer.
    const int lines = plat::ReadBitmapPixels(bitmap, 0, 0, nullptr, 0, header, nullptr);
    // Asks for 32 bits a pixel, so that each pixel fills exactly one element of the vector.
    header.bitCount = 32;
    std::vector<uint32_t> pixels(static_cast<size_t>(header.width) * static_cast<size_t>(lines));
    plat::ReadBitmapPixels(bitmap, 0, lines, pixels.data(), pixels.size() * 4, header, nullptr);
    uint32_t sum = 0;
    // Multiplying before each addition makes the order of the pixels count, so the same shapes in
    // another place give another sum. Unsigned overflow simply wraps.
    for (uint32_t p : pixels)
        sum = sum * 31 + p;
    return sum;
}

TEST_F(PetProfileTest, TheTreeDrawsEveryGenerationAndSkipsOnlyWhatIsOutOfTheRepaint)
{
    GiveAncestry(Adopt("Kit", true));
    FamilyTreeCanvas drawn;
    // Rendering also measures the tree into g_FamilyTree, which the direct drawing below reuses
    // for its size and root position. The bitmap belongs to the caller, who destroys it.
    plat::BitmapHandle tree = RenderFamilyTree(0, nullptr, &drawn);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(g_FamilyTree.depth, 2);
    EXPECT_EQ(drawn.visited, 5);
    EXPECT_EQ(drawn.nodesDrawn, 5);
    EXPECT_EQ(drawn.connectorsDrawn, 2); // Kit's parents, Ann's parents
    // The same tree draws the same pixels; a tree without its grandparents
    // draws others.
    plat::BitmapHandle again = RenderFamilyTree(0, nullptr, nullptr);
    EXPECT_EQ(Checksum(tree), Checksum(again));
    const uint32_t whole = Checksum(tree);
    plat::DestroyBitmap(again);
    plat::DestroyBitmap(tree);

    // Only the parents' column repainted: the root is skipped, its parents
    // (and theirs) still visited.
    const std::unique_ptr<AncestryInfo> root = AdoptedBabyAncestry(0);
    plat::DcHandle dc = plat::OpenMemoryContext(nullptr);
    plat::BitmapHandle target = plat::CreateDisplayBitmap(nullptr, g_FamilyTree.Width(), g_FamilyTree.Height());
    // The bitmap that was in the context is kept, so it can be put back before the target is
    // destroyed.
    plat::BitmapHandle old = plat::UseBitmap(dc, target);
    struct Case {
        plat::Rect repaint;
        int depth, nodes, visited;
    };
    const int x = g_FamilyTree.RootX();
    const int y = g_FamilyTree.RootY();
    for (const Case& c : {Case{{x + 209 - 59, 0, x + 209 + 59, g_FamilyTree.Height()}, 2, 2, 5},
                          Case{{0, 0, x + 59, g_FamilyTree.Height()}, 2, 1, 5},
                          Case{{0, 0, g_FamilyTree.Width(), g_FamilyTree.Height()}, 0, 1, 1}}) {
        FamilyTreeCanvas canvas;
        canvas.dc = dc;
        canvas.repaint = c.repaint;
        DrawFamilyTree(root.get(), canvas, x, y, c.depth, "%s %s %s %s", nullptr);
        EXPECT_EQ(canvas.nodesDrawn, c.nodes) << c.repaint.left;
        EXPECT_EQ(canvas.visited, c.visited) << c.repaint.left;
    }
    plat::UseBitmap(dc, old);
    plat::DestroyBitmap(target);
    plat::DestroyContext(dc);
    // Without a birth record the tree is the baby alone.
    FuzloInfo::s_AdoptedPetFuzloInfo[0]->m_BirthAncestry.reset();
    FamilyTreeCanvas alone;
    tree = RenderFamilyTree(0, nullptr, &alone);
    EXPECT_EQ(alone.nodesDrawn, 1);
    EXPECT_EQ(g_FamilyTree.depth, 0);
    EXPECT_NE(Checksum(tree), whole);
    plat::DestroyBitmap(tree);
    EXPECT_EQ(RenderFamilyTree(4, nullptr, nullptr), nullptr);
}

// Ancestors known by name only (no identifier, like a baby that has none)
// are captioned by their own records: renaming the adopted baby leaves the
// parents' column as it was.
TEST_F(PetProfileTest, AncestorsWithoutAnIdentifierAreNotTakenForTheBaby)
{
    GiveAncestry(Adopt("Kit", true));
    auto parentsColumn = [] {
        const std::unique_ptr<AncestryInfo> root = AdoptedBabyAncestry(0);
        // Has to come first: the bitmap's size, the root's position and the depth used below are
        // all read from g_FamilyTree.
        MeasureFamilyTree(nullptr, root.get(), cMaxFamilyTreeDepth);
        plat::DcHandle dc = plat::OpenMemoryContext(nullptr);
        plat::BitmapHandle target = plat::CreateDisplayBitmap(nullptr, g_FamilyTree.Width(), g_FamilyTree.Height());
        plat::BitmapHandle old = plat::UseBitmap(dc, target);
        FamilyTreeCanvas canvas;
        canvas.dc = dc;
        // Starting 150 right of the root leaves Kit's own node out, so the four nodes drawn are
        // the two parents and two grandparents.
        canvas.repaint = {g_FamilyTree.RootX() + 150, 0, g_FamilyTree.Width(), g_FamilyTree.Height()};
        // Gives both runs the same background, so that the sums differ only if the drawing does.
        plat::FillArea(dc, canvas.repaint, plat::WhiteBrush());
        DrawFamilyTree(root.get(), canvas, g_FamilyTree.RootX(), g_FamilyTree.RootY(), g_FamilyTree.depth,
                       cFamilyTreeCaption, nullptr);
        plat::UseBitmap(dc, old);
        plat::DestroyContext(dc);
        const uint32_t sum = Checksum(target);
        plat::DestroyBitmap(target);
        return std::pair(sum, canvas.nodesDrawn);
    };
    const auto before = parentsColumn();
    EXPECT_EQ(before.second, 4);
    // Changes the name and the owner that a caption for the baby would use. If an ancestor without
    // an identifier were matched to Kit, these texts would appear in its node and change the sum.
    FuzloInfo::s_AdoptedPetLoadInfo[0] = LoadInfo(-1, "Bartholomew-Maximilian");
    FuzloInfo::s_AdoptedPetFuzloInfo[0]->AdoptOwnerName("Robin");
    EXPECT_EQ(parentsColumn(), before);
}

// The window's client area as it shows, summed a byte at a time.
uint8_t WindowChecksum(plat::WindowHandle window)
{
    const plat::ScreenSurface* surface = plat::WindowSurface(window);
    uint8_t sum = 0;
    // A window without a surface sums to 0.
    if (surface == nullptr)
        return sum;
    for (int y = 0; y < surface->height; ++y)
        for (int x = 0; x < surface->width; ++x) {
            // The pitch counts whole pixels here, not bytes, as it indexes the pixel array
            // directly.
            const uint32_t p = surface->pixels[size_t(y) * size_t(surface->pitch) + size_t(x)];
            sum = static_cast<uint8_t>(sum + (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) + x + y);
        }
    return sum;
}

TEST_F(PetProfileTest, TheFamilyTreeWindowScrollsWithinTheTreeAndKeepsItsPlace)
{
    GiveAncestry(Adopt("Kit", true));
    FuzloInfo::s_AdoptedPetLoadInfo[0].itsClassID = 77;
    // Set before the window is created, because the window takes its opening place from here. At
    // 300 by 240 it is smaller than the tree, so both directions can scroll.
    g_DlgGlobals->m_familyTreePosition = XRect(50, 60, 350, 300);
    // The identifier is the low half of the value given.
    plat::WindowHandle window = CreateFamilyTreeWindow(0x50000u | 77u);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(plat::FindTopLevelWindow(cFamilyTreeClass, cFamilyTreeTitle), window);
    EXPECT_EQ(CreateFamilyTreeWindow(77), nullptr) << "one window at a time";
    plat::Rect place{};
    ASSERT_TRUE(plat::GetWindowScreenRect(window, place));
    EXPECT_EQ(place.left, 50);
    EXPECT_EQ(place.bottom, 300);
    EXPECT_EQ(g_FamilyTree.depth, 2);

    // First shown at the left, the root's row in the middle.
    const FamilyTreeScroll first = FamilyTreeScrollState();
    EXPECT_GT(first.xRange, 0);
    EXPECT_GT(first.yRange, 0);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, first.yRange / 2);
    plat::RepaintWindowNow(window);
    // Every record visited; only the nodes in view drawn.
    EXPECT_EQ(LastFamilyTreePaint().visited, 5);
    EXPECT_GE(LastFamilyTreePaint().nodesDrawn, 1);
    EXPECT_LT(LastFamilyTreePaint().nodesDrawn, 5);
    const uint8_t atStart = WindowChecksum(window);

    plat::Rect client{};
    plat::GetWindowClientRect(window, client);
    // A page sideways is the client width without the strip taken by the vertical scroll bar.
    const int page = client.right - plat::SystemMetric(plat::sm::VScrollWidth);
    struct Case {
        uint32_t message, code;
        uint16_t thumb;
        int x, y;
    };
    const int xr = first.xRange, yr = first.yRange, y0 = first.y;
    // The cases run in order on one window, each starting where the last one ended. Sideways: 0 to
    // 3, on by a page, to the end, and held there. Thumb value 60000 must be read as unsigned,
    // since as a signed 16-bit number it is -5536 and would land at the left edge. From 7 a page
    // back stops at 0. The last case returns to y0, so the picture can be compared with the first
    // one.
    for (const Case& c : {Case{plat::msg::HScroll, plat::scroll::LineDown, 0, 3, y0},
                          Case{plat::msg::HScroll, plat::scroll::PageDown, 0, std::min(3 + page, xr), y0},
                          Case{plat::msg::HScroll, plat::scroll::Bottom, 0, xr, y0},
                          Case{plat::msg::HScroll, plat::scroll::LineDown, 0, xr, y0},
                          Case{plat::msg::HScroll, plat::scroll::ThumbTrack, 60000, xr, y0},
                          Case{plat::msg::HScroll, plat::scroll::ThumbPosition, 7, 7, y0},
                          Case{plat::msg::HScroll, plat::scroll::PageUp, 0, 0, y0},
                          Case{plat::msg::HScroll, plat::scroll::LineUp, 0, 0, y0},
                          Case{plat::msg::VScroll, plat::scroll::Top, 0, 0, 0},
                          Case{plat::msg::VScroll, plat::scroll::LineUp, 0, 0, 0},
                          Case{plat::msg::VScroll, plat::scroll::Bottom, 0, 0, yr},
                          Case{plat::msg::VScroll, plat::scroll::ThumbTrack, static_cast<uint16_t>(y0), 0, y0}}) {
        plat::SendWindowMessage(window, c.message, plat::MakeParam(c.code, c.thumb), 0);
        EXPECT_EQ(FamilyTreeScrollState().x, c.x) << c.message << " " << c.code;
        EXPECT_EQ(FamilyTreeScrollState().y, c.y) << c.message << " " << c.code;
    }
    plat::RepaintWindowNow(window);
    EXPECT_EQ(WindowChecksum(window), atStart) << "back where it started, the same picture";
    plat::SendWindowMessage(window, plat::msg::HScroll, plat::MakeParam(plat::scroll::Bottom, 0), 0);
    plat::RepaintWindowNow(window);
    EXPECT_NE(WindowChecksum(window), atStart);
    EXPECT_EQ(plat::SendWindowMessage(window, plat::msg::EraseBackground, 0, 0), 0);

    // Moved, then closed: the place is kept and stored as 16 bytes.
    plat::MoveWindowTo(window, 80, 90, 320, 260, true);
    plat::SendWindowMessage(window, plat::msg::Close, 0, 0);
    CloseFamilyTreeWindow();
    EXPECT_EQ(FamilyTreeWindow(), nullptr);
    EXPECT_FALSE(plat::IsLiveWindow(window));
    unsigned char bytes[16] = {};
    // The move gave a left, top, width and height, but the stored form is four little-endian
    // 32-bit edges: 80 + 320 gives the right edge 400, and 90 + 260 the bottom edge 350.
    ASSERT_TRUE(g_DataFile.GetInstData("Family Tree Position", bytes, sizeof bytes, cRegBinary, false));
    EXPECT_EQ(plat::LoadLE<int32_t>(bytes + 0), 80);
    EXPECT_EQ(plat::LoadLE<int32_t>(bytes + 4), 90);
    EXPECT_EQ(plat::LoadLE<int32_t>(bytes + 8), 400);
    EXPECT_EQ(plat::LoadLE<int32_t>(bytes + 12), 350);

    // A kept place off every screen, or of no size, is not used.
    for (const XRect& kept : {XRect(-5000, -5000, -4000, -4000), XRect(100, 100, 100, 500)}) {
        // The second rectangle is 400 high but has no width. For both, the window must open on the
        // screen and more than 100 wide.
        g_DlgGlobals->m_familyTreePosition = kept;
        window = CreateFamilyTreeWindow(77);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(plat::GetWindowScreenRect(window, place));
        EXPECT_GE(place.left, 0) << kept.left;
        EXPECT_GT(place.right - place.left, 100) << kept.left;
        // Only one window may exist at a time, so the next round could not open its own without
        // this.
        CloseFamilyTreeWindow();
    }
}

TEST_F(PetProfileTest, TheProfileOpensTheTreeWindowAndPicksAnotherBabyFromThePopup)
{
    FuzloInfo& kit = Adopt("Kit", true);
    GiveAncestry(kit);
    FuzloInfo::s_AdoptedPetLoadInfo[0].itsClassID = 77;
    FuzloInfo& bo = Adopt("Bo", false);
    bo.m_IsSpayed = true;
    FuzloInfo::s_AdoptedPetLoadInfo[1].itsClassID = 78;

    // The popup: an item per baby by its session identifier, the data by
    // sex, the picture as the checked bitmap.
    plat::MenuHandle popup = BuildAdoptedPetPopup(nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(plat::MenuItemCount(popup), 2);
    EXPECT_EQ(plat::GetMenuItemIdAt(popup, 0), 77);
    EXPECT_EQ(plat::GetMenuItemIdAt(popup, 1), 78);
    // Bo has been neglected past his threshold: a runaway.
    kit.m_RunawayThreshold = 1000;
    bo.m_RunawayThreshold = 0;
    // Built again because the item data is worked out while the menu is being built; the earlier
    // popup does not know the new thresholds.
    popup = BuildAdoptedPetPopup(nullptr);
    for (const auto& [position, data] : {std::pair{0, 6u}, std::pair{1, 5u}}) {
        plat::MenuEntryInfo info;
        // The mask names the fields to be filled in; itemData is read only because Data is among
        // them.
        info.mask = plat::mim::Data | plat::mim::Text;
        ASSERT_TRUE(plat::GetMenuEntryInfo(popup, static_cast<uint32_t>(position), true, info));
        EXPECT_EQ(info.itemData, data) << position;
    }

    // Pick A Pet chooses Bo: the profile shows Bo's facts; then the tree
    // window of Bo opens and closes with the profile.
    bool treeSeen = false;
    plat::DialogAnswer answer;
    // The action runs while DoPetProfileDialog is still on the stack, so capturing the test's
    // locals by reference is sound.
    answer.actions.push_back([&](plat::WindowHandle dialog) {
        // The choice is queued ahead of the command, since the popup opens and is answered while
        // that command is being handled.
        m_Backend->QueueMenuChoice(78);
        plat::SendDialogMessage(dialog, plat::msg::Command, 1186, 0);
        EXPECT_NE(plat::GetDialogItemText(dialog, 1183).find("Bo"), std::string::npos);
        // The tree closes a moment after it came up, by its close box.
        plat::SetWindowTimer(dialog, 9, 100, [](plat::WindowHandle d, uint32_t, uintptr_t id, uint32_t) {
            // Stopping the timer first makes it fire only once. The close is posted, not sent, so
            // it is handled from the message queue after this callback has returned.
            plat::KillWindowTimer(d, id);
            if (plat::WindowHandle tree = FamilyTreeWindow())
                plat::PostWindowMessage(tree, plat::msg::Close, 0, 0);
        });
        // This call comes back only once the tree window has closed, which is why the timer was
        // set beforehand. The counts of the last paint can still be read after the window is gone.
        plat::SendDialogMessage(dialog, plat::msg::Command, 1187, 0);
        treeSeen = LastFamilyTreePaint().visited >= 1;
    });
    answer.press = plat::kIdCancel;
    m_Backend->QueueDialogAnswer(answer);
    DoPetProfileDialog(0);
    EXPECT_TRUE(treeSeen);
    EXPECT_EQ(FamilyTreeWindow(), nullptr);
    ASSERT_FALSE(m_Backend->MenuLog().empty());
    EXPECT_EQ(m_Backend->MenuLog().back().chosen, 78);
}

TEST_F(PetProfileTest, OkKeepsTheTypedCommentAndCancelDoesNot)
{
    FuzloInfo& ann = Adopt("Ann", true);
    // Cancel goes first, while Ann has no comment. After an OK the text would already be there,
    // and a Cancel that wrongly stored it could not be told apart.
    for (const int press : {plat::kIdCancel, plat::kIdOk}) {
        m_Backend->QueueDialogAnswer(plat::DialogAnswer{{}, press, 0, {{1184, "Sleeps a lot"}}});
        DoPetProfileDialog(0);
        // The null check comes first because after Cancel there may be no comment record to read
        // from.
        EXPECT_EQ(ann.m_CommentInfo != nullptr && std::string(ann.m_CommentInfo->GetText()) == "Sleeps a lot",
                  press == plat::kIdOk);
    }
}

} // namespace
