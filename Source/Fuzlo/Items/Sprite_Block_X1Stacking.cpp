// The stacking rules: whether a block let go near a structure joins it on
// top or beside, and the snap that takes it in.

#include <algorithm>
#include <cstdlib>

#include "Items/Sprite_Block_X1.h"

// Decides whether a block let go near a structure joins it, and takes it in. GetDropTest relies on
// two tests that only compare physics rectangles; MoveZuraInside does the moving and searches for
// its own level to snap to. The tests and the snap read the structure through StructureList, so a
// loose block counts as a structure of one. y grows downwards: a larger bottom lies lower.
EDrop Sprite_Block_X1::GetDropTest(const ZuraSprite& dropped) const
{
    // Only a structure host or a loose block answers for a structure.
    if (HolderIsStructureKind())
        return 0;
    auto* self = const_cast<Sprite_Block_X1*>(this);
    // The kind is an adjective: only a real block is taken in.
    if (dropped.GetAdjValue(eAdjVoda) == cItemKind) {
        if (auto* block = dynamic_cast<Sprite_Block_X1*>(const_cast<ZuraSprite*>(&dropped))) {
            const bool stacks = self->CanStackOnTop(*block, false) || self->CanStackToTheSide(*block);
            if (stacks && GetInHostZura() == nullptr)
                return 2;
        }
    }
    return Overlaps(dropped.GetDrawRect(), GetDrawRect()) ? 1 : 0;
}

bool Sprite_Block_X1::CanStackOnTop(Sprite_Block_X1& other, bool onlyThis)
{
    const XRect m = other.GetBlockPhysicsRect();
    zqvector<Sprite_Block_X1*> supports;
    if (onlyThis)
        supports.Append(this);
    else
        StructureList(supports);
    for (int i = 0; i < supports.GetSize(); ++i)
        if (Overlaps(m, supports[i]->GetBlockPhysicsRect()))
            return false;
    // Support is needed on both sides of the middle, from one block or from two. With the block at
    // 100 to 140 (middle 120), a single support at 110 to 150 holds both sides; one at 125 to 165
    // holds only the right, so the block is refused.
    const int mid = (m.left + m.right) / 2;
    bool leftHeld = false;
    bool rightHeld = false;
    for (int i = 0; i < supports.GetSize(); ++i) {
        const XRect r = supports[i]->GetBlockPhysicsRect();
        const int below = r.top - m.bottom;
        if (below < 0 || below > cSnapDistance)
            continue;
        if (r.left < mid && m.left <= r.right)
            leftHeld = true;
        if (mid < r.right && r.left <= m.right)
            rightHeld = true;
    }
    return leftHeld && rightHeld;
}

bool Sprite_Block_X1::CanStackToTheSide(Sprite_Block_X1& other)
{
    const XRect m = other.GetBlockPhysicsRect();
    zqvector<Sprite_Block_X1*> candidates;
    StructureList(candidates);
    zqvector<XRect> rects;
    int base = candidates[0]->GetBlockPhysicsRect().bottom;
    for (int i = 0; i < candidates.GetSize(); ++i) {
        const XRect r = candidates[i]->GetBlockPhysicsRect();
        if (Overlaps(m, r))
            return false;
        // The largest bottom is the level the structure stands on; only blocks at that level count
        // as neighbours below.
        base = std::max(base, r.bottom);
        rects.Append(r);
    }
    if (std::abs(m.bottom - base) > cSnapDistance)
        return false;
    for (int i = 0; i < rects.GetSize(); ++i) {
        const XRect& r = rects[i];
        if (r.bottom != base)
            continue;
        const int rightGap = m.left - r.right;
        const int leftGap = r.left - m.right;
        if ((rightGap > 0 && rightGap < cSideGap) || (leftGap > 0 && leftGap < cSideGap))
            return true;
    }
    return false;
}

bool Sprite_Block_X1::MoveZuraInside(ZuraSprite& zura, ZuraSprite* from)
{
    // A structure holds blocks only.
    auto* block = dynamic_cast<Sprite_Block_X1*>(&zura);
    if (block == nullptr || block == this)
        return false;
    const XRect m = block->GetBlockPhysicsRect();
    zqvector<Sprite_Block_X1*> candidates;
    StructureList(candidates);
    for (int i = 0; i < candidates.GetSize(); ++i) {
        if (candidates[i] == block)
            continue;
        const XRect r = candidates[i]->GetBlockPhysicsRect();
        if (m.bottom == r.bottom || m.bottom == r.top - 1)
            break;
        const XPoint at = block->GetDrawPoint();
        // The top is tried before the bottom of the same candidate. For a block bottom of 190 and
        // a candidate top of 200 the shift is 10 - 1 = 9, which gives 199, the exact resting
        // position that the structure checks compare for.
        if (std::abs(m.bottom - r.top) <= cSnapDistance) {
            block->SetDrawPoint(XPoint(at.x, at.y + (r.top - m.bottom) - 1));
            break;
        }
        if (std::abs(m.bottom - r.bottom) <= cSnapDistance) {
            block->SetDrawPoint(XPoint(at.x, at.y + (r.bottom - m.bottom)));
            break;
        }
    }
    // The block must be at rest before it is taken in: CheckJoinStructures passes over sprites
    // that still have speed.
    block->SetSpeed(0.0);
    block->SetAngle(0.0);
    block->SetPhysicsMode(ePhysicsMode_Floor);
    PlayFoleySound(cFoleyStack, -1);
    return Host::MoveZuraInside(*block, from);
}
