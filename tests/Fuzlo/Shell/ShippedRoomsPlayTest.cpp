// The shipped rooms played as a player plays them: items taken out of the
// rooms' own closets by the pointer and given to the baby, and the baby
// carried with the right button into the rooms' furniture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ShippedRoomsPlay.h"
#include "Items/Sprite_Spoon.h"
#include "Objects/ToySprite3D.h"

// ---- items out of the rooms' closets ----

// The playroom's toy closet: the Zoomlet pressed out of it and set down in
// front of the baby is taken up by the baby.
TEST_F(ShippedRoomsPlayTest, TheZoomletFromThePlayroomsToyClosetIsTakenUpByTheBaby)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NE(g_playroom_toy_closet, nullptr);
    // The first fill's toys out of the way of the closet's lower shelves.
    ClearTheFloor();
    ToySprite* car = TakeOutOf(*g_playroom_toy_closet, "\\Resource\\Voda\\Zoomlet.toy");
    ASSERT_NE(car, nullptr) << "the Zoomlet in the hand";
    EXPECT_TRUE(GivenAndTakenUp(*baby, *car));
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A small toy pressed out of the playroom's toy closet and let go on the
// floor in front of the baby: the baby picks it up, holds it and plays, and
// in time throws it; the toy flies out of its hand and comes to rest on the
// floor.
TEST_F(ShippedRoomsPlayTest, ASmallToyFromTheToyClosetIsHeldAndThrownByTheBaby)
{
    // The draws from here on are the same whatever the tests before drew:
    // the baby and its play are the same on every run.
    plat::SeedRandom(1);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NE(g_playroom_toy_closet, nullptr);
    ClearTheFloor();
    ToySprite* toy = TakeOutOf(*g_playroom_toy_closet, "\\Resource\\Voda\\Cuddlet.toy");
    ASSERT_NE(toy, nullptr) << "in the hand";
    XTSmartPtr<ZuraSprite*> given(toy);
    const XRect body = baby->GetDrawRect();
    const XRect room = g_ShlGlobals->GetShlRect();
    const int x = body.right + 60 < room.right - 40 ? body.right + 60 : body.left - 60;
    CarryAndLetGo(*toy, XPoint(x, body.bottom - 20));
    // Held for half a second on end: in its hands, not just touched.
    int heldFrames = 0;
    const auto held = [&] {
        heldFrames = given.Get() != nullptr && BabyHolds(*baby, given.Get()) ? heldFrames + 1 : 0;
        return heldFrames >= 7;
    };
    ASSERT_TRUE(RunUntil(held, 14 * 180)) << "picked up and held";
    ShotIfAsked("CUBBIT_HOLDS_TOY_SHOT");
    // Thrown: the throw plays and the toy leaves the hand with speed.
    const auto flying = [&] {
        return given.Get() != nullptr && baby->GetCurState() == eBabyState_ThrowSpriteAtSprite &&
               !BabyHolds(*baby, given.Get()) && given.Get()->GetSpeed() > 0.0;
    };
    ASSERT_TRUE(RunUntil(flying, 14 * 180)) << "thrown";
    RunFrames(3);
    ShotIfAsked("CUBBIT_THROWS_SHOT");
    EXPECT_TRUE(RunUntil([&] { return given.Get() != nullptr && given.Get()->GetSpeed() == 0.0; }, 14 * 10))
        << "come to rest";
    ASSERT_NE(given.Get(), nullptr);
    EXPECT_FALSE(BabyHolds(*baby, given.Get()));
    EXPECT_EQ(given.Get()->GetInHost(), &g_Oberon.GetHere());
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The kitchen's food closet, behind its cabinet door: the door clicked open,
// the Crunchbin box pressed out and set on the floor, a cracker pressed out
// of its top and held to a hungry baby's mouth, which eats it.
TEST_F(ShippedRoomsPlayTest, ACrackerFromTheCrunchbinOutOfTheKitchensFoodClosetIsEatenFromTheHand)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Kitchen"));
    auto* kitchen = dynamic_cast<Area_Kitchen*>(&g_Oberon.GetHere());
    ASSERT_NE(kitchen, nullptr);
    ASSERT_NE(g_kitchen_food_closet, nullptr);
    SpriteCloset& closet = *g_kitchen_food_closet;
    ASSERT_NE(kitchen->m_RightCabinetDoor, nullptr);
    ASSERT_FALSE(closet.GetDoorOpen()) << "shut until the player opens it";
    Click(xrect::Centre(kitchen->m_RightCabinetDoor->GetDrawRect()));
    ASSERT_TRUE(RunUntil([&] { return closet.GetDoorOpen(); }, 30)) << "the door clicked open";
    RunFrames(2);
    ToySprite* box = TakeOutOf(closet, "\\Resource\\Voda\\Crunchbin.toy");
    ASSERT_NE(box, nullptr) << "the Crunchbin in the hand";
    auto* tbox = dynamic_cast<Sprite_TBox*>(box);
    ASSERT_NE(tbox, nullptr);
    // Set down on the floor beside the baby.
    const XRect body = baby->GetDrawRect();
    const XRect room = g_ShlGlobals->GetShlRect();
    const int x = body.right + 120 < room.right - 80 ? body.right + 120 : body.left - 120;
    CarryAndLetGo(*box, XPoint(x, body.bottom - 40));
    RunFrames(40);
    zqvector<ZuraSprite*> inside;
    box->GetHostList(inside, Match(), 0);
    ASSERT_EQ(inside.GetSize(), 1) << "a cracker in its top";
    XTSmartPtr<ZuraSprite*> cracker(inside[0]);
    ASSERT_NE(dynamic_cast<Sprite_Trea*>(cracker.Get()), nullptr);
    MovePointerTo(xrect::Centre(tbox->GetBoxRect()));
    RunFrames(2);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    RunFrames(2);
    ASSERT_EQ(cracker.Get()->GetGrabbing(), g_CursorSprite) << "the cracker in the hand";

    baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 5);
    const auto eaten = [&] { return cracker.Get() == nullptr || cracker.Get()->GetShouldIBeDeleted(); };
    for (int i = 0; i < 14 * 60 && !eaten(); ++i) {
        MovePointerTo(baby->GetMouthPoint());
        g_FuzloApp.DoWM_TIMER();
        if (i == 0)
            ShotIfAsked("CUBBIT_KITCHEN_FOOD_SHOT");
    }
    EXPECT_TRUE(eaten()) << "bitten";
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The attic's storage: the bowl of Flowers pressed out of it is set down
// beside the baby; the Snowcush pressed out and laid on the attic
// floor takes the baby carried over it with the right button and let go:
// it lies on it.
TEST_F(ShippedRoomsPlayTest, TheFlowersAndTheSnowcushComeOutOfTheAtticStorageAndTheBabyLiesOnTheSnowcush)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Attic"));
    ASSERT_NE(g_attic_storage_closet, nullptr);
    ToySprite* flowers = TakeOutOf(*g_attic_storage_closet, "\\Resource\\Voda\\Flowers.toy");
    ASSERT_NE(flowers, nullptr) << "the Flowers in the hand";
    // Set down on the floor beside the baby, it stays in the attic.
    XTSmartPtr<ZuraSprite*> bowl(flowers);
    const XRect by = baby->GetDrawRect();
    CarryAndLetGo(*flowers, XPoint(by.left - 60, by.bottom - 20));
    RunFrames(20);
    ASSERT_NE(bowl.Get(), nullptr);
    EXPECT_EQ(bowl.Get()->GetInHost(), &g_Oberon.GetHere());
    EXPECT_EQ(bowl.Get()->GetGrabbing(), nullptr);

    ToySprite* pillow = TakeOutOf(*g_attic_storage_closet, "\\Resource\\Voda\\Snowcush.toy");
    ASSERT_NE(pillow, nullptr) << "the Snowcush in the hand";
    const XRect room = g_ShlGlobals->GetShlRect();
    const XRect body = baby->GetDrawRect();
    CarryAndLetGo(*pillow, XPoint((room.left + room.right) / 2 + 120, body.bottom - 30));
    RunFrames(20);
    const XRect cushion = pillow->GetDrawRect();
    ASSERT_NO_FATAL_FAILURE(CarryTheBabyAndLetGo(
        *baby, [&] { return XPoint(Location(*baby).x, baby->GetDrawRect().bottom); },
        XPoint((cushion.left + cushion.right) / 2, cushion.top - 10)));
    EXPECT_EQ(baby->GetCurState(), eBabyState_DroppedOnPillow);
    EXPECT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_OnPillow; }, 14 * 8)) << "lying on it";
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The nursery's bookshelf: a picture book pressed out of it and set down on
// the floor; the baby carried with the right button and let go at the book
// sits down to it and reads.
TEST_F(ShippedRoomsPlayTest, ABookFromTheNurserysShelfIsReadByTheBabyLetGoAtIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Nursery"));
    ASSERT_NE(g_nursery_book_shelf, nullptr);
    ToySprite* book = TakeOutOf(*g_nursery_book_shelf, "\\Resource\\Voda\\Countleaf.toy");
    ASSERT_NE(book, nullptr) << "Countleaf in the hand";
    EXPECT_EQ(book->GetAdjValue(eAdjVoda), 39) << "a picture book";
    const XRect room = g_ShlGlobals->GetShlRect();
    const XPoint floor((room.left + room.right) / 2, room.bottom - 140);
    CarryAndLetGo(*book, floor);
    RunFrames(20);
    const XRect lies = book->GetDrawRect();
    ASSERT_NO_FATAL_FAILURE(CarryTheBabyAndLetGo(
        *baby, [&] { return XPoint(Location(*baby).x, baby->GetDrawRect().bottom); },
        XPoint((lies.left + lies.right) / 2 + 40, lies.bottom - 10)));
    EXPECT_EQ(baby->GetCurState(), eBabyState_DroppedAtBook);
    EXPECT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_PictureBook; }, 14 * 20)) << "reading";
    RunFrames(14 * 2);
    ShotIfAsked("CUBBIT_READING_SHOT");
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The dressing room's closets: a bare baby is dressed from each of them, the
// garment pressed out of its closet, held over the baby and let go.
TEST_F(ShippedRoomsPlayTest, EachDressingRoomClosetDressesTheBabyWithTheGarmentPressedOutOfIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Garbstow"));
    // The draws from here on are the same whatever the tests before drew:
    // the baby's poses while it is dressed do not depend on them.
    plat::SeedRandom(2);
    Clothing& clothes = baby->GetFuzloInfo()->GetClothing();
    zqvector<ClothingSpec> removed;
    clothes.RemoveAllClothingFromChrz(*baby, removed);
    baby->SetDiaperStatus(EDiaperStatus(2));
    ASSERT_EQ(clothes.GetNumItems(), 0);
    // The socks closet is left out: at this play area's size the open toy
    // chest stands at its home place over the closet's one spot.
    // The shorts' frame is written when asked, for the documentation.
    const struct {
        SpriteCloset* closet;
        const char* module;
        const char* shot;
    } offered[] = {
        {g_change_room_diaper_closet, "\\Resource\\Clothes\\Plainfold.clo", nullptr},
        {g_change_room_garbstow, "\\Resource\\Clothes\\Stripetee.clo", nullptr},
        {g_change_room_bottom_garbstow, "\\Resource\\Clothes\\Wavetrunk.clo", "CUBBIT_SHORTS_SHOT"},
        {g_change_room_misc_closet, "\\Resource\\Clothes\\Bobblecap.clo", nullptr},
    };
    for (const auto& o : offered) {
        SCOPED_TRACE(o.module);
        ASSERT_NE(o.closet, nullptr);
        // Out of the way of the closets, in the middle of the floor.
        baby->SetDrawPoint(XPoint(640, 560));
        RunFrames(1);
        ToySprite* garment = TakeOutOf(*o.closet, o.module);
        ASSERT_NE(garment, nullptr) << "in the hand";
        XTSmartPtr<ZuraSprite*> held(garment);
        for (int i = 0; i < 6; ++i) {
            MovePointerTo(baby->GetDrawPoint());
            g_FuzloApp.DoWM_TIMER();
        }
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        RunFrames(4);
        EXPECT_EQ(held.Get(), nullptr) << "put on";
        const std::vector<std::string> on = WornClothes(*baby->GetFuzloInfo());
        EXPECT_TRUE(std::any_of(on.begin(), on.end(), [&](const std::string& w) {
            return w.size() > std::strlen(o.module) && w.compare(w.size() - std::strlen(o.module), std::string::npos, o.module) == 0;
        })) << "worn";
        if (o.shot != nullptr) {
            RunFrames(14);
            ShotIfAsked(o.shot);
        }
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// ---- the baby in the rooms' furniture ----

// The dressing room's tub and changing table: let go at the tub's seat, the
// baby sits down in the water and is undressed there; lifted out and let go
// over the changing table, it lies down on it.
TEST_F(ShippedRoomsPlayTest, TheBabyLetGoAtTheTubBathesUndressedAndOnTheChangingTableLiesOnIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Garbstow"));
    auto* room = dynamic_cast<Area_Garbstow*>(&g_Oberon.GetHere());
    ASSERT_NE(room, nullptr);
    auto* tub = dynamic_cast<Sprite_Sudsvat_X1*>(room->GetBathTub());
    ASSERT_NE(tub, nullptr) << "the room sets out its tub";
    Clothing& clothes = baby->GetFuzloInfo()->GetClothing();
    ASSERT_GT(clothes.GetNumItems(), 0);

    // Let go with its body over the water: the tub takes a baby whose place
    // is 50 to 200 pixels above its seat.
    const XPoint seat = tub->GetSitAlignPoint();
    ASSERT_NO_FATAL_FAILURE(CarryTheBabyAndLetGo(*baby, [&] { return Location(*baby); }, XPoint(seat.x, seat.y - 100)));
    EXPECT_EQ(baby->GetCurState(), eBabyState_DroppedIntoChairTub);
    EXPECT_TRUE(tub->GetOccupied());
    EXPECT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_Sudsvat; }, 14 * 20)) << "bathing";
    EXPECT_EQ(clothes.GetNumItems(), 0) << "undressed in the water";
    EXPECT_EQ(baby->GetDiaperStatus(), EDiaperStatus(2));

    zqvector<XTSmartPtr<Ledge*>> tables;
    room->GetTableCouchList(tables);
    ASSERT_GT(tables.GetSize(), 0);
    Ledge* table = tables[0].Get();
    ASSERT_EQ(table->GetSeatGoal(), eBabyGoal_ChangingTable);
    ASSERT_NO_FATAL_FAILURE(CarryTheBabyAndLetGo(*baby, [&] { return Seat(*baby); }, table->GetSeatPoint()));
    EXPECT_EQ(baby->GetCurState(), eBabyState_DroppedOntoTableCouch);
    EXPECT_FALSE(tub->GetOccupied()) << "out of the tub";
    EXPECT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_ChangingTable; }, 14 * 20)) << "lying on it";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The nursery's crib: the baby let go over the first crib place glides in
