#pragma once
// The clothing-item mixin: the first base of every clothing item, before
// its ToySprite part. A Clot holds the garment as worn, three lists of
// clothing pieces read from the item's clothing text (for dog, cat and baby
// figures; the lists own their pieces), remembers its catalogue name and
// the character it last went on, and dresses the character it is dropped
// on in the dressing room.
//
// Add-on modules derive from the clothing items: the order of the members
// and of the virtual operations is part of the exported class library.

#include <cstddef>

#include "Figure/ClothingInfo.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class XLibraryList;
class ZuraSprite;

class Clot {
public:
    // Figure species for clothing: 1 cat, 2 dog, 3 baby.
    static constexpr int cCatSpecies = 1;
    static constexpr int cDogSpecies = 2;
    static constexpr int cBabySpecies = 3;
    // The name holds at most 127 characters and its terminator; a longer
    // catalogue name is cut.
    static constexpr size_t cItemNameSize = 128;
    // The room in which clothes go on and come off.
    static constexpr const char* cDressingRoom = "Garbstow";
    // The global banner sprite's event banner for a refused garment.
    static constexpr int cRefusedBanner = 2;

    Clot();
    // The lists own their descriptions: a copy would share them and both
    // records would delete them. Nothing copies a record.
    Clot(const Clot&) = delete;
    Clot& operator=(const Clot&) = delete;

    // ---- virtual operations, in slot order ----

    // Deletes every piece of the three lists.
    virtual ~Clot();
    // Copies the item name, then reads "\Art\Sprites\Voda\<tag>\<tag>.clz"
    // (of the item's module or a file) three times, every slot kind: the dog
    // list, the cat list, then the baby list. A text that is missing or
    // does not read leaves that list empty.
    virtual void InitClot(const char* tag, const char* dllName, const char* itemName, const XLibraryList* libraries);
    virtual XPoint GetHoldMagic() const { return XPoint(300, 300); }
    // Dresses the first character of the dressing room, in the room's
    // order, whose draw rectangle holds the point and that takes a piece of
    // the list for its species. True when something went on; the wearer is
    // then that character. Anywhere but in the dressing room, false.
    virtual bool DropOnChrz(const XPoint& point);

    // ---- non-virtual operations ----

    // The list for a figure species: 2 the dog list, 1 the cat list, any
    // other the baby list.
    const zqvector<ClothingInfo*>& GetListForSpecies(int species) const;
    const zqvector<ClothingInfo*>& GetBabyClothing() const { return m_BabyClothing; }
    const zqvector<ClothingInfo*>& GetDogClothing() const { return m_DogClothing; }
    const zqvector<ClothingInfo*>& GetCatClothing() const { return m_CatClothing; }
    ZuraSprite* GetWearer() const { return m_Wearer.Get(); }
    const char* GetItemName() const { return m_Name; }
    void ClearClothingLists();
    // The item's tag (string 1002 of its first module, or of the program's
    // when it has no list) and InitClot with the item's load information.
    void InitClotOf(const ZuraSprite& item);
    // After a successful dressing: event 15 to the wearer alone, the drop
    // foley, and the item deleted after the frame.
    void FinishDressing(ZuraSprite& item);

    // ---- members, in order ----

    XTSmartPtr<ZuraSprite*> m_Wearer;
    zqvector<ClothingInfo*> m_DogClothing;
    zqvector<ClothingInfo*> m_CatClothing;
    zqvector<ClothingInfo*> m_BabyClothing;
    char m_Name[cItemNameSize] = {};

private:
    // One reading of the text into a list; a failed read leaves it empty.
    static void ReadList(zqvector<ClothingInfo*>& list, const char* path, const char* dllName, int species,
        const XLibraryList* libraries);
};
