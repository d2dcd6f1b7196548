#pragma once
// The block bucket. STAND-IN until the toys are built: an item of kind 7
// that always shows a block; a baby takes a fresh block out of it, and a
// block put into it disappears.

#include "Objects/ToySprite.h"

class Sprite_Block_X1;

class Sprite_Block_Bucket_X1 : public ToySprite {
public:
    static constexpr int cItemKind = 7;
    static constexpr int cToyType = 6;

    Sprite_Block_Bucket_X1();
    ~Sprite_Block_Bucket_X1() override;

    // A new block at the bucket's draw point, in the bucket's host (null
    // when the bucket lies in none).
    virtual Sprite_Block_X1* TakeBlock();
    // The block is marked for deletion: it went into the bucket.
    virtual void PutBlockIn(ZuraSprite& block);
};
