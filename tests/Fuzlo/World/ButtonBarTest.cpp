// The button bar: its corner (default rule, saved and damaged values),
// placement and hit rectangles, dragging, window changes, drops, hover and
// press with the click they keep from the objects beneath, the six actions,
// the level meter and damaged art.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Dialogs/DialogFrame.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CDataFile.h"
#include "Foundation/PathUtil.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Objects/BannerSprite.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/System/ShellOpen.h"
#include "Speech/CustomDictionary.h"
#include "Platform/Speech/SpeechBackends.h"
#include "Speech/VoiceRec.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_House_Nav.h"
#include "WorldFixture.h"
#include "filmstrip/FilmstripWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* cBarDir = "Art/Sprites/BBar_X1";
// A window this size is below the size rule's limits, so a bar with no saved corner starts top
// left. Its centre lines, x = 400 and y = 300, are the borders used by the quadrant and drag
// tests.
constexpr int cWidth = 800;
constexpr int cHeight = 600;

// Reads the bytes unconverted, because DescriptionWithout looks for a bare "\n" straight after a
// group's name. A file that cannot be opened gives an empty string rather than a failure.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Integer division drops the half pixel: a rectangle from 17 to 52 has its centre at 34. For a
// negative odd sum the result moves towards zero, which matters for a bar hanging over the left or
// top edge.
XPoint BarCentre(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Right and bottom are excluded, so a 35 wide rectangle starting at 17 holds columns 17 to 51 and
// not 52.
bool Inside(const XPoint& p, const XRect& r)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// The starter description without the named groups (each a one-frame
// group: its "group" line through the frame's "end").
std::string DescriptionWithout(const std::vector<std::string>& groups)
{
    std::string text = ReadText(fs::path(CUBBIT_CONTENT_DIR) / "filmstrips" / "BBar_X1.txt");
    for (const std::string& g : groups) {
        const std::string start = "group " + g + "\n";
        const size_t at = text.find(start);
        if (at == std::string::npos)
            continue;
        // The search starts at the group's own line, so it stops at the first "end" after it. The
        // 4 below is the length of "end\n": the closing line goes too, and the following group's
        // header moves up to where this one began.
        const size_t end = text.find("end\n", at);
        text.erase(at, end + 4 - at);
    }
    return text;
}

// A plain toy of the world, grabbable, lying in the current area.
class PlainToy : public ZuraSprite {
public:
    PlainToy() { SetPhysical(false); }
};

// A pixel of a port, whose rows are stored bottom-up.
// A bar that records the sounds it plays.
class RecordingBar : public Sprite_BBar_X1 {
public:
    // Notes the index first and then plays the sound through the base class with the same
    // arguments and result, so the bar under test behaves as an ordinary one.
    DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const override
    {
        m_Sounds.push_back(index);
        return Sprite_BBar_X1::PlaySoundIndex(index, loop, volume, pan, pitch);
    }
    // Mutable because PlaySoundIndex is const in the base class and the override must keep that
    // signature. The indices stand in the order of play.
    mutable std::vector<int> m_Sounds;
};

// With rows bottom-up, screen row 0 is the last row in memory: in a port 664 high, y = 0 reads row
// 663. One byte is one pixel, so the port must be 8 bits deep, as DrawBar makes it, and the point
// must lie inside it.
uint8_t Drawn(XDrawPort& port, int x, int y)
{
    const int height = port.GetBounds().bottom;
    return port.GetBits()[size_t(height - 1 - y) * size_t(port.GetRowBytes()) + size_t(x)];
}

} // namespace

// Runs the world with its real bar in an 800 x 600 window and feeds it mouse frames. SetUp puts
// the art in place, starts the world and clears the logs; the helpers then choose a corner, press
// points, make further bars or draw one alone. m_Bar is the bar that the helpers act on, and
// UseRecordingBar replaces it, so rectangles have to be fetched after that call.
class ButtonBarTest : public WorldFixture {
protected:
    void SetUp() override
    {
        // The bar's art, its sound list and the sounds' module, from the
        // program folder the content build fills.
        const fs::path starter(CUBBIT_STARTER_CONTENT_DIR);
        // The files have to be in the sandbox before WorldFixture::SetUp below, since right after
        // it the bar is expected to exist with its strip loaded.
        fs::create_directories(m_Sandbox.Program() / cBarDir);
        for (const char* file : {"BBar_X1.flm", "BBar_X1.flh", "Sounds_BBar_X1.txt"})
            fs::copy_file(starter / cBarDir / file, m_Sandbox.Program() / cBarDir / file,
                          fs::copy_options::overwrite_existing);
        fs::create_directories(m_Sandbox.Program() / "Resource");
        fs::copy_file(starter / "Resource" / "CubbitSnd.dll", m_Sandbox.Program() / "Resource" / "CubbitSnd.dll",
                      fs::copy_options::overwrite_existing);
        WorldFixture::SetUp();
        // The rooms' real boundaries reach far beyond the window, so that
        // the bar overhangs its edges.
        g_Oberon.GetHere().SetWorldBoundary(XRect(-2000, -2000, 4000, 4000));
        // The session opened on the layer's back end (none unless a test
        // chooses the scripted one first), over a one-block word list.
        m_Sandbox.Write("Art/AutoBuild/voicerec_global.txt", "eWordConceptIndex_ball ba \"\" ball \"\"");
        // The static pointer refers to a member of this fixture, so TearDown must clear it before
        // the fixture is destroyed.
        VoiceRec::s_Self = &m_Session;
        g_ShlGlobals->m_wantBannerHelp = false;
        // Set before the first frame, because that frame places the bar from this rectangle.
        g_ShlGlobals->SetShlRect(XRect(0, 0, cWidth, cHeight));
        g_ShlGlobals->m_frameTick = 1;
        m_Bar = g_BBar_X1.Get();
        ASSERT_NE(m_Bar, nullptr);
        ASSERT_NE(m_Bar->GetFilmstrip(), nullptr);
        // A frame places the bar in the window set above.
        Frame(XPoint(cWidth / 2, cHeight / 2), false);
        // Starting the world and running the first frame may leave entries behind. Emptying the
        // logs and the command list here lets a test count from zero, such as the single photo
        // request after one click.
        m_Backend->ClearLogs();
        m_Backend->Audio().ClearLog();
        g_FuzloApp.m_CommandList.Clear();
    }

    void TearDown() override
    {
        // The observer and the session pointer are both global and would outlast this test. They
        // go first, so the world is taken down without them.
        SetHelpCallObserverForTesting(nullptr);
        VoiceRec::s_Self = nullptr;
        WorldFixture::TearDown();
    }

