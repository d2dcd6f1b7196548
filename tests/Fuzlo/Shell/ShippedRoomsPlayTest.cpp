// The shipped rooms played as a player plays them: items taken out of the
// rooms' own closets by the pointer and given to the baby, and the baby
// carried with the right button into the rooms' furniture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "WholeProgramTest.h"
#include "Behaviours/PickUpDrop.h"
#include "Figure/Clothing.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XTRect.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Items/Sprite_TBox.h"
#include "Items/Sprite_Trea.h"
#include "Platform/System/Random.h"
#include "World/Area_Garbstow.h"
#include "World/Area_Kitchen.h"
#include "World/KitchenDoors.h"
#include "World/Ledge.h"
#include "World/RoomClosets.h"
#include "World/SpriteCloset.h"
#include "World/Sprite_Tri_State_Button.h"

using wholeprogram::g_Headless;

class ShippedRoomsPlayTest : public WholeProgramTest {
protected:
    // A press and release of the left button at a point.
    static void Click(XPoint at)
    {
        for (int i = 0; i < 2; ++i) {
            MovePointerTo(at);
            g_FuzloApp.DoWM_TIMER();
        }
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
    }

    // The closet paged by its down arrow until the module's picture shows,
    // and the left button pressed on it: the new item in the hand, the
    // button still down; null when the closet does not list the module.
    static ToySprite* TakeOutOf(SpriteCloset& closet, const char* module)
    {
        int index = -1;
        for (int i = 0; i < closet.GetListedCount() && index < 0; ++i)
            if (std::strcmp(closet.GetListedItem(i).itsDLLName, module) == 0)
                index = i;
        if (index < 0)
            return nullptr;
        const int spots = closet.GetSpotCount();
        const int columns = closet.GetColumns();
        for (int presses = 0; index - closet.GetFirstVisibleRow() * columns >= spots && presses < 40; ++presses) {
            if (closet.get_down_button() == nullptr)
                return nullptr;
            Click(xrect::Centre(closet.get_down_button()->GetHitRect()));
        }
        const int spot = index - closet.GetFirstVisibleRow() * columns;
        if (spot < 0 || spot >= spots)
            return nullptr;
        // Pressed where the picture shows: a point of the spot that no other
        // object of the room (a toy chest standing by, say) covers.
        const XRect spotRect = closet.GetSpotWindowRect(spot);
        zqvector<ZuraSprite*> here;
        g_Oberon.GetHere().GetHostList(here, Match(), 0);
        const auto covered = [&](XPoint p) {
            for (int i = 0; i < here.GetSize(); ++i)
                if (here[i] != &closet && here[i] != g_CursorSprite && xrect::Inside(p, here[i]->GetDrawRect()))
                    return true;
            return false;
        };
        XPoint pressed = xrect::Centre(spotRect);
        for (int y = spotRect.top + 4; y < spotRect.bottom - 4 && covered(pressed); y += 4)
            for (int x = spotRect.left + 4; x < spotRect.right - 4 && covered(pressed); x += 4)
                pressed = XPoint(x, y);
        for (int i = 0; i < 2; ++i) {
            MovePointerTo(pressed);
            g_FuzloApp.DoWM_TIMER();
        }
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        RunFrames(3);
        here.SetSize(0);
        g_Oberon.GetHere().GetHostList(here, Match(), 0);
        for (int i = 0; i < here.GetSize(); ++i)
            if (auto* toy = dynamic_cast<ToySprite*>(here[i]); toy != nullptr && toy->GetGrabbing() == g_CursorSprite &&
                                                               std::strcmp(toy->GetLoadInfo().itsDLLName, module) == 0)
                return toy;
        return nullptr;
    }

    // The baby picked up by its body with the right button and carried until
    // the tracked point of it is at the point, then let go.
    static void CarryTheBabyAndLetGo(BabySprite& baby, const std::function<XPoint()>& tracked, XPoint to)
    {
        const auto body = [&] {
            return baby.GetOrbel()->GetBallPoint(baby.GetNextBallState(), baby.GetDrawRect(), baby.MapFromUBall(2));
        };
        // A baby on the move may slip the press: pressed again.
        for (int tries = 0; tries < 5 && baby.GetCurState() != eBabyState_Held; ++tries) {
            if (tries > 0) {
                g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
                RunFrames(10);
            }
            for (int i = 0; i < 2; ++i) {
                MovePointerTo(body());
                g_FuzloApp.DoWM_TIMER();
            }
            g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
            g_FuzloApp.DoWM_TIMER();
        }
        ASSERT_EQ(baby.GetCurState(), eBabyState_Held);
        XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
        for (int i = 0; i < 100; ++i) {
            const XPoint at = tracked();
            const int dx = std::clamp(to.x - at.x, -12, 12);
            const int dy = std::clamp(to.y - at.y, -12, 12);
            if (dx == 0 && dy == 0 && i > 20)
                break;
            pointer = XPoint(pointer.x + dx, pointer.y + dy);
            MovePointerTo(pointer);
            g_FuzloApp.DoWM_TIMER();
        }
        g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
    }

