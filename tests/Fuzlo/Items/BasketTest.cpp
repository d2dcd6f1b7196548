// The basket: what drops in, how the contents sit in the opening and ride
// along, the take-out groups, the shelf, and the front layer drawn over the
// contents. The basket's draw rectangle is (200, 200)-(360, 350), so in the
// room its opening is (200, 255)-(360, 295).

#include <filesystem>
#include <string>
#include <vector>

#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Bask.h"
#include "Items/Zeduzozad_Frog.h"
#include "World/Sprite_Case.h"
#include "ItemsFixture.h"
#include "support/PortPixels.h"

namespace fs = std::filesystem;

namespace items {
namespace {

// A small toy that may go into baskets (or not), drawing a square of its
// colour and noting its drawing in a log.
class BasketToy : public ToySprite {
public:
    BasketToy(const XRect& rect, bool baskable, bool caseable, std::vector<const void*>* log)
        : m_Log(log)
    {
        PlaceDrawRect(rect);
        m_Baskable = baskable;
        m_Caseable = caseable;
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort* port, EStackDraw) override
    {
        if (m_Log != nullptr)
            m_Log->push_back(this);
        if (port == nullptr)
            return;
        const XRect& r = GetDrawRect();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                testsupport::PortPixel(*port, x, y) = cToyColour;
    }
    static constexpr int cToyColour = 200;
    std::vector<const void*>* m_Log;
};

// The basket noting its own drawing before its contents'.
class LoggedBasket : public Sprite_Bask {
public:
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override
    {
        if (m_Log != nullptr)
            m_Log->push_back(this);
        Sprite_Bask::Draw(clip, spriteRect, port, pass);
    }
    std::vector<const void*>* m_Log = nullptr;
};

// A closet the basket is taken out of.
class BasketCloset : public TestZura {
public:
    using TestZura::TestZura;
    bool GetIsCloset() const override { return true; }
};

// Strips over a 160 x 150 canvas: the basket's frames fill it with colour
// the colour given, a front layer its lower 70 rows.
std::string Frames(const std::string& group, int count, int colour, bool front)
{
    std::string text = "group " + group + "\n";
    for (int i = 0; i < count; ++i)
        text += front ? "frame\nrect 0 80 160 150 " + std::to_string(colour) + "\nend\n"
                      : "frame\nrect 0 0 160 150 " + std::to_string(colour) + "\nend\n";
    return text;
}

class BasketTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        m_Basket = new LoggedBasket;
        m_Basket->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*m_Basket, -1);
        m_Basket->SetPhysical(false);
        m_Basket->SetDrawRect(XRect(200, 200, 360, 350));
        m_Basket->FixRects(true);
    }

    void TearDown() override
    {
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        ItemsTest::TearDown();
    }

    BasketToy* Toy(XPoint centre, int w = 20, int h = 20, bool baskable = true, bool caseable = true)
    {
        auto* toy = new BasketToy(XRect(centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h),
            baskable, caseable, &m_DrawLog);
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
        return toy;
    }

    BasketToy* ToyInBasket(XPoint centre, int w = 20, int h = 20, bool caseable = true)
    {
        BasketToy* toy = Toy(centre, w, h, true, caseable);
        EXPECT_TRUE(m_Basket->MoveZuraInside(*toy, g_CursorSprite));
        return toy;
    }

    // A strip of the description's groups given to the basket, at the
    // frame `current`.
    void BasketStrip(const std::string& groups, int current)
    {
        static int count = 0;
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Items";
        fs::create_directories(dir);
        const std::string name = "Bask" + std::to_string(++count);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription("canvas 160 150\n" + groups, dir),
            dir / (name + ".flm"));
        auto* strip = new Filmstrip;
        strip->LoadFilmstrip(("\\Art\\Sprites\\Items\\" + name + ".flm").c_str());
        strip->SetCurIndex(static_cast<short>(current));
        delete m_Basket->GetFilmstrip();
        m_Basket->SetFilmstrip(strip);
    }

    static std::vector<int> Played(Filmstrip& strip, int count)
    {
        std::vector<int> frames;
        for (int i = 0; i < count; ++i) {
            XRect r;
            strip.Update(r);
            frames.push_back(strip.GetCurIndex());
        }
        return frames;
    }

    LoggedBasket* m_Basket = nullptr;
    std::vector<const void*> m_DrawLog;
};