    // One world frame with the mouse at the point, the left button as given.
    void Frame(const XPoint& mouse, bool down)
    {
        // The history is shifted before slot 0 is written, so the previous frame's mouse state
        // survives one slot further on. Run then sees both states and can tell a new press from a
        // button that is merely held.
        CShlGlobals& shl = *g_ShlGlobals;
        shl.ShiftMouseHistory();
        shl.m_mouseHistory[0] = mouse;
        shl.m_leftButtonHistory[0] = down;
        g_Oberon.Run();
    }

    // A press of one frame on the point, after a frame resting there.
    void Click(const XPoint& p)
    {
        // The first frame guarantees that the button was up on this point, so the second counts as
        // a new press. The button is still down on return; a test that goes on must release it
        // with a further Frame.
        Frame(p, false);
        Frame(p, true);
    }

    // Goes through the bar's own quadrant rule instead of setting a field. The points are indexed
    // by corner number in the order TL, LL, TR, LR, so corner 2 uses (790, 10). The loop body is
    // skipped when the bar already has the corner. The layout alone does not move anything:
    // set_draw_position places the bar and FixRects then renews the hit rectangles from its new
    // place. The corner must be 0 to 3.
    void SetCorner(int corner)
    {
        while (m_Bar->get_draw_position() != corner) {
            const XPoint points[] = {{10, 10}, {10, cHeight - 10}, {cWidth - 10, 10}, {cWidth - 10, cHeight - 10}};
            m_Bar->determine_button_bar_quadrant(points[corner]);
        }
        m_Bar->set_draw_position();
        m_Bar->FixRects(true);
    }

    // Takes raw bytes and a size rather than a number, so that tests can also save values that are
    // too short or too long.
    static void StoreCorner(const void* bytes, uint32_t size)
    {
        g_DataFile.SetInstData(Sprite_BBar_X1::cPositionKey, bytes, size, 3);
    }

    // Returns -100 when nothing is stored; that is no corner number, so a missing value cannot be
    // mistaken for a saved one.
    static int32_t StoredCorner()
    {
        uint8_t bytes[4] = {};
        if (!g_DataFile.GetInstData(Sprite_BBar_X1::cPositionKey, bytes, sizeof bytes, 3, true))
            return -100;
        return plat::LoadLE<int32_t>(bytes);
    }

    // A second bar made as the world makes one, in a window of the size.
    std::unique_ptr<Sprite_BBar_X1> NewBar(int width, int height)
    {
        // The window size comes first because InitBBar_X1 may choose the corner from it. The size
        // stays in force after the call. The caller owns the bar, which belongs to no area until
        // it is moved into one.
        g_ShlGlobals->SetShlRect(XRect(0, 0, width, height));
        auto bar = std::make_unique<Sprite_BBar_X1>();
        bar->InitBBar_X1(GetNewSessionID(1000));
        return bar;
    }

    // Null means that no box was shown since the logs were last cleared. The pointer leads into
    // the log itself, so it must be used before the next ClearLogs.
    const plat::MessageBoxRecord* LastBox() const
    {
        const auto& log = m_Backend->MessageBoxLog();
        return log.empty() ? nullptr : &log.back();
    }

    // Depressed buttons do not count: after a press on the only lit button the result is 0.
    int HighlightedCount() const
    {
        int n = 0;
        for (int b = 0; b < Sprite_BBar_X1::cButtonCount; ++b)
            n += m_Bar->GetButtonState(b) == eBBarButtonState_Highlighted ? 1 : 0;
        return n;
    }

    // The bar drawn alone into a fresh port as large as the window.
    std::unique_ptr<XDrawPort> DrawBar(Sprite_BBar_X1& bar)
    {
        // The port is 64 pixels larger each way and the bar is drawn 32 to the right and down, so
        // the parts that hang over the window's edges still land inside it. A left edge at -16
        // comes to column 16, and a bottom edge at 616 to row 648 of 664. Anyone reading a pixel
        // has to add the same 32.
        auto port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, cWidth + 64, cHeight + 64);
        port->XInitPort(&r, 8, false, true, false);
        // Pixels the bar leaves alone must have a fixed value, otherwise two drawings could not be
        // compared with memcmp.
        std::memset(port->GetBits(), 0, size_t(port->GetByteSize()));
        XRect at = bar.GetDrawRect();
        at = XRect(at.left + 32, at.top + 32, at.right + 32, at.bottom + 32);
        bar.Draw(&at, &at, port.get(), eStackDraw_Normal);
        return port;
    }

    // A recording bar takes the world bar's place in the current area.
    RecordingBar* UseRecordingBar()
    {
        auto* bar = new RecordingBar;
        bar->InitBBar_X1(GetNewSessionID(1000));
        // The former bar is parked in Limbo, not deleted, so that only one bar in the current area
        // can react to the mouse. m_Bar then points to the recorder, and the frame below gives it
        // a place and rectangles.
        g_Oberon.MoveZuraToHost(*m_Bar, *g_Oberon.GetArea("Limbo"), -1);
        g_Oberon.MoveZuraToHere(*bar, -1);
        m_Bar = bar;
        Frame(XPoint(cWidth / 2, cHeight / 2), false);
        return bar;
    }

    // Not owned by the fixture. It is the world's bar, or the recording one after UseRecordingBar.
    Sprite_BBar_X1* m_Bar = nullptr;
    VoiceRec m_Session{nullptr};
};

// ---- the corner ----

TEST_F(ButtonBarTest, AFirstRunTakesTheCornerByTheWindowSize)
{
    struct Case {
        int width, height, corner;
    };
    // The lower-left corner needs a width above 1000 and a height above 680. The limits themselves
    // still give the top left: 1000 x 768 and 1024 x 680 fail by one pixel what 1001 x 681 passes.
    const Case cases[] = {
        {1024, 768, eBBarQuadrant_LL}, {800, 600, eBBarQuadrant_TL},   {1000, 768, eBBarQuadrant_TL},
        {1024, 680, eBBarQuadrant_TL}, {1001, 681, eBBarQuadrant_LL},
    };
    for (const Case& c : cases) {
        // The bar of the previous round saved its corner when it was destroyed, so the value has
        // to be deleted again before each new one, or the size rule would not be asked.
        g_DataFile.DelInstData(Sprite_BBar_X1::cPositionKey);
        auto bar = NewBar(c.width, c.height);
        EXPECT_EQ(bar->get_draw_position(), c.corner) << c.width << " x " << c.height;
    }
}

