// The intercom module "\Resource\Voda\Intercom.toy": its one item is the
// program's Sprite_Intercom_X1, which the nursery's first fill sets out and
// the playroom's toy closet hands out.

#include <cstdint>

#include "Items/Sprite_Intercom_X1.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000, Sprite_Intercom_X1)
