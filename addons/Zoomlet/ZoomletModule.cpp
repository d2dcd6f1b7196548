// The Zoomlet's module "\Resource\Voda\Zoomlet.toy": its one item is the
// toy car Sprite_Auto_R1 (Sprite_Auto_R1.cpp); indexes 1 to 4 make bare
// download objects.

#include "Sprite_Auto_R1.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, Sprite_Auto_R1)
