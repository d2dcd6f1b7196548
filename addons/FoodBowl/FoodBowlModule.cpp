// The starter food bowl: a bowl of applesauce on the floor, a figure toy a
// baby put down at it fights with, grabbing blobs of its food and throwing
// them until the bowl is empty. Its blobs take its food colour, flavour
// and word. Its figure and script come from "\FzlFiles\FoodBowl\"; its away
// strip, sound list and event banner from this module's resources by its
// art name (string 1002, "Food_Container").
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Food_Container.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The figure's balls (addons/FoodBowl/foodbowl.txt).
constexpr int cMiddle = 0;
constexpr int cFood = 9;
// Its food: applesauce, yellow, a sweet flavour, a dozen blobs.
constexpr int cApplesauceConcept = 115;
constexpr int cFoodColour = 84;
constexpr int cFlavour = 5;
constexpr int cBlobs = 12;

// The item's class: private to this module (internal linkage, hidden).
class FoodBowl : public Sprite_Food_Container {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjColor, 124);
        SetAdjValue(eAdjFlavor, cFlavour);
        SetAdjValue(eAdjSize, 20);
        SetAdjValue(eAdjMass, 40);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjTasty, 80);
        // The bowl itself is no food: the eating goal leaves it alone.
        SetAdjValue(eAdjEdible, 0);
        SetAdjValue(eAdjBounce, 5);
        SetWordConceptIndex(static_cast<WordConceptIndex>(cApplesauceConcept));
        m_FoodColor = cFoodColour;
        m_capacity = cBlobs;
        m_MouthBall = cFood;
        m_HandBall = cMiddle;
        m_MaxLength = 40;
        InitToyLnzAndScp("FoodBowl", sizeof(FoodBowl), nullptr);
    }
};

// The item table holds the bowl alone.
constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Food_Container";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(FoodBowl, cClassName, cNumEntries, cVersion)
