// The intercom (switch and grab rectangles, its power's groups, a restored
// intercom, the power written on destruction) and the potted plants (their
// description and the frame each shows first).

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/CDataFile.h"
#include "Items/Sprite_Intercom_X1.h"
#include "Items/Sprite_Plant.h"
#include "Objects/CursorSprite.h"
#include "ItemsFixture.h"

namespace {

using items::ItemsTest;

// Each group name joins the power to the state, which lets a test read both from the group being
// shown. The frame counts matter: OnDropped has three, so a drop shows it for three updates before
// the resting group follows.
const std::vector<items::StripRow> cIntercomRows = {
    {"OnResting", 1, XRect(0, 0, 80, 100)}, {"OnGrabbed", 2, XRect(0, 0, 80, 100)},
    {"OnDropped", 3, XRect(0, 0, 80, 100)}, {"OffResting", 1, XRect(0, 0, 80, 100)},
    {"OffGrabbed", 1, XRect(0, 0, 80, 100)}, {"OffDropped", 1, XRect(0, 0, 80, 100)}};

class IntercomTest : public ItemsTest {
protected:
    // The strip is given before the intercom joins the world, and the rectangles are fixed last
    // because the grab and switch rectangles are worked out from the drawn one.
    Sprite_Intercom_X1* NewIntercom(const XRect& rect)
    {
        auto* intercom = new Sprite_Intercom_X1;
        intercom->InitToy(true, nullptr);
        intercom->SetPhysical(false);
        GiveStrip(*intercom, cIntercomRows);
        g_Oberon.MoveZuraToHere(*intercom, -1);
        intercom->SetDrawRect(rect);
        intercom->FixRects(true);
        return intercom;
    }

    // The group names of the frames the strip shows over `count` updates.
    static std::vector<std::string> Played(Filmstrip& strip, int count)
    {
        std::vector<std::string> groups;
        for (int i = 0; i < count; ++i) {
            XRect r;
            strip.Update(r);
            char name[256];
            // The name is copied into a string on each pass, because the buffer it was written to
            // lasts for that pass only.
            groups.push_back(strip.GetCurrentGroup(name));
        }
        return groups;
    }