// with a creak of the crib and stays in the crib.
TEST_F(ShippedRoomsPlayTest, TheBabyLetGoOverTheNurserysFirstCribPlaceGlidesInWithACreak)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Nursery"));
    Area& nursery = g_Oberon.GetHere();
    ZuraSprite* crib = nursery.GetFixtureSprite();
    ASSERT_NE(crib, nullptr);
    zqvector<XTSmartPtr<Ledge*>> places;
    nursery.GetTableCouchList(places);
    ASSERT_EQ(places.GetSize(), 3);
    Ledge* place = places[0].Get();
    ASSERT_EQ(place->GetSeatGoal(), eBabyGoal_InCrib);
    const XRect bounds = place->GetBounds();
    plat::HeadlessAudio& audio = g_Headless->Audio();
    audio.ClearLog();
    ASSERT_NO_FATAL_FAILURE(CarryTheBabyAndLetGo(
        *baby, [&] { return Seat(*baby); }, XPoint((bounds.left + bounds.right) / 2, bounds.bottom - 40)));
    EXPECT_EQ(baby->GetCurState(), eBabyState_DroppedOntoTableCouch);
    EXPECT_TRUE(place->GetOccupied());
    EXPECT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_InCrib; }, 14 * 20)) << "in the crib";
    std::set<uint64_t> played;
    for (const plat::AudioLogEntry& e : audio.Log())
        if (e.kind == plat::AudioOp::Kind::Play)
            played.insert(e.dataHash);
    // One of the crib's first seven sounds, as the device hears them.
    bool creaked = false;
    for (int sound = 0; sound < 7; ++sound) {
        audio.ClearLog();
        crib->PlaySoundIndex(sound, false, 100, 0, 0);
        for (const plat::AudioLogEntry& e : audio.Log())
            creaked |= e.kind == plat::AudioOp::Kind::Play && played.count(e.dataHash) != 0;
    }
    EXPECT_TRUE(creaked) << "the crib creaks as the baby glides in";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The kitchen's feeding chair: the baby let go at its seat sits in it.
