// A decorating item module: one item of an exported class of the program
// (the paint can, the paint brush, the picture frame or the wall clock),
// whose art, sound list and event banner come from the module's resources
// by its art tag (string 1002). The item's class only sets its adjectives
// on top of its base's restoring. The build compiles this file once per
// item with DECOR_ITEM_HEADER and DECOR_ITEM_BASE (the exported class),
// DECOR_ITEM_CLASS (the class name of the item table), DECOR_ITEM_COLOR and
// DECOR_ITEM_SIZE, and DECOR_ITEM_TYPE for the items babies may throw.

#include <cstdint>

#include DECOR_ITEM_HEADER
#include "Objects/ToyModuleEntries.h"

namespace {

class DecorItem : public DECOR_ITEM_BASE {
public:
    void InitToyExtraCode(bool fresh, Host* host) override
    {
        DECOR_ITEM_BASE::InitToyExtraCode(fresh, host);
        SetAdjValue(eAdjVoda, 1);
#ifdef DECOR_ITEM_TYPE
        SetAdjValue(eAdjType, DECOR_ITEM_TYPE);
#endif
        SetAdjValue(eAdjColor, DECOR_ITEM_COLOR);
        SetAdjValue(eAdjSize, DECOR_ITEM_SIZE);
        SetAdjValue(eAdjMass, 30);
        SetAdjValue(eAdjFriction, 60);
        SetAdjValue(eAdjBounce, 20);
    }
};

constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(DecorItem, DECOR_ITEM_CLASS, 1, cVersion)
