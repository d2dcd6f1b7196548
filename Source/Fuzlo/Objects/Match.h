#pragma once
// Sprite predicates and the screening of sprite lists. Stand-in of the
// interactive objects: the predicate that accepts babies.

#include "Foundation/zqvector.h"

class ZuraSprite;

class Match {
public:
    virtual ~Match() = default;

    // Whether the sprite (never null) is one this predicate accepts; the
    // plain predicate accepts every sprite.
    virtual bool IsMatch(const ZuraSprite*) const { return true; }

    // Appends every matching sprite of the input to the output, in list
    // order; with keepSlots a null takes the place of each other sprite,
    // so the output's indices follow the input's. Null entries of the input
    // never match.
    void ScreenList(const zqvector<ZuraSprite*>& in, zqvector<ZuraSprite*>& out, bool keepSlots) const;
};

// Accepts characters (babies and pets).
class ChrzMatch : public Match {
public:
    bool IsMatch(const ZuraSprite* sprite) const override;
};

// Accepts pets (never babies).
class FuzloMatch : public Match {
public:
    bool IsMatch(const ZuraSprite* sprite) const override;
};

// Accepts babies.
class BabyMatch : public Match {
public:
    bool IsMatch(const ZuraSprite* sprite) const override;
};
