// The picture book lying in a room: turning its pages by presses on its
// outer thirds, the presses it ignores, its hot spots by width, the page
// restored with its resting group, and the page's pictures drawn only over
// a resting group.

#include <filesystem>
#include <string>

#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Picture_Book_Base.h"
#include "Objects/ZuraInfo.h"
#include "ItemsFixture.h"
#include "support/PortPixels.h"

namespace fs = std::filesystem;

namespace items {
namespace {

// Book frames fill the 100 x 80 canvas with the group's colour; the page
// pictures are 6 x 6 squares of colour 40 + 2 * page (left) and + 1 (right).
constexpr int cForeColour = 34;

// `whole` false: a damaged book's strip, without the page turns and the
// pictures.
std::string BookDescription(bool whole = true)
{
    std::string text = "canvas 100 80\n";
    // Each frame is filled with its group's single colour, so one pixel read from the port tells
    // which group is showing.
    const auto group = [&text](const std::string& name, int frames, int colour) {
        text += "group " + name + "\n";
        for (int i = 0; i < frames; ++i)
            text += "frame\nrect 0 0 100 80 " + std::to_string(colour) + "\nend\n";
    };
    group("FrontRest", 1, 31);
    group("MiddleRest", 1, 32);
    group("BackRest", 1, 33);
    group("PreGrabbed", 1, 36);
    group("GrabbedA", 1, 37);
    // The damaged strip ends here: it keeps the resting and grabbing groups, so the book can still
    // be shown and picked up.
    if (!whole)
        return text;
    group("ForePage", 3, cForeColour);
    group("BackPage", 3, 35);
    // Writes the groups p1l, p1r and so on to p5r. Page 2 gets 40 + 2 * 2 = 44 on the left and 45
    // on the right, so no two pictures share a colour.
    for (int page = 1; page <= 5; ++page)
        for (int side = 0; side < 2; ++side)
            text += "group p" + std::to_string(page) + (side == 0 ? "l" : "r") + "\nframe\nrect 0 0 6 6 " +
                    std::to_string(40 + 2 * page + side) + "\nend\n";
    return text;
}

// Gives each test a book lying in the room, open at its front group. Press() only starts a page
// turn; PlayOut() carries the strip on to the group it comes to rest in, so a test that wants a
// finished turn calls one after the other, and a test that wants to catch the turn midway leaves
// PlayOut() out.
class BookPagesTest : public ItemsTest {
protected:
    void SetUp() override
    {
        // The base goes first because NewBook() writes into the sandbox and places the book in the
        // world.
        ItemsTest::SetUp();
        m_Book = NewBook();
    }

    Sprite_Picture_Book_Base* NewBook(bool whole = true)
    {
        // Lives as long as the test program, so each book gets a strip file of its own: Book1.flm,
        // Book2.flm and so on.
        static int count = 0;
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Items";
        fs::create_directories(dir);
        const std::string name = "Book" + std::to_string(++count);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(BookDescription(whole), dir), dir / (name + ".flm"));
        auto* book = new Sprite_Picture_Book_Base;
        book->InitToy(true, nullptr);
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip(("\\Art\\Sprites\\Items\\" + name + ".flm").c_str());
        strip->JumpCut("FrontRest");
        book->SetFilmstrip(strip);
        book->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*book, -1);
        // The rectangle is set after the strip is in place, and FixRects() then works out the hot
        // spots from it; the press points below rely on these exact numbers.
        book->SetDrawRect(XRect(200, 100, 300, 180));
        book->FixRects(true);
        return book;
    }

    // A fresh press of the left button at the point, then its release.
    void Press(Sprite_Picture_Book_Base& book, const XPoint& at)
    {
        CShlGlobals& shl = *g_ShlGlobals;
        shl.m_mouseHistory[0] = at;
        // Down now and up one entry earlier is what makes the press a fresh one rather than a
        // button still held.
        shl.m_leftButtonHistory[0] = true;
        shl.m_leftButtonHistory[1] = false;
        book.RunClicks();
        shl.m_leftButtonHistory[0] = false;
        // This state is static and shared by the sprites, so it is cleared before the next press.
        ZuraSprite::SetUserStop(nullptr);
    }

    // Plays the strip to its end; the group it ends on.
    static std::string PlayOut(Sprite_Picture_Book_Base& book)
    {
        Filmstrip& strip = *book.GetFilmstrip();
        // The limit of 50 updates keeps a strip that never finishes from hanging the test. A strip
        // already done skips the loop, and its present group is returned.
        for (int i = 0; i < 50 && !strip.GetDone(); ++i) {
            XRect r;
            strip.Update(r);
        }
        char group[256] = {};
        return strip.GetCurrentGroup(group);
    }

    // Counts over the whole log, so the total grows through a test unless the log is cleared.
    static int Turns()
    {
        int n = 0;
        for (const PushedEvent& e : PushedEventLog())
            n += e.event == Sprite_Picture_Book_Base::cPageTurnedEvent ? 1 : 0;
        return n;
    }

