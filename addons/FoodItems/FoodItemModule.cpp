// A food item's module: its one item is the program's food bowl or jar the
// build names (CUBBIT_FOOD_ITEM_CLASS), with its art under its art tag.

#include <cstdint>

#include "Items/Sprite_FoodBowls.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, CUBBIT_FOOD_ITEM_CLASS)
