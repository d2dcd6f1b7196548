// The house diaper, garments put on from their modules and garments that
// come off as items, on the starter baby with the starter clothes.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "BabyCareFixture.h"
#include "Items/Sprite_Clot_Diaper.h"

namespace {

using babycare::BabyCareTest;

class BabyClothingTest : public BabyCareTest {
protected:
    // A set entry of the kind with no pieces (put on the figure when asked).
    static void Entry(BabySprite* baby, int32_t kind, bool onFigure = false)
    {
        FlatClothingInfo item;
        item.m_Type = kind;
        Clothes(baby).AddTo(item, onFigure ? baby->GetOrbel() : nullptr);
    }

    // Takes the worn garment of the kind off the figure; its reference.
    static ClothingSpec TakeOff(BabySprite* baby, int32_t kind)
    {
        ClothingSpec spec;
        EXPECT_TRUE(Clothes(baby).RemoveItemFromChrz(*baby, 0, spec, eClothType_None, kind));
        return spec;
    }

    // The newest object of the world.
    static ZuraSprite* Newest()
    {
        const zqvector<ZuraSprite*>& all = g_Oberon.GetFastList();
        return all.GetSize() > 0 ? all[all.GetSize() - 1] : nullptr;
    }
};

TEST_F(BabyClothingTest, TheHouseDiaperGoesOnCleanOnlyWhenNothingCoversTheBottom)
{
    struct Case {
        int32_t worn;
        bool diaper;
    } cases[] = {{eClothType_None, true}, {eClothType_Shirt, true}, {eClothType_Pants, false},
        {eClothType_Onesie, false}, {eClothType_Coveralls, false}, {eClothType_Jumper, false}};
    for (const Case& c : cases) {
        BabySprite* baby = Baby();
        if (c.worn != eClothType_None)
            Entry(baby, c.worn);
        baby->SetDiaperStatus(EDiaperStatus(1));
        const int objects = WorldCount();
        baby->ForceADiaperOnIfNeeded();
        EXPECT_EQ(Wears(baby, eClothType_Diaper), c.diaper) << c.worn;
        EXPECT_EQ(baby->GetDiaperStatus(), EDiaperStatus(c.diaper ? 0 : 1)) << c.worn;
        // The item made for its pieces is gone again.
        EXPECT_EQ(WorldCount(), objects);
        // A second check adds nothing.
        baby->ForceADiaperOnIfNeeded();
        EXPECT_EQ(WorldCount(), objects);
        delete baby;
    }
}

TEST_F(BabyClothingTest, TheBubblePiecesComeOffOnEveryCheckDiaperOrNot)
{
    for (bool pants : {false, true}) {
        BabySprite* baby = Baby();
        baby->ForceFlatClothingOn("Stripetee", false);
        ASSERT_TRUE(Wears(baby, eClothType_Shirt));
        if (pants)
            Entry(baby, eClothType_Pants, true);
        for (int32_t kind = eClothType_Bubble1; kind <= eClothType_Bubble3; ++kind)
            Entry(baby, kind, true);
        baby->ForceADiaperOnIfNeeded();
        for (int32_t kind = eClothType_Bubble1; kind <= eClothType_Bubble3; ++kind)
            EXPECT_FALSE(Wears(baby, kind)) << kind;
        EXPECT_EQ(Wears(baby, eClothType_Diaper), !pants);
        delete baby;
    }
}

// Names from saved babies and taken-off garments are outside input: one
// that does not fit or climbs out of the clothes folder is a missing file.
TEST_F(BabyClothingTest, AGarmentNameThatIsNotAPlainFileNameChangesNothing)
{
    const std::string longName(300, 'a');
    const char* names[] = {longName.c_str(), "..\\Plainfold", "../Plainfold", "a/b", "Sub\\Plainfold", "C:Plainfold",
        "c:\\Plainfold", "Plain\nfold", "Plain\x01" "fold", ".Plainfold", "", nullptr};
    for (const char* name : names) {
        char path[BabySprite::cClothingPathSize];
        EXPECT_FALSE(BabySprite::MakeClothingPath(name, path, sizeof path)) << (name ? name : "null");
        EXPECT_STREQ(path, "");
    }
    char path[BabySprite::cClothingPathSize];
    ASSERT_TRUE(BabySprite::MakeClothingPath("Plainfold", path, sizeof path));
    EXPECT_STREQ(path, "\\Resource\\Clothes\\Plainfold.clo");
    // The last name that fits, and the first that does not.
    const std::string fits(BabySprite::cClothingPathSize - 1 - std::strlen("\\Resource\\Clothes\\.clo"), 'b');
    EXPECT_TRUE(BabySprite::MakeClothingPath(fits.c_str(), path, sizeof path));
    EXPECT_FALSE(BabySprite::MakeClothingPath((fits + "b").c_str(), path, sizeof path));

    BabySprite* baby = Baby();
    baby->SetDiaperStatus(EDiaperStatus(1));
    const int objects = WorldCount();
    std::vector<const char*> missing(std::begin(names), std::end(names));
    missing.push_back("Missing");
    for (const char* name : missing) {
        baby->ForceFlatClothingOn(name, true);
        ClothingSpec spec;
        spec.SetSlot(eClothType_Diaper);
        spec.SetDLLFileName(name);
        baby->CreateClothingTakenOffBaby(spec, false, 0, true);
    }
    EXPECT_EQ(Clothes(baby).GetNumItems(), 0);
    EXPECT_EQ(baby->GetDiaperStatus(), EDiaperStatus(1));
    EXPECT_EQ(WorldCount(), objects);
    EXPECT_EQ(baby->m_eventList.GetCount(), 0);
    EXPECT_EQ(ZuraSprite::s_UserGrab.Get(), nullptr);
    delete baby;
}

TEST_F(BabyClothingTest, ADirtyDiaperTakenOffStaysDirtyInTheHandAndACleanOneStaysClean)
{
    for (bool dirty : {true, false}) {
        BabySprite* baby = Baby();
        baby->ForceADiaperOnIfNeeded();
        ASSERT_TRUE(Wears(baby, eClothType_Diaper));
        baby->SetDiaperStatus(EDiaperStatus(dirty ? 1 : 0));
        baby->SetChickenPoxLevel(0);
        const ClothingSpec spec = TakeOff(baby, eClothType_Diaper);
        baby->m_eventList.Clear();
        baby->CreateClothingTakenOffBaby(spec, false, 0, true);
        auto* item = dynamic_cast<Sprite_Clot_Diaper*>(ZuraSprite::s_UserGrab.Get());
        ASSERT_NE(item, nullptr) << "the diaper is in the player's hand";
        EXPECT_EQ(item->is_dirty(), dirty);
        EXPECT_EQ(item->GetInHost(), static_cast<Host*>(m_Room));
        EXPECT_EQ(item->m_Thrower.Get(), nullptr);
        EXPECT_EQ(item->m_ThrowerCode, -1) << "not thrown: no thrower";
        // The removal was announced with the hand as object.
        ASSERT_EQ(baby->m_eventList.GetCount(), 1);
        EXPECT_EQ(baby->m_eventList[0].m_Index, eEvent_ClothingOff);
        EXPECT_EQ(baby->m_eventList[0].m_Subject.Get(), item);
        EXPECT_EQ(baby->m_eventList[0].m_Object.Get(), g_CursorSprite);
        // The bottom takes back the skin colour.
        XOrbel* figure = baby->GetOrbel();
        for (int ball : {66, 67, 70})
            EXPECT_EQ(figure->GetBallColor(ball), figure->GetBallColor(8)) << ball;
        ZuraSprite::s_UserGrab = nullptr;
        delete item;
        delete baby;
    }
}

TEST_F(BabyClothingTest, AGarmentThrownOffFromASeatRecordsTheSeatAsItsThrower)
{
    for (bool seated : {true, false}) {
        BabySprite* baby = Baby();
        baby->ForceFlatClothingOn("Stripetee", false);
        ZuraSprite* seat = nullptr;
        if (seated) {
            seat = new ZuraSprite;
            g_Oberon.AddZura(*seat);
            g_Oberon.MoveZuraToHost(*seat, *m_Room, -1);
            g_Oberon.MoveZuraToHost(*baby, *seat, -1);
        }
        const ClothingSpec spec = TakeOff(baby, eClothType_Shirt);
        const int objects = WorldCount();
        baby->CreateClothingTakenOffBaby(spec, true, 64, false);
        ASSERT_EQ(WorldCount(), objects + 1);
        ZuraSprite* item = Newest();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_Thrower.Get(), seated ? seat : static_cast<ZuraSprite*>(baby));
        EXPECT_EQ(item->m_ThrowerCode, 3);
        EXPECT_TRUE(item->m_CheckBabyHits);
        EXPECT_EQ(ZuraSprite::s_UserGrab.Get(), nullptr);
        EXPECT_EQ(baby->m_eventList.GetCount(), 0) << "not announced";
        delete item;
        delete baby;
        delete seat;
    }
}

