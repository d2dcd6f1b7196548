// The record player module "\Resource\Voda\Record Player.toy": its one item
// is the program's Sprite_Record_Player_X1, which the playroom's toy closet
// hands out; its needle's strip is read through this module. The entry
// points are the item class's under their module names
// (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Record_Player_X1.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000, Sprite_Record_Player_X1)
