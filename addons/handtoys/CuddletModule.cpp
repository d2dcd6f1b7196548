// The starter doll Cuddlet: a doll of the program's class whose figure is
// "Cuddlet" of the "doll" folder (FzlFiles/doll/Cuddlet.lnz over the
// folder's ball data and doll.scp). Its away strip, sound list and event
// banner come from this module's resources by its art name (string 1002,
// "Cuddlet"). It is held by its hand.

#include <cstdint>

#include "Items/Sprite_Doll.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class CuddletDoll : public Sprite_Doll {
public:
    void InitToyExtraCode(bool fresh, Host* host) override
    {
        SetAdjValue(eAdjVoda, 1);
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, 64);
        SetAdjValue(eAdjFlavor, 11);
        SetAdjValue(eAdjSize, 30);
        SetAdjValue(eAdjMass, 20);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjSoft, 90);
        SetAdjValue(eAdjComforting, 70);
        InitDollLnzAndScp("Cuddlet", sizeof(CuddletDoll));
        Sprite_Doll::InitToyExtraCode(fresh, host);
    }
};

constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(CuddletDoll, "Sprite_Cuddlet", 1, cVersion)
