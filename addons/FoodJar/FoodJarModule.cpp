// The starter jar of food: a small glass jar of carrot mash, a figure toy a
// baby in the feeding chair scoops blobs from, holding it at its second
// hand (the left palm) while the right one scoops. Its blobs take its food
// colour, flavour and word. Its figure and script come from
// "\FzlFiles\FoodJar\"; its away strip, sound list and event banner from
// this module's resources by its art name (string 1002, "Food_Container").
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Food_Container.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The figure's balls (addons/FoodJar/foodjar.txt).
constexpr int cMiddle = 0;
constexpr int cFood = 7;
// Its food: carrot mash (the word carrots), orange, a sweet flavour,
// eight spoonfuls.
constexpr int cCarrotConcept = 113;
constexpr int cFoodColour = 74;
constexpr int cFlavour = 5;
constexpr int cSpoonfuls = 8;

// The item's class: private to this module (internal linkage, hidden).
class FoodJar : public Sprite_Food_Container {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjColor, 12);
        SetAdjValue(eAdjFlavor, cFlavour);
        SetAdjValue(eAdjSize, 12);
        SetAdjValue(eAdjMass, 20);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjTasty, 80);
        // The jar itself is no food: the eating goal leaves it alone.
        SetAdjValue(eAdjEdible, 0);
        SetAdjValue(eAdjBounce, 5);
        SetWordConceptIndex(static_cast<WordConceptIndex>(cCarrotConcept));
        m_FoodColor = cFoodColour;
        m_capacity = cSpoonfuls;
        // Held in the second hand while the first scoops.
        m_holdAtSecondHand = 1;
        m_MouthBall = cFood;
        m_HandBall = cMiddle;
        m_MaxLength = 30;
        InitToyLnzAndScp("FoodJar", sizeof(FoodJar), nullptr);
    }
};

// The item table holds the jar alone.
constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Food_Container";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(FoodJar, cClassName, cNumEntries, cVersion)