TEST_F(ButtonBarTest, TheSavedCornerComesBackWhateverTheWindowAndADamagedOneTakesTheDefault)
{
    for (int corner = 0; corner < 4; ++corner) {
        // The two sizes have different defaults, LL and TL, so for any corner at least one of them
        // proves that the saved value won and not the size rule.
        for (const XPoint size : {XPoint(1024, 768), XPoint(640, 480)}) {
            uint8_t bytes[4];
            plat::StoreLE<int32_t>(bytes, corner);
            StoreCorner(bytes, sizeof bytes);
            // The temporary bar lives only to the end of this statement.
            EXPECT_EQ(NewBar(size.x, size.y)->get_draw_position(), corner);
        }
    }
    // Out of range, negative, huge, or too long to be a corner: the default
    // rule (lower left in a large window).
    for (const int32_t damaged : {4, -1, 0x7fffffff, int32_t(0x80000000)}) {
        uint8_t bytes[4];
        plat::StoreLE<int32_t>(bytes, damaged);
        StoreCorner(bytes, sizeof bytes);
        auto bar = NewBar(1024, 768);
        EXPECT_EQ(bar->get_draw_position(), eBBarQuadrant_LL) << damaged;
        // A width other than 0 shows that the bar also found a frame for the corner it fell back
        // to.
        EXPECT_NE(bar->GetDrawRect().right - bar->GetDrawRect().left, 0);
    }
    // The first four bytes alone would read as 2, the top-right corner. Getting LL shows that the
    // length is checked and the value is not just cut off.
    const uint8_t tooLong[8] = {2, 0, 0, 0, 0, 0, 0, 0};
    StoreCorner(tooLong, sizeof tooLong);
    EXPECT_EQ(NewBar(1024, 768)->get_draw_position(), eBBarQuadrant_LL);
}

// A stored corner shorter than 4 bytes is no corner: the rest would come
// from whatever the buffer held. Each short value takes the default rule.
TEST_F(ButtonBarTest, AShortStoredCornerTakesTheDefault)
{
    // Filled up with zeros, {2, 0} and {2, 0, 0} would read as the top right and {3, 0, 0} as the
    // lower right. The default for this window is LL, so such a reading would show.
    const std::vector<std::vector<uint8_t>> shortValues = {{2, 0}, {1}, {3, 0, 0}, {2, 0, 0}};
    for (const std::vector<uint8_t>& value : shortValues) {
        StoreCorner(value.data(), static_cast<uint32_t>(value.size()));
        auto bar = NewBar(1024, 768);
        EXPECT_EQ(bar->get_draw_position(), eBBarQuadrant_LL) << value.size() << " bytes";
        EXPECT_NE(bar->GetDrawRect().right - bar->GetDrawRect().left, 0);
    }
}

TEST_F(ButtonBarTest, TheDestructorSavesTheCorner)
{
    SetCorner(eBBarQuadrant_TR);
    // Taking down the world destroys the bar, and m_Bar must not be used after this. The corner
    // can then be read only from the data file.
    g_Oberon.KillOberon();
    EXPECT_EQ(StoredCorner(), eBBarQuadrant_TR);
}

// ---- placement ----

TEST_F(ButtonBarTest, QuadrantsCountTheCentreLinesToTheRightAndLowerHalves)
{
    struct Case {
        XPoint p;
        int corner;
    };
    // The centre lines belong to the right and lower halves: x = 399 is still left and 400 is
    // right, y = 299 is still upper and 300 is lower. Points outside the window are judged the
    // same way, so (-50, 900) is lower left; a drag may well end out there.
    const Case cases[] = {
        {{0, 0}, eBBarQuadrant_TL},     {{399, 299}, eBBarQuadrant_TL}, {{400, 299}, eBBarQuadrant_TR},
        {{399, 300}, eBBarQuadrant_LL}, {{400, 300}, eBBarQuadrant_LR}, {{799, 599}, eBBarQuadrant_LR},
        {{-50, 900}, eBBarQuadrant_LL}, {{900, -50}, eBBarQuadrant_TR},
    };
    for (const Case& c : cases) {
        m_Bar->determine_button_bar_quadrant(c.p);
        EXPECT_EQ(m_Bar->get_draw_position(), c.corner) << c.p.x << ", " << c.p.y;
    }
}

TEST_F(ButtonBarTest, EachCornerOverhangsTheWindowByTheTablesMargins)
{
    Filmstrip& strip = *m_Bar->GetFilmstrip();
    for (int corner = 0; corner < 4; ++corner) {
        SetCorner(corner);
        // The size comes from the corner's own frame, since the layouts may differ in width and
        // height.
        const XRect frame = strip.GetBounds(Sprite_BBar_X1::CornerName(corner));
        const int w = frame.right - frame.left;
        const int h = frame.bottom - frame.top;
        const XRect& d = m_Bar->GetDrawRect();
        ASSERT_EQ(d.right - d.left, w);
        ASSERT_EQ(d.bottom - d.top, h);
        const XPoint p = BarCentre(d);
        // The centre is half the frame from the edge, moved outwards by the margin. The upper
        // corners hang 16 over the side and 3 over the top, the lower ones 3 over the side and 16
        // over the bottom. For a frame 100 wide at the top left, the centre is 50 - 16 = 34 and
        // the left edge lies at -16.
        const XPoint expected[] = {{w / 2 - 16, h / 2 - 3},
                                   {w / 2 - 3, cHeight - h / 2 + 16},
                                   {cWidth - w / 2 + 16, h / 2 - 3},
                                   {cWidth - w / 2 + 3, cHeight - h / 2 + 16}};
        EXPECT_EQ(p, expected[corner]) << corner;
    }
}

TEST_F(ButtonBarTest, APointInEachButtonHoversTheFirstButtonHoldingIt)
{
    for (int corner = 0; corner < 4; ++corner) {
        SetCorner(corner);
        // A frame with the mouse off the bar puts out the button lit in the previous round.
        Frame(XPoint(cWidth / 2, cHeight / 2), false);
        for (int b = 0; b < Sprite_BBar_X1::cButtonCount; ++b) {
            const XRect& r = m_Bar->GetButtonRect(b);
            ASSERT_EQ(r.right - r.left, 35);
            const XPoint p = BarCentre(r);
            // The button's own centre may also lie in the rectangle of a button with a lower
            // index. In that case the lower one is expected to light up instead of b.
            int expected = b;
            for (int lower = 0; lower < b; ++lower)
                if (Inside(p, m_Bar->GetButtonRect(lower)))
                    expected = lower;
            Frame(p, false);
            EXPECT_EQ(m_Bar->GetButtonState(expected), eBBarButtonState_Highlighted) << corner << " " << b;
            EXPECT_EQ(HighlightedCount(), 1);
        }
    }
}