// A click takes a flat garment off by one of its balls: the marks of its
// balls, left in the figure description's clothing set when it was put on
// by name, count for the record's set too; a ball it does not cover takes
// nothing off.
TEST_F(BabyClothingTest, AFlatGarmentPutOnByNameComesOffByABallItCovers)
{
    BabySprite* baby = Baby();
    baby->ForceFlatClothingOn("Toasties", false);
    baby->ForceFlatClothingOn("Stripetee", false);
    ASSERT_TRUE(Wears(baby, eClothType_Socks));
    ClothingSpec spec;
    EXPECT_FALSE(Clothes(baby).RemoveItemFromChrz(*baby, 8, spec, eClothType_Diaper, 0)) << "a bare ball";
    EXPECT_TRUE(Wears(baby, eClothType_Socks));
    EXPECT_TRUE(Clothes(baby).RemoveItemFromChrz(*baby, 61, spec, eClothType_Diaper, 0));
    EXPECT_EQ(spec.GetSlot(), eClothType_Socks);
    EXPECT_FALSE(Wears(baby, eClothType_Socks));
    EXPECT_TRUE(Wears(baby, eClothType_Shirt));
    EXPECT_TRUE(Clothes(baby).RemoveItemFromChrz(*baby, 3, spec, eClothType_Diaper, 0));
    EXPECT_EQ(spec.GetSlot(), eClothType_Shirt);
    delete baby;
}

} // namespace

