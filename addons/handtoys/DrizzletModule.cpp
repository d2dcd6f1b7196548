// The starter watering can Drizzlet: a can of the program's watering-can
// class with its own adjectives; its strip ("PourA" to "PourC"), away strip,
// sound list and event banner come from this module's resources by its art
// name (string 1002, "Drizzlet").

#include <cstdint>

#include "Items/Sprite_WCan.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class DrizzletCan : public Sprite_WCan {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjVoda, cItemKind);
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, 103);
        SetAdjValue(eAdjFlavor, 33);
        SetAdjValue(eAdjSize, 35);
        SetAdjValue(eAdjMass, 30);
        SetAdjValue(eAdjFriction, 50);
        SetAdjValue(eAdjBounce, 20);
    }
};

constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(DrizzletCan, "Sprite_Drizzlet", 1, cVersion)
