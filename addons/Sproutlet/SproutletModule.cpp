// The starter veggie food Sproutlet: a patty of veggie mash drawn as a ball
// figure, food that is no treat (Edible 99): a baby takes it from the hand
// and is fed it, but does not bite it by itself, and eats it only when
// hungry enough. A bite turns it into a food blob with its flavour and its
// word, the veggie. Its figure and script come from "\FzlFiles\Sproutlet\";
// its away strip, sound list and event banner from this module's resources
// by its art name (string 1002, "Sproutlet").
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Objects/ToySprite3D.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The figure's balls (addons/Sproutlet/sproutlet.txt).
constexpr int cRim = 1;
constexpr int cMiddle = 0;
// Its word: the veggie.
constexpr int cVeggieConcept = 116;
// Food, not a treat.
constexpr int cEdibleFood = 99;

// The item's class: private to this module (internal linkage, hidden).
class SproutletFood : public ToySprite3D {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjColor, 94);
        SetAdjValue(eAdjFlavor, 2);
        SetAdjValue(eAdjSize, 10);
        SetAdjValue(eAdjMass, 10);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjTasty, 40);
        SetAdjValue(eAdjEdible, cEdibleFood);
        SetAdjValue(eAdjFatty, 10);
        SetAdjValue(eAdjSoft, 60);
        SetAdjValue(eAdjBounce, 5);
        SetWordConceptIndex(static_cast<WordConceptIndex>(cVeggieConcept));
        m_FoodColor = 94;
        m_MouthBall = cRim;
        m_HandBall = cMiddle;
        m_MaxLength = 30;
        InitToyLnzAndScp("Sproutlet", sizeof(SproutletFood), nullptr);
    }
    // In the player's hand it turns toward the nearest character, and goes
    // to a character that pulls at it.
    void RunUpdate() override
    {
        ToySprite3D::RunUpdate();
        RunUpdateTugging();
    }
};

// The item table holds the patty alone.
constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Sproutlet";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(SproutletFood, cClassName, cNumEntries, cVersion)