TEST_F(ShippedRoomsPlayTest, TheBabyLetGoAtTheKitchensFeedingChairSitsInIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Kitchen"));
    auto* kitchen = dynamic_cast<Area_Kitchen*>(&g_Oberon.GetHere());
    ASSERT_NE(kitchen, nullptr);
    auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(kitchen->m_FirstChair.Get());
    ASSERT_NE(chair, nullptr) << "the kitchen sets out its chair";
    ASSERT_NO_FATAL_FAILURE(CarryTheBabyAndLetGo(*baby, [&] { return Location(*baby); }, chair->GetSitAlignPoint()));
    EXPECT_EQ(baby->GetCurState(), eBabyState_DroppedIntoChairTub);
    EXPECT_TRUE(chair->GetOccupied());
    EXPECT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_Perchlet; }, 14 * 20)) << "seated";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The drum the playroom's first fill sets out: the baby let go at it plays
// it.
TEST_F(ShippedRoomsPlayTest, TheBabyLetGoAtThePlayroomsDrumPlaysIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ToySprite* drum = nullptr;
    zqvector<ZuraSprite*> here;
    g_Oberon.GetHere().GetHostList(here, Match(), 0);
    for (int i = 0; i < here.GetSize(); ++i)
        if (auto* toy = dynamic_cast<ToySprite*>(here[i]);
            toy != nullptr && std::strcmp(toy->GetLoadInfo().itsDLLName, "\\Resource\\Voda\\Drum.toy") == 0)
            drum = toy;
    ASSERT_NE(drum, nullptr) << "set out by the first fill";
    const XPoint at = drum->GetDrawPoint();
    ASSERT_NO_FATAL_FAILURE(CarryTheBabyAndLetGo(*baby, [&] { return Location(*baby); }, XPoint(at.x + 40, at.y - 30)));
    EXPECT_EQ(baby->GetCurState(), eBabyState_DroppedAtMusicalInstrument);
    EXPECT_EQ(baby->m_dropTarget.Get(), drum);
    EXPECT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_PlayMusic; }, 14 * 30)) << "playing";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// Every item the rooms' closets list (the playroom's toy closet, the