    // With the book at 200 to 300, x = 210 lies in the back third (200 to 233) and x = 290 in the
    // forward third (267 to 300).
    const XPoint cBack{210, 140};
    const XPoint cForward{290, 140};
    Sprite_Picture_Book_Base* m_Book = nullptr;
};

TEST_F(BookPagesTest, ForwardPressesStopAtTheLastPageAndBackPressesReturnToTheFirst)
{
    // The first three presses reach pages 2, 3 and 4, which share the middle group; the fourth
    // reaches page 5, and the fifth changes nothing.
    const char* const cForwardGroups[] = {"MiddleRest", "MiddleRest", "MiddleRest", "BackRest", "BackRest"};
    for (int i = 0; i < 5; ++i) {
        Press(*m_Book, cForward);
        EXPECT_EQ(PlayOut(*m_Book), cForwardGroups[i]) << i;
        EXPECT_EQ(m_Book->GetCurrentPageNumber(), std::min(2 + i, 5)) << i;
    }
    EXPECT_EQ(Turns(), 4) << "one event per turn, none at the end";
    for (const PushedEvent& e : PushedEventLog()) {
        if (e.event == Sprite_Picture_Book_Base::cPageTurnedEvent) {
            EXPECT_EQ(e.other, g_EmptySprite);
        }
    }
    for (int i = 0; i < 5; ++i) {
        Press(*m_Book, cBack);
        PlayOut(*m_Book);
    }
    EXPECT_EQ(m_Book->GetCurrentPageNumber(), 1);
    EXPECT_EQ(PlayOut(*m_Book), "FrontRest");
    // Four turns forward and four back; the fifth press at either end adds no event.
    EXPECT_EQ(Turns(), 8);
}

TEST_F(BookPagesTest, PressesDuringATurnInTheMiddleOnAHeldBookOrInAContainerTurnNothing)
{
    Press(*m_Book, cForward);
    ASSERT_EQ(m_Book->GetCurrentPageNumber(), 2);
    // The strip has not been played since the first press, so this one arrives in the middle of
    // the turn.
    Press(*m_Book, cForward);
    EXPECT_EQ(m_Book->GetCurrentPageNumber(), 2) << "the turn is still playing";
    PlayOut(*m_Book);

    Press(*m_Book, XPoint(250, 140));
    EXPECT_EQ(m_Book->GetCurrentPageNumber(), 2) << "the middle third is the handle";
    // A press on the handle can take hold of the book, so the hold is cleared on the book and for
    // the user, and the strip played out, before the next case.
    m_Book->SetGrabbing(nullptr, nullptr);
    ZuraSprite::SetUserGrab(nullptr);
    PlayOut(*m_Book);

    m_Book->SetGrabbing(g_CursorSprite, nullptr);
    Press(*m_Book, cForward);
    EXPECT_EQ(m_Book->GetCurrentPageNumber(), 2) << "held";
    m_Book->SetGrabbing(nullptr, nullptr);

    TestZura* box = MakeHost("box", XRect(0, 0, 600, 400), m_Room, eOpen_Full);
    g_Oberon.MoveZuraToHost(*m_Book, *box, -1);
    // Puts the book back where the press points fit, so that only the container can be the reason
    // why nothing turns.
    m_Book->SetDrawRect(XRect(200, 100, 300, 180));
    m_Book->FixRects(true);
    EXPECT_EQ(m_Book->GetBackHotSpot(), XRect());
    EXPECT_EQ(m_Book->GetForwardHotSpot(), XRect());
    Press(*m_Book, cForward);
    EXPECT_EQ(m_Book->GetCurrentPageNumber(), 2) << "inside a container";
    // The one event comes from the very first press.
    EXPECT_EQ(Turns(), 1);
}

TEST_F(BookPagesTest, TheOuterThirdsAreHotSpotsAndTheMiddleThirdTheHandle)
{
    struct Case {
        int left, width;
        XRect back, grab, forward;
    } const cases[] = {
        {200, 100, XRect(200, 100, 233, 180), XRect(233, 100, 267, 180), XRect(267, 100, 300, 180)},
        {0, 99, XRect(0, 100, 33, 180), XRect(33, 100, 66, 180), XRect(66, 100, 99, 180)},
        {50, 2, XRect(50, 100, 50, 180), XRect(50, 100, 52, 180), XRect(52, 100, 52, 180)},
    };
    for (const Case& c : cases) {
        m_Book->SetDrawRect(XRect(c.left, 100, c.left + c.width, 180));
        m_Book->FixRects(true);
        EXPECT_EQ(m_Book->GetBackHotSpot(), c.back) << c.width;
        EXPECT_EQ(m_Book->GetGrabRect(), c.grab) << c.width;
        EXPECT_EQ(m_Book->GetForwardHotSpot(), c.forward) << c.width;
    }
}

