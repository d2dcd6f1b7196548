#include "Items/Sprite_SBox.h"

#include "Items/Sprite_Seed.h"
#include "Objects/Match.h"
#include "World/Sprite_Case.h"

namespace {

constexpr CursorType cBoxCursor = 5;

} // namespace

Sprite_SBox::Sprite_SBox()
{
    m_Baskable = true;
    SetCaseable(true);
    m_Holeable = true;
    m_Presable = true;
    SetGrabCurs(cBoxCursor);
}

void Sprite_SBox::InitToyHostStuff()
{
    InitHost(eOpen_Front, false, 0);
    GetNewSeed();
}

void Sprite_SBox::GetNewSeed()
{
    Sprite_Seed* seed = NewNewSeed();
    if (seed == nullptr)
        return;
    seed->InitToy(true, nullptr);
    MoveZuraInside(*seed, nullptr);
}

EDrop Sprite_SBox::GetDropTest(const ZuraSprite& dropped) const
{
    if (!xrect::Inside(dropped.GetDrawPoint(), m_BoxRect))
        return 0;
    if (dropped.GetSBoxable() && GetMoreRoom())
        return 2;
    return GetInHostArea() != nullptr ? 1 : 0;
}

bool Sprite_SBox::MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper)
{
    // A seed dropped back in goes away: the box always makes its own.
    if (dropper != nullptr && zura.GetAdjValue(eAdjVoda) == Sprite_Seed::cSeedKind) {
        zura.SetShouldIBeDeleted(true);
        return true;
    }
    zura.SetDrawPoint(xrect::Centre(m_BoxRect));
    zura.SetGrabRect(m_BoxRect);
    return Host::MoveZuraInside(zura, dropper);
}

void Sprite_SBox::RemZuraExtraCode(ZuraSprite& zura)
{
    // Only a seed taken out alive brings a new one: one destroyed inside
    // (the world or the box going away; by then it is no longer a toy)
    // would otherwise be replaced without end, and a box on its way out
    // makes none.
    const bool destroyed = dynamic_cast<ToySprite*>(&zura) == nullptr;
    if (!destroyed && !GetShouldIBeDeleted() && GetHostSize(Match(), 0) == 0)
        GetNewSeed();
    ToySprite::RemZuraExtraCode(zura);
}

void Sprite_SBox::FixRects(bool force)
{
    const zqvector<ZuraSprite*>& contents = GetHostContents();
    if (GetMoved() || force) {
        SetMoved(false);
        const XRect& draw = GetDrawRect();
        const bool inChest = g_Case.Get() != nullptr && GetInHost() == static_cast<Host*>(g_Case.Get());
        m_BoxRect = XRect(draw.left, draw.top, draw.right, draw.top + (inChest ? cChestHeight : cRoomHeight));
        for (int32_t i = 0; i < contents.GetSize(); ++i)
            if (contents[i] != nullptr)
                contents[i]->SetDrawPoint(xrect::Centre(m_BoxRect));
    }
    // The last one held is the one the player takes out.
    for (int32_t i = contents.GetSize() - 1; i >= 0; --i) {
        if (contents[i] != nullptr) {
            contents[i]->SetGrabRect(m_BoxRect);
            break;
        }
    }
}