TEST_F(BasketTest, IsAFullyOpenContainerWithItsOpeningBelowTheHandle)
{
    EXPECT_EQ(m_Basket->GetHostOpen(), eOpen_Full);
    EXPECT_EQ(m_Basket->GetInsideRect(), XRect(200, 255, 360, 295));
    EXPECT_EQ(m_Basket->GetGrabRect(), XRect(200, 200, 360, 255));
    EXPECT_TRUE(m_Basket->GetCaseable());
    EXPECT_FALSE(m_Basket->GetBaskable());
    EXPECT_FALSE(m_Basket->GetBumpable());
    EXPECT_TRUE(m_Basket->GetBumpuseable());
    EXPECT_TRUE(m_Basket->GetDodgeable());
    EXPECT_TRUE(m_Basket->IsBasketLike());
    EXPECT_EQ(m_Basket->GetInBasketPoint(), XPoint(280, 325));
    EXPECT_EQ(m_Basket->GetCenterLipPoint(), XPoint(280, 310));
    // Its own order query answers 2; the stored one stays what others read.
    EXPECT_EQ(m_Basket->GetCleanUpOrder(), 2);
    EXPECT_EQ(static_cast<const ZuraSprite&>(*m_Basket).GetCleanUpOrder(), m_Basket->ZuraSprite::GetCleanUpOrder());
}

TEST_F(BasketTest, TakesWhatIsCentredInTheOpening)
{
    struct Case {
        XPoint centre;
        bool baskable;
        EDrop answer;
    };
    const Case cases[] = {
        {XPoint(280, 254), true, 0}, // one pixel above the opening's top
        {XPoint(280, 255), true, 2}, // at the top
        {XPoint(280, 294), true, 2},
        {XPoint(280, 295), true, 0}, // the bottom edge is outside
        {XPoint(199, 270), true, 0},
        {XPoint(359, 270), true, 2},
        {XPoint(280, 270), false, 1}, // stops on the basket
    };
    for (const Case& c : cases) {
        BasketToy* toy = Toy(c.centre, 20, 20, c.baskable);
        EXPECT_EQ(m_Basket->GetDropTest(*toy), c.answer) << c.centre.x << "," << c.centre.y;
        Discard(*toy);
    }
}

TEST_F(BasketTest, AToyPutInIsShiftedIntoTheOpeningAndGrabbedOnlyAboveItsBottom)
{
    struct Case {
        XRect before;
        XRect after;
    };
    const Case cases[] = {
        // Inside already: only the grab rectangle changes.
        {XRect(270, 260, 290, 280), XRect(270, 260, 290, 280)},
        // Too far left and too low: 20 in from the left, top at most 275.
        {XRect(190, 285, 210, 305), XRect(220, 275, 240, 295)},
        // Too far right and above the top.
        {XRect(345, 230, 365, 250), XRect(320, 255, 340, 275)},
        // Too tall for both the top and the bottom bounds: the last step
        // wins, its bottom 10 below the opening's bottom.
        {XRect(270, 260, 290, 340), XRect(270, 225, 290, 305)},
    };
    for (const Case& c : cases) {
        BasketToy* toy = Toy(xrect::Centre(c.before), c.before.right - c.before.left, c.before.bottom - c.before.top);
        ASSERT_TRUE(m_Basket->MoveZuraInside(*toy, g_CursorSprite));
        EXPECT_EQ(toy->GetInHost(), m_Basket);
        EXPECT_EQ(toy->GetDrawRect(), c.after) << c.before.left << "," << c.before.top;
        XRect grab = c.after;
        grab.bottom = 295;
        EXPECT_EQ(toy->GetGrabRect(), grab);
        Discard(*toy);
    }
}

