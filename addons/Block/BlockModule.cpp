// The Block module "\Resource\Voda\Block.toy": its one item is the
// program's building block, Sprite_Block_X1, made through the block's own
// entry bodies under the plain names. Its art (art tag "Block_X1") is the
// block's twelve looks, its away strip, its ten stacking and nine falling
// sounds and its event banners.

#include <cstdint>

#include "Items/Sprite_Block_X1.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, Sprite_Block_X1)