// kitchen's food closet, the attic's storage, the nursery's bookshelf, the
// dressing room's closets), pressed out of it and flung across the floor by
// the pointer, comes to rest in the room within twenty seconds (or is taken
// up by the baby, or used up): none slides on for ever for want of
// friction. The Zoomlet is the one exception: a toy car that drives itself
// about.
TEST_F(ShippedRoomsPlayTest, EveryItemOfTheRoomsClosetsFlungByThePointerComesToRest)
{
    plat::SeedRandom(3);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // Each room's closets, read once the room is entered (its closets are
    // made on entry).
    using ClosetOf = SpriteCloset* (*)();
    const struct {
        const char* room;
        std::vector<ClosetOf> closets;
    } rooms[] = {
        {"Playroom", {[]() -> SpriteCloset* { return g_playroom_toy_closet; }}},
        {"Kitchen", {[]() -> SpriteCloset* { return g_kitchen_food_closet; }}},
        {"Attic", {[]() -> SpriteCloset* { return g_attic_storage_closet; }}},
        {"Nursery", {[]() -> SpriteCloset* { return g_nursery_book_shelf; }}},
        {"Garbstow",
            {[]() -> SpriteCloset* { return g_change_room_diaper_closet; },
                []() -> SpriteCloset* { return g_change_room_garbstow; },
                []() -> SpriteCloset* { return g_change_room_bottom_garbstow; },
                []() -> SpriteCloset* { return g_change_room_misc_closet; }}},
    };
    int flungCount = 0;
    int itemCount = 0;
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        if (std::strcmp(g_Oberon.GetHere().GetAreaName(), r.room) != 0)
            ASSERT_NO_FATAL_FAILURE(GoTo(*baby, r.room));
        if (auto* kitchen = dynamic_cast<Area_Kitchen*>(&g_Oberon.GetHere())) {
            ASSERT_NE(kitchen->m_RightCabinetDoor, nullptr);
            Click(xrect::Centre(kitchen->m_RightCabinetDoor->GetDrawRect()));
            ASSERT_TRUE(RunUntil([&] { return r.closets[0]()->GetDoorOpen(); }, 30)) << "the door clicked open";
            RunFrames(2);
        }
        for (ClosetOf closetOf : r.closets) {
            SpriteCloset* closet = closetOf();
            ASSERT_NE(closet, nullptr);
            ASSERT_NO_FATAL_FAILURE(FlingEveryItemOf(*baby, *closet, flungCount, itemCount));
        }
    }
    EXPECT_GE(itemCount, 30);
    EXPECT_GE(flungCount, itemCount - 3) << "nearly every item left the hand moving";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// ---- the baby fed by the player's hand in the kitchen ----

