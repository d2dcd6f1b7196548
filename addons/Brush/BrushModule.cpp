// The brush module "\Resource\Voda\Brush.toy": its one item is the
// program's brush with its item kind (9) and handling adjectives, set when
// it is made new. The entry points are those every toy module offers
// (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Brus.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The item's class: private to this module (internal linkage, hidden).
class Brush : public Sprite_Brus {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (!fresh)
            return;
        SetAdjValue(eAdjVoda, cItemKind);
        SetAdjValue(eAdjSize, 30);
        SetAdjValue(eAdjMass, 20);
        SetAdjValue(eAdjFriction, 60);
        SetAdjValue(eAdjGroom, 80);
    }
};

constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Brus";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(Brush, cClassName, cNumEntries, cVersion)