    // Each item the closet lists but the Zoomlet pressed out, carried to the
    // floor's middle and flung; each must come to rest (above).
    static void FlingEveryItemOf(BabySprite& baby, SpriteCloset& closet, int& flungCount, int& itemCount)
    {
        std::vector<std::string> modules;
        for (int i = 0; i < closet.GetListedCount(); ++i)
            if (std::strcmp(closet.GetListedItem(i).itsDLLName, "\\Resource\\Voda\\Zoomlet.toy") != 0)
                modules.emplace_back(closet.GetListedItem(i).itsDLLName);
        itemCount += static_cast<int>(modules.size());
        const XRect room = g_ShlGlobals->GetShlRect();
        for (const std::string& module : modules) {
            SCOPED_TRACE(module);
            ClearTheFloor();
            ToySprite* item = TakeOutOf(closet, module.c_str());
            ASSERT_NE(item, nullptr) << "in the hand";
            XTSmartPtr<ZuraSprite*> flung(item);
            // Carried to the floor's middle, away from the baby, then swept
            // towards the far wall and let go on the move. A thing that
            // leaves the hand on the way is picked up again where it lies.
            const XRect body = baby.GetDrawRect();
            const int direction = (body.left + body.right) / 2 < (room.left + room.right) / 2 ? 1 : -1;
            // The item may be gone after any frame (eaten, used up): it is
            // reached only through the watching pointer.
            const auto inHand = [&] { return flung.Get() != nullptr && flung.Get()->GetGrabbing() == g_CursorSprite; };
            bool sweptInHand = false;
            for (int tries = 0; tries < 3 && !sweptInHand && flung.Get() != nullptr; ++tries) {
                if (!inHand()) {
                    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
                    RunFrames(2);
                    if (flung.Get() == nullptr || !PickUpByTheMiddle(*flung.Get()))
                        continue;
                }
                CarryTo(*flung.Get(), XPoint((room.left + room.right) / 2 - direction * 100, room.bottom - 200));
                XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
                const auto sweep = [&] {
                    pointer = XPoint(pointer.x + direction * 30, pointer.y - 4);
                    MovePointerTo(pointer);
                };
                for (int i = 0; i < 6; ++i) {
                    sweep();
                    RunFrames(1);
                }
                sweptInHand = inHand();
                if (sweptInHand) {
                    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
                    sweep();
                    RunFrames(1);
                }
            }
            // One that would not stay in the hand through the sweep is left
            // out (the test's count asks that nearly all were flung): a baby
            // that saw the player pick a toy up wants to play with it, walks
            // up to it and, its reach timed, takes it out of the hand even
            // though the hand has moved on since. In this run that is the
            // Bobblet: the baby was already reaching for it when the sweep
            // began, while it was still on its way to the toys before.
            if (flung.Get() == nullptr || flung.Get()->GetShouldIBeDeleted() || !sweptInHand)
                continue;
            if (flung.Get()->GetSpeed() > 0.0)
                ++flungCount;
            const auto settled = [&] {
                ZuraSprite* it = flung.Get();
                return it == nullptr || it->GetShouldIBeDeleted() || it->GetGrabbing() != nullptr || it->GetSpeed() == 0.0;
            };
            EXPECT_TRUE(RunUntil(settled, 14 * 20)) << "still moving at speed " << flung.Get()->GetSpeed();
            if (ZuraSprite* it = flung.Get(); it != nullptr && !it->GetShouldIBeDeleted()) {
                it->SetShouldIBeDeleted(true);
                RunFrames(1);
            }
        }
    }

    static XPoint Location(BabySprite& baby) { return baby.GetSpriteLocation1(&baby); }
    static XPoint Seat(BabySprite& baby) { return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(17))); }

    // The item in the hand let go on the floor in front of the baby: whether
    // the baby takes it up within three minutes, into its hand or as the
    // thing its goal is about.
    static bool GivenAndTakenUp(BabySprite& baby, ZuraSprite& item)
    {
        XTSmartPtr<ZuraSprite*> given(&item);
        const XRect body = baby.GetDrawRect();
        const XRect room = g_ShlGlobals->GetShlRect();
        const int x = body.right + 60 < room.right - 40 ? body.right + 60 : body.left - 60;
        CarryAndLetGo(item, XPoint(x, body.bottom - 20));
        const auto takenUp = [&] {
            ZuraSprite* toy = given.Get();
            if (toy == nullptr)
                return false;
            const GoalToken* active = baby.GetGoalManager()->GetActiveGoalToken();
            return BabyHolds(baby, toy) || baby.m_targetSprite.Get() == toy ||
                   (active != nullptr && (active->m_Object.Get() == toy || active->m_Subject.Get() == toy));
        };
        return RunUntil(takenUp, 14 * 180);
    }
};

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
