// The sprite base: placing and moving, the dirty protocol, cleaning after a
// drawing, handing the last drawing back to the stage, copying the drawing
// state of a clone, and the smart-object base that watching pointers use.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

#include "Foundation/XTSmartPtr.h"
#include "Graphics/XSprite.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "support/PrintRect.h"

namespace {

class PlainSprite : public XSprite {
public:
    PlainSprite() = default;
    explicit PlainSprite(const XRect& r) { PlaceDrawRect(r); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// Held at its top-left corner, as the cursor holds a sprite.
class CornerHeldSprite : public PlainSprite {
public:
    using PlainSprite::PlainSprite;
    XPoint GetHoldPoint() const override { return XPoint(GetDrawRect().left, GetDrawRect().top); }
};

class ZuraStandIn : public ZuraSprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// The stage that FixStage hands drawings to; no ports are needed for that.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override { g_Stage = new XStage; }
    void TearDown() override
    {
        delete g_Stage;
        g_Stage = nullptr;
    }

    static std::vector<XRect> RectsOf(const XRegion& region)
    {
        std::vector<XRect> out;
        for (int i = 0; i < region.GetN(); ++i)
            out.push_back(region[i]);
        return out;
    }
};

struct DrawPointCase {
    XRect start;
    XPoint to;
    XRect moved;
    XPoint centreBefore;
};

TEST_F(SpriteTest, SetDrawPointCentresTheRectangleTruncatingTowardZero)
{
    const DrawPointCase cases[] = {
        // The centre of an odd-sized rectangle lies on its lower side.
        {XRect(0, 0, 11, 11), XPoint(10, 10), XRect(5, 5, 16, 16), XPoint(5, 5)},
        // Negative centres truncate toward zero: (-11 + 0) / 2 is -5.
        {XRect(-11, -11, 0, 0), XPoint(0, 0), XRect(-6, -6, 5, 5), XPoint(-5, -5)},
        {XRect(10, 20, 30, 60), XPoint(0, 0), XRect(-10, -20, 10, 20), XPoint(20, 40)},
        // At the ends of the coordinate range the edges' sum does not fit.
        {XRect(INT_MAX - 10, INT_MIN, INT_MAX, INT_MIN + 10), XPoint(0, 0), XRect(-5, -5, 5, 5),
            XPoint(INT_MAX - 5, INT_MIN + 5)},
    };
    for (const DrawPointCase& c : cases) {
        PlainSprite s(c.start);
        EXPECT_EQ(s.GetDrawPoint(), c.centreBefore);
        s.SetDrawPoint(c.to);
        EXPECT_EQ(s.GetDrawRect(), c.moved);
        EXPECT_TRUE(s.GetDirty());
        EXPECT_TRUE(s.GetBlitFull());
    }
}

TEST_F(SpriteTest, SetHoldPointPutsTheDerivedHoldPointOnThePoint)
{
    PlainSprite centred(XRect(0, 0, 20, 10));
    centred.SetHoldPoint(XPoint(100, 100));
    EXPECT_EQ(centred.GetDrawRect(), XRect(90, 95, 110, 105));

    CornerHeldSprite corner(XRect(0, 0, 20, 10));
    corner.SetHoldPoint(XPoint(100, 100));
    EXPECT_EQ(corner.GetDrawRect(), XRect(100, 100, 120, 110));
    EXPECT_TRUE(corner.GetDirty());
}

TEST_F(SpriteTest, SetDirtyFormsSetTheFlagOnlyWhenAsked)
{
    PlainSprite s(XRect(0, 0, 10, 10));

    // The flag form leaves the dirty flag alone but always asks for a whole
    // drawing.
    s.SetDirty(false);
    EXPECT_FALSE(s.GetDirty());
    EXPECT_TRUE(s.GetBlitFull());

    // The rectangle form adds dirt without the flag.
    s.SetDirty(XRect(2, 2, 5, 5), false);
    EXPECT_FALSE(s.GetDirty());
    EXPECT_EQ(RectsOf(s.GetDrawDirt()), std::vector<XRect>{XRect(2, 2, 5, 5)});

    XRegion region;
    region.RealAppend(XRect(100, 100, 110, 110));
    s.SetDirty(region, true);
    EXPECT_TRUE(s.GetDirty());
    EXPECT_EQ(RectsOf(s.GetDrawDirt()), (std::vector<XRect>{XRect(2, 2, 5, 5), XRect(100, 100, 110, 110)}));
}

TEST_F(SpriteTest, SetCleanMovesTheDrawingIntoTheOldState)
{
    PlainSprite s;
    s.SetDrawRect(XRect(5, 5, 15, 15));
    s.SetDirty(XRect(0, 0, 4, 4), true);
    s.SetClean();

    EXPECT_FALSE(s.GetDirty());
    EXPECT_FALSE(s.GetBlitFull());
    EXPECT_EQ(s.GetOldRect(), XRect(5, 5, 15, 15));
    EXPECT_EQ(RectsOf(s.GetOldDirt()), std::vector<XRect>{XRect(0, 0, 4, 4)});
    EXPECT_EQ(s.GetDrawDirt().GetN(), 0);
    EXPECT_EQ(s.GetDrawDirt().GetBounds(), XRect());
}

TEST_F(SpriteTest, FixStageHandsTheLastDrawingToTheStageLayerItBelongsTo)
{
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "draw-dead" : "moving");
        delete g_Stage;
        g_Stage = new XStage;