// The kitchen's foods given as a player gives them: taken out of the food
// closet by the pointer, and the part that feeds (a bottle's teat, the
// spoon's bowl, a cracker) brought to a hungry baby's mouth at a hand's pace
// and kept there while the baby moves, first on the floor, then with the
// baby carried into the feeding chair. Each way feeds the baby: its
// fullness rises.
class KitchenFeedingTest : public ShippedRoomsPlayTest {
protected:
    static int Fullness(BabySprite& baby) { return baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness); }

    static void MakeHungry(BabySprite& baby)
    {
        baby.GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 20);
    }

    // The fed item let go and taken out of the room, so the next round
    // starts without it.
    static void LetGoAndTakeAway(XTSmartPtr<ZuraSprite*>& item)
    {
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        RunFrames(2);
        if (item.Get() != nullptr)
            item.Get()->SetShouldIBeDeleted(true);
        RunFrames(1);
    }

    // The player in the kitchen with the food closet's door clicked open
    // and the baby hungry.
    static void SetTheScene(BabySprite*& baby)
    {
        ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
        ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Kitchen"));
        auto* kitchen = dynamic_cast<Area_Kitchen*>(&g_Oberon.GetHere());
        ASSERT_NE(kitchen, nullptr);
        ASSERT_NE(g_kitchen_food_closet, nullptr);
        ASSERT_NE(kitchen->m_RightCabinetDoor, nullptr);
        Click(xrect::Centre(kitchen->m_RightCabinetDoor->GetDrawRect()));
        ASSERT_TRUE(RunUntil([&] { return g_kitchen_food_closet->GetDoorOpen(); }, 30)) << "the door clicked open";
        RunFrames(2);
        MakeHungry(*baby);
    }

    // The baby carried to the feeding chair's seat with the right button,
    // seated there and hungry again.
    static void SeatInTheChair(BabySprite& baby)
    {
        auto* kitchen = dynamic_cast<Area_Kitchen*>(&g_Oberon.GetHere());
        ASSERT_NE(kitchen, nullptr);
        auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(kitchen->m_FirstChair.Get());
        ASSERT_NE(chair, nullptr);
        ASSERT_NO_FATAL_FAILURE(CarryTheBabyAndLetGo(baby, [&] { return Location(baby); }, chair->GetSitAlignPoint()));
        ASSERT_TRUE(RunUntil([&] { return baby.GetCurState() == eBabyState_Perchlet; }, 14 * 20)) << "seated";
        MakeHungry(baby);
    }

    static XPoint BallOf(ToySprite3D& toy, int ball)
    {
        return toy.GetOrbel()->GetBallPoint(toy.GetNextBallState(), toy.GetDrawRect(), ball);
    }

    // Frame by frame the pointer moves at a hand's pace (8 pixels a frame at
    // most each way) to bring the point `at` of what it holds to the point
    // `to`, until `done` holds or the frames are spent: whether it held.
    static bool Bring(const std::function<XPoint()>& at, const std::function<XPoint()>& to,
                      const std::function<bool()>& done, int frames)
    {
        XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
        for (int i = 0; i < frames && !done(); ++i) {
            const XPoint from = at();
            const XPoint goal = to();
            pointer = XPoint(pointer.x + std::clamp(goal.x - from.x, -8, 8), pointer.y + std::clamp(goal.y - from.y, -8, 8));
            MovePointerTo(pointer);
            g_FuzloApp.DoWM_TIMER();
        }
        return done();
    }

    // The held item's feeding point kept at the baby's mouth for up to a
    // minute of game time: whether the baby got fuller. Once the item is
    // gone (eaten) the hand stays where it is.
    static bool FedAtTheMouth(BabySprite& baby, ZuraSprite& item, const std::function<XPoint(ZuraSprite&)>& point)
    {
        XTSmartPtr<ZuraSprite*> held(&item);
        const int before = Fullness(baby);
        const bool fed = Bring(
            [&] { return held.Get() != nullptr ? point(*held.Get()) : baby.GetMouthPoint(); },
            [&] { return baby.GetMouthPoint(); }, [&] { return Fullness(baby) > before; }, 14 * 60);
        return fed;
    }

    static XPoint Teat(ZuraSprite& bottle)
    {
        auto& toy = dynamic_cast<ToySprite3D&>(bottle);
        return BallOf(toy, toy.m_MouthBall);
    }
};

