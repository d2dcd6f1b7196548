// The heart of two names: Start, the shortening of long names, the texts
// and their size, the wait before the button counts, the button's press and
// release, the chime and the ways back to "Limbo".

#include "HandHartFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/Filmstrip.h"
#include "World/DownloadArea.h"
#include "World/Sprite_Hart.h"
#include "support/PortPixels.h"

namespace {

// A wide heart that flies in over three frames, and a button below it with
// its pressed look.
const char* const cHartStrip = R"(canvas 240 100
group HartA
frame
  rect 100 30 140 60 64
end
frame
  rect 60 20 180 70 64
end
frame
  rect 0 0 240 80 64
end
group ButtA
frame
  rect 100 84 140 96 164
end
frame
  rect 100 84 140 96 167
end
)";

constexpr int cText = Sprite_Hart::cTextColor;

// A heart that notes the foley kinds it is asked to play.
class ListeningHart : public Sprite_Hart {
public:
    void PlayFoleySound(EFoleySound kind, EFlavor) override { m_Foley.push_back(kind); }
    std::vector<EFoleySound> m_Foley;
};

class HartTest : public HandHartTest {
protected:
    void SetUp() override
    {
        HandHartTest::SetUp();
        WriteStrip("Art/Sprites/Hart", "Hart.flm", cHartStrip);
    }

    Sprite_Hart& MakeHart()
    {
        g_Hart = new Sprite_Hart;
        g_Hart->InitHart(GetNewSessionID(1000));
        return *g_Hart;
    }

    // The heart started at the point and past its wait (its updates called
    // directly).
    Sprite_Hart& Started(const char* first = "Ann", const char* second = "Bob")
    {
        Sprite_Hart& hart = MakeHart();
        hart.Start(XTPoint<int>(320, 200), first, second, "");
        for (int i = 0; i < Sprite_Hart::cWaitFrames; ++i)
            hart.RunUpdate();
        return hart;
    }

    // One frame of the heart's clicks with the mouse at p, its button down
    // or up.
    void Mouse(Sprite_Hart& hart, XPoint p, bool down)
    {
        CShlGlobals& shl = *g_ShlGlobals;
        shl.ShiftMouseHistory();
        shl.m_mouseHistory[0] = p;
        shl.m_leftButtonHistory[0] = down;
        ZuraSprite::SetUserStop(nullptr);
        hart.RunClicks();
    }