TEST_F(ButtonBarTest, WhereTwoButtonsOverlapTheLowerIndexWinsForHoverAndPress)
{
    SetCorner(eBBarQuadrant_TL);
    // Adopt (50, 77) and Web (17, 57) share the columns 50 to 52.
    const XRect& d = m_Bar->GetDrawRect();
    // Web is 35 wide and starts at offset 17, so 51 is its last column; Adopt starts at 50 and
    // holds the point too. Only the index can decide between them.
    const XPoint p(d.left + 51, d.top + 80);
    ASSERT_TRUE(Inside(p, m_Bar->GetButtonRect(eBBarButton_Web)));
    Frame(p, false);
    EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Adopt), eBBarButtonState_Highlighted);
    EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Web), eBBarButtonState_Normal);
    Frame(p, true);
    EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Adopt), eBBarButtonState_Depressed);
    ASSERT_EQ(m_Backend->ShellOpenLog().size(), 1u);
    // The page tells which button acted: Adopt opens the local index.html, while Web would have
    // opened the shortcut.
    EXPECT_NE(m_Backend->ShellOpenLog()[0].file.find("index.html"), std::string::npos);
}

TEST_F(ButtonBarTest, OutsideAnAreaTheRectanglesAreEmptyAndNothingReacts)
{
    // Taken while the bar still lies in the area, because the rectangle is empty once the bar has
    // moved into the toy.
    const XPoint pic = BarCentre(m_Bar->GetButtonRect(eBBarButton_Pic));
    auto* holder = new PlainToy;
    g_Oberon.AddZura(*holder);
    g_Oberon.MoveZuraToHere(*holder, -1);
    holder->InitHost(eOpen_Full, false, 0);
    g_Oberon.MoveZuraToHost(*m_Bar, *holder, -1);
    // Renews the rectangles now that the host is a toy and not an area; with empty ones no point
    // can hit a button.
    m_Bar->FixRects(true);
    Frame(pic, false);
    EXPECT_EQ(HighlightedCount(), 0);
    for (int b = 0; b < Sprite_BBar_X1::cRecordCount; ++b)
        EXPECT_EQ(m_Bar->GetButtonRect(b), XRect());
    EXPECT_EQ(m_Bar->GetBackgroundRect(), XRect());
    PlainToy toy;
    // In an area, a toy lying over the bar makes the drop test answer 1. Here the same overlap has
    // to give 0.
    toy.SetDrawRect(m_Bar->GetDrawRect());
    EXPECT_EQ(m_Bar->GetDropTest(toy), 0);
}

// ---- the frame ----

TEST_F(ButtonBarTest, DraggingChangesTheLayoutAtTheCentreLinesAndReleaseSettlesInTheMousesCorner)
{
    SetCorner(eBBarQuadrant_LL);
    Frame(XPoint(cWidth / 2, cHeight / 2), false);
    const XPoint grip = BarCentre(m_Bar->GetGrabRect());
    // If the handle were the whole bar, pressing its centre would prove nothing about the strip.
    ASSERT_FALSE(m_Bar->GetGrabRect() == m_Bar->GetDrawRect());
    Frame(grip, false);
    Frame(grip, true);
    ASSERT_NE(m_Bar->GetGrabbing(), nullptr);
    // Still in the lower-left quarter: no change.
    Frame(XPoint(cWidth / 2 - 1, cHeight - 20), true);
    // The mouse was at (399, 580), one pixel left of the centre line, so the layout must not have
    // been touched.
    EXPECT_EQ(m_Bar->get_draw_position(), eBBarQuadrant_LL);
    EXPECT_FALSE(Sprite_BBar_X1::s_orientation_changed);
    // Across the vertical centre line: the lower-right layout at once.
    Frame(XPoint(cWidth / 2, cHeight - 20), true);
    // At x = 400 the line itself already counts as the right half, so the layout changes during
    // the drag and not first at the release.
    EXPECT_EQ(m_Bar->get_draw_position(), eBBarQuadrant_LR);
    EXPECT_TRUE(Sprite_BBar_X1::s_orientation_changed);
    const XRect lr = m_Bar->GetFilmstrip()->GetBounds("LR");
    // The bar takes the size of the new layout's frame in the same frame, although it is still
    // held.
    EXPECT_EQ(m_Bar->GetDrawRect().right - m_Bar->GetDrawRect().left, lr.right - lr.left);
    // The hook runs at the start of the next frame, once.
    Frame(XPoint(cWidth / 2 + 5, cHeight - 20), true);
    EXPECT_FALSE(Sprite_BBar_X1::s_orientation_changed);
    // Up across the horizontal centre line: upright again.
    Frame(XPoint(cWidth / 2 + 5, cHeight / 2 - 1), true);
    // The mouse stood at (405, 299), the last row of the upper half, with the button still down.
    EXPECT_EQ(m_Bar->get_draw_position(), eBBarQuadrant_TR);
    // Released in the top-left quarter: settled there.
    Frame(XPoint(100, 100), true);
    Frame(XPoint(100, 100), false);
    EXPECT_EQ(m_Bar->GetGrabbing(), nullptr);
    EXPECT_EQ(m_Bar->get_draw_position(), eBBarQuadrant_TL);
    // Centre x = w / 2 - 16 is the top-left placement from the margin table, so the bar has left
    // the mouse point and moved to its corner.
    EXPECT_EQ(BarCentre(m_Bar->GetDrawRect()).x, (m_Bar->GetDrawRect().right - m_Bar->GetDrawRect().left) / 2 - 16);
}

TEST_F(ButtonBarTest, APressOnTheBarOutsideTheHandleStripDoesNotLiftIt)
{
    for (int corner = 0; corner < 4; ++corner) {
        SetCorner(corner);
        Frame(XPoint(cWidth / 2, cHeight / 2), false);
        const XPoint p = BarCentre(m_Bar->GetBackgroundRect());
        // The pressed point must be on the bar but off the handle in each layout, otherwise the
        // check below would test the wrong part.
        ASSERT_FALSE(Inside(p, m_Bar->GetGrabRect())) << corner;
        Click(p);
        EXPECT_EQ(m_Bar->GetGrabbing(), nullptr) << corner;
        // Releases the button, so that the next corner begins with a bar that is not held and a
        // button that is up.
        Frame(p, false);
    }
}

