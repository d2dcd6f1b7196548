/*
 * Runs the microwave as a door, a slot for one food and two countdowns. A dropped food is sent to
 * the Limbo area and kept in m_Food, and Draw paints its picture inside the microwave. RunClicks
 * opens or shuts the door, starts the start countdown or gives the food back to the hand;
 * RunAlways steps the countdowns, heats the food and switches off at the end. The door flag and
 * the state together tell open, shut and idle, and shut and running apart, so they are set as a
 * pair.
 */
#include "World/Kitchen_Microwave.h"

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XCursor.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToySprite.h"
#include "Objects/SteamSprite.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

namespace kitchenmicrowave {

constexpr int32_t cMicrowaveStainShift = -1;
constexpr int cMicrowaveClickCountdown = 10;
// Item types of the spoons, which the microwave refuses.
constexpr int cSpoonKinds[] = {17, 50};
constexpr const char* cLimbo = "Limbo";

// Needs the globals to exist; RunClicks tests them before calling this.
XPoint MicrowaveMouse()
{
    return g_ShlGlobals->m_mouseHistory[0];
}

} // namespace kitchenmicrowave

using namespace kitchenmicrowave;

Kitchen_Microwave::Kitchen_Microwave()
    : Sprite_Bi_State_Zura("MWave", nullptr, nullptr, nullptr, nullptr, false, true, "", "", "", "", true,
          cMicrowaveStainShift, cMicrowaveStainShift, false, false, "", "")
{
}

Kitchen_Microwave::~Kitchen_Microwave() = default;

// The bounds are those stored in the strip, without the clip offset; callers that compare or draw
// on screen must shift them.
XRect Kitchen_Microwave::EntireBounds() const
{
    Filmstrip* strip = GetFilmstrip();
    const int frame = roomart::FindFrame(strip, cEntireFrame);
    return frame >= 0 ? strip->GetBounds(frame) : XRect();
}

void Kitchen_Microwave::Init(int16_t sessionID, const XLibraryList* list, const char* filmName, const char* soundList)
{
    // The base call takes the film name and must come first, since the frame lookup needs the
    // strip.
    Sprite_Bi_State_Zura::Init(sessionID, list, filmName, soundList);
    Filmstrip* strip = GetFilmstrip();
    const int frame = roomart::FindFrame(strip, cEntireFrame);
    if (frame >= 0) {
        strip->JumpCut(frame);
        SetDrawRect(strip->GetBounds(frame));
    }
}

void Kitchen_Microwave::correct_draw_offset(const XPoint& offset)
{
    // Without the frame EntireBounds has only a default rectangle, which must not replace the
    // present one.
    if (roomart::FindFrame(GetFilmstrip(), cEntireFrame) < 0)
        return;
    // Starts from the strip's bounds, not from the current rectangle, so repeated calls do not add
    // up: the same offset twice gives the same place.
    XRect r = EntireBounds();
    r.Offset(offset);
    if (r != GetDrawRect())
        SetDrawRect(r);
}

EDrop Kitchen_Microwave::GetDropTest(const ZuraSprite& dropped) const
{
    // The slot takes one food at a time, through an open door, and only with an edible value of at
    // least 1.
    if (m_Food.Get() != nullptr || !m_DoorOpen || dropped.GetAdjValue(eAdjEdible) < 1)
        return 0;
    const int kind = dropped.GetAdjValue(eAdjVoda);
    for (int spoon : cSpoonKinds) {
        if (kind == spoon)
            return 0;
    }
    // The item's draw point decides, not its whole rectangle, so an item may overlap the microwave
    // and still be refused.
    if (!roomart::Inside(dropped.GetDrawPoint(), GetDrawRect()) || GetInHostArea() == nullptr)
        return 0;
    return 2;
}

bool Kitchen_Microwave::MoveZuraInside(ZuraSprite& zura, ZuraSprite*)
{
    // Overwrites the slot unchecked and so relies on GetDropTest having refused a second food.
    m_Food = &zura;
    if (Area* limbo = g_Oberon.GetArea(cLimbo))
        g_Oberon.MoveZuraToHost(zura, *limbo, -1);
    // Quiet, because the door is open already: no sound plays and the countdowns are left alone.
    on_microwave_open(true);
    return true;
}

// Empties the slot but does not move the sprite, so the caller has to place it. Returns null when
// there was no food.
ZuraSprite* Kitchen_Microwave::ReleaseFood()
{
    ZuraSprite* food = m_Food.Get();
    m_Food = nullptr;
    return food;
}

void Kitchen_Microwave::Play(int index)
{
    PlaySoundIndex(index, false, 100, 0, 0);
}

void Kitchen_Microwave::PlayOne(int first, int count)
{
    // Picks one of `count` neighbouring sounds: with count 3, a random 7 gives first + 1. A count
    // of 0 would divide by zero.
    Play(first + plat::NextRandom() % count);
}

