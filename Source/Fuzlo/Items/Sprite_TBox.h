#pragma once
// A treat box: a toy that always holds one treat, the base of the treat
// boxes of add-on packages (each says what treat it makes, NewNewTrea).
// A new box starts with a treat inside; when the treat is taken out the box
// makes another at once, with its drop sound, so the number of treats in
// the world grows by one per treat taken. A treat put back disappears;
// other small things (TBoxable) dropped into its box rectangle sit centred
// in it. The box rectangle is the top of the box, 20 pixels high in the toy
// chest and 25 elsewhere; the last thing inside is grabbed there.
//
// A box being deleted, or one in a world being taken down, makes no new
// treat.
//
// Add-on items derive from this class: keep the order of the members and of
// the virtual operations.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class Sprite_Trea;

class Sprite_TBox : public ToySprite {
public:
    static constexpr int cBoxHeight = 25;
    static constexpr int cBoxHeightInChest = 20;
    static constexpr CursorType cGrabCursor = 5;

    // Baskable, Caseable, Holeable, Presable; grab cursor 5.
    Sprite_TBox();

    // ---- overrides of the bases ----

    bool SetShouldIBeDeleted(bool shouldI) override;
    // 2 for a TBoxable sprite whose draw point lies in the box rectangle,
    // else 1 over the box while it lies in a room, else 0.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    bool GetMoreRoom() const override { return true; }
    void FixRects(bool force) override;
    // Opens its host (mode 1), then makes its first treat.
    void InitToyHostStuff() override;
    // A treat a holder puts back is deleted; anything else sits centred in
    // the box rectangle and is grabbed there.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override;
    // A new treat when the box is left empty.
    void RemZuraExtraCode(ZuraSprite& zura) override;

    // ---- virtual operations added here, in table order ----

    // A treat from NewNewTrea made a new toy and moved inside, with the drop
    // sound; nothing when it makes none.
    virtual void GetNewTrea();
    // The box's own kind of treat (the caller owns it), or null.
    virtual Sprite_Trea* NewNewTrea() = 0;

    // ---- non-virtual operations ----

    const XRect& GetBoxRect() const { return m_BoxRect; }

    // ---- members, in table order ----

    XRect m_BoxRect;

private:
    bool m_BeingDeleted = false;
};
