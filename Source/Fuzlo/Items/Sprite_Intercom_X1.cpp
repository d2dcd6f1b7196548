/*
 * Plays a toy whose film strip has one set of groups for power on and another for power off. The
 * grab, drop and host removal handlers take optional group names; where the caller passes null, a
 * name built from m_Power stands in, and the toy's own handler then does the work.
 * InitToyExtraCode turns the power on, so until it has run the names begin with "Off". FixRects
 * keeps the grab area in step with the drawn toy.
 */
#include "Items/Sprite_Intercom_X1.h"

#include <cstdio>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ToyModuleEntries.h"
#include "Items/ItemAdjectives.h"
#include "World/Area.h"

namespace {

// The longest name built here, "OffGrabbed", takes 10 characters and a terminator. A buffer handed
// to GroupName must have this size, since the write is bounded by it and not by the buffer's real
// length.
constexpr size_t cGroupNameSize = 16;

} // namespace

Sprite_Intercom_X1::Sprite_Intercom_X1()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_GrabCurs = 5;
}

Sprite_Intercom_X1::~Sprite_Intercom_X1()
{
    const unsigned char power = m_Power ? 1 : 0;
    g_DataFile.SetInstData(cPowerKey, &power, sizeof power, cRegBinary);
}

char* Sprite_Intercom_X1::GroupName(char* buffer, const char* situation) const
{
    std::snprintf(buffer, cGroupNameSize, "%s%s", m_Power ? "On" : "Off", situation);
    return buffer;
}

char* Sprite_Intercom_X1::GetGrabbedGroupName(char* buffer) const
{
    return GroupName(buffer, "Grabbed");
}

char* Sprite_Intercom_X1::GetDroppedGroupName(char* buffer) const
{
    return GroupName(buffer, "Dropped");
}

char* Sprite_Intercom_X1::GetRestingGroupName(char* buffer) const
{
    return GroupName(buffer, "Resting");
}

void Sprite_Intercom_X1::InitToyExtraCode(bool fresh, Host*)
{
    if (fresh) {
        SetAdjValue(eAdjVoda, cItemKind);
        itemadjectives::Set(*this, {100, 60, 60, 50, 15, 20, 50});
    }
    m_Power = true;
}

void Sprite_Intercom_X1::RunClicksGrabbed(const char* group)
{
    char own[cGroupNameSize];
    ToySprite::RunClicksGrabbed(group != nullptr ? group : GetGrabbedGroupName(own));
}

void Sprite_Intercom_X1::RunClicksDropped(const char* dropped, const char* resting)
{
    // Two buffers, because both names can be needed in the same call and a shared one would keep
    // only the name written last.
    char ownDropped[cGroupNameSize];
    char ownResting[cGroupNameSize];
    ToySprite::RunClicksDropped(dropped != nullptr ? dropped : GetDroppedGroupName(ownDropped),
        resting != nullptr ? resting : GetRestingGroupName(ownResting));
}

void Sprite_Intercom_X1::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    char ownGrabbed[cGroupNameSize];
    char ownResting[cGroupNameSize];
    ToySprite::RemInHostExtraCode(host, grabbed != nullptr ? grabbed : GetGrabbedGroupName(ownGrabbed),
        resting != nullptr ? resting : GetRestingGroupName(ownResting));
}

void Sprite_Intercom_X1::FixRects(bool force)
{
    if (GetMoved() || force)
        SetMoved(false);
    // Outside a room both rectangles are emptied, so that the areas of an earlier place do not
    // linger.
    if (GetInHostArea() == nullptr) {
        SetGrabRect(XRect(0, 0, 0, 0));
        m_SwitchRect = XRect(0, 0, 0, 0);
        return;
    }
    const XRect& d = GetDrawRect();
    SetGrabRect(d);
    // A toy drawn from (100, 100) to (180, 220) gets the strip from (160, 158) to (180, 192).
    m_SwitchRect = XRect(d.right - cSwitchWidth, d.top + cSwitchTop, d.right, d.bottom - cSwitchBottom);
}

void Sprite_Intercom_X1::RunClicks()
{
    // The switch is not wired: the test is made and its answer kept only.
    m_LastSwitchHit = false;
    if (GetGrabbing() == nullptr && GetUserGrab() == nullptr && GetUserStop() == nullptr
        && GetInHostArea() != nullptr && g_ShlGlobals != nullptr && g_ShlGlobals->m_leftButtonHistory[0])
        m_LastSwitchHit = xrect::Inside(g_ShlGlobals->m_mouseHistory[0], m_SwitchRect);
    ZuraSprite::RunClicks();
}

void Sprite_Intercom_X1::RunUpdate()
{
    ToySprite::RunUpdate();
}

void Sprite_Intercom_X1::TogglePower()
{
    m_Power = !m_Power;
    if (Filmstrip* strip = GetFilmstrip()) {
        strip->Reset(false);
        char name[cGroupNameSize];
        const short index = strip->GetCommentIndex(
            GetGrabbing() != nullptr ? GetGrabbedGroupName(name) : GetRestingGroupName(name));
        if (index >= 0)
            strip->PushGroup(index, false);
    }
    SetDirty(true);
}

CUBBIT_ITEM_ENTRIES(Sprite_Intercom_X1)