    static XPoint Centre(const XRect& r) { return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // Rows of the port that hold text pixels, within the rows given.
    static int TextRows(XDrawPort& port, int top, int bottom)
    {
        int rows = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, cHeight); ++y) {
            for (int x = 0; x < cWidth; ++x) {
                if (testsupport::PortPixel(port, x, y) == cText) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }

    std::unique_ptr<XDrawPort> Drawn(Sprite_Hart& hart)
    {
        auto port = MakePort();
        hart.Draw(nullptr, nullptr, port.get(), eStackDraw_Normal);
        return port;
    }
};

TEST_F(HartTest, StartBringsItInAtThePointAndTheTextsFollowTheFlight)
{
    Sprite_Hart& hart = MakeHart();
    EXPECT_EQ(hart.GetInHost(), Limbo());
    EXPECT_STREQ(hart.GetSName(), "Heart");
    EXPECT_EQ(hart.GetClassID(), 214);
    EXPECT_FALSE(hart.GetGrabable() || hart.GetClipable() || hart.GetPhotable() || hart.GetPhysical() ||
                 hart.GetSaveable());

    hart.Start(XTPoint<int>(320, 200), "Ann", "Bob", "forever");
    EXPECT_EQ(hart.GetInHost(), m_Room);
    EXPECT_EQ(hart.GetDrawPoint(), XPoint(320, 200));
    EXPECT_TRUE(hart.GetZFixToDo());
    EXPECT_EQ(hart.m_Wait, Sprite_Hart::cWaitFrames);
    Filmstrip& strip = *hart.GetFilmstrip();
    EXPECT_EQ(strip.GetCurIndex(), strip.GetCommentIndex("HartA"));
    EXPECT_EQ(hart.GetDrawRect().right - hart.GetDrawRect().left, 40) << "the first frame's bounds";

    // While it flies no text is drawn; once the group has played, both
    // lines are, the names above the third text.
    int frames = 0;
    while (!strip.GetDone()) {
        EXPECT_EQ(TextRows(*Drawn(hart), 0, cHeight), 0);
        Frame(XPoint(5, 5), false);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    // The first frame was centred on the point; the later ones keep their
    // places on the canvas.
    EXPECT_EQ(hart.GetDrawRect(), XRect(200, 155, 440, 235));
    const int centre = 195;
    auto port = Drawn(hart);
    EXPECT_GT(TextRows(*port, centre - 80, centre - 35), 0) << "the names, raised";
    EXPECT_EQ(TextRows(*port, centre - 35, centre - 20), 0);
    EXPECT_GT(TextRows(*port, centre - 20, centre + 20), 0) << "the third text, at the centre";

    // The button sits where "ButtA" lies on the canvas of the frame shown.
    EXPECT_EQ(hart.m_Butts[0].rect, XRect(300, 239, 340, 251));
}

TEST_F(HartTest, LongPairsOfNamesAreShortened)
{
    struct Case {
        const char* first;
        const char* second;
        const char* firstAfter;
        const char* secondAfter;
    };
    const Case cases[] = {
        {"Abcdefghijk", "Lmnopqrstuv", "Abcdefghijk", "Lmnopqrstuv"},              // 22 in all
        {"Abcdefghijklmn", "Opq", "Abcdefghijklmn", "Opq"},                        // 17
        {"Abcdefghijklmn", "Opqrstuvwxyz", "Abcdefghijkl...", "Opqrstuvwxyz"},     // 26
        {"Abcdefghijklm", "Nopqrstuvwxyz", "Abcdefghijkl...", "Nopqrstuvwxy..."},  // equal
        {"Ab", "Cdefghijklmnopqrstuvwxyz", "Ab", "Cdefghijklmn..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        char first[Sprite_Hart::cNameSize];
        char second[Sprite_Hart::cNameSize];
        std::strcpy(first, c.first);
        std::strcpy(second, c.second);
        Sprite_Hart::ShortenNames(first, second);
        EXPECT_STREQ(first, c.firstAfter);
        EXPECT_STREQ(second, c.secondAfter);
    }
}

TEST_F(HartTest, NamesOfThousandsOfCharactersAreCutToTheirFieldsThenShortened)
{
    Sprite_Hart& hart = MakeHart();
    const std::string huge(5000, 'x');
    hart.Start(XTPoint<int>(100, 100), huge.c_str(), huge.c_str(), huge.c_str());
    EXPECT_EQ(std::string(hart.m_First), std::string(12, 'x') + "...");
    EXPECT_EQ(std::string(hart.m_Second), std::string(12, 'x') + "...");
    EXPECT_EQ(std::strlen(hart.m_Third), Sprite_Hart::cNameSize - 1);
    hart.Start(XTPoint<int>(100, 100), nullptr, "Bob", nullptr);
    EXPECT_STREQ(hart.m_First, "");
    EXPECT_STREQ(hart.m_Second, "Bob");
    // Drawn whole: a long third text and the names.
    for (int i = 0; i < 5; ++i)
        Frame(XPoint(5, 5), false);
    hart.Start(XTPoint<int>(100, 100), huge.c_str(), "Bob", huge.c_str());
    for (int i = 0; i < 5; ++i)
        Frame(XPoint(5, 5), false);
    Drawn(hart);
}

TEST_F(HartTest, APairTooWideForTheHeartIsDrawnSmaller)
{
    Sprite_Hart& hart = MakeHart();
    const int heartWidth = 240;
    const char* const narrow = "Al and Bo";
    const char* const wide = "Maximilianus and Bartholomeus";
    ASSERT_LE(m_Screen->GetTextRect(narrow, 1, 3).right, heartWidth);
    ASSERT_GT(m_Screen->GetTextRect(wide, 1, 3).right, heartWidth);

    auto heightOf = [&](const char* first, const char* second) {
        hart.Start(XTPoint<int>(320, 200), first, second, "");
        for (int i = 0; i < 5; ++i)
            Frame(XPoint(5, 5), false);
        return TextRows(*Drawn(hart), 0, cHeight);
    };
    const int large = heightOf("Al", "Bo");
    const int small = heightOf("Maximilianus", "Bartholomeus");
    EXPECT_GT(small, 0);
    EXPECT_LT(small, large);
}

TEST_F(HartTest, ClicksAndEnterDuringTheWaitDoNothing)
{
    Sprite_Hart& hart = MakeHart();
    hart.Start(XTPoint<int>(320, 200), "Ann", "Bob", "");
    const XPoint button = Centre(hart.m_Butts[0].rect);
    m_Backend->SetKeyDown(13, true);
    for (int i = 0; i < Sprite_Hart::cWaitFrames; ++i) {
        Mouse(hart, button, i % 2 == 0);
        EXPECT_EQ(hart.m_Butts[0].state, 0);
        EXPECT_EQ(hart.m_Butts[0].pressCount, 0);
        EXPECT_EQ(hart.GetInHost(), m_Room);
        hart.RunUpdate();
    }
    // The wait is over: Enter now sends it away.
    Mouse(hart, button, false);
    EXPECT_EQ(hart.GetInHost(), Limbo());
    m_Backend->SetKeyDown(13, false);
}

TEST_F(HartTest, TheButtonFiresOnlyWhenReleasedOverIt)
{
    struct Step {
        int dx;  // from the button's centre
        bool down;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool away;
    };
    const int off = 100;
    const Case cases[] = {
        {"press and release on it", {{0, false}, {0, true}, {0, false}}, true},
        {"press, move off, release outside", {{0, false}, {0, true}, {off, true}, {off, false}}, false},
        {"press, off and back on, release", {{0, false}, {0, true}, {off, true}, {0, true}, {0, false}}, true},
        {"press outside, release on it", {{off, false}, {off, true}, {0, true}, {0, false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite_Hart& hart = Started();
        const int first = hart.GetFilmstrip()->GetCommentIndex("ButtA");
        const XPoint button = Centre(hart.m_Butts[0].rect);
        for (const Step& s : c.steps) {
            const bool pressed = hart.m_Butts[0].state == 1;
            Mouse(hart, XPoint(button.x + s.dx, button.y), s.down);
            // The pressed look shows exactly while pressed over the button.
            if (hart.m_Butts[0].state == 1) {
                EXPECT_EQ(hart.GetButtIndex(0), first + (s.dx == 0 ? 1 : 0));
            } else if (pressed || hart.GetInHost() == Limbo()) {
                EXPECT_EQ(hart.GetButtIndex(0), first);
            }
        }
        EXPECT_EQ(hart.GetInHost() == Limbo(), c.away);
        EXPECT_EQ(hart.m_Butts[0].state, 0);
        EXPECT_EQ(hart.m_Butts[0].pressCount, 0);
        EXPECT_FALSE(hart.m_Butts[0].mouseOut);
        delete g_Hart;
    }
}

TEST_F(HartTest, WhileThePlayerHoldsSomethingTheButtonCannotBePressed)
{
    Sprite_Hart& hart = Started();
    TestZura* toy = Make("toy", XRect(0, 0, 10, 10), m_Room);
    const XPoint button = Centre(hart.m_Butts[0].rect);

    // A press under way is cancelled as the player takes hold of a toy.
    Mouse(hart, button, false);
    Mouse(hart, button, true);
    ASSERT_EQ(hart.m_Butts[0].state, 1);
    ZuraSprite::SetUserGrab(toy);
    Mouse(hart, button, true);
    EXPECT_EQ(hart.m_Butts[0].state, 0);
    EXPECT_EQ(hart.m_Butts[0].pressCount, 0);
    Mouse(hart, button, false);
    // Nor can a new press start.
    Mouse(hart, button, true);
    EXPECT_EQ(hart.m_Butts[0].state, 0);
    Mouse(hart, button, false);
    EXPECT_EQ(hart.GetInHost(), m_Room);

    // Another sprite's claim of the click does the same, pressed off the
    // button or on it.
    ZuraSprite::SetUserGrab(nullptr);
    Mouse(hart, button, true);
    Mouse(hart, XPoint(button.x + 100, button.y), true);
    ASSERT_TRUE(hart.m_Butts[0].mouseOut);
    ZuraSprite::SetUserStop(toy);
    hart.RunClicks();
    EXPECT_EQ(hart.m_Butts[0].state, 0);
    EXPECT_FALSE(hart.m_Butts[0].mouseOut);
    EXPECT_EQ(hart.m_Butts[0].pressCount, 0);
}

TEST_F(HartTest, TheHeartPlaysItsChimeFifteenUpdatesAfterStart)
{
    PlayZura* cursor = Make<PlayZura>("cursor", XRect(0, 0, 1, 1), nullptr);
    ZuraSprite* realCursor = g_CursorSprite;
    g_CursorSprite = cursor;
    auto* hart = new ListeningHart;
    g_Hart = hart;
    hart->InitHart(GetNewSessionID(1000));
    hart->Start(XTPoint<int>(320, 200), "Ann", "Bob", "");
    for (int i = 1; i < 15; ++i)
        hart->RunUpdate();
    EXPECT_TRUE(hart->m_Foley.empty());
    hart->RunUpdate();
    EXPECT_EQ(hart->m_Foley, std::vector<EFoleySound>{Sprite_Hart::cChimeFoley});
    for (int i = 0; i < 100; ++i)
        hart->RunUpdate();
    EXPECT_EQ(hart->m_Foley.size(), 1u);
    EXPECT_EQ(hart->m_Wait, 0);
    // The cursor's foley has no noise of that kind: it is not asked.
    EXPECT_TRUE(cursor->m_Foley.empty());
    g_CursorSprite = realCursor;
}

TEST_F(HartTest, LeavingTheAreaSendsTheHeartToLimbo)
{
    auto* other = new DownloadArea;
    other->SetAreaName("Other");
    other->RealInitArea();
    Sprite_Hart& hart = MakeHart();
    hart.Start(XTPoint<int>(320, 200), "Ann", "Bob", "");
    ASSERT_EQ(hart.GetInHost(), m_Room);
    g_Oberon.SetHere(*other);
    g_Oberon.RunTransitions();
    ASSERT_EQ(&g_Oberon.GetHere(), other);
    EXPECT_EQ(hart.GetInHost(), Limbo());
}

TEST_F(HartTest, ArtWithoutItsGroupsDrawsNoButton)
{
    WriteStrip("Art/Sprites/Hart", "Hart.flm", R"(canvas 40 40
group Other
frame
  rect 0 0 40 40 64
end
)");
    Sprite_Hart& hart = Started();
    EXPECT_EQ(hart.GetButtIndex(0), -1);
    auto port = Drawn(hart);
    for (int y = 0; y < cHeight; ++y)
        for (int x = 0; x < cWidth; ++x)
            ASSERT_NE(testsupport::PortPixel(*port, x, y), 164);
    // No art at all: the heart still starts and goes, drawing nothing.
    delete g_Hart;
    std::filesystem::remove_all(m_Sandbox.Program() / "Art/Sprites/Hart");
    Sprite_Hart& bare = Started();
    EXPECT_EQ(bare.GetFilmstrip(), nullptr);
    Drawn(bare);
    m_Backend->SetKeyDown(13, true);
    Mouse(bare, XPoint(5, 5), false);
    m_Backend->SetKeyDown(13, false);
    EXPECT_EQ(bare.GetInHost(), Limbo());
}

} // namespace
