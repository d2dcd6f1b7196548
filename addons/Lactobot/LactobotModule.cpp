// The Lactobot package "\Resource\Voda\Lactobot.toy": its one item is the
// program's feeding bottle Sprite_Milk_X1, with its strips, sounds, banner
// and word list under the art tag "Milk_X1"; its figure "Milk" is the
// program's data (FzlFiles/Milk).

#include "Items/Sprite_Milk_X1.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, Sprite_Milk_X1)
