// The starter medicine dropper: a ball figure full of medicine that a sick
// baby takes when the player holds its tip to the baby's mouth, and a well
// one turns away from. Taking the medicine empties it.
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Dropper.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The figure's balls (addons/Dropper/dropper.txt).
constexpr int cTip = 0;
constexpr int cBulb = 4;

// The item's class: private to this module (internal linkage, hidden).
class Dropper : public Sprite_Dropper {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjColor, 163);
        SetAdjValue(eAdjSize, 8);
        SetAdjValue(eAdjMass, 10);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjTasty, 20);
        // Taken from the tip, never bitten: the eating goal leaves it alone.
        SetAdjValue(eAdjEdible, 0);
        SetAdjValue(eAdjLiquid, 100);
        SetAdjValue(eAdjMedicine, 1);
        SetAdjValue(eAdjSoft, 20);
        SetAdjValue(eAdjBounce, 10);
        m_MouthBall = cTip;
        m_HandBall = cBulb;
        m_MaxLength = 30;
        InitToyLnzAndScp("Dropper", sizeof(Dropper), nullptr);
    }
    // In the player's hand it turns toward the nearest character, and goes
    // to a character that pulls at it.
    void RunUpdate() override
    {
        Sprite_Dropper::RunUpdate();
        RunUpdateTugging();
    }
};

// The item table holds the dropper alone.
constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Dropper";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(Dropper, cClassName, cNumEntries, cVersion)