TEST_F(ButtonBarTest, AfterAResizeOrARestoreTheBarIsBackInItsCornerWhenNotHeld)
{
    SetCorner(eBBarQuadrant_LR);
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1024, 700));
    Frame(XPoint(5, 5), false);
    // The lower-right margins applied to the new window: 16 below its bottom edge and 3 beyond its
    // right edge, with no mouse action in between.
    EXPECT_EQ(m_Bar->GetDrawRect().bottom, 700 + 16);
    EXPECT_EQ(m_Bar->GetDrawRect().right, 1024 + 3);
    // Minimised and restored: placed again in the next frame.
    m_Bar->SetDrawPoint(XPoint(300, 300));
    m_Bar->on_window_minimized();
    Frame(XPoint(5, 5), false);
    EXPECT_EQ(m_Bar->GetDrawRect().right, 1024 + 3);
    // While held, a change of the window waits for the release.
    const XPoint grip = BarCentre(m_Bar->GetGrabRect());
    Frame(grip, false);
    Frame(grip, true);
    ASSERT_NE(m_Bar->GetGrabbing(), nullptr);
    g_ShlGlobals->SetShlRect(XRect(0, 0, cWidth, cHeight));
    // The window has shrunk while the bar is held. The following frame releases it, and the one
    // after that is given to the placement before the bottom edge is checked.
    Frame(grip, true);
    Frame(grip, false);
    Frame(XPoint(5, 5), false);
    EXPECT_EQ(m_Bar->GetDrawRect().bottom, cHeight + 16);
}

TEST_F(ButtonBarTest, AToyLetGoOverTheBarStaysWhereItFell)
{
    PlainToy toy;
    const XRect& d = m_Bar->GetDrawRect();
    toy.SetDrawRect(XRect(d.left + 5, d.top + 5, d.left + 15, d.top + 15));
    // The toy overlaps the bar while the mouse rests in the middle of the window, so the overlap
    // alone is enough.
    EXPECT_EQ(m_Bar->GetDropTest(toy), 1);
    // Now the other way round: the toy lies clear of the bar and only the mouse is over it. Once
    // neither touches the bar, the answer is 0.
    toy.SetDrawRect(XRect(cWidth / 2, cHeight / 2, cWidth / 2 + 10, cHeight / 2 + 10));
    g_ShlGlobals->m_mouseHistory[0] = BarCentre(d);
    EXPECT_EQ(m_Bar->GetDropTest(toy), 1);
    g_ShlGlobals->m_mouseHistory[0] = XPoint(cWidth / 2, cHeight / 2);
    EXPECT_EQ(m_Bar->GetDropTest(toy), 0);
}

// ---- hover and press ----

TEST_F(ButtonBarTest, AfterARoomChangeTheBarStaysInFrontOfTheBannerStrip)
{
    ASSERT_NE(g_BannerSprite, nullptr);
    // SetUp switched the banner off; it has to be on here, since the strip must share the room
    // with the bar for their order to be compared.
    g_ShlGlobals->m_wantBannerHelp = true;
    SetCorner(eBBarQuadrant_LR);
    // The last entry goes back to the first room, so returning to a room already visited is
    // covered as well as entering a new one.
    for (const char* room : {"Playroom", "Nursery", "Playroom"}) {
        SCOPED_TRACE(room);
        ASSERT_NE(Go(room), nullptr);
        g_FuzloApp.DoDrawFrame();
        g_FuzloApp.DoDrawFrame();
        Area& here = g_Oberon.GetHere();
        ASSERT_STREQ(here.GetAreaName(), room);
        ASSERT_EQ(g_BannerSprite->GetInHost(), &here);
        ASSERT_EQ(m_Bar->GetInHost(), &here);
        // Drawn later (host order) is in front.
        EXPECT_GT(m_Bar->GetZNum(), g_BannerSprite->GetZNum());
    }
    // Without the strip in the room the strip keeps no tie to the bar.
    g_ShlGlobals->m_wantBannerHelp = false;
    g_FuzloApp.DoDrawFrame();
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(g_BannerSprite->GetZFixZura(), nullptr);
}

TEST_F(ButtonBarTest, HoverLightsOneButtonPostsItsNameEveryFrameAndLeavingResetsThemAll)
{
    SetCorner(eBBarQuadrant_TL);
    const XPoint pic = BarCentre(m_Bar->GetButtonRect(eBBarButton_Pic));
    for (int frame = 0; frame < 2; ++frame) {
        // Emptied before each frame. Without this, the text left by the first frame would satisfy
        // the check in the second, even if the name were posted only once.
        BannerAble::s_BEvent.m_Text[0] = '\0';
        if (g_BannerSprite != nullptr)
            g_BannerSprite->SetBannerTimer(99);
        Frame(pic, false);
        EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "Digital Camera");
        EXPECT_EQ(BannerAble::s_BEvent.m_Kind, 0);
        EXPECT_EQ(BannerAble::s_BEvent.m_Duration, 28);
        EXPECT_EQ(BannerAble::s_BEvent.m_ShowCondition, 0);
        EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Pic), eBBarButtonState_Highlighted);
        EXPECT_EQ(HighlightedCount(), 1);
    }
    // Moves the mouse off the bar altogether. That must clear both the lit button and the flag
    // which remembers that the mouse was over the bar.
    Frame(XPoint(cWidth / 2, cHeight / 2), false);
    EXPECT_EQ(HighlightedCount(), 0);
    EXPECT_FALSE(Sprite_BBar_X1::s_mouse_was_over);
}

TEST_F(ButtonBarTest, APressDepressesPlaysTheClickPushesTheCursorAndKeepsTheClickFromTheObjectsBeneath)
{
    RecordingBar* bar = UseRecordingBar();
    SetCorner(eBBarQuadrant_TL);
    auto* toy = new PlainToy;
    g_Oberon.AddZura(*toy);
    g_Oberon.MoveZuraToHere(*toy, -1);
    // The toy covers the same rectangle as the bar, so a press that the bar let through would lift
    // the toy.
    toy->SetDrawRect(m_Bar->GetDrawRect());
    const XPoint nav = BarCentre(m_Bar->GetButtonRect(eBBarButton_Nav));
    Frame(nav, false);
    Frame(nav, true);
    EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Nav), eBBarButtonState_Depressed);
    EXPECT_EQ(toy->GetGrabbing(), nullptr);
    // One entry means that the click was played once for the press, not once per frame.
    EXPECT_EQ(bar->m_Sounds, std::vector<int>{0});
    ASSERT_NE(XCursor::theirCursor, nullptr);
    EXPECT_GE(XCursor::theirCursor->GetStoredStart(), 0);
    // The map opened in the current area.
    ASSERT_NE(g_house_nav.Get(), nullptr);
    EXPECT_EQ(g_house_nav.Get()->GetInHost(), &g_Oberon.GetHere());
    // Held on: the button stays depressed, also on another button.
    Frame(BarCentre(m_Bar->GetButtonRect(eBBarButton_Help)), true);
    // The mouse has slid to Help with the button down. Neither the state nor the action passes
    // over to it; only the release in the next frame lets hover light Help and sets Nav back to
    // normal.
    EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Nav), eBBarButtonState_Depressed);
    Frame(BarCentre(m_Bar->GetButtonRect(eBBarButton_Help)), false);
    EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Help), eBBarButtonState_Highlighted);
    EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Nav), eBBarButtonState_Normal);
}

