/*
 * Keeps a block waiting in the bucket's mouth and swallows blocks put back. Setup makes the first
 * one, and taking the last one out makes the next, so supply loops between get_new_block and
 * RemZuraExtraCode. Both ways in meet in MoveZuraInside, where a null source marks a block the
 * bucket made itself. The mouth rectangle kept by FixRects decides where that block sits and can
 * be grabbed.
 */
#include "Items/Sprite_Block_Bucket_X1.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/XDownload.h"
#include "Items/Sprite_Block_X1.h"
#include "Objects/ToyModuleEntries.h"
#include "Platform/System/Random.h"
#include "World/Oberon.h"

Sprite_Block_Bucket_X1::Sprite_Block_Bucket_X1()
{
    m_GrabCurs = 5;
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_Bumpable = false;
    m_Bumpuseable = true;
    m_Dodgeable = true;
}

Sprite_Block_Bucket_X1::~Sprite_Block_Bucket_X1() = default;

void Sprite_Block_Bucket_X1::InitToyExtraCode(bool fresh, Host*)
{
    if (!fresh)
        return;
    SetAdjValue(eAdjVoda, cItemKind);
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    // Both ends of each spread can occur: RandomBelow(11) gives a mass of 60 to 70, RandomBelow(5)
    // a friction of 60 to 64.
    SetAdjValue(eAdjMass, 60 + Sprite_Block_X1::RandomBelow(11));
    SetAdjValue(eAdjFriction, 60 + Sprite_Block_X1::RandomBelow(5));
    SetAdjValue(eAdjChew, 50 + Sprite_Block_X1::RandomBelow(11));
    SetAdjValue(eAdjSoft, 15 + Sprite_Block_X1::RandomBelow(11));
    SetAdjValue(eAdjFuzzy, 20 + Sprite_Block_X1::RandomBelow(11));
    SetAdjValue(eAdjBounce, 50 + Sprite_Block_X1::RandomBelow(11));
}

void Sprite_Block_Bucket_X1::InitToyHostStuff()
{
    InitHost(eOpen_Front, false, 0);
    get_new_block();
}

void Sprite_Block_Bucket_X1::get_new_block()
{
    ToySprite* block = XDownload::NewVoda(cBlockModule, 0);
    if (block == nullptr)
        return;
    block->InitToy(true, nullptr);
    MoveZuraInside(*block, nullptr);
    if (GetDrawRect().bottom < g_ShlGlobals->GetShlRect().bottom)
        SetUsed(this);
}

EDrop Sprite_Block_Bucket_X1::GetDropTest(const ZuraSprite& dropped) const
{
    if (dropped.GetAdjValue(eAdjVoda) != Sprite_Block_X1::cItemKind)
        return 0;
    return Sprite_Block_X1::Overlaps(dropped.GetDrawRect(), GetDrawRect()) ? 2 : 0;
}

bool Sprite_Block_Bucket_X1::MoveZuraInside(ZuraSprite& zura, ZuraSprite* from)
{
    if (from != nullptr) {
        // Marked but never added to the contents, so the waiting block stays alone there and its
        // removal still brings the count to zero.
        zura.SetShouldIBeDeleted(true);
        return true;
    }
    zura.SetDrawPoint(CentreOf(m_InsideRect));
    zura.SetGrabRect(m_InsideRect);
    return Host::MoveZuraInside(zura, nullptr);
}

void Sprite_Block_Bucket_X1::RemZuraExtraCode(ZuraSprite& zura)
{
    // While the world ends (no current area) or the bucket itself goes, a
    // block taken out is being deleted with the rest: making the next one
    // would give the deletion a new block to delete, without end.
    if (GetHostSize(0) == 0 && g_Oberon.HasHere() && !GetShouldIBeDeleted())
        get_new_block();
    ZuraSprite::RemZuraExtraCode(zura);
}

void Sprite_Block_Bucket_X1::FixRects(bool force)
{
    const zqvector<ZuraSprite*>& inside = GetHostContents();
    if (GetMoved() || force) {
        SetMoved(false);
        m_InsideRect = GetDrawRect();
        // With the bucket's top at 200 the mouth ends at 235, however tall the art is.
        m_InsideRect.bottom = m_InsideRect.top + cMouthHeight;
        for (int i = 0; i < inside.GetSize(); ++i)
            if (inside[i] != nullptr)
                inside[i]->SetDrawPoint(CentreOf(m_InsideRect));
    }
    // Runs even when nothing moved, so the last block's grab area is set back to the whole mouth
    // on each call.
    if (inside.GetSize() > 0 && inside[inside.GetSize() - 1] != nullptr)
        inside[inside.GetSize() - 1]->SetGrabRect(m_InsideRect);
}

CUBBIT_ITEM_ENTRIES(Sprite_Block_Bucket_X1)
