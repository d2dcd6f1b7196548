// The starter food Crumblet: a round biscuit drawn as a ball figure, food a
// baby eats whole (Edible 100) when it is held to its mouth. A bite turns
// it into a food blob with its flavour and its word, the cookie. Its
// figure and script come from "\FzlFiles\Crumblet\"; its away strip, sound
// list and event banner from this module's resources by its art name
// (string 1002, "Crumblet").
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Objects/ToySprite3D.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The figure's balls (addons/Crumblet/crumblet.txt).
constexpr int cRim = 1;
constexpr int cMiddle = 0;
// Its word: the cookie.
constexpr int cCookieConcept = 110;

// The item's class: private to this module (internal linkage, hidden).
class CrumbletFood : public ToySprite3D {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjColor, 101);
        SetAdjValue(eAdjFlavor, 3);
        SetAdjValue(eAdjSize, 10);
        SetAdjValue(eAdjMass, 8);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjTasty, 90);
        SetAdjValue(eAdjEdible, 100);
        SetAdjValue(eAdjFatty, 60);
        SetAdjValue(eAdjSoft, 20);
        SetAdjValue(eAdjBounce, 15);
        SetWordConceptIndex(static_cast<WordConceptIndex>(cCookieConcept));
        m_FoodColor = 101;
        m_MouthBall = cRim;
        m_HandBall = cMiddle;
        m_MaxLength = 30;
        InitToyLnzAndScp("Crumblet", sizeof(CrumbletFood), nullptr);
    }
    // In the player's hand it turns toward the nearest character, and goes
    // to a character that pulls at it.
    void RunUpdate() override
    {
        ToySprite3D::RunUpdate();
        RunUpdateTugging();
    }
};

// The item table holds the biscuit alone.
constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Crumblet";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(CrumbletFood, cClassName, cNumEntries, cVersion)
