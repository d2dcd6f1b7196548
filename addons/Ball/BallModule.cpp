// The ball's module "\Resource\Voda\Ball.toy": its one item is a rolling
// ball, the program's Sprite_Ball with the adjectives of a light rubber
// ball. Its art (art tag "Ball_X1") carries the eight rolling groups the
// ball picks by its heading and speed.

#include <cstdint>

#include "Items/Sprite_Ball.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class Sprite_Ball_X1 : public Sprite_Ball {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (!fresh)
            return;
        SetAdjValue(eAdjVoda, 1);
        // The type babies throw at each other and gather at their hoard.
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, 64);
        SetAdjValue(eAdjFlavor, 30);
        SetAdjValue(eAdjSize, 30);
        SetAdjValue(eAdjMass, 20);
        SetAdjValue(eAdjFriction, 20);
        SetAdjValue(eAdjBounce, 70);
    }
};

} // namespace

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, Sprite_Ball_X1)
