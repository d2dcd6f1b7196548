// The spoon's module: its one item is the program's spoon with the
// adjectives of a light steel spoon, on the figure "\FzlFiles\Spoon\".
//
// The entry points are those every item module offers
// (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Spoon.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class Spoon : public Sprite_Spoon {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (fresh) {
            SetAdjValue(eAdjType, 6);
            SetAdjValue(eAdjVoda, cItemType);
            SetAdjValue(eAdjColor, 13);
            SetAdjValue(eAdjFlavor, cEmptyFlavour);
            SetAdjValue(eAdjSize, 15);
            SetAdjValue(eAdjMass, 10);
            SetAdjValue(eAdjFriction, cRestFriction);
            SetAdjValue(eAdjEdible, 0);
            SetAdjValue(eAdjBounce, 20);
        }
        m_MaxLength = 40;
        InitToyLnzAndScp("Spoon", sizeof(Spoon), nullptr);
        // Empty when made: the spoonful's balls shrunk away.
        ClearFood();
    }
};

// The item table holds the spoon alone; its away strip is found by the
// class name without "Sprite_".
constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Spoon";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(Spoon, cClassName, cNumEntries, cVersion)
