/*
 * Turns presses of the left button into opening and shutting for the kitchen's doors and one
 * window. Each RunClicks lets ZuraSprite run first, then asks ClickGuard whether the press counts
 * and compares the mouse with columns of the draw rectangle. For a door, Switch then sets the
 * state, marks door and container dirty and claims the press through the shared user stop.
 * ClickGuard refuses while that stop is set, so a door that runs later does not react to the same
 * press.
 */
#include "World/KitchenDoors.h"

#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "World/Area_Kitchen.h"
#include "World/RoomArt.h"
#include "World/RoomClosets.h"
#include "World/SpriteCabinet.h"

namespace kitchendoorclicks {

constexpr EFoleySound cDoorFoleyShut = 1;

Sprite_Bi_State_Zura::StateCallback const cDoorNoCallback = nullptr;
constexpr int32_t cDoorHideStains = -1;

// Reads the globals without a null test, so callers must have passed ClickGuard first.
XPoint KitchenDoorMouse()
{
    return g_ShlGlobals->m_mouseHistory[0];
}

// Within the door's rows, left <= x < right.
bool InDoorColumns(const XRect& r, int left, int right)
{
    const XPoint m = KitchenDoorMouse();
    return m.x >= left && m.x < right && m.y >= r.top && m.y < r.bottom;
}

// An open door shuts from its left or right seventh.
bool OnDoorSideStrips(const XRect& r)
{
    // With left 100 and right 250 the width is 150 and a seventh is 21, so columns 100 to 120 and
    // 229 to 249 shut the door. Under 7 pixels wide both strips are empty.
    const int w = r.right - r.left;
    return InDoorColumns(r, r.left, r.left + w / 7) || InDoorColumns(r, r.right - w / 7, r.right);
}

// The freezer, fridge, left and middle cabinet: a shut door opens from its
// handle side (the columns from `openFrom` on), an open one from its side
// strips; the three that do not fit on a narrow stage shut there.
void RunKitchenDoorClicks(Sprite_Bi_State_Zura& door, SpriteContainer* container, bool shutsWhenNarrow, int openFrom)
{
    // Must come before the click test: on a narrow stage the door shuts without any press, and the
    // return keeps a press from opening it again.
    if (shutsWhenNarrow && kitchendoors::ShutWhenNarrow(door, container))
        return;
    if (!kitchendoors::ClickGuard(door))
        return;
    const XRect& r = door.GetDrawRect();
    if (door.GetState() == e_bi_state_zura_default) {
        if (InDoorColumns(r, openFrom, r.right))
            kitchendoors::Switch(door, container, true);
    } else if (OnDoorSideStrips(r)) {
        kitchendoors::Switch(door, container, false);
    }
}

} // namespace kitchendoorclicks

using namespace kitchendoorclicks;

// ---- shared rules ----

bool kitchendoors::ClickGuard(const Sprite_Bi_State_Zura& door)
{
    if (g_ShlGlobals == nullptr)
        return false;
    const CShlGlobals& shl = *g_ShlGlobals;
    // Down now but not one entry earlier is the moment of the press, so holding the button does
    // not flip the door again on the next run.
    return door.GetGrabbing() == nullptr && ZuraSprite::GetUserGrab() == nullptr
        && ZuraSprite::GetUserStop() == nullptr && door.m_Clickable && shl.m_leftButtonHistory[0]
        && !shl.m_leftButtonHistory[1];
}

bool kitchendoors::NarrowStage()
{
    // Without the globals the stage counts as wide, so no door is forced shut.
    return g_ShlGlobals != nullptr && g_ShlGlobals->GetShlRect().right <= cNarrowWidth;
}

void kitchendoors::Switch(Sprite_Bi_State_Zura& door, SpriteContainer* container, bool open)
{
    // The state is written before on_state_changed, so anything that reads it during the
    // notification sees the new value.
    door.m_State = open ? e_bi_state_zura_non_default : e_bi_state_zura_default;
    door.on_state_changed(true);
    door.SetDirty(true);
    if (container != nullptr)
        container->SetDirty(true);
    door.PlayFoleySound(open ? cFoleyOpen : cDoorFoleyShut, -1);
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_clickCountdown = cClickCountdown;
    // While this stop stands, ClickGuard turns down every door, this one included.
    ZuraSprite::SetUserStop(&door);
}

