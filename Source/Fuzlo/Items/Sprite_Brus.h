#pragma once
// The brush: a film-strip toy that brushes a character held against it.
// While the player's hand holds it, or a figure carries it while it is held,
// every frame it looks at the characters of the current area: a baby is
// brushed where the brush reaches above its head line, any other character
// where the two rectangles touch. Each one brushed plays the brush's
// "UsedA" and asks for foley kind 5.
//
// Its item kind (9) and adjectives are set by the module that makes it
// (addons/Brush/).

#include "Objects/ToySprite.h"

class CharacterSprite;

class Sprite_Brus : public ToySprite {
public:
    static constexpr int cItemKind = 9;
    // The universal ball whose point, less this many pixels, is a baby's
    // head line.
    static constexpr int cHeadLineBall = 11;
    static constexpr int cHeadLineRise = 20;
    static constexpr int cBrushFoley = 5;

    Sprite_Brus();
    ~Sprite_Brus() override = default;

    // Whoever held the brush lets it go.
    void SetUsed(ZuraSprite* user) override;
    void RunUpdate() override;
    bool IsOnTopOfHead(const ZuraSprite& baby) const override;

    // True when the brush's rectangle overlaps the part of the character's
    // rectangle above its head line (strictly); false for null.
    virtual bool IsBrushingTopOfHead(const CharacterSprite* character) const;
};
