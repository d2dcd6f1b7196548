// The letter-magnet module "\Resource\Voda\Fridgeling.toy": its one item is
// the program's Sprite_Fridgeling, which the kitchen sticks to its fridge.

#include <cstdint>

#include "Items/Sprite_Fridgeling.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000, Sprite_Fridgeling)