bool kitchendoors::ShutWhenNarrow(Sprite_Bi_State_Zura& door, SpriteContainer* container)
{
    if (!NarrowStage())
        return false;
    // Only an open door gets the work and the sound; once shut, later runs just return true.
    // Neither the click counter nor the user stop is touched, so a press stays free for other
    // sprites.
    if (door.GetState() == e_bi_state_zura_non_default) {
        door.m_State = e_bi_state_zura_default;
        door.on_state_changed(true);
        door.SetDirty(true);
        if (container != nullptr)
            container->SetDirty(true);
        door.PlayFoleySound(cDoorFoleyShut, -1);
    }
    return true;
}

// ---- the freezer and the fridge ----

Kitchen_Freezer::Kitchen_Freezer()
    : Sprite_Bi_State_Zura("Freezer", cDoorNoCallback, nullptr, nullptr, nullptr, false, true, "", "", "", "", true,
          cDoorHideStains, cDoorHideStains, false, false, "", "")
{
}

Kitchen_Freezer::~Kitchen_Freezer() = default;

void Kitchen_Freezer::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}

void Kitchen_Freezer::UpdateMagnetRect()
{
    const XRect& r = GetDrawRect();
    // Fixed pixel insets that do not scale with the door: a draw rectangle of (0, 0, 300, 200)
    // gives (70, 15, 260, 185).
    m_MagnetRect = XRect(r.left + 70, r.top + 15, r.right - 40, r.bottom - 15);
}

void Kitchen_Freezer::RunClicks()
{
    ZuraSprite::RunClicks();
    // Done before the guard and the narrow-stage return, so the rectangle follows the door on runs
    // without a press too.
    UpdateMagnetRect();
    const XRect& r = GetDrawRect();
    // Opens from the right four fifths: with left 100 and right 300, openFrom is 300 - 160 = 140,
    // and columns 100 to 139 do nothing.
    RunKitchenDoorClicks(*this, Area_Kitchen::s_FreezerCabinet, true, r.right - (4 * (r.right - r.left)) / 5);
}

Kitchen_Fridge::Kitchen_Fridge()
    : Sprite_Bi_State_Zura("Fridge", cDoorNoCallback, nullptr, nullptr, nullptr, false, true, "", "", "", "", true,
          cDoorHideStains, cDoorHideStains, false, false, "", "")
{
}

Kitchen_Fridge::~Kitchen_Fridge() = default;

void Kitchen_Fridge::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}

void Kitchen_Fridge::UpdateMagnetRect()
{
    const XRect& r = GetDrawRect();
    // The bottom inset is far larger than the freezer's: (0, 0, 300, 400) gives (90, 15, 250,
    // 320).
    m_MagnetRect = XRect(r.left + 90, r.top + 15, r.right - 50, r.bottom - 80);
}

void Kitchen_Fridge::RunClicks()
{
    ZuraSprite::RunClicks();
    UpdateMagnetRect();
    const XRect& r = GetDrawRect();
    // Opens from the right three quarters: with left 100 and right 300, openFrom is 300 - 150 =
    // 150.
    RunKitchenDoorClicks(*this, Area_Kitchen::s_FridgeCabinet, true, r.right - (3 * (r.right - r.left)) / 4);
}

// ---- the cabinets ----

Kitchen_Left_Cabinet::Kitchen_Left_Cabinet()
    : Sprite_Bi_State_Zura("L_Cab", cDoorNoCallback, nullptr, nullptr, nullptr, false, true, "", "", "", "", true,
          cDoorHideStains, cDoorHideStains, false, false, "", "")
{
}

Kitchen_Left_Cabinet::~Kitchen_Left_Cabinet() = default;

void Kitchen_Left_Cabinet::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}

void Kitchen_Left_Cabinet::RunClicks()
{
    ZuraSprite::RunClicks();
    // Passing the left edge as openFrom lets the whole front open the door.
    RunKitchenDoorClicks(*this, Area_Kitchen::s_LeftCabinet, true, GetDrawRect().left);
}

Kitchen_Middle_Cabinet::Kitchen_Middle_Cabinet()
    : Sprite_Bi_State_Zura("M_Cab", cDoorNoCallback, nullptr, nullptr, nullptr, false, true, "", "", "", "", true,
          cDoorHideStains, cDoorHideStains, false, false, "", "")
{
}

