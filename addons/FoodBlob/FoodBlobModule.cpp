// The food blob module "\Resource\Voda\Food Blob.toy": its one item is the
// program's own food blob class (item kind 28, a figure toy that takes the
// look, flavour and word of the food it came from), which loads its figure
// and script from "\FzlFiles\FoodBlob\" by this module's art name (string
// 1002, "FoodBlob"). Babies make a blob when they bite food; spoons make
// one when their food is flung or clicked off.
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_FoodBlob.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The item table holds the blob alone.
constexpr uint32_t cFoodBlobEntries = 1;
constexpr const char* cFoodBlobClassName = "Sprite_FoodBlob";
constexpr uint32_t cFoodBlobVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(Sprite_FoodBlob, cFoodBlobClassName, cFoodBlobEntries, cFoodBlobVersion)
