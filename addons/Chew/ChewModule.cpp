// The chew toy's module "\Resource\Voda\Chew Toy.toy": its one item is the
// program's Sprite_Chew with the adjectives of a soft rubber ring.
//
// The entry points are those every item module offers
// (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Chew.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class ChewToy : public Sprite_Chew {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        // Rubber grips the floor: without a friction a thrown ring slides on
        // for ever (a ring saved before it had one gets it too).
        if (GetAdjValue(eAdjFriction) < 0)
            SetAdjValue(eAdjFriction, 50);
        if (!fresh)
            return;
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, 16);
        SetAdjValue(eAdjSize, 25);
        SetAdjValue(eAdjMass, 10);
        SetAdjValue(eAdjChew, 95);
        SetAdjValue(eAdjSoft, 80);
        SetAdjValue(eAdjBounce, 60);
    }
};

constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Chew";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(ChewToy, cClassName, cNumEntries, cVersion)
