#pragma once
// The building block. Blocks pile into structures: the block at the bottom
// of a structure (its host) keeps every other block of the structure (its
// members) in its own host contents. A dropped block joins a structure on
// top of it or beside it (Sprite_Block_X1Stacking.cpp); structures standing
// on one level join, a structure whose host leaves is handed over to its
// lowest block, and blocks that lose their hold fall
// (Sprite_Block_X1Structure.cpp); fast sprites knock blocks out, tumbling
// blocks come to rest on a rest pose, and a host draws its whole structure
// in depth order (Sprite_Block_X1Update.cpp).
//
// All block measures use the physics rectangle: the current frame's bounds
// with the top-left corner inset by (10, 9), centred on the draw point. A
// level is a physics-rectangle bottom; one block rests on another when its
// bottom is the other's top - 1.
//
// The order of the members and of the virtual operations is part of the
// class library's interface to add-on modules.

#include "Foundation/zqvector.h"
#include "Objects/ToySprite.h"

class Sprite_Block_X1 : public ToySprite {
public:
    // The item kinds (adjective Voda) of a block and of the block bucket.
    static constexpr int cItemKind = 6;
    static constexpr int cBucketKind = 7;
    // The physics rectangle's inset from the frame's top-left corner.
    static constexpr int cInsetLeft = 10;
    static constexpr int cInsetTop = 9;
    // How far a block may be off a support's top or a level and still snap.
    static constexpr int cSnapDistance = 20;
    // A side neighbour stands 1 to this many - 1 pixels away.
    static constexpr int cSideGap = 15;
    static constexpr int cFilmstripCount = 12;
    // The foley kinds of the stacking click and the falling sound, and
    // their places in the block's sound list.
    static constexpr EFoleySound cFoleyStack = 5;
    static constexpr EFoleySound cFoleyFall = 7;
    static constexpr int cStackSounds = 10;
    static constexpr int cFallSounds = 9;
    // The character event of a structure that starts to fall.
    static constexpr int cFallEvent = 17;
    // The strip names; one is picked at random per load.
    static const char s_filmstrip_names[cFilmstripCount][10];

    Sprite_Block_X1();
    ~Sprite_Block_X1() override;

    // ---- overrides, in slot order ----

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // Only a structure host can be bumped.
    bool GetBumpable() const override;
    void RunClicksGrabbed(const char* group) override;
    // 0 from a member (or a block in the bucket); 2 for a block accepted on
    // top or beside by a block lying directly in a room; else 1 when the
    // draw rectangles overlap.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    void FixRects(bool force) override;
    // Taking hold of the block releases it from its structure.
    ZuraSprite* SetGrabbing(ZuraSprite* holder, ZuraSprite* previous) override;
    // A knocked block reports itself as dropped while it falls.
    bool GetDropped() const override;
    void FixBounce() override;
    XRect GetLevitateRect() const override;
    void RemInHostExtraCode(Host& host, const char* group, const char* second) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
    void SetUsed(ZuraSprite* user) override;
    // Kind 5 plays one of the ten stacking sounds, kind 7 one of the nine
    // falling sounds; the others are the global foley's.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    int GetLowestHorizonAt(int left, int right) override;
    void InitToyResources() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    void InitToyHostStuff() override;
    // Called by FixRects for every toy the block holds; nothing here.
    virtual void SetRects(ZuraSprite& sprite, bool force);

    // ---- host overrides ----

    void RunUpdate() override;
    // Snaps the block to the first candidate within reach, stops it, plays
    // the stacking click and takes it in. Anything but a block is refused.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* from) override;
    void AddZuraExtraCode(ZuraSprite& zura) override;
    void RemZuraExtraCode(ZuraSprite& zura) override;

    // ---- structure model ----

    bool IsStructureHost() const;
    // The holder is a block or the bucket (by its kind).
    bool IsStructureNotHost() const;
    bool IsStructure() const;
    XRect GetBlockPhysicsRect() const;
    // The level the block's structure stands on: the holding block's
    // bottom, else the block's own.
    int GetFloorHeight() const;
    bool IsStructureBase() const;

    // ---- stacking ----

    // Whether the other block, where it is, would rest on this block's
    // structure (on this block alone with `onlyThis`).
    bool CanStackOnTop(Sprite_Block_X1& other, bool onlyThis);
    // Whether the other block, where it is, would stand beside a base
    // block of this block's structure.
    bool CanStackToTheSide(Sprite_Block_X1& other);

    // ---- structures ----

    // Hands this host's structure to its lowest member and returns it;
    // with `check` the new host tests its stability at the old level.
    // Needs at least one block in the contents.
    Sprite_Block_X1* ReHost(bool check);
    void CheckJoinStructures();
    // Level -1 stands for the floor height.
    void CheckStability(int level);
    // The blocks of the structure on which no block rests; a loose block
    // gives itself.
    void GetTopBlocks(zqvector<ZuraSprite*>& out);
    // The base block farthest left (true) or right (false); a loose block
    // gives itself; null when none qualifies.
    ZuraSprite* GetSidemostBlockBase(bool leftmost);

    // ---- helpers ----

    // (rand() >> 2) % n of the project generator: every random choice of
    // the block and the bucket.
    static int RandomBelow(int n);
    // Rectangles that only touch do not overlap.
    static bool Overlaps(const XRect& a, const XRect& b)
    {
        return a.left < b.right && a.top < b.bottom && b.left < a.right && b.top < a.bottom;
    }

    // ---- poses ----

    // The current group is a tumble and the frame one of its rest poses.
    bool IsNeutralFrame() const;
    // Jumps to a random rest pose; returns the frame (the current one when
    // the drawn pose is not in the strip).
    int PickNeutralFrame();

    // ---- members, in table order ----

    XRect m_LevitateRect;
    int m_FallLevel = -1;
    // Cleared by the const GetDropped once the block lies still.
    mutable bool m_Knocked = false;
    const char* m_KnockGroup = nullptr;

protected:
    // The structure list: the blocks this block holds, in contents order,
    // then this block. Contents that are no blocks are left out.
    void StructureList(zqvector<Sprite_Block_X1*>& out) const;
    // The holder when it is a block holding this one as a member; null for
    // a loose block, a host, or a block in anything else (the bucket).
    Sprite_Block_X1* HolderBlock() const;
    // The holder's kind is a block's or the bucket's.
    bool HolderIsStructureKind() const;
    // The structure host whose list the queries read.
    Sprite_Block_X1& QueryHost();
    // Releases the block from its structure (grab and use).
    void ReleaseFromStructure();
};

// Lowers the structure check counter for its lifetime; the counter is back
// on every path out.
class StructureCheckPause {
public:
    StructureCheckPause();
    ~StructureCheckPause();
    StructureCheckPause(const StructureCheckPause&) = delete;
    StructureCheckPause& operator=(const StructureCheckPause&) = delete;
};

// Sets the process-wide knock values for its lifetime and clears them on
// every path out.
class KnockScope {
public:
    KnockScope(double speed, double angle);
    ~KnockScope();
    KnockScope(const KnockScope&) = delete;
    KnockScope& operator=(const KnockScope&) = delete;
};