Kitchen_Middle_Cabinet::~Kitchen_Middle_Cabinet() = default;

void Kitchen_Middle_Cabinet::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}

void Kitchen_Middle_Cabinet::RunClicks()
{
    ZuraSprite::RunClicks();
    // With false the narrow-stage rule is skipped, so this door still opens and shuts by clicks
    // there.
    RunKitchenDoorClicks(*this, Area_Kitchen::s_MiddleCabinet, false, GetDrawRect().left);
}

Area_Right_Cabinet::Area_Right_Cabinet()
    : Sprite_Bi_State_Zura("R_Cab", cDoorNoCallback, nullptr, nullptr, nullptr, false, true, "", "", "", "", true,
          cDoorHideStains, cDoorHideStains, false, false, "", "")
{
}

Area_Right_Cabinet::~Area_Right_Cabinet() = default;

void Area_Right_Cabinet::KitchenRedraw() const
{
    Area* area = GetInHostArea();
    if (area == nullptr || std::strcmp(area->GetAreaName(), Area_Kitchen::cName) != 0)
        return;
    // Nothing here stops re-entry: if AwfulSetDirtyHack marked this cabinet dirty through the
    // overrides below, the calls would recurse.
    if (auto* kitchen = dynamic_cast<Area_Kitchen*>(area))
        kitchen->AwfulSetDirtyHack();
}

// Both overloads are overridden so that whichever form a caller picks, the kitchen hears of it
// before this door is marked.
const XRect& Area_Right_Cabinet::SetDirty(const XRect& rect, bool full)
{
    KitchenRedraw();
    return ZuraSprite::SetDirty(rect, full);
}

bool Area_Right_Cabinet::SetDirty(bool full)
{
    KitchenRedraw();
    return ZuraSprite::SetDirty(full);
}

void Area_Right_Cabinet::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}

void Area_Right_Cabinet::RunClicks()
{
    ZuraSprite::RunClicks();
    if (!kitchendoors::ClickGuard(*this))
        return;
    const XRect& r = GetDrawRect();
    SpriteContainer* closet = g_kitchen_food_closet;
    if (GetState() == e_bi_state_zura_default) {
        if (InDoorColumns(r, r.left, r.right))
            kitchendoors::Switch(*this, closet, true);
        // A press that misses the shut front ends here too, so the zones below apply to an open
        // cabinet only.
        return;
    }
    // The open cabinet's edges and door leaves; the rest is its shelves.
    const int w = r.right - r.left;
    // With left 0 and width 280 the three zones are columns 0 to 30, 196 to 209 and 260 to 279. A
    // press elsewhere leaves the user stop unset and so stays free for the closet.
    if (InDoorColumns(r, r.left, r.left + w / 9) || InDoorColumns(r, r.left + w / 5 + w / 2, r.left + w / 4 + w / 2)
        || InDoorColumns(r, r.right - w / 14, r.right))
        kitchendoors::Switch(*this, closet, false);
}

// ---- the middle window ----

Sprite_Kitchen_Middle_Right_Window::Sprite_Kitchen_Middle_Right_Window(const char* name, StateCallback callback,
    void* data, bool animated, bool clickable, bool saveState)
    : Sprite_Window(name, callback, data, animated, clickable, saveState)
{
}

Sprite_Kitchen_Middle_Right_Window::~Sprite_Kitchen_Middle_Right_Window() = default;

void Sprite_Kitchen_Middle_Right_Window::RunClicks()
{
    ZuraSprite::RunClicks();
    if (!kitchendoors::ClickGuard(*this))
        return;
    const XRect& r = GetDrawRect();
    // The same columns count in both states, unlike the doors, which shut from narrower zones than
    // they open from.
    if (!InDoorColumns(r, r.left, r.left + (2 * (r.right - r.left)) / 3))
        return;
    m_State = m_State == e_bi_state_zura_default ? e_bi_state_zura_non_default : e_bi_state_zura_default;
    // Chosen after the flip, so the sound matches the state the window has just entered.
    PlayFoleySound(m_State == e_bi_state_zura_non_default ? cFoleyOpen : cDoorFoleyShut, -1);
    on_state_changed(true);
    SetDirty(true);
    // Needs no null test, since ClickGuard has already returned false without the globals.
    g_ShlGlobals->m_clickCountdown = kitchendoors::cClickCountdown;
}