TEST_F(BookPagesTest, ARestoredPageShowsItsRestingGroupAndADamagedOneTheFirstPage)
{
    struct Case {
        int saved, page;
        // Pages 1 to 5 are accepted; 6 and -1 lie outside and fall back to page 1.
        const char* group;
    } const cases[] = {{3, 3, "MiddleRest"}, {5, 5, "BackRest"}, {6, 1, "FrontRest"}, {-1, 1, "FrontRest"}};
    for (const Case& c : cases) {
        Sprite_Picture_Book_Base* book = NewBook();
        // Starts from a group that is not a resting one, so the group found at the end must come
        // from the restore.
        book->GetFilmstrip()->JumpCut("GrabbedA");
        ZuraInfo info;
        info.m_Extra[0] = c.saved;
        book->receive_registry_information(&info);
        EXPECT_EQ(book->GetCurrentPageNumber(), c.page) << c.saved;
        EXPECT_EQ(PlayOut(*book), c.group) << c.saved;
        ZuraInfo out;
        book->save_registry_information(out);
        // What is saved is the page in use, not the number read: after 6 it is 1.
        EXPECT_EQ(out.m_Extra[0], c.page);
    }
}

TEST_F(BookPagesTest, ThePagePicturesAreDrawnOnlyOverARestingGroup)
{
    XDrawPort port;
    const XRect all(0, 0, 640, 480);
    port.XInitPort(&all, 8, false, false, false);
    // Page 1 resting: its left picture at (212, 130), its right at (325, 117).
    m_Book->Draw(&all, nullptr, &port, eStackDraw_Normal);
    // The pixel lies 2 in from the picture's corner on both axes, well within its 6 x 6 square.
    // The right picture is beyond the book's edge at x = 300.
    EXPECT_EQ(testsupport::PortPixel(port, 214, 132), 42);
    EXPECT_EQ(testsupport::PortPixel(port, 327, 119), 43);

    Press(*m_Book, cForward);
    XRect r;
    // One update enters the three-frame turn without finishing it.
    m_Book->GetFilmstrip()->Update(r);
    m_Book->Draw(&all, nullptr, &port, eStackDraw_Normal);
    EXPECT_EQ(testsupport::PortPixel(port, 214, 132), cForeColour) << "no pictures during the turn";

    PlayOut(*m_Book);
    m_Book->Draw(&all, nullptr, &port, eStackDraw_Normal);
    EXPECT_EQ(testsupport::PortPixel(port, 214, 132), 44) << "page 2's left picture";
}

// A strip without the turns and the pictures: the pages turn at once and
// only the book is drawn.
TEST_F(BookPagesTest, ABookWhoseStripLacksTheTurnsAndPicturesTurnsAtOnceAndDrawsItself)
{
    Sprite_Picture_Book_Base* book = NewBook(false);
    XDrawPort port;
    const XRect all(0, 0, 640, 480);
    port.XInitPort(&all, 8, false, false, false);
    Press(*book, cForward);
    EXPECT_EQ(book->GetCurrentPageNumber(), 2);
    EXPECT_EQ(PlayOut(*book), "MiddleRest");
    EXPECT_EQ(Turns(), 1);
    book->Draw(&all, nullptr, &port, eStackDraw_Normal);
    // Where a whole book would show page 2's left picture, 44, the colour of MiddleRest comes
    // through.
    EXPECT_EQ(testsupport::PortPixel(port, 214, 132), 32);
    EXPECT_EQ(testsupport::PortPixel(port, 327, 119), 0) << "nothing beyond the book";
}

TEST_F(BookPagesTest, PickedUpItPlaysPreGrabbedThenGrabbedAndDroppedItTellsTheCharacters)
{
    m_Book->SetGrabbing(g_CursorSprite, nullptr);
    m_Book->RunClicksGrabbed(nullptr);
    Filmstrip& strip = *m_Book->GetFilmstrip();
    XRect r;
    // One update shows the short first group; PlayOut() then runs on into GrabbedA.
    strip.Update(r);
    char group[256] = {};
    EXPECT_STREQ(strip.GetCurrentGroup(group), "PreGrabbed");
    EXPECT_EQ(PlayOut(*m_Book), "GrabbedA");
    m_Book->SetGrabbing(nullptr, g_CursorSprite);
    // Page 4 makes the expected group MiddleRest, so a book that fell back to its first page would
    // be noticed.
    m_Book->SetCurrentPageNumber(4);
    // Emptied here so that the count at the end covers the drop alone.
    PushedEventLog().clear();
    m_Book->RunClicksDropped(nullptr, nullptr);
    EXPECT_EQ(PlayOut(*m_Book), "MiddleRest");
    EXPECT_EQ(Count17(), 1);
}

} // namespace
} // namespace items
