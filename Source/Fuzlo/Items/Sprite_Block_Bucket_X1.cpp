#include "Items/Sprite_Block_Bucket_X1.h"

#include "Items/Sprite_Block_X1.h"
#include "World/Oberon.h"

Sprite_Block_Bucket_X1::Sprite_Block_Bucket_X1()
{
    SetAdjValue(eAdjVoda, cItemKind);
    SetAdjValue(eAdjType, cToyType);
}

Sprite_Block_Bucket_X1::~Sprite_Block_Bucket_X1() = default;

Sprite_Block_X1* Sprite_Block_Bucket_X1::TakeBlock()
{
    Host* host = GetInHost();
    if (host == nullptr)
        return nullptr;
    auto* block = new Sprite_Block_X1();
    g_Oberon.AddZura(*block);
    g_Oberon.MoveZuraToHost(*block, *host, -1);
    block->InitHost(eOpen_Full, false, 0);
    if (!block->ShowStarterStrip(GetDrawPoint())) {
        block->SetDrawRect(GetDrawRect());
        block->SetDrawPoint(GetDrawPoint());
    }
    return block;
}

void Sprite_Block_Bucket_X1::PutBlockIn(ZuraSprite& block)
{
    block.SetShouldIBeDeleted(true);
}
