#pragma once
// The bubble suit of a soapy baby: an invisible sprite that follows the
// baby, lets soap bubbles rise from it now and then, and takes the baby's
// suds (the clothing items of slots 18 to 20) off again when it goes,
// bursting into a cloud of bubbles when the suds are knocked off. The baby
// makes it, moves it along (Animate) and sends it away (GoAway).

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class Sprite_BubbleSuit : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 206;
    static constexpr EType cSuitType = 4;
    // The suit's size comes from this film strip's "SplatFloor" frame.
    static constexpr const char* cSizeFilm = "\\Art\\Sprites\\Stain\\Stain_X1.flm";
    // A bubble rises on this chance (per cent) each update.
    static constexpr int cBubbleChance = 5;

    Sprite_BubbleSuit();

    // Draws nothing.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    // Only clears the moved flag: the suit has no rectangles of its own.
    void FixRects(bool force) override;
    void RunUpdate() override;

    // Initialises a constructed suit and adds it to the world; the maker
    // moves it into the shown area.
    void InitBubbleSuit(int16_t id);

    // One soap bubble rises from the suit, when AnyLeft allows one.
    virtual void CreateBubble();
    // Places the suit at the point, tied in depth to the wearer (untied for
    // null).
    virtual void Animate(XTPoint<int> at, ZuraSprite* wearer);
    // Takes the suds off the wearer (may be null), marks the suit for
    // deletion and, with the burst flag, lets 4 to 8 bubbles rise.
    virtual void GoAway(ZuraSprite* wearer, bool burst);
};
