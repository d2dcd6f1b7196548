// The bubble blower module "\Resource\Voda\Frothomat.toy": its one item is
// the program's Sprite_BMachine_X1. The entry points are the item class's
// under their module names (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_BMachine_X1.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000, Sprite_BMachine_X1)
