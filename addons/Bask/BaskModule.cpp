// The basket's module "\Resource\Voda\Basket.toy": its one item is the
// program's Sprite_Bask with the adjectives of a light woven basket.
//
// The entry points are those every item module offers
// (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Bask.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class Basket : public Sprite_Bask {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (!fresh)
            return;
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, 17);
        SetAdjValue(eAdjSize, 60);
        SetAdjValue(eAdjMass, 25);
        SetAdjValue(eAdjFriction, 60);
        SetAdjValue(eAdjSoft, 30);
        SetAdjValue(eAdjBounce, 20);
    }
};

constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Bask";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(Basket, cClassName, cNumEntries, cVersion)
