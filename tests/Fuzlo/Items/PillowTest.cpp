// The pillow: which drops it catches, the closet's take-out groups and its
// depth offset while lying and while held.

#include <gtest/gtest.h>

#include <vector>

#include "Items/Sprite_Pill.h"
#include "Objects/CursorSprite.h"
#include "ItemsFixture.h"

namespace {

using items::ItemsTest;

class ClosetZura : public TestZura {
public:
    using TestZura::TestZura;
    bool GetIsCloset() const override { return true; }
};

class PillowTest : public ItemsTest {
protected:
    // A pillow of 100 x 40 at (100, 200) lying in the room, with a strip of
    // one frame per group.
    Sprite_Pill* NewPillow()
    {
        auto* pillow = new Sprite_Pill;
        pillow->InitToy(true, nullptr);
        pillow->SetPhysical(false);
        GiveStrip(*pillow, {{"RestingA", 1, XRect(0, 0, 100, 40)}, {"UsedA", 1, XRect(0, 0, 100, 40)},
                               {"TakeOutA", 1, XRect(0, 0, 100, 40)}, {"GrabbedA", 1, XRect(0, 0, 100, 40)}});
        g_Oberon.MoveZuraToHere(*pillow, -1);
        pillow->SetDrawRect(XRect(100, 200, 200, 240));
        return pillow;
    }

    // The frames the strip shows over the next `count` updates.
    static std::vector<int> Played(Filmstrip& strip, int count)
    {
        std::vector<int> frames;
        for (int i = 0; i < count; ++i) {
            XRect r;
            strip.Update(r);
            frames.push_back(static_cast<int>(strip.GetCurIndex()));
        }
        return frames;
    }
};

TEST_F(PillowTest, CatchesOnlyASpriteWhoseLowerHalfReachesBelowItsTopQuarter)
{
    Sprite_Pill* pillow = NewPillow();
    // The pillow's top quarter ends at 210; the sprite's lower half starts
    // at its middle.
    struct Case {
        XRect sprite;
        EDrop expected;
    } const cases[] = {
        {XRect(120, 150, 160, 211), 1},  // bottom just below the top quarter
        {XRect(120, 150, 160, 210), 0},  // bottom on the quarter line
        {XRect(120, 236, 160, 242), 1},  // middle (239) above the pillow's bottom
        {XRect(120, 238, 160, 242), 0},  // middle (240) on the bottom edge
        {XRect(60, 180, 100, 230), 0},   // touching the left edge only
        {XRect(60, 180, 101, 230), 1},   // one pixel over the left edge
        {XRect(200, 180, 240, 230), 0},  // at the right edge
    };
    for (const Case& c : cases) {
        TestZura dropped("dropped", c.sprite);
        EXPECT_EQ(pillow->GetDropTest(dropped), c.expected) << c.sprite.left << "," << c.sprite.top << ","
                                                             << c.sprite.right << "," << c.sprite.bottom;
    }
}

TEST_F(PillowTest, InsideAContainerItCatchesNothing)
{
    Sprite_Pill* pillow = NewPillow();
    TestZura* box = MakeHost("box", XRect(0, 0, 400, 400), m_Room, eOpen_Full);
    g_Oberon.MoveZuraToHost(*pillow, *box, -1);
    pillow->SetDrawRect(XRect(100, 200, 200, 240));
    TestZura dropped("dropped", XRect(120, 150, 160, 230));
    EXPECT_EQ(pillow->GetDropTest(dropped), 0);
}

TEST_F(PillowTest, TakenOutOfAClosetItPlaysTakeOutThenGrabbed)
{
    Sprite_Pill* pillow = NewPillow();
    Filmstrip& strip = *pillow->GetFilmstrip();
    const int takeOut = strip.GetCommentIndex("TakeOutA");
    const int grabbed = strip.GetCommentIndex("GrabbedA");

    auto* closet = Make<ClosetZura>("closet", XRect(0, 0, 300, 300), m_Room);
    closet->InitHost(eOpen_Full, false, 0);
    g_Oberon.MoveZuraToHost(*pillow, *closet, -1);
    pillow->SetGrabbing(g_CursorSprite, nullptr);
    g_Oberon.MoveZuraToHere(*pillow, -1);
    EXPECT_EQ(Played(strip, 2), (std::vector<int>{takeOut, grabbed}));
}

TEST_F(PillowTest, LiesBehindEverythingOnlyWhileNothingHoldsIt)
{
    Sprite_Pill* pillow = NewPillow();
    pillow->SetGrabbing(g_CursorSprite, nullptr);
    pillow->RunUpdate();
    EXPECT_NE(pillow->GetAddY(), Sprite_Pill::cLyingDepth);
    pillow->SetGrabbing(nullptr, g_CursorSprite);
    pillow->RunUpdate();
    EXPECT_EQ(pillow->GetAddY(), Sprite_Pill::cLyingDepth);
}

} // namespace
