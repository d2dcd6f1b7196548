#pragma once
// The clothing-item mixin: a clothing item is a Clot (its first base) and a
// ToySprite. Stand-in of the clothing items: the three lists of clothing
// descriptions an item carries, the third for the baby figure; how an item
// fills them arrives with the clothing items.

#include "Figure/ClothingInfo.h"
#include "Foundation/zqvector.h"

class Clot {
public:
    enum { eFigureLists = 3, eBabyFigureList = 2 };

    Clot() = default;
    virtual ~Clot() = default;
    Clot(const Clot&) = delete;
    Clot& operator=(const Clot&) = delete;

    // The descriptions for the baby figure.
    const zqvector<ClothingInfo*>& GetBabyClothing() const { return m_ClothingLists[eBabyFigureList]; }

    // Not owned here.
    zqvector<ClothingInfo*> m_ClothingLists[eFigureLists];
};
