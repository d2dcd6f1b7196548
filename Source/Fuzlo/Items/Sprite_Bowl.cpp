/*
 * Keeps a bowl's film strip, portion state and drawing in step. The portions left select the group
 * names, and the click and host overrides put those names in place of the ones their callers pass.
 * Groups are pushed when the strip is idle, so a running animation is not piled up with repeats.
 * Drawing is split by pass: the base draws the bowl first, and a later pass lays its front over
 * the contents.
 */
#include "Items/Sprite_Bowl.h"

#include <algorithm>

#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Host.h"

const char* const Sprite_Bowl::c_bowlGroupNames[9] = {
    "Grabbed", "Dropped", "Resting", "Dropped", "Dropped", "Dropped", "Dropped", "Dropped", "Dropped"};

Sprite_Bowl::Sprite_Bowl()
{
    m_biteTimer = cBiteBase + rand2(0, cBiteRange - 1);
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    SetGrabCurs(5);
}

const char* Sprite_Bowl::GroupName(int offset) const
{
    // Add-on bowls set the count themselves: one outside the table's range
    // reads its nearest end.
    const int left = std::clamp(m_portionsLeft, 0, cMaxPortionsLeft);
    // The highest index is 5 + 3 = 8, the last of the nine names, so raising the portion limit or
    // adding an offset needs a longer table.
    return c_bowlGroupNames[left + offset];
}

bool Sprite_Bowl::StripIdle() const
{
    const Filmstrip* strip = GetFilmstrip();
    return strip == nullptr || strip->GetDone();
}

void Sprite_Bowl::PushGroupIfPresent(const char* group)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || group == nullptr || group[0] == '\0' || !strip->GetFilmstripLoaded())
        return;
    const short index = strip->GetCommentIndex(group);
    if (index >= 0)
        strip->PushGroup(index, false);
}

void Sprite_Bowl::RunClicks()
{
    ZuraSprite::RunClicks();
}

void Sprite_Bowl::RunAlways()
{
    ToySprite::RunAlways();
}

void Sprite_Bowl::RunUpdate()
{
    ZuraSprite::RunUpdate();
    // Carried by the hand or a figure: the grabbed group keeps looping.
    ZuraSprite* holder = GetGrabbing();
    // Waiting for an idle strip keeps the grabbed group from being pushed again on every frame of
    // its own playback.
    if (StripIdle() && holder != nullptr && (holder == g_CursorSprite || GetShifting() != nullptr))
        PushGroupIfPresent(GetGrabbedGroup());
    // The food rectangle is refreshed before the strip update, so an override sees the state from
    // before that call.
    SetFoodRect();
    ZuraSprite::UpdateFilmstripAndRect();
}

void Sprite_Bowl::RunClicksGrabbed(const char*)
{
    ToySprite::RunClicksGrabbed(GetGrabbedGroup());
}

void Sprite_Bowl::RunClicksDropped(const char*, const char*)
{
    ToySprite::RunClicksDropped(GetDroppedGroup(), GetRestingGroup());
}

void Sprite_Bowl::RemInHostExtraCode(Host& host, const char*, const char*)
{
    ToySprite::RemInHostExtraCode(host, GetGrabbedGroup(), GetRestingGroup());
}

void Sprite_Bowl::AddInHostExtraCode(Host& host)
{
    // Put away in a prop or a cabinet, a bowl that is not counting down
    // comes back empty.
    if (const auto* holder = dynamic_cast<const ZuraSprite*>(&host); holder != nullptr && !m_countdownActive) {
        const int type = holder->GetAdjValue(eAdjType);
        if (type == cPropType || type == cCabinetType) {
            m_eatenSize = 100;
            m_portionsLeft = 0;
        }
    }
    ToySprite::AddInHostExtraCode(host);
}

void Sprite_Bowl::SetUsed(ZuraSprite*)
{
    if (StripIdle()) {
        PushGroupIfPresent(GetDroppedGroup());
        PushGroupIfPresent(GetRestingGroup());
    }
    PlayFoleySound(cFoleyDrop, -1);
}

int Sprite_Bowl::SetRush(int count)
{
    if (!m_countdownActive)
        return 0;
    if (StripIdle())
        PushGroupIfPresent(GetRushGroup());
    // With 3 portions left, a count of 5 gives a rush of 3. A timer at 900 then drops to the
    // rushed draw, say 240, while one already at 100 stays there, because the smaller value wins.
    m_rush = std::min(m_portionsLeft, count);
    const int drawn = m_rush != 0 ? cRushBiteBase + rand2(0, cRushBiteRange - 1) : cBiteBase + rand2(0, cBiteRange - 1);
    m_biteTimer = std::min(m_biteTimer, drawn);
    return m_rush;
}

XPoint Sprite_Bowl::GetEatOffset(int offset) const
{
    const int clamped = std::clamp(offset, -50, 50);
    // The division drops the fraction toward zero: 50 gives -12, -50 gives 12, and 3 gives 0.
    return XPoint(-(clamped / 4), -5);
}

void Sprite_Bowl::IncrementSize(int amount)
{
    m_eatenSize = std::min(100, m_eatenSize + amount);
}

void Sprite_Bowl::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (pass == 0 || pass == 1) {
        ZuraSprite::Draw(clip, spriteRect, port, pass);
        return;
    }
    if (pass != 2)
        return;
    // After the figure balls stacked in the bowl: its front over them.
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || !strip->GetFilmstripLoaded() || port == nullptr)
        return;
    const short current = strip->GetCurIndex();
    const short front = strip->GetCommentIndex("FrontA");
    const short resting = strip->GetCommentIndex("RestingA");
    // Frames before "RestingA" get no front, nor does a strip that lacks "FrontA".
    if (current < resting || front == -1)
        return;
    // This is a copy, so fitting it to the front frame leaves the sprite's own rectangle alone.
    XRect rect = GetDrawRect();
    strip->MoveFrameRect(rect, front, current);
    strip->DrawFilmstripImage(front, port, &rect, &rect, 253, false);
}