TEST_F(KitchenFeedingTest, ABottleFromTheFoodClosetHeldToTheMouthFeedsTheBaby)
{
    plat::SeedRandom(5);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(SetTheScene(baby));
    for (const char* where : {"on the floor", "in the chair"}) {
        SCOPED_TRACE(where);
        if (std::strcmp(where, "in the chair") == 0)
            ASSERT_NO_FATAL_FAILURE(SeatInTheChair(*baby));
        ToySprite* bottle = TakeOutOf(*g_kitchen_food_closet, "\\Resource\\Voda\\Lactobot.toy");
        ASSERT_NE(dynamic_cast<ToySprite3D*>(bottle), nullptr) << "the Lactobot in the hand";
        XTSmartPtr<ZuraSprite*> held(bottle);
        EXPECT_TRUE(FedAtTheMouth(*baby, *bottle, Teat));
        LetGoAndTakeAway(held);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

TEST_F(KitchenFeedingTest, ACrackerPressedOutOfTheCrunchbinAndHeldToTheMouthFeedsTheBaby)
{
    plat::SeedRandom(6);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(SetTheScene(baby));
    ToySprite* box = TakeOutOf(*g_kitchen_food_closet, "\\Resource\\Voda\\Crunchbin.toy");
    auto* tbox = dynamic_cast<Sprite_TBox*>(box);
    ASSERT_NE(tbox, nullptr) << "the Crunchbin in the hand";
    // Set down on the floor, away from the chair and the baby.
    const XRect room = g_ShlGlobals->GetShlRect();
    CarryAndLetGo(*box, XPoint(room.left + 160, room.bottom - 160));
    RunFrames(40);
    for (const char* where : {"on the floor", "in the chair"}) {
        SCOPED_TRACE(where);
        if (std::strcmp(where, "in the chair") == 0)
            ASSERT_NO_FATAL_FAILURE(SeatInTheChair(*baby));
        zqvector<ZuraSprite*> inside;
        ASSERT_TRUE(RunUntil([&] {
            inside.SetSize(0);
            box->GetHostList(inside, Match(), 0);
            return inside.GetSize() > 0;
        }, 14 * 5)) << "a cracker in its top";
        XTSmartPtr<ZuraSprite*> cracker(inside[0]);
        ASSERT_NE(dynamic_cast<Sprite_Trea*>(cracker.Get()), nullptr);
        MovePointerTo(xrect::Centre(tbox->GetBoxRect()));
        RunFrames(2);
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        RunFrames(2);
        ASSERT_EQ(cracker.Get()->GetGrabbing(), g_CursorSprite) << "the cracker in the hand";
        EXPECT_TRUE(FedAtTheMouth(*baby, *cracker.Get(), [](ZuraSprite& c) { return c.GetDrawPoint(); }));
        LetGoAndTakeAway(cracker);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The spoon in the feeding chair: the jar set down on the floor, the spoon
// dipped into it shows a spoonful, which fed to the seated baby fills it.
// (On the floor a hungry baby plays with the jar or reaches for the spoon
// rather than take the spoonful.)
TEST_F(KitchenFeedingTest, TheSpoonDippedInAJarTakesASpoonfulThatFeedsTheBabyInTheChair)
{
    plat::SeedRandom(7);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(SetTheScene(baby));
    ToySprite* jar = TakeOutOf(*g_kitchen_food_closet, "\\Resource\\Voda\\Peas Food Jar.toy");
    ASSERT_NE(jar, nullptr) << "the jar in the hand";
    const XRect room = g_ShlGlobals->GetShlRect();
    CarryAndLetGo(*jar, XPoint(room.left + 160, room.bottom - 160));
    RunFrames(20);
    ASSERT_NO_FATAL_FAILURE(SeatInTheChair(*baby));
    auto* spoon = dynamic_cast<Sprite_Spoon*>(TakeOutOf(*g_kitchen_food_closet, "\\Resource\\Voda\\Spoon.toy"));
    ASSERT_NE(spoon, nullptr) << "the spoon in the hand";
    EXPECT_FALSE(spoon->GetFood());
    // Dipped: its tip brought into the jar's mouth.
    const auto tip = [&] { return BallOf(*spoon, Sprite_Spoon::cTipBall); };
    const auto jarMouth = [&] {
        const XRect r = jar->GetDrawRect();
        return XPoint((r.left + r.right) / 2, r.top + (r.bottom - r.top) / 3);
    };
    ASSERT_TRUE(Bring(tip, jarMouth, [&] { return spoon->GetFood(); }, 14 * 10)) << "a spoonful";
    EXPECT_EQ(spoon->GetAdjValue(eAdjEdible), Sprite_Spoon::cEdibleFull);
    EXPECT_EQ(spoon->GetWordConceptIndex(), jar->GetWordConceptIndex()) << "the jar's food";
    RunFrames(2);
    ShotIfAsked("CUBBIT_SPOONFUL_SHOT");
    EXPECT_TRUE(FedAtTheMouth(*baby, *spoon, Teat));
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A bath undresses the baby, and nothing dresses it again by itself: its
// garments come off into the dressing room, where they lie loose for the
// player to put back on, and the baby stays bare in the water.
TEST_F(ShippedRoomsPlayTest, ABathedBabysGarmentsLieLooseInTheRoomAndItStaysBare)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Garbstow"));
    auto* room = dynamic_cast<Area_Garbstow*>(&g_Oberon.GetHere());
    ASSERT_NE(room, nullptr);
    auto* tub = dynamic_cast<Sprite_Sudsvat_X1*>(room->GetBathTub());
    ASSERT_NE(tub, nullptr);
    Clothing& clothes = baby->GetFuzloInfo()->GetClothing();
    const int worn = clothes.GetNumItems();
    ASSERT_GT(worn, 0);
    const auto garmentsHere = [] {
        std::vector<ToySprite*> found;
        zqvector<ZuraSprite*> here;
        g_Oberon.GetHere().GetHostList(here, Match(), 0);
        for (int i = 0; i < here.GetSize(); ++i)
            if (auto* toy = dynamic_cast<ToySprite*>(here[i]);
                toy != nullptr && !toy->GetShouldIBeDeleted() &&
                std::strncmp(toy->GetLoadInfo().itsDLLName, "\\Resource\\Clothes\\", 18) == 0)
                found.push_back(toy);
        return found;
    };
    const size_t before = garmentsHere().size();
    const XPoint seat = tub->GetSitAlignPoint();
    ASSERT_NO_FATAL_FAILURE(CarryTheBabyAndLetGo(*baby, [&] { return Location(*baby); }, XPoint(seat.x, seat.y - 100)));
    ASSERT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_Sudsvat; }, 14 * 20)) << "bathing";
    RunFrames(14 * 5);
    EXPECT_EQ(clothes.GetNumItems(), 0) << "undressed in the water";
    EXPECT_EQ(garmentsHere().size(), before + static_cast<size_t>(worn)) << "the garments lie in the room";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}
