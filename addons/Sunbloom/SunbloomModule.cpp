// The potted plant module "\Resource\Voda\Sunbloom.toy": its one item is the
// program's Sprite_Plant_X2.

#include <cstdint>

#include "Items/Sprite_Plant.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000, Sprite_Plant_X2)
