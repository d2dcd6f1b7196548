// The bird module "\Resource\Voda\Wren Bird.toy": its one item is the
// program's Sprite_Bird, made with its landing flag set as the program's
// own entry point makes it.

#include <cstdint>

#include "Items/Sprite_Bird.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class ModuleBird : public Sprite_Bird {
public:
    ModuleBird() : Sprite_Bird(true) {}
};

} // namespace

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000, ModuleBird)
