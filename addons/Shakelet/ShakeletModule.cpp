// The starter figure toy Shakelet: a baby's rattle drawn as a ball figure.
// Its one item is a rattle (the player's hand holds the handle's end, ball
// 0; a baby's mouth takes the handle's middle, ball 2) that loads its figure
// and script from "\FzlFiles\Shakelet\"; each frame it also runs the
// tugging step of a held toy. Its away
// strip, sound list and event banner come from this module's resources by
// its art name (string 1002, "Shakelet").
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Rattle.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The item's class: private to this module (internal linkage, hidden).
class ShakeletToy : public Sprite_Rattle {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjVoda, 1);
        // Thrown and hoarded like the other toys.
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjColor, 84);
        SetAdjValue(eAdjFlavor, 11);
        SetAdjValue(eAdjSize, 25);
        SetAdjValue(eAdjMass, 20);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjDensity, 40);
        SetAdjValue(eAdjBounce, 40);
        SetAdjValue(eAdjNiceNoisy, 70);
        m_MaxLength = 70;
        InitToyLnzAndScp("Shakelet", sizeof(ShakeletToy), nullptr);
    }
    // In the player's hand it turns toward the nearest character, and goes
    // to a character that pulls at it.
    void RunUpdate() override
    {
        Sprite_Rattle::RunUpdate();
        RunUpdateTugging();
    }
};

// The item table: the toy at index 0, then four unused entries, which make
// a bare download object that no caller takes for a toy.
constexpr uint32_t cNumEntries = 5;
constexpr const char* cClassName = "Sprite_Shakelet";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(ShakeletToy, cClassName, cNumEntries, cVersion)
