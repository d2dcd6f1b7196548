// The floor piano module "\Resource\Voda\Floor Piano.toy": its one item is
// the program's Sprite_Piano, which the playroom's first fill sets out and
// its toy closet hands out. The entry points are the item class's under
// their module names (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Piano.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000, Sprite_Piano)
