#pragma once
// The paint brush: while something holds it, its tip paints the animal
// under it (a pet's colour group, a mouse's fur) in the brush's colour, one
// of the palette's 22 ramps. After each painting it waits the length of its
// "UsedA" animation. It keeps its colour per item in the settings store.
// An exported toy class: add-on items derive from it and bring its art,
// which draws the coloured parts in ramp 7.
//
// The order of the members and of the virtual operations is part of the
// exported class library's interface.

#include "Objects/ToySprite.h"

class Sprite_PBru : public ToySprite {
public:
    // The painting point, from the brush's draw point.
    static constexpr XPoint cTipOffset{-18, -10};

    // Baskable, Caseable, Holeable, PCanable and Presable.
    Sprite_PBru();
    // Writes or deletes the colour's value by the toys' save rule.
    ~Sprite_PBru() override;

    void AddInHostExtraCode(Host& host) override { ToySprite::AddInHostExtraCode(host); }
    // When the countdown is 0, Paint; then the ordinary use.
    void SetUsed(ZuraSprite* user) override;
    // The colour from "<name> <id>'s Paint Color" (7 when absent or not a
    // ramp), the art recoloured.
    void InitToyExtraCode(bool fresh, Host* host) override;
    // Counts down and, while held with the countdown at 0, paints; the strip
    // steps whatever the item's animation mode.
    void RunUpdate() override;

    // ---- added operations, in table order ----

    // Stores the colour and recolours both strips from their loaded pixels.
    virtual int SetColor(int color);
    virtual int GetColor() const { return m_Color; }
    // Paints the animal under the tip, if any.
    virtual void Paint();

    XPoint GetPaintPoint() const;
    int GetPaintCountdown() const { return m_PaintCountdown; }

    // ---- members, in table order ----

    int32_t m_PaintCountdown = 0;
    int32_t m_Color = 7;
};
