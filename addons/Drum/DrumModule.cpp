// The drum module "\Resource\Voda\Drum.toy": its one item is the program's
// Sprite_Drum, which the playroom's first fill sets out and its toy closet
// hands out. The entry points are the item class's under their module
// names (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Drum.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000, Sprite_Drum)
