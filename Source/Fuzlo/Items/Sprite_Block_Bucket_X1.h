#pragma once
// The block bucket: an endless source of blocks. It always holds one block
// from the Block module in its mouth (its art pictures that block, which is
// not drawn by itself); pulling the block out makes the next one at once,
// and a block dropped onto the bucket disappears into it. Without the Block
// module the bucket stays empty but still swallows blocks.

#include "Objects/ToySprite.h"

class Sprite_Block_Bucket_X1 : public ToySprite {
public:
    static constexpr int cItemKind = 7;
    // The height of the mouth from the bucket's top.
    static constexpr int cMouthHeight = 35;
    // The module the blocks come from.
    static constexpr const char* cBlockModule = "\\Resource\\Voda\\Block.toy";

    Sprite_Block_Bucket_X1();
    ~Sprite_Block_Bucket_X1() override;

    // ---- overrides, in slot order ----

    // 2 for a block whose draw rectangle overlaps the bucket's; else 0.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    void FixRects(bool force) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
    void InitToyExtraCode(bool fresh, Host* host) override;
    void InitToyHostStuff() override;

    // ---- host overrides ----

    // The bucket's own block (no source) sits in the mouth; a block from a
    // source is deleted at the end of the frame.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* from) override;
    void RemZuraExtraCode(ZuraSprite& zura) override;

    // Makes the next block and puts it in the mouth; nothing without the
    // Block module.
    void get_new_block();

    const XRect& GetInsideRect() const { return m_InsideRect; }

    XRect m_InsideRect;
};