void Kitchen_Microwave::on_microwave_open(bool quiet)
{
    SetDoorAndState(true, e_bi_state_zura_default);
    if (!quiet) {
        if (m_RunCountdown > 0 && m_HumHandle.IsValid())
            XSoundStop(m_HumHandle);
        // Both countdowns must be cleared: a run countdown left going would reach 1 and shut the
        // door that was just opened.
        m_StartCountdown = 0;
        m_RunCountdown = 0;
        PlayOne(cSoundOpen, 3);
    }
    SetDirty(true);
}

void Kitchen_Microwave::SetDoorAndState(bool open, e_bi_state_zura_states state)
{
    m_DoorOpen = open;
    m_State = state;
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_clickCountdown = cMicrowaveClickCountdown;
    // Called after both fields are set, so the notification never sees the new door with the old
    // state.
    on_state_changed(true);
}

void Kitchen_Microwave::on_microwave_off()
{
    SetDoorAndState(false, e_bi_state_zura_default);
    PlayOne(cSoundClose, 2);
    SetDirty(true);
}

void Kitchen_Microwave::on_microwave_on()
{
    SetDoorAndState(false, e_bi_state_zura_non_default);
    // Only arms the countdown; the heating itself starts in RunAlways when it falls to cHeatAt.
    if (m_Food.Get() != nullptr)
        m_StartCountdown = cStartCountdown;
    PlayOne(cSoundClose, 2);
    SetDirty(true);
}

bool Kitchen_Microwave::FoodPicture(Filmstrip*& strip, int& frame, XRect& at) const
{
    auto* food = dynamic_cast<ToySprite*>(m_Food.Get());
    if (food == nullptr)
        return false;
    strip = nullptr;
    frame = 0;
    // The away strip is preferred, but only when it is loaded and has "AwayA". Otherwise the
    // food's own strip serves, at "DroppedA" or else frame 0.
    Filmstrip* away = food->get_away_filmstrip();
    const int awayFirst = away != nullptr && away->GetFilmstripLoaded() ? away->GetCommentIndex("AwayA") : -1;
    if (awayFirst >= 0) {
        strip = away;
        frame = awayFirst + 1 < away->GetCommentCount(awayFirst) ? awayFirst + 1 : awayFirst;
    } else {
        strip = food->GetFilmstrip();
        if (strip == nullptr || !strip->GetFilmstripLoaded())
            return false;
        const int dropped = strip->GetCommentIndex("DroppedA");
        frame = dropped >= 0 ? dropped : 0;
    }
    // Checks the frame from either strip before its bounds are read.
    if (frame < 0 || frame >= strip->GetNumFrames())
        return false;
    const XRect f = strip->GetBounds(frame);
    const XRect m = EntireBounds();
    const int w = f.right - f.left;
    const int h = f.bottom - f.top;
    // Centres the picture: with the microwave from 100 to 300 and a frame from 10 to 50, left is
    // 200 - 30 + 10 = 180 and right 220. The food's bottom ends cFoodRaise above the microwave's.
    const int left = (m.left + m.right) / 2 - (f.left + f.right) / 2 + f.left;
    at = XRect(left, m.bottom - h - cFoodRaise, left + w, m.bottom - cFoodRaise);
    return true;
}

void Kitchen_Microwave::RunClicks()
{
    ZuraSprite::RunClicks();
    if (g_ShlGlobals == nullptr || GetGrabbing() != nullptr || GetUserGrab() != nullptr || GetUserStop() != nullptr
        || !m_Clickable)
        return;
    const CShlGlobals& shl = *g_ShlGlobals;
    if (!shl.m_leftButtonHistory[0] || shl.m_leftButtonHistory[1] || !roomart::Inside(MicrowaveMouse(), GetDrawRect()))
        return;
    // Any press on a shut microwave opens it, also during a run, which on_microwave_open then
    // cancels.
    if (!m_DoorOpen) {
        on_microwave_open(false);
        return;
    }
    ZuraSprite* food = m_Food.Get();
    if (food == nullptr) {
        on_microwave_off();
        return;
    }
    // Takes the clip offset away just as draw_contained_food does, so the area that reacts matches
    // the picture on screen: with an offset of 40, a left edge of 180 is tested at 140.
    const XPoint shift(-shl.m_clipOffset.x, -shl.m_clipOffset.y);
    Filmstrip* strip = nullptr;
    int frame = 0;
    XRect f;
    const bool hasPicture = FoodPicture(strip, frame, f);
    f.Offset(shift);
    XRect m = EntireBounds();
    m.Offset(shift);
    // Food comes before the microwave, which surrounds it; the other way round, a press on the
    // food would start the heating.
    if (hasPicture && roomart::Inside(MicrowaveMouse(), f)) {
        // Out into the hand, cooling from now on.
        if (food->GetBEvent().GetSize() > 0)
            food->SetBannerToDisplayNow(0);
        food->SetGrabbing(g_CursorSprite, nullptr);
        food->PlayFoleySound(0, -1);
        if (XCursor::theirCursor != nullptr) {
            XCursor::theirCursor->JumpCutToCursor(0, false);
            XCursor::theirCursor->PushTransitionToNeutral(food->GetGrabCurs());
        }
        // Fetches the food back from Limbo, where MoveZuraInside put it.
        g_Oberon.MoveZuraToHere(*food, -1);
        if (auto* toy = dynamic_cast<ToySprite*>(food))
            toy->set_temperature_delta(-1);
        // While the slot is filled GetDropTest refuses new food and Draw goes on painting the old
        // one.
        m_Food = nullptr;
        SetDirty(true);
    } else if (roomart::Inside(MicrowaveMouse(), m)) {
        on_microwave_on();
    }
}

