#pragma once
// The building block. STAND-IN until the toys are built: a block (item kind
// 6) is a host, and the blocks stacked on it lie in it, so a tower is a
// block on the floor carrying a chain of blocks. It answers the two
// structure queries block play asks: the top blocks and the floor-standing
// base blocks of its structure. Its picture is the starter strip
// "Block.txt" when it has one.

#include "Objects/ToySprite.h"
#include "Foundation/zqvector.h"

class Sprite_Block_X1 : public ToySprite {
public:
    // The block's item kind and item type (adjectives Voda and Type).
    static constexpr int cItemKind = 6;
    static constexpr int cToyType = 6;

    // The starter strip of the block.
    static constexpr char cBlockStrip[] = "\\Art\\Sprites\\Block\\Block.flm";

    Sprite_Block_X1();
    ~Sprite_Block_X1() override;

    // Shows the starter strip's resting frame with its draw point at
    // `point`; false (the draw rectangle left alone) when the program folder
    // has no strip.
    bool ShowStarterStrip(const XPoint& point);

    // Empties the list, then fills it with the blocks of this block's
    // structure that carry no block; a block alone gives itself.
    virtual void GetTopBlocks(zqvector<ZuraSprite*>& list);
    // The leftmost (true) or rightmost (false) block of the structure that
    // stands on the floor (directly in an area), by draw-point x; the block
    // itself when it is part of no structure; null when none stands on the
    // floor.
    virtual ZuraSprite* GetSidemostBlockBase(bool leftmost);

    // The block this one rests on, or null on the floor.
    Sprite_Block_X1* GetBlockBelow() const;
    // The lowest block of the structure.
    Sprite_Block_X1* GetRootBlock();
    // Every block of the structure, lowest first.
    void GetStructure(zqvector<Sprite_Block_X1*>& list);
};