TEST_F(BasketTest, InsideAnotherSpriteItsOpeningIsZeroHighAndTakesNothing)
{
    TestZura* shelf = MakeHost("shelf", XRect(0, 0, 600, 400), m_Room, eOpen_Full);
    g_Oberon.MoveZuraToHost(*m_Basket, *shelf, -1);
    m_Basket->FixRects(true);
    EXPECT_EQ(m_Basket->GetInsideRect(), XRect(200, 200, 360, 200));
    // An empty grab rectangle: the whole picture grabs it.
    EXPECT_EQ(m_Basket->GetGrabRect(), m_Basket->GetDrawRect());
    BasketToy* toy = Toy(XPoint(280, 200));
    EXPECT_EQ(m_Basket->GetDropTest(*toy), 0);
}

TEST_F(BasketTest, MovingTheBasketCarriesEveryToyByTheSameStep)
{
    BasketToy* a = ToyInBasket(XPoint(240, 270));
    BasketToy* b = ToyInBasket(XPoint(300, 280), 30, 30);
    const XRect aBefore = a->GetDrawRect();
    const XRect bBefore = b->GetDrawRect();
    m_Basket->RunAlways(); // logs the rectangle the frame starts from
    m_Basket->SetDrawRect(XRect(230, 200, 390, 350));
    ASSERT_TRUE(m_Basket->GetMoved());
    m_Basket->FixRects(false);
    EXPECT_EQ(a->GetDrawRect(), XRect(aBefore.left + 30, aBefore.top, aBefore.right + 30, aBefore.bottom));
    EXPECT_EQ(b->GetDrawRect(), XRect(bBefore.left + 30, bBefore.top, bBefore.right + 30, bBefore.bottom));
    EXPECT_EQ(m_Basket->GetInsideRect(), XRect(230, 255, 390, 295));
    EXPECT_FALSE(m_Basket->GetMoved());
}

TEST_F(BasketTest, TheContentsCountTowardsItsFullDrawing)
{
    BasketToy* toy = Toy(XPoint(280, 270));
    toy->SetDrawFull(2);
    const int before = m_Basket->GetDrawFull();
    ASSERT_TRUE(m_Basket->MoveZuraInside(*toy, g_CursorSprite));
    EXPECT_EQ(m_Basket->GetDrawFull(), before + 2);
    g_Oberon.MoveZuraToHere(*toy, -1);
    EXPECT_EQ(m_Basket->GetDrawFull(), before);
}

TEST_F(BasketTest, TakenOutOfAClosetItPlaysItsTakeOutAndNoStandardGroupAfterwards)
{
    BasketStrip(Frames("TakeOutA", 2, 31, false) + Frames("GrabbedA", 1, 32, false) +
                    Frames("GrabbedAFront", 1, 90, true) + Frames("RestingA", 1, 33, false) +
                    Frames("RestingAFront", 1, 90, true) + Frames("DroppedA", 1, 34, false) +
                    Frames("DroppedAFront", 1, 90, true),
        4);
    Filmstrip& strip = *m_Basket->GetFilmstrip();
    auto* closet = Make<BasketCloset>("closet", XRect(0, 0, 600, 400), m_Room);
    closet->InitHost(eOpen_Full, false, 0);
    g_Oberon.MoveZuraToHost(*m_Basket, *closet, -1);
    m_Basket->SetGrabbing(g_CursorSprite, nullptr);
    g_Oberon.MoveZuraToHere(*m_Basket, -1);
    EXPECT_EQ(Played(strip, 3), (std::vector<int>{0, 1, 2}));

    // Held, "GrabbedA" loops.
    m_Basket->RunAlways();
    m_Basket->RunUpdate();
    EXPECT_EQ(strip.GetCurIndex(), 2);
    // A frame later it is let go: no dropped or resting group is played.
    m_Basket->RunAlways();
    m_Basket->RunUpdate();
    strip.Reset(true);
    m_Basket->SetGrabbing(nullptr, g_CursorSprite);
    m_Basket->RunClicksDropped(nullptr, nullptr);
    EXPECT_TRUE(strip.GetDone());
}

