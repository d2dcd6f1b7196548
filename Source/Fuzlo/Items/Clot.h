#pragma once
// The clothing-item mixin: a clothing item is a Clot (its first base) and a
// ToySprite. A Clot holds three lists of clothing pieces read from the
// item's clothing text, one per figure kind (cat, dog, baby), and owns
// them. Stand-in of the clothing items until they are built whole: it reads
// its lists and nothing more (docs/stand-ins.md).

#include "Figure/ClothingInfo.h"
#include "Foundation/zqvector.h"

class XLibraryList;

class Clot {
public:
    enum { eFigureLists = 3, eBabyFigureList = 2 };

    Clot() = default;
    virtual ~Clot();
    Clot(const Clot&) = delete;
    Clot& operator=(const Clot&) = delete;

    // The pieces for the baby figure.
    const zqvector<ClothingInfo*>& GetBabyClothing() const { return m_ClothingLists[eBabyFigureList]; }

    // Empties the lists, then reads "\Art\Sprites\Voda\<tag>\<tag>.clz" of
    // the item's modules into each (list i for the figure kind i + 1). A
    // text that is missing or does not read leaves that list empty; the
    // reader's error is cleared. False when every list is empty.
    bool ReadClothingLists(const char* dllName, const char* tag, const XLibraryList* libraries);
    void ClearClothingLists();

    zqvector<ClothingInfo*> m_ClothingLists[eFigureLists];
};
