// The block bucket's module "\Resource\Voda\BlockBucket.toy": its one item
// is the program's Sprite_Block_Bucket_X1, made through the bucket's own
// entry bodies under the plain names. The bucket hands out blocks of the
// Block module; its art (art tag "Block_Bucket_X1") pictures the block on
// show in its mouth.

#include <cstdint>

#include "Items/Sprite_Block_Bucket_X1.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, Sprite_Block_Bucket_X1)
