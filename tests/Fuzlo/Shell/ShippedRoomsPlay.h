#pragma once
// The fixture of the tests that play the shipped rooms as a player does:
// going to a room after the baby, clicks, items pressed out of the rooms'
// closets by the pointer, the baby carried with the right button.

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
        CarryTheHeldBabyAndLetGo(baby, tracked, to);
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
