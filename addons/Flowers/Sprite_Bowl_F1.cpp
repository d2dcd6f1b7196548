// The Flowers bowl (FlowersItems.h): a bowl of flowers that is no food
// container, and its own source of butterflies.

#include <algorithm>

#include "FlowersItems.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"

// Keeps a bowl whose m_portionsLeft serves as a state that selects its animation and away groups.
// RunUpdate plays the grabbed group while the bowl is held, and otherwise runs the butterfly
// timer, but only once the state is below the cButterflyState it starts with. When the timer runs
// out outdoors, the bowl adds a butterfly to the room and makes itself its target.
Sprite_Bowl_F1::Sprite_Bowl_F1()
{
    m_totalPortions = 100;
    m_eatenSize = 98;
    m_portionsLeft = cButterflyState;
    m_countdownActive = true;
    m_fullyEatenSize = 10;
    m_biteTimer = 224 + RandomDraw() % 896;
    m_ButterflyTimer = 70 + RandomDraw() % 70;
}

void Sprite_Bowl_F1::InitToyExtraCode(bool fresh, Host*)
{
    if (!fresh)
        return;
    // Kind 8 with flavour 12 is what a wandering butterfly counts three times.
    SetAdjValue(eAdjVoda, 8);
    SetAdjValue(eAdjColor, 3);
    SetAdjValue(eAdjFlavor, 12);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 55 + RandomDraw() % 11);
    SetAdjValue(eAdjFriction, 30 + RandomDraw() % 5);
    SetAdjValue(eAdjEdible, 0);
    SetAdjValue(eAdjPretty, 100);
}

XPoint Sprite_Bowl_F1::GetEatOffset(int a) const
{
    // Beyond 64 either way the value folds back: 100 becomes 28 and gives x -7, while 64 gives
    // -16.
    const int b = (a >= -64 && a <= 64) ? a : (a > 64 ? 128 : -128) - a;
    return XPoint(b / -4, GetDrawRect().top - GetDrawPoint().y + 5);
}

int Sprite_Bowl_F1::StateEntry(int base) const
{
    // A state value outside the table's rows reads the nearest one.
    return base + std::clamp(static_cast<int>(m_portionsLeft), 0, flowers::cStateValues - 1);
}

void Sprite_Bowl_F1::MoveAwayFrameTo(int frame, XRect& spot, XPoint& shift)
{
    const Filmstrip* away = get_away_filmstrip();
    // A missing strip or group gives -1, which is raised to 0 below, so frames then count from the
    // strip's start.
    const int first = away != nullptr ? away->GetCommentIndex(flowers::c_Groups[StateEntry(flowers::cAwayEntry)]) : -1;
    ToySprite::MoreAwayFrameTo(static_cast<int16_t>(std::max(first, 0) + frame), spot, shift);
}

void Sprite_Bowl_F1::RunUpdate()
{
    ZuraSprite::RunUpdate();
    ZuraSprite* holder = GetGrabbing();
    if (holder != nullptr && (holder == g_CursorSprite || GetShifting() != nullptr)) {
        Filmstrip* strip = GetFilmstrip();
        if (strip != nullptr && strip->GetDone()) {
            const short grabbed = strip->GetCommentIndex(flowers::c_Groups[StateEntry(flowers::cGrabbedEntry)]);
            if (grabbed >= 0)
                strip->PushGroup(grabbed, false);
        }
    } else if (m_portionsLeft < cButterflyState) {
        RunButterflyTimer();
    }
    UpdateFilmstripAndRect();
}

void Sprite_Bowl_F1::RunButterflyTimer()
{
    if (m_ButterflyTimer > 0) {
        --m_ButterflyTimer;
        return;
    }
    // Set before the checks, so a refused attempt also waits 420 to 1259 updates.
    m_ButterflyTimer = 420 + RandomDraw() % 840;
    if (!g_Oberon.HasHere() || g_Oberon.GetHere().GetIsIndoor())
        return;
    Area& room = g_Oberon.GetHere();
    if (room.GetHostSize(AdjMatch(eAdjVoda, eTest_Equal, flowers::cButterflyKind), 0) >= cMaxButterflies)
        return;
    ToySprite* made = XDownload::NewVoda(flowers::cModule, flowers::cButterflyItem);
    auto* butterfly = dynamic_cast<Sprite_BFly_X1*>(made);
    if (butterfly == nullptr) {
        delete made;
        return;
    }
    // Must come before the placing below, because the butterfly's InitToyExtraCode sets a start
    // point of its own.
    butterfly->InitToy(true, nullptr);
    const XRect shell = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 640, 480);
    const int width = std::max(1, shell.right);
    const int height = std::max(1, shell.bottom);
    XPoint start;
    if (RandomDraw() % 2 == 0)
        start = XPoint(RandomDraw() % width, PickFrom2(-10, height + 10));
    else
        start = XPoint(PickFrom2(-10, width + 10), RandomDraw() % height);
    butterfly->SetDrawPointUnclipped(start);
    butterfly->SetFind(this);
    g_Oberon.MoveZuraToHere(*butterfly, -1);
}
