#pragma once
// A seed box: a toy that holds seeds, hands out one at a time and makes a
// new one whenever it has been emptied. The box of each add-on package
// makes its own seed (NewNewSeed).
//
// Add-on modules derive their items from this class through the program's
// exported class library: keep the order of the members and of the virtual
// operations.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class Sprite_Seed;

class Sprite_SBox : public ToySprite {
public:
    // Height of the box rectangle from its top: in the toy chest and
    // elsewhere.
    static constexpr int cChestHeight = 15;
    static constexpr int cRoomHeight = 20;

    Sprite_SBox();

    // ---- overrides ----

    // Opens the box as a host (open mode 1) with its first seed.
    void InitToyHostStuff() override;
    // 0 outside the box rectangle (left and top inclusive); inside, 2 for
    // an SBoxable sprite (the box always has room), else 1 when the box
    // lies directly in a room, else 0.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    bool GetMoreRoom() const override { return true; }
    // A seed a grabber drops in is deleted; anything else is centred in the
    // box rectangle and goes in.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override;
    // Emptied, the box makes a new seed.
    void RemZuraExtraCode(ZuraSprite& zura) override;
    void FixRects(bool force) override;

    // ---- virtual operations added here, in table order ----

    // A new seed of NewNewSeed, made a new toy and put in the box.
    virtual void GetNewSeed();
    // The box's own seed, not yet initialised; null for none.
    virtual Sprite_Seed* NewNewSeed() = 0;

    const XRect& GetBoxRect() const { return m_BoxRect; }

    // ---- members ----

    XRect m_BoxRect;
};