TEST_F(BasketTest, PutOnAShelfItsToysGoToTheChestOrTheRoom)
{
    auto* chest = new Zeduzozad_Frog;
    g_Case = chest;
    chest->InitCase(0);
    g_Oberon.MoveCase();
    BasketToy* ball = ToyInBasket(XPoint(240, 270));
    BasketToy* stays = ToyInBasket(XPoint(300, 270), 20, 20, false);
    m_Basket->PutStuffInShelf();
    EXPECT_EQ(ball->GetInHost(), chest);
    EXPECT_EQ(stays->GetInHost(), m_Room);
    EXPECT_EQ(m_Basket->GetHostSize(0), 0);

    // Before its host is set up it does nothing.
    Sprite_Bask bare;
    bare.PutStuffInShelf();
    EXPECT_FALSE(bare.GetHostInit());
}

TEST_F(BasketTest, TheFrontLayerIsDrawnOverTheContents)
{
    // TakeOutA 0-1, RestingA 2, its front 3.
    BasketStrip(Frames("TakeOutA", 2, 31, false) + Frames("RestingA", 1, 33, false) + Frames("RestingAFront", 1, 90, true),
        2);
    m_Basket->GetFilmstrip()->SetCurrentGroup("RestingA");
    ASSERT_EQ(m_Basket->FrontLayerFrame(), 3);
    BasketToy* low = ToyInBasket(XPoint(240, 280));
    BasketToy* high = ToyInBasket(XPoint(300, 265));
    m_Basket->m_Log = &m_DrawLog;
    XDrawPort port;
    const XRect all(0, 0, 640, 480);
    port.XInitPort(&all, 8, false, false, false);
    m_Basket->Draw(&all, nullptr, &port, eStackDraw_Normal);
    EXPECT_EQ(m_DrawLog, (std::vector<const void*>{m_Basket, low, high}));
    // The front layer covers the rows from 280 down: the toys' lower parts
    // hide behind it, their tops show.
    EXPECT_EQ(testsupport::PortPixel(port, 240, 285), 90);
    EXPECT_EQ(testsupport::PortPixel(port, 240, 272), BasketToy::cToyColour);
    EXPECT_EQ(testsupport::PortPixel(port, 300, 256), BasketToy::cToyColour);
    EXPECT_EQ(testsupport::PortPixel(port, 205, 205), 33);
}

TEST_F(BasketTest, ArtBreakingTheFrontLayerRuleGetsNoFrontLayer)
{
    struct Case {
        const char* what;
        std::string groups;
        const char* current;
        int front;
    };
    const std::string takeOut = Frames("TakeOutA", 2, 31, false);
    const Case cases[] = {
        {"good", takeOut + Frames("RestingA", 2, 33, false) + Frames("RestingAFront", 2, 90, true), "RestingA", 4},
        {"a group before TakeOutA", Frames("GrabbedA", 1, 32, false) + takeOut, "GrabbedA", -1},
        {"no TakeOutA", Frames("RestingA", 1, 33, false) + Frames("RestingAFront", 1, 90, true), "RestingA", -1},
        {"the last group without its front", takeOut + Frames("RestingA", 2, 33, false), "RestingA", -1},
        {"a shorter front", takeOut + Frames("RestingA", 2, 33, false) + Frames("RestingAFront", 1, 90, true) +
                                Frames("DroppedA", 1, 34, false), "RestingA", -1},
        {"a longer front", takeOut + Frames("RestingA", 1, 33, false) + Frames("RestingAFront", 2, 90, true),
            "RestingA", -1},
    };
    for (const Case& c : cases) {
        BasketStrip(c.groups, 0);
        Filmstrip& strip = *m_Basket->GetFilmstrip();
        strip.SetCurIndex(strip.GetCommentIndex(c.current));
        strip.SetCurrentGroup(c.current);
        EXPECT_EQ(m_Basket->FrontLayerFrame(), c.front) << c.what;
        // Drawing such art draws the basket and nothing past the strip.
        XDrawPort port;
        const XRect all(0, 0, 640, 480);
        port.XInitPort(&all, 8, false, false, false);
        m_Basket->Draw(&all, nullptr, &port, eStackDraw_Normal);
    }
}

} // namespace
} // namespace items
