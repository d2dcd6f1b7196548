// The starter toy Plinkbell: a little hand bell. The module's one item is a
// toy whose art, sound list and event banner all come from this module's
// resources by its art tag (string 1002, "Plinkbell_X1"); its class only
// says what kind of thing it is.
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Objects/ToySprite.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The item's class: private to this module (internal linkage, hidden).
class PlinkbellToy : public ToySprite {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjVoda, 1);
        // Thrown and hoarded like the other toys.
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, 84);
        SetAdjValue(eAdjFlavor, 8);
        SetAdjValue(eAdjSize, 30);
        SetAdjValue(eAdjMass, 35);
        SetAdjValue(eAdjFriction, 40);
        SetAdjValue(eAdjDensity, 70);
        SetAdjValue(eAdjThickness, 10);
        SetAdjValue(eAdjBounce, 25);
        SetAdjValue(eAdjNiceNoisy, 80);
    }
};

// The item table: the toy at index 0, then four unused entries, which make
// a bare download object that no caller takes for a toy.
constexpr uint32_t cNumEntries = 5;
constexpr const char* cClassName = "Sprite_Plinkbell_X1";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(PlinkbellToy, cClassName, cNumEntries, cVersion)
