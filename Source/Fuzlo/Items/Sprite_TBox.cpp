/*
 * Keeps a box stocked with a treat. InitToyHostStuff makes the first, RemZuraExtraCode makes
 * another whenever the host is empty, and MoveZuraInside deletes one that a dropper brings back.
 * m_BeingDeleted breaks this cycle, so it is set before the base class hears of the deletion.
 */
#include "Items/Sprite_TBox.h"

#include "Items/Sprite_Trea.h"
#include "Objects/Match.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

Sprite_TBox::Sprite_TBox()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    SetGrabCurs(cGrabCursor);
}

bool Sprite_TBox::SetShouldIBeDeleted(bool shouldI)
{
    // The flag only goes up; a later call with false does not clear it.
    if (shouldI)
        m_BeingDeleted = true;
    return ToySprite::SetShouldIBeDeleted(shouldI);
}

void Sprite_TBox::InitToyHostStuff()
{
    InitHost(eOpen_Front, false, 0);
    GetNewTrea();
}

void Sprite_TBox::GetNewTrea()
{
    if (m_BeingDeleted || g_Oberon.GetTakingDown())
        return;
    ToySprite* treat = ToySprite::InitNewToy(NewNewTrea(), true, nullptr);
    if (treat == nullptr)
        return;
    // The null dropper marks the box's own stock; with a dropper, MoveZuraInside would delete the
    // new treat.
    MoveZuraInside(*treat, nullptr);
    PlayFoleySound(cFoleyDrop, -1);
}

EDrop Sprite_TBox::GetDropTest(const ZuraSprite& dropped) const
{
    if (!xrect::Inside(dropped.GetDrawPoint(), m_BoxRect))
        return 0;
    if (dropped.GetTBoxable() && GetMoreRoom())
        return 2;
    return GetInHostArea() != nullptr ? 1 : 0;
}

bool Sprite_TBox::MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper)
{
    if (dropper != nullptr && zura.GetAdjValue(eAdjVoda) == Sprite_Trea::cItemType) {
        zura.SetShouldIBeDeleted(true);
        return true;
    }
    zura.SetDrawPoint(xrect::Centre(m_BoxRect));
    zura.SetGrabRect(m_BoxRect);
    return ToySprite::MoveZuraInside(zura, dropper);
}

void Sprite_TBox::RemZuraExtraCode(ZuraSprite& zura)
{
    if (GetHostSize(0) == 0)
        GetNewTrea();
    ToySprite::RemZuraExtraCode(zura);
}

void Sprite_TBox::FixRects(bool force)
{
    if (GetMoved() || force) {
        SetMoved(false);
        const XRect& r = GetDrawRect();
        const bool inChest = g_Case.Get() != nullptr && GetInHost() == static_cast<Host*>(g_Case.Get());
        // With its top at 100 the box rectangle ends at 125, or at 120 when the host is g_Case.
        m_BoxRect = XRect(r.left, r.top, r.right, r.top + (inChest ? cBoxHeightInChest : cBoxHeight));
        const XPoint middle = xrect::Centre(m_BoxRect);
        const zqvector<ZuraSprite*>& contents = GetHostContents();
        for (int32_t i = 0; i < contents.GetSize(); ++i) {
            if (contents[i] != nullptr)
                contents[i]->SetDrawPoint(middle);
        }
    }
    zqvector<ZuraSprite*> held;
    // Only the last sprite in the list gets the grab rectangle here.
    if (GetHostList(held, Match(), 0) > 0)
        held[held.GetSize() - 1]->SetGrabRect(m_BoxRect);
}