void Kitchen_Microwave::RunAlways()
{
    ZuraSprite::RunAlways();
    ZuraSprite* food = m_Food.Get();
    if (food != nullptr)
        food->RunAlways();
    if (m_StartCountdown == cBeepAt)
        Play(cSoundBeep);
    if (m_StartCountdown == cHeatAt && food != nullptr) {
        if (auto* toy = dynamic_cast<ToySprite*>(food)) {
            // The steam is flagged for deletion, not deleted here, and the toy's pointer is
            // cleared so that it does not outlive the sprite.
            if (SteamSprite* steam = toy->get_steam_sprite()) {
                steam->SetShouldIBeDeleted(true);
                toy->set_steam_sprite(nullptr);
            }
            toy->set_temperature_delta(+1);
        }
        Play(cSoundOn);
        // Adding what is left of the start countdown makes the run last cRunLength beyond its end:
        // 5 left and a length of 100 give 105.
        m_RunCountdown = m_StartCountdown + cRunLength;
    }
    // The test for above 0 is needed because 0 % cHumEvery is 0 too, and an idle microwave would
    // hum on every call.
    if (m_RunCountdown > 0 && m_RunCountdown % cHumEvery == 0) {
        // The handle is kept so that opening stops the hum.
        m_HumHandle = PlaySoundIndex(cSoundHum, false, 100, 0, 0);
    }
    // Tested at 1, since 0 means idle; the decrement below then ends the run, so this happens
    // once.
    if (m_RunCountdown == 1) {
        on_microwave_off();
        Play(cSoundOff);
    }
    // Both countdowns fall after all the tests, so each value is seen by exactly one call.
    if (m_StartCountdown > 0)
        --m_StartCountdown;
    if (m_RunCountdown > 0)
        --m_RunCountdown;
}

void Kitchen_Microwave::DrawFrame(const char* name, XDrawPort* port, int dx, int dy)
{
    Filmstrip* strip = GetFilmstrip();
    const int frame = roomart::FindFrame(strip, name);
    if (frame < 0 || port == nullptr)
        return;
    const XRect b = strip->GetBounds(frame);
    XRect r = GetDrawRect();
    r.Offset(XPoint(dx, dy));
    // The place comes from the draw rectangle and the size from the frame: a rectangle at (200,
    // 100), a shift of (37, 8) and a 60 by 40 frame give (237, 108, 297, 148).
    r.right = r.left + (b.right - b.left);
    r.bottom = r.top + (b.bottom - b.top);
    strip->DrawFilmstripImage(frame, port, &r, &r, cFilmstripTransparentIndex, false);
}

void Kitchen_Microwave::draw_contained_food(XDrawPort* port)
{
    Filmstrip* strip = nullptr;
    int frame = 0;
    XRect f;
    if (port == nullptr || !FoodPicture(strip, frame, f))
        return;
    const XPoint& offset = g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset : XPoint();
    f.Offset(XPoint(-offset.x, -offset.y));
    strip->DrawFilmstripImage(frame, port, &f, &f, cFilmstripTransparentIndex, false);
}

void Kitchen_Microwave::draw_microwave_open(XDrawPort* port)
{
    // Food goes first, so the frame's opaque pixels cover it and it looks to be inside.
    draw_contained_food(port);
    DrawFrame("MWave_Open", port, 4, 8);
}

void Kitchen_Microwave::draw_microwave_closed_and_off(XDrawPort* port)
{
    draw_contained_food(port);
    DrawFrame("MWave_Closed", port, 37, 8);
}

void Kitchen_Microwave::draw_microwave_closed_and_on(XDrawPort* port)
{
    // Back to front: the "MWave_On" frame behind the food, then the closed front over both.
    // Another order would hide the food or put it before the door.
    DrawFrame("MWave_On", port, 37, 8);
    draw_contained_food(port);
    DrawFrame("MWave_Closed", port, 37, 8);
}

void Kitchen_Microwave::Draw(const XRect*, const XRect*, XDrawPort* port, EStackDraw)
{
    // The door flag decides first; the state counts only while the door is shut.
    if (m_DoorOpen)
        draw_microwave_open(port);
    else if (m_State == e_bi_state_zura_default)
        draw_microwave_closed_and_off(port);
    else if (m_State == e_bi_state_zura_non_default)
        draw_microwave_closed_and_on(port);
}