        PlainSprite s(XRect(10, 10, 20, 20));
        if (dead)
            s.SetDrawDead(true);
        s.SetDirty(XRect(50, 50, 60, 60), true);
        s.SetClean();
        s.FixStage();

        const XRegion& handed = dead ? g_Stage->GetSaveDirt() : g_Stage->GetDrawDirt();
        const XRegion& other = dead ? g_Stage->GetDrawDirt() : g_Stage->GetSaveDirt();
        EXPECT_EQ(RectsOf(handed), (std::vector<XRect>{XRect(10, 10, 20, 20), XRect(50, 50, 60, 60)}));
        EXPECT_EQ(other.GetN(), 0);
        EXPECT_EQ(s.GetOldRect(), XRect());
        EXPECT_EQ(s.GetOldDirt().GetN(), 0);

        // A second hand-over has only the null rectangle left, which the
        // stage's regions ignore.
        s.FixStage();
        EXPECT_EQ(handed.GetN(), 2);
    }
}

TEST_F(SpriteTest, SetDrawDeadOffHandsTheOldDrawingToTheSavePortFirst)
{
    PlainSprite s(XRect(10, 10, 20, 20));
    s.SetDrawDead(true);
    s.SetClean();

    // The same value changes nothing.
    EXPECT_TRUE(s.SetDrawDead(true));
    EXPECT_FALSE(s.GetDirty());
    EXPECT_FALSE(s.GetBlitFull());

    // Off: the drawing goes to the background layer's dirt, since the sprite
    // was still dead when it was handed over.
    EXPECT_FALSE(s.SetDrawDead(false));
    EXPECT_FALSE(s.GetDrawDead());
    EXPECT_TRUE(s.GetDirty());
    EXPECT_TRUE(s.GetBlitFull());
    EXPECT_EQ(RectsOf(g_Stage->GetSaveDirt()), std::vector<XRect>{XRect(10, 10, 20, 20)});
    EXPECT_EQ(g_Stage->GetDrawDirt().GetN(), 0);

    // On: nothing is handed over.
    s.SetClean();
    s.SetDrawDead(true);
    EXPECT_EQ(g_Stage->GetSaveDirt().GetN(), 1);
    EXPECT_EQ(g_Stage->GetDrawDirt().GetN(), 0);
}

TEST_F(SpriteTest, OrderComparesBottomEdges)
{
    PlainSprite a(XRect(0, 0, 10, 50));
    PlainSprite b(XRect(100, 40, 110, 50));
    PlainSprite c(XRect(0, 0, 10, 60));
    EXPECT_FALSE(a.GetIsBefore(&b));
    EXPECT_FALSE(a.GetIsBehind(&b));
    EXPECT_TRUE(c.GetIsBefore(&a));
    EXPECT_TRUE(a.GetIsBehind(&c));
}

TEST_F(SpriteTest, CloneCopyGivesTheCopyRegionsOfItsOwn)
{
    PlainSprite source(XRect(0, 0, 10, 10));
    source.SetDirty(XRect(1, 1, 3, 3), true);
    source.SetDirty(true);
    source.SetCThrough(false);
    source.SetDrawFull(2);
    source.SetShouldIBeDeleted(true);

    PlainSprite copy;
    copy.CloneCopy(source);
    EXPECT_EQ(copy.GetDrawRect(), source.GetDrawRect());
    EXPECT_TRUE(copy.GetDirty());
    EXPECT_TRUE(copy.GetBlitFull());
    EXPECT_FALSE(copy.GetCThrough());
    EXPECT_EQ(copy.GetDrawFull(), 2);
    EXPECT_TRUE(copy.GetShouldIBeDeleted());
    EXPECT_EQ(RectsOf(copy.GetDrawDirt()), RectsOf(source.GetDrawDirt()));

    copy.SetClean();
    EXPECT_EQ(RectsOf(source.GetDrawDirt()), std::vector<XRect>{XRect(1, 1, 3, 3)});
    EXPECT_EQ(source.GetOldDirt().GetN(), 0);
    EXPECT_TRUE(source.GetDirty());
}

TEST_F(SpriteTest, WatchingPointersEmptyWhenTheSpriteDies)
{
    auto* sprite = new ZuraStandIn;
    XTSmartPtr<XSprite*> asSprite(sprite);
    XTSmartPtr<ZuraSprite*> asZura(sprite);
    EXPECT_TRUE(asSprite->GetIsZura());
    delete sprite;
    EXPECT_EQ(asSprite.Get(), nullptr);
    EXPECT_EQ(asZura.Get(), nullptr);
}

} // namespace