TEST_F(ButtonBarTest, APressInTheBackgroundOrTheHandleReachesTheObjectsBeneath)
{
    SetCorner(eBBarQuadrant_TL);
    for (const bool handle : {false, true}) {
        auto* toy = new PlainToy;
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetDrawRect(m_Bar->GetDrawRect());
        XPoint p = BarCentre(m_Bar->GetBackgroundRect());
        if (handle) {
            const XRect g = m_Bar->GetGrabRect();
            // A spot 3 pixels inside the upper right of the handle. Buttons take a press before
            // anything else, so the loop below makes sure that none of them covers it.
            p = XPoint(g.right - 3, g.top + 3);
            for (int b = 0; b < Sprite_BBar_X1::cButtonCount; ++b)
                ASSERT_FALSE(Inside(p, m_Bar->GetButtonRect(b)));
        }
        Frame(p, false);
        Frame(p, true);
        EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Adopt), eBBarButtonState_Normal);
        // The bar, in front, lifted itself when the press hit its handle;
        // otherwise the toy took the press.
        EXPECT_EQ(m_Bar->GetGrabbing() != nullptr, handle);
        EXPECT_EQ(toy->GetGrabbing() != nullptr, !handle);
        // The release ends whichever grab is running. The toy is then marked for deletion and the
        // bar put back at the top left, so that the second round starts as the first did.
        Frame(p, false);
        toy->SetShouldIBeDeleted(true);
        SetCorner(eBBarQuadrant_TL);
    }
}

TEST_F(ButtonBarTest, SlidingOntoAButtonWithTheButtonHeldDoesNothingUntilANewPress)
{
    SetCorner(eBBarQuadrant_TL);
    const XPoint web = BarCentre(m_Bar->GetButtonRect(eBBarButton_Web));
    // The button goes down in the middle of the window, off the bar. In the next two frames it is
    // held over Web, but there is no change from up to down there, and that change is what makes a
    // press.
    Frame(XPoint(cWidth / 2, cHeight / 2), true);
    Frame(web, true);
    Frame(web, true);
    EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Web), eBBarButtonState_Normal);
    EXPECT_TRUE(m_Backend->ShellOpenLog().empty());
    Frame(web, false);
    Frame(web, true);
    EXPECT_EQ(m_Bar->GetButtonState(eBBarButton_Web), eBBarButtonState_Depressed);
    EXPECT_EQ(m_Backend->ShellOpenLog().size(), 1u);
}

// ---- the actions ----

TEST_F(ButtonBarTest, PicQueuesOnePhotoRequestAndPlaysNoSound)
{
    RecordingBar* bar = UseRecordingBar();
    SetCorner(eBBarQuadrant_LL);
    Click(BarCentre(m_Bar->GetButtonRect(eBBarButton_Pic)));
    // SetUp emptied the list, so the one entry comes from this click.
    ASSERT_EQ(g_FuzloApp.m_CommandList.GetN(), 1);
    EXPECT_EQ(g_FuzloApp.m_CommandList.Get(0).GetKind(), eShlRequest_Photo);
    EXPECT_TRUE(bar->m_Sounds.empty());
}

