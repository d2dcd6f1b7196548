// The starter bottles: a milk bottle and a medicine bottle, each a ball
// figure a baby drinks from when the player holds its teat to the baby's
// mouth. The same source builds both modules: BOTTLE_ART names the figure
// and the resources (string 1002), BOTTLE_MEDICINE gives the Medicine
// adjective that makes a sick baby drink it and a well one turn away.
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Milk.h"
#include "Objects/ToyModuleEntries.h"

#ifndef BOTTLE_ART
#error "BOTTLE_ART names the bottle's figure and resources"
#endif
#ifndef BOTTLE_MEDICINE
#error "BOTTLE_MEDICINE is 1 for the medicine bottle, 0 for milk"
#endif

namespace {

// The figure's balls (addons/Bottle/bottle.txt.in).
constexpr int cMiddle = 0;
constexpr int cTeat = 1;

// The item's class: private to this module (internal linkage, hidden). A
// feeding bottle (item kind 36) with the starter figure's balls: held at
// its middle, put to a mouth by its teat.
class Bottle : public Sprite_Milk {
public:
    static constexpr int cItemType = 36;

    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjVoda, cItemType);
        SetAdjValue(eAdjColor, BOTTLE_MEDICINE ? 163 : 11);
        SetAdjValue(eAdjSize, 14);
        SetAdjValue(eAdjMass, 20);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjTasty, BOTTLE_MEDICINE ? 20 : 90);
        // Drunk, never bitten: the eating goal leaves it alone.
        SetAdjValue(eAdjEdible, 0);
        SetAdjValue(eAdjLiquid, 100);
        SetAdjValue(eAdjMedicine, BOTTLE_MEDICINE);
        SetAdjValue(eAdjSoft, 10);
        SetAdjValue(eAdjBounce, 10);
        m_MouthBall = cTeat;
        m_HandBall = cMiddle;
        m_MaxLength = 40;
        // Its figure stands upright with the teat on top: held and tugged
        // without the feeding bottle's tilt and roll, and in either hand.
        m_PreTiltAims[0] = 0;
        m_PreRollAims[0] = 0;
        m_Stretch = false;
        m_holdAtSecondHand = 0;
        InitToyLnzAndScp(BOTTLE_ART, sizeof(Bottle), nullptr);
    }
    bool GetIsSuckleable() const override { return true; }
};

// The item table holds the bottle alone.
constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Milk_X1";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(Bottle, cClassName, cNumEntries, cVersion)
