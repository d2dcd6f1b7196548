// The record module "\Resource\Voda\Record.toy": its one item is the
// program's record class, Sprite_Record_X1, made here and given its
// adjectives. Its art (art tag "Record_X1") carries a strip and an away strip
// per sleeve colour, named by the colour codes, and the module's away strip
// with a frame per code, which the record closet draws.
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Record_X1.h"
#include "Objects/ToyModuleEntries.h"

namespace {

class RecordToy : public Sprite_Record_X1 {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (!fresh)
            return;
        SetAdjValue(eAdjVoda, 48);
        SetAdjValue(eAdjColor, 5);
        SetAdjValue(eAdjFlavor, 8);
        SetAdjValue(eAdjSize, 100);
        SetAdjValue(eAdjMass, 50);
        SetAdjValue(eAdjFriction, 50);
        SetAdjValue(eAdjBounce, 10);
    }
};

// The item table holds the record alone.
constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Record_X1";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(RecordToy, cClassName, cNumEntries, cVersion)