TEST_F(ButtonBarTest, PagesOpenOrReportTheirErrors)
{
    const std::string folder = g_ShlGlobals->m_programFolder;
    // Success: the page, below the program folder, with nothing shown.
    m_Bar->go_to_web_url(7861);
    ASSERT_EQ(m_Backend->ShellOpenLog().size(), 1u);
    EXPECT_EQ(m_Backend->ShellOpenLog()[0].file, folder + "\\Resource\\Online\\Local\\index.html");
    EXPECT_TRUE(m_Backend->ShellOpenLog()[0].parameters.empty());
    EXPECT_EQ(LastBox(), nullptr);

    struct Case {
        intptr_t result;
        const char* expected;
    };
    // Results that mean the same to the user share a text: a missing file and a missing path both
    // quote the path below the program folder, and both association results say that there is no
    // browser. Failed and 0 end in the general message.
    const Case cases[] = {
        {plat::se::FileNotFound, "(\\Resource\\Online\\cubbitweb.url) was not found"},
        {plat::se::PathNotFound, "(\\Resource\\Online\\cubbitweb.url) was not found"},
        {plat::se::NoAssociation, "You do not appear to have a Web Browser installed"},
        {plat::se::AssociationIncomplete, "You do not appear to have a Web Browser installed"},
        {plat::se::OutOfMemory, "not enough memory or system resources"},
        {plat::se::Failed, "could not launch your Web Browser"},
        {0, "could not launch your Web Browser"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's box, so that LastBox can only find one shown by this call.
        m_Backend->ClearLogs();
        m_Backend->SetShellOpenResult(c.result);
        m_Bar->go_to_web_url(7860);
        ASSERT_NE(LastBox(), nullptr) << c.result;
        EXPECT_EQ(LastBox()->caption, "Error Accessing Web Site");
        EXPECT_NE(LastBox()->text.find("Could not access the Cubbit Web site"), std::string::npos);
        EXPECT_NE(LastBox()->text.find(c.expected), std::string::npos) << c.result << ": " << LastBox()->text;
    }
}

// The globe and the adoption button: the opener answers at once and ends in
// failure later (no browser); the frame's report shows the box under the
// pages' caption, once.
TEST_F(ButtonBarTest, AnOpenerThatFailsAfterStartingShowsTheNoBrowserBox)
{
    for (int page : {7860, 7861}) {
        SCOPED_TRACE(page);
        // Takes away any failure still pending, otherwise the first report below could show a box
        // that belongs to an earlier call.
        plat::TakeLateOpenerFailure();
        m_Backend->ClearLogs();
        m_Backend->SetShellOpenResult(plat::se::Success);
        m_Bar->go_to_web_url(page);
        ReportLateOpenerFailure();
        // The opener has answered with success and nothing has failed yet, so the report must stay
        // silent.
        EXPECT_EQ(LastBox(), nullptr);
        plat::NoteLateOpenerFailure(plat::se::NoAssociation);
        ReportLateOpenerFailure();
        ASSERT_NE(LastBox(), nullptr);
        EXPECT_EQ(LastBox()->caption, "Error Accessing Web Site");
        EXPECT_NE(LastBox()->text.find("You do not appear to have a Web Browser installed"), std::string::npos)
            << LastBox()->text;
        // With the log empty, a second report shows whether the failure was used up by the first.
        // A box here would mean that it returns in every frame.
        m_Backend->ClearLogs();
        ReportLateOpenerFailure();
        EXPECT_EQ(LastBox(), nullptr);
    }
}

TEST_F(ButtonBarTest, APagePathThatDoesNotFitIsReportedMissingWithItsRelativePath)
{
    // 240 characters and the 33 of "\Resource\Online\Local\index.html" make 273, too long for a
    // full path. The opener is then not called at all, and the box quotes the relative part, which
    // does fit.
    std::string folder(240, 'p');
    SafeStringCopy(g_ShlGlobals->m_programFolder, folder.c_str(), sizeof g_ShlGlobals->m_programFolder);
    m_Bar->go_to_web_url(7861);
    EXPECT_TRUE(m_Backend->ShellOpenLog().empty());
    ASSERT_NE(LastBox(), nullptr);
    EXPECT_NE(LastBox()->text.find("(\\Resource\\Online\\Local\\index.html) was not found"), std::string::npos);
}

TEST_F(ButtonBarTest, TheShippedShortcutNamesAnExampleAddressAndOneWithoutAnAddressFails)
{
    std::string url;
    ASSERT_TRUE(plat::ReadInternetShortcut(
        (fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Online" / "cubbitweb.url").string(), url));
    // rfind with position 0 can only match at the very start, so this asks whether the address
    // begins with the prefix.
    EXPECT_EQ(url.rfind("https://www.example.com/", 0), 0u) << url;
    // Takes the place of the shortcut in the program folder with one that has the section but no
    // URL line, so there is nothing to open although the file exists.
    m_Sandbox.Write("Resource/Online/cubbitweb.url", "[InternetShortcut]\r\nIconIndex=0\r\n");
    plat::ShellOpenRequest request;
    request.file = std::string(g_ShlGlobals->m_programFolder) + "\\Resource\\Online\\cubbitweb.url";
    EXPECT_EQ(plat::ShellOpenOnDesktop(request), plat::se::Failed);
}

TEST_F(ButtonBarTest, HelpAsksForTheWholeHelpFile)
{
    // Static, so that the observer can reach the list without capturing anything. It therefore
    // keeps its contents between runs and has to be cleared first.
    static std::vector<uint32_t> commands;
    commands.clear();
    SetHelpCallObserverForTesting([](uint32_t command) { commands.push_back(command); });
    RecordingBar* bar = UseRecordingBar();
    SetCorner(eBBarQuadrant_TR);
    Click(BarCentre(m_Bar->GetButtonRect(eBBarButton_Help)));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], 9u);
    EXPECT_EQ(bar->m_Sounds, std::vector<int>{0});
}

TEST_F(ButtonBarTest, MicWithoutAnEngineWarnsUnlessSwitchedOffAndLeavesTheSetting)
{
    VoiceRec& session = *VoiceRec::s_Self;
    session.OpenEngine();
    // No speech engine was chosen before OpenEngine, so the session stays unconnected; the rest of
    // the test depends on that.
    ASSERT_FALSE(session.m_IsConnected);
    g_DataFile.SetInstZQBool("VoiceRecMicState", false);
    for (const bool show : {true, false}) {
        g_DlgGlobals->m_warnAboutNoVoiceRec = show;
        m_Backend->ClearLogs();
        // Emptied in each round, so that the single concept found below was built by this press
        // from the one-word list SetUp wrote.
        g_Dictionary.DeleteAllConcepts();
        m_Bar->on_mic_button_pressed(true);
        // The dictionary is built; the session's warning and the button's
        // both honour the one switch.
        EXPECT_EQ(g_Dictionary.m_Concepts.size(), 1u);
        // With the switch on there are two dialogs, the session's and the button's; with it off
        // there are none. The dictionary, the setting and the failure mark come out the same in
        // both cases.
        EXPECT_EQ(m_Backend->DialogLog().size(), show ? 2u : 0u);
        EXPECT_FALSE(g_DataFile.GetInstZQBool("VoiceRecMicState", false, true));
        EXPECT_TRUE(session.m_ConnectFailed);
    }
}

TEST_F(ButtonBarTest, MicConnectsDefinesTheVocabularyAndFlipsTheSettingWhichThePollFollows)
{
    // Has to come before OpenEngine, which opens the session on whatever back end is chosen at
    // that moment.
    plat::ScriptedSpeechBackend& speech = plat::UseScriptedSpeech();
    VoiceRec& session = *VoiceRec::s_Self;
    session.OpenEngine();
    g_DataFile.SetInstZQBool("VoiceRecMicState", false);
    // Opening may already have defined a vocabulary, so the press is measured as one more than
    // this count.
    const int vocabulary = session.m_VocabularyCalls;
    m_Bar->on_mic_button_pressed(true);
    EXPECT_TRUE(session.m_IsConnected);
    EXPECT_EQ(speech.m_Vocabularies["BaseVocab"], std::vector<std::string>{"ball"});
    EXPECT_EQ(session.m_VocabularyCalls, vocabulary + 1);
    EXPECT_TRUE(g_DataFile.GetInstZQBool("VoiceRecMicState", false, true));
    EXPECT_TRUE(m_Backend->DialogLog().empty());
    // Connected with the microphone off: only the setting flips.
    g_DataFile.SetInstZQBool("VoiceRecMicState", false);
    // An unchanged number of engine calls proves that a press on a connected session leaves the
    // engine alone.
    const size_t calls = speech.m_Calls.size();
    m_Bar->on_mic_button_pressed(true);
    EXPECT_EQ(speech.m_Calls.size(), calls);
    EXPECT_TRUE(g_DataFile.GetInstZQBool("VoiceRecMicState", false, true));
    // The press has changed only the stored setting. The microphone itself follows in the next
    // drawn frame, which is why the picture is taken before and after it.
    EXPECT_FALSE(session.m_IsMicOn);
    // The game module's poll switches the microphone; the button shows lit.
    SetCorner(eBBarQuadrant_LL);
    const auto off = DrawBar(*m_Bar);
    g_FuzloApp.DoDrawFrame();
    EXPECT_TRUE(session.m_IsMicOn);
    const auto on = DrawBar(*m_Bar);
    const XRect mic = m_Bar->GetButtonRect(eBBarButton_Mic);
    // The 32 is DrawBar's shift and the 1 steps just inside the button's upper left corner.
    const XPoint p(mic.left + 32 + 1, mic.top + 32 + 1);
    EXPECT_NE(Drawn(*off, p.x, p.y), Drawn(*on, p.x, p.y));
}

// ---- the meter ----

TEST_F(ButtonBarTest, TheMeterDrawsItsLevelInTheCornersOrientationAndNothingAtZero)
{
    for (const int corner : {eBBarQuadrant_TL, eBBarQuadrant_LR}) {
        SetCorner(corner);
        // The empty meter is the background against which the levels of this corner are compared.
        m_Bar->set_mike_level(0);
        const auto empty = DrawBar(*m_Bar);
        for (int level = 1; level <= 8; ++level) {
            m_Bar->set_mike_level(level);
            const auto drawn = DrawBar(*m_Bar);
            // The level-0 picture with the level's frame over it at the
            // meter's offset.
            auto expected = DrawBar(*m_Bar);
            // This DrawBar call serves only to get a port of the same shape; its pixels are
            // replaced by the empty picture before the level's frame is laid over them.
            std::memcpy(expected->GetBits(), empty->GetBits(), size_t(empty->GetByteSize()));
            char name[16];
            std::snprintf(name, sizeof name, "%s_%d", corner == eBBarQuadrant_TL ? "Horz" : "Vert", level);
            const XRect& meter = m_Bar->GetButtonRect(eBBarButton_LevelMeter);
            const XRect& d = m_Bar->GetDrawRect();
            // This is the whole bar's rectangle moved by the meter's offset, not the meter's own
            // size. With a bar from -16 to 84 and a meter at 10, it runs from 42 to 142 and keeps
            // the width of 100.
            const XRect at(meter.left + 32, meter.top + 32, d.right + 32 + (meter.left - d.left),
                           d.bottom + 32 + (meter.top - d.top));
            Filmstrip& strip = *m_Bar->GetFilmstrip();
            ASSERT_GE(strip.GetCommentIndex(name), 0);
            strip.DrawFilmstripImage(strip.GetCommentIndex(name), expected.get(), &at, &at, 253, false);
            EXPECT_EQ(std::memcmp(drawn->GetBits(), expected->GetBits(), size_t(drawn->GetByteSize())), 0)
                << name;
            // The comparison above would also pass if the level's frame were blank. This one makes
            // sure that each level can be seen.
            EXPECT_NE(std::memcmp(drawn->GetBits(), empty->GetBits(), size_t(drawn->GetByteSize())), 0) << name;
        }
    }
}

TEST_F(ButtonBarTest, TheSpeechLevelReachesTheMeterScaled)
{
    // Levels 0 to 10 are scaled to the meter's 0 to 8: 5 gives exactly 4, 1 gives 0.8 and shows as
    // 1, 6 gives 4.8 and shows as 5. Values outside the range stop at its ends, -3 at 0 and 99 at
    // 8.
    const int cases[][2] = {{0, 0}, {1, 1}, {5, 4}, {6, 5}, {10, 8}, {-3, 0}, {99, 8}};
    for (const auto& c : cases) {
        VoiceRec::RealMicLevelCB(c[0]);
        EXPECT_EQ(m_Bar->get_mike_level(), c[1]) << c[0];
    }
}

// ---- damaged art ----

TEST_F(ButtonBarTest, ArtLackingAGroupDrawsNothingInItsPlace)
{
    SetCorner(eBBarQuadrant_TL);
    const XRect full = m_Bar->GetDrawRect();
    // The world's bar lets go of its strip, so that the file is read again.
    delete m_Bar->GetFilmstrip();
    m_Bar->SetFilmstrip(nullptr);
    // Without the corner frame: frame 0's bounds and no jump cut.
    const filmstrip_tool::Strip strip = filmstrip_tool::ParseDescription(
        DescriptionWithout({"TL", "Pic_TL_L", "Horz_3"}), fs::path(CUBBIT_CONTENT_DIR) / "filmstrips");
    filmstrip_tool::WriteStrip(strip, m_Sandbox.Program() / cBarDir / "BBar_X1.flm");
    uint8_t bytes[4];
    // Saves the top left so that the new bar asks for precisely the corner frame that is missing.
    plat::StoreLE<int32_t>(bytes, eBBarQuadrant_TL);
    StoreCorner(bytes, sizeof bytes);
    auto bar = NewBar(cWidth, cHeight);
    ASSERT_NE(bar->GetFilmstrip(), nullptr);
    EXPECT_EQ(bar->GetFilmstrip()->GetCommentIndex("TL"), -1);
    const XRect first = bar->GetFilmstrip()->GetBounds(0);
    // The missing corner frame is replaced by the bounds of frame 0, so the bar still has a size.
    EXPECT_EQ(bar->GetDrawRect().right - bar->GetDrawRect().left, first.right - first.left);
    // Its lit Pic and its third meter level are missing: nothing drawn.
    g_Oberon.MoveZuraToHere(*bar, -1);
    // Gives the bar the rectangle of the undamaged one, so that its buttons and meter lie where
    // they would with complete art, and then renews the hit rectangles to match.
    bar->SetDrawRect(full);
    bar->FixRects(true);
    const auto plain = DrawBar(*bar);
    bar->switch_state(eBBarButton_Pic, eBBarButtonState_Highlighted, false);
    bar->set_mike_level(3);
    const auto lit = DrawBar(*bar);
    // Both the state and the level have changed, yet the two pictures must be equal byte for byte:
    // a missing group leaves the pixels beneath it as they were.
    EXPECT_EQ(std::memcmp(plain->GetBits(), lit->GetBits(), size_t(lit->GetByteSize())), 0);
    // The unique_ptr deletes this bar at the end of the test, so it is moved out of the current
    // area first.
    g_Oberon.MoveZuraToHost(*bar, *g_Oberon.GetArea("Limbo"), -1);
}

TEST_F(ButtonBarTest, WithoutItsFilmStripTheBarStandsEmptyAndSafe)
{
    delete m_Bar->GetFilmstrip();
    // The pointer is cleared directly after the delete, because the world's bar stays alive and
    // would otherwise keep a strip that no longer exists.
    m_Bar->SetFilmstrip(nullptr);
    fs::remove(m_Sandbox.Program() / cBarDir / "BBar_X1.flm");
    fs::remove(m_Sandbox.Program() / cBarDir / "BBar_X1.flh");
    auto bar = NewBar(cWidth, cHeight);
    EXPECT_EQ(bar->GetFilmstrip(), nullptr);
    // The absent files must not leave an error behind in the global state, where later code would
    // find it.
    EXPECT_EQ(XApex::theirError, eErrNone);
    // Placing and drawing both have to cope with a null strip. With no frame to take a size from,
    // the bar ends up 0 wide.
    bar->set_draw_position();
    const auto port = DrawBar(*bar);
    EXPECT_EQ(bar->GetDrawRect().right - bar->GetDrawRect().left, 0);
}

