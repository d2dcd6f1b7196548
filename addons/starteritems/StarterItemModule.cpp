// A starter item module: one toy whose art, sound list and event banner come
// from the module's resources by its art tag (string 1002); its class only
// sets its adjectives. The build compiles this file once per item, with
// STARTER_ITEM_CLASS (the class name of the item table), STARTER_ITEM_COLOR,
// STARTER_ITEM_FLAVOR and STARTER_ITEM_SIZE (its colour, material and size
// adjectives; size 100 is too big for a baby to hold), and for a
// voice-enabled item STARTER_ITEM_WORD (its word concept).
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Objects/ToySprite.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class StarterItem : public ToySprite {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjVoda, 1);
        // The type babies throw at each other and gather at their hoard.
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, STARTER_ITEM_COLOR);
        SetAdjValue(eAdjFlavor, STARTER_ITEM_FLAVOR);
        SetAdjValue(eAdjSize, STARTER_ITEM_SIZE);
        SetAdjValue(eAdjMass, 20);
        SetAdjValue(eAdjFriction, 50);
        SetAdjValue(eAdjBounce, 40);
        // Small enough for the toy chest, and so for cabinets.
        SetCaseable(true);
#ifdef STARTER_ITEM_WORD
        SetWordConceptIndex(STARTER_ITEM_WORD);
#endif
    }
};

constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(StarterItem, STARTER_ITEM_CLASS, 1, cVersion)
