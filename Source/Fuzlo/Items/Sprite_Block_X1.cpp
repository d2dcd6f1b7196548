#include "Items/Sprite_Block_X1.h"

#include "World/Area.h"
#include "World/RoomArt.h"

namespace {

// The blocks that lie directly in a host.
void BlockChildren(const Host& host, zqvector<Sprite_Block_X1*>& out)
{
    const zqvector<ZuraSprite*>& contents = host.GetHostContents();
    for (int i = 0; i < contents.GetSize(); ++i)
        if (auto* block = dynamic_cast<Sprite_Block_X1*>(contents[i]))
            out.Append(block);
}

} // namespace

Sprite_Block_X1::Sprite_Block_X1()
{
    SetAdjValue(eAdjVoda, cItemKind);
    SetAdjValue(eAdjType, cToyType);
    // Taken from the player's hand, a block goes to the second hand.
    m_holdAtSecondHand = 1;
}

Sprite_Block_X1::~Sprite_Block_X1() = default;

bool Sprite_Block_X1::ShowStarterStrip(const XPoint& point)
{
    return roomart::ShowStrip(*this, cBlockStrip, "Rest", point);
}

Sprite_Block_X1* Sprite_Block_X1::GetBlockBelow() const
{
    return dynamic_cast<Sprite_Block_X1*>(GetInHostZura());
}

Sprite_Block_X1* Sprite_Block_X1::GetRootBlock()
{
    Sprite_Block_X1* root = this;
    // A host chain is finite; the bound guards against a corrupt one.
    for (int guard = 0; guard < 1000; ++guard) {
        Sprite_Block_X1* below = root->GetBlockBelow();
        if (below == nullptr)
            break;
        root = below;
    }
    return root;
}

void Sprite_Block_X1::GetStructure(zqvector<Sprite_Block_X1*>& list)
{
    list.SetSize(0);
    list.Append(GetRootBlock());
    for (int i = 0; i < list.GetSize() && i < 1000; ++i)
        BlockChildren(*list[i], list);
}

void Sprite_Block_X1::GetTopBlocks(zqvector<ZuraSprite*>& list)
{
    list.SetSize(0);
    zqvector<Sprite_Block_X1*> structure;
    GetStructure(structure);
    for (int i = 0; i < structure.GetSize(); ++i) {
        zqvector<Sprite_Block_X1*> above;
        BlockChildren(*structure[i], above);
        if (above.GetSize() == 0)
            list.Append(structure[i]);
    }
}

ZuraSprite* Sprite_Block_X1::GetSidemostBlockBase(bool leftmost)
{
    zqvector<Sprite_Block_X1*> structure;
    GetStructure(structure);
    if (structure.GetSize() == 1 && GetHostContents().GetSize() == 0)
        return this;
    ZuraSprite* best = nullptr;
    for (int i = 0; i < structure.GetSize(); ++i) {
        Sprite_Block_X1* block = structure[i];
        if (block->GetInHostArea() == nullptr)
            continue;
        const int x = block->GetDrawPoint().x;
        if (best == nullptr || (leftmost ? x < best->GetDrawPoint().x : x > best->GetDrawPoint().x))
            best = block;
    }
    return best;
}
