#pragma once
// The basket: a film-strip toy that is itself a container. A toy dropped
// with its centre over the opening while the basket stands in a room falls
// in; the contents ride along when the basket is carried, are drawn inside
// it (behind the front layer of its rim) and can be picked out by the part
// that shows above the rim. Put away on a shelf, it hands its contents to
// the toy chest or back to the room.
//
// Its strip: "GrabbedA" loops while it is held, "TakeOutA" plays when it is
// taken out of a closet; every group after "TakeOutA" is followed by its
// front layer, a group of the same length drawn over the contents.
//
// Add-on modules derive their baskets from this class: never reorder the
// members or the virtual operations, and add new ones only at the end.

#include "Objects/ToySprite.h"

class Sprite_Bask : public ToySprite {
public:
    // The opening in a room: this far below the basket's top, this high.
    static constexpr int cOpeningDrop = 55;
    static constexpr int cOpeningHeight = 40;
    // A toy put in keeps this far inside the opening's sides and top-to-
    // bottom room, and hangs at most this far below its bottom.
    static constexpr int cSideMargin = 20;
    static constexpr int cBottomMargin = 20;
    static constexpr int cHangBelow = 10;
    // Where a character aims to put something in, and the middle of the
    // rim, below the centre point.
    static constexpr int cInBasketDrop = 50;
    static constexpr int cLipDrop = 35;
    static constexpr ECleanUpOrder cBasketCleanUpOrder = 2;

    Sprite_Bask();
    ~Sprite_Bask() override;

    // ---- overrides, in slot order ----

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // 2 for a toy that may go into a basket, centred in the opening, the
    // basket standing in a room; 1 for any other sprite centred there; 0
    // otherwise.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    bool GetMoreRoom() const override { return true; }
    void FixRects(bool force) override;
    // Once set up: each sprite inside to the toy chest when it may go there
    // and the chest takes it, else into the current room.
    void PutStuffInShelf() override;
    // Taken out of a closet in a hand: "TakeOutA" then "GrabbedA", and the
    // standard groups stay off from then on.
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    bool IsBasketLike() const override { return true; }
    bool CanBeBasketLike() const override { return true; }
    XPoint GetInBasketPoint() const override;
    XPoint GetCenterLipPoint() const override;
    // A fully open host, so the contents get clicks, updates and physics.
    void InitToyHostStuff() override;

    // ---- virtual operations added here ----

    // Declared without const: the stored order (ZuraSprite's query) stays
    // the one the rest of the program reads.
    virtual ECleanUpOrder GetCleanUpOrder() { return cBasketCleanUpOrder; }
    using ZuraSprite::GetCleanUpOrder;
    // With `clamp`, shifts the sprite into the opening (see the .cpp); in
    // every case its grab rectangle ends at the opening's bottom.
    virtual void SetRects(ZuraSprite& zura, bool clamp);

    // ---- host overrides ----

    // "GrabbedA" repeated while held. A basket taken out of a closet keeps
    // the standard groups off: the frame sets the flag again at its start,
    // so it is cleared here again, before the next frame's clicks.
    void RunUpdate() override;
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* from) override;
    void AddZuraExtraCode(ZuraSprite& zura) override;
    void RemZuraExtraCode(ZuraSprite& zura) override;

    const XRect& GetInsideRect() const { return m_InsideRect; }
    // The front-layer frame drawn over the contents for the strip's current
    // frame, or -1 when none applies (see the .cpp).
    int FrontLayerFrame() const;

    // ---- members ----

    XRect m_InsideRect;
    bool m_TakenOut = false;
};
