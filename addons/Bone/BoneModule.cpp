// The bone's module "\Resource\Voda\Bone.toy": its one item is the
// program's Sprite_Bone with the adjectives of a hard chewing bone, on the
// figure "\FzlFiles\Bone\".
//
// The entry points are those every item module offers
// (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Bone.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class Bone : public Sprite_Bone {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (fresh) {
            SetAdjValue(eAdjType, 6);
            SetAdjValue(eAdjColor, 18);
            SetAdjValue(eAdjSize, 30);
            SetAdjValue(eAdjMass, 20);
            SetAdjValue(eAdjFriction, cRestFriction);
            SetAdjValue(eAdjChew, 85);
            SetAdjValue(eAdjSoft, 10);
            SetAdjValue(eAdjBounce, 30);
        }
        InitToyLnzAndScp("Bone", sizeof(Bone), nullptr);
    }
};

constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Bone";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(Bone, cClassName, cNumEntries, cVersion)