    // Starts from 99, which is neither stored value, so a read that leaves the byte untouched
    // cannot pass for on or off.
    static unsigned char StoredPower()
    {
        unsigned char power = 99;
        EXPECT_TRUE(g_DataFile.GetInstData(Sprite_Intercom_X1::cPowerKey, &power, 1, cRegBinary, true));
        return power;
    }
};

TEST_F(IntercomTest, InARoomTheSwitchIsAStripAlongTheRightEdgeCarriedBothAreEmpty)
{
    // In both cases the switch is 20 wide against the right edge, starts 58 below the top and ends
    // 28 above the bottom. For the first, 380 - 20 = 360, 200 + 58 = 258 and 300 - 28 = 272. The
    // second is only 90 high, which leaves a switch 4 high, from 58 to 62.
    struct Case {
        XRect draw, grab, switchRect;
    } const cases[] = {
        {XRect(300, 200, 380, 300), XRect(300, 200, 380, 300), XRect(360, 258, 380, 272)},
        {XRect(0, 0, 40, 90), XRect(0, 0, 40, 90), XRect(20, 58, 40, 62)},
    };
    for (const Case& c : cases) {
        Sprite_Intercom_X1* intercom = NewIntercom(c.draw);
        EXPECT_EQ(intercom->GetGrabRect(), c.grab);
        EXPECT_EQ(intercom->GetSwitchRect(), c.switchRect);
        // Moving the intercom to the pointer is what makes it carried. The rectangles must then be
        // fixed again, as the old switch rectangle was worked out for the room.
        g_Oberon.MoveZuraToHost(*intercom, *g_CursorSprite, -1);
        intercom->FixRects(false);
        EXPECT_EQ(intercom->GetSwitchRect(), XRect(0, 0, 0, 0));
        // An empty grab rectangle: the whole drawn one is taken.
        EXPECT_EQ(intercom->GetGrabRect(), intercom->GetDrawRect());
        Discard(*intercom);
    }
}

TEST_F(IntercomTest, TheSwitchIsTestedButChangesNothing)
{
    Sprite_Intercom_X1* intercom = NewIntercom(XRect(300, 200, 380, 300));
    // Entry 0 of each history is the one the click test reads. The point 365, 260 lies inside the
    // switch, which spans 360 to 380 and 258 to 272.
    g_ShlGlobals->m_leftButtonHistory[0] = true;
    g_ShlGlobals->m_mouseHistory[0] = XPoint(365, 260);
    intercom->RunClicks();
    EXPECT_TRUE(intercom->GetLastSwitchHit());
    // A hit on the switch is recorded but the power stays on.
    EXPECT_TRUE(intercom->GetPower());
    g_ShlGlobals->m_mouseHistory[0] = XPoint(380, 260);
    intercom->RunClicks();
    EXPECT_FALSE(intercom->GetLastSwitchHit()) << "the right edge is outside";
}

TEST_F(IntercomTest, ItsPowerChoosesTheGroupsOfGrabDropAndRest)
{
    Sprite_Intercom_X1* intercom = NewIntercom(XRect(300, 200, 380, 300));
    Filmstrip& strip = *intercom->GetFilmstrip();
    // A null name leaves the choice of group to the intercom, which builds it from its power.
    intercom->RunClicksGrabbed(nullptr);
    char name[256];
    EXPECT_STREQ(strip.GetCurrentGroup(name), "OnGrabbed");
    intercom->RunClicksDropped(nullptr, nullptr);
    // Four updates show the three drop frames and then the first resting one, so the drop group
    // plays once and is not repeated.
    EXPECT_EQ(Played(strip, 4), (std::vector<std::string>{"OnDropped", "OnDropped", "OnDropped", "OnResting"}));
    // Names given by the caller win.
    intercom->RunClicksDropped("OffDropped", "OffResting");
    EXPECT_EQ(Played(strip, 2), (std::vector<std::string>{"OffDropped", "OffResting"}));

    // Switched off (nothing in the game does it), the rest is the off one.
    intercom->TogglePower();
    EXPECT_FALSE(intercom->GetPower());
    EXPECT_EQ(Played(strip, 1), (std::vector<std::string>{"OffResting"}));
    // Both names are written into the caller's buffer, which must hold the longest and its ending
    // zero: OffGrabbed needs 11 of these 16 bytes.
    char buffer[16];
    EXPECT_STREQ(intercom->GetGrabbedGroupName(buffer), "OffGrabbed");
    EXPECT_STREQ(intercom->GetDroppedGroupName(buffer), "OffDropped");
}

TEST_F(IntercomTest, ANewOneIsDescribedARestoredOneKeepsItsAdjectivesAndBothAreOn)
{
    // Mass and friction are drawn at random within a range, so the seed is fixed to give the same
    // values in each run.
    plat::SeedRandom(3);
    auto* fresh = new Sprite_Intercom_X1;
    fresh->InitToy(true, nullptr);
    EXPECT_EQ(fresh->GetAdjValue(eAdjVoda), 32);
    EXPECT_EQ(fresh->GetAdjValue(eAdjSize), 100);
    EXPECT_EQ(fresh->GetAdjValue(eAdjFlavor), 8);
    EXPECT_GE(fresh->GetAdjValue(eAdjMass), 60);
    EXPECT_LE(fresh->GetAdjValue(eAdjMass), 70);
    EXPECT_GE(fresh->GetAdjValue(eAdjFriction), 60);
    EXPECT_LE(fresh->GetAdjValue(eAdjFriction), 64);
    EXPECT_TRUE(fresh->GetPower());
    EXPECT_EQ(fresh->m_GrabCurs, 5);
    EXPECT_TRUE(fresh->GetCaseable());
    EXPECT_FALSE(fresh->m_Tubbable);

    auto* restored = new Sprite_Intercom_X1;
    // The adjectives are set before InitToy, as a restored item would have them. With false
    // passed, the mass stays 3 and the size, which was not set, stays -1 instead of becoming 100.
    // The power is still switched on.
    restored->SetAdjValue(eAdjVoda, 32);
    restored->SetAdjValue(eAdjMass, 3);
    restored->InitToy(false, nullptr);
    EXPECT_EQ(restored->GetAdjValue(eAdjMass), 3);
    EXPECT_EQ(restored->GetAdjValue(eAdjSize), -1);
    EXPECT_TRUE(restored->GetPower());
    Discard(*fresh);
    Discard(*restored);
}

TEST_F(IntercomTest, DestroyedItWritesItsPowerAsOneByte)
{
    // Off comes first and on second, so the second pass also shows that a stored 0 is overwritten
    // by 1.
    for (bool on : {false, true}) {
        auto* intercom = new Sprite_Intercom_X1;
        intercom->InitToy(true, nullptr);
        if (!on)
            intercom->TogglePower();
        // The destructor does the writing, so the intercom is deleted directly and the stored byte
        // can be read straight afterwards.
        delete intercom;
        EXPECT_EQ(StoredPower(), on ? 1 : 0);
    }
}

// ---- plants ----

TEST_F(ItemsTest, ANewPlantIsDescribedWithinItsRangesAndKeepsItsFlags)
{
    // Many seeds: every bound is reached and none is passed.
    struct Range {
        EAdj adj;
        int low, high;
        // Both start far outside every range, on the wrong side, so the first value seen replaces
        // them.
        int seenLow = 1000, seenHigh = -1000;
    } ranges[] = {{eAdjMass, 70, 80}, {eAdjFriction, 70, 74}, {eAdjChew, 60, 70}, {eAdjSoft, 15, 25},
        {eAdjFuzzy, 20, 30}, {eAdjBounce, 5, 15}};
    // The widest ranges hold 11 values, so 400 seeds are ample for both ends of each to turn up.
    // The seeds are fixed, so the result is the same in each run.
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        plat::SeedRandom(seed);
        Sprite_Plant_X2 plant;
        plant.InitToyExtraCode(true, nullptr);
        ASSERT_EQ(plant.GetAdjValue(eAdjVoda), 41);
        ASSERT_EQ(plant.GetAdjValue(eAdjSize), 100);
        for (Range& r : ranges) {
            r.seenLow = std::min(r.seenLow, plant.GetAdjValue(r.adj));
            r.seenHigh = std::max(r.seenHigh, plant.GetAdjValue(r.adj));
        }
    }
    for (const Range& r : ranges) {
        EXPECT_EQ(r.seenLow, r.low) << r.adj;
        EXPECT_EQ(r.seenHigh, r.high) << r.adj;
    }
    // A restored plant keeps its adjectives; the flags are set every time.
    Sprite_Plant_X1 restored;
    // Set to true beforehand so that finding it false afterwards proves the call clears it for a
    // restored plant too.
    restored.m_Cleanable = true;
    restored.SetAdjValue(eAdjMass, 7);
    restored.InitToyExtraCode(false, nullptr);
    EXPECT_EQ(restored.GetAdjValue(eAdjMass), 7);
    EXPECT_FALSE(restored.GetCleanable());
    EXPECT_FALSE(restored.GetBumpable());
    EXPECT_FALSE(restored.GetBumpuseable());
    EXPECT_TRUE(restored.GetDodgeable());
    EXPECT_EQ(restored.GetHoldMagic(), XPoint(300, 300));
}

} // namespace
