// The starter feeding chair: a tall wooden chair with a tray, a figure toy
// a baby is seated in to eat (item kind 30); its seat is 50 pixels above
// its draw point, its tray holds up to three items. Its figure and script
// come from "\FzlFiles\FeedingChair\"; its away strip, sound list and event
// banner from this module's resources by its art name (string 1002,
// "Perchlet_X1").
//
// The four entry points are those every toy module offers: its version,
// its catalogue records (from its item table, resource 1003), the item of a
// table index, and an item's away film strip (Objects/ToyModuleEntries.h).

#include <cstdint>

#include "Items/Sprite_Perchlet_X1.h"
#include "Objects/ToyModuleEntries.h"

namespace {

// The figure's balls (addons/FeedingChair/feedingchair.txt).
constexpr int cMiddle = 0;
constexpr int cTray = 11;

// The item's class: private to this module (internal linkage, hidden).
class FeedingChair : public Sprite_Perchlet_X1 {
public:
    void InitToyExtraCode(bool, Host*) override
    {
        SetAdjValue(eAdjColor, 44);
        SetAdjValue(eAdjSize, 100);
        SetAdjValue(eAdjMass, 100);
        SetAdjValue(eAdjFriction, cRestFriction);
        SetAdjValue(eAdjEdible, 0);
        SetAdjValue(eAdjBounce, 0);
        m_MouthBall = cTray;
        m_HandBall = cMiddle;
        m_MaxLength = 140;
        InitToyLnzAndScp("FeedingChair", sizeof(FeedingChair), nullptr);
    }
};

// The item table holds the chair alone.
constexpr uint32_t cNumEntries = 1;
constexpr const char* cClassName = "Sprite_Perchlet_X1";
constexpr uint32_t cVersion = 0x11000000;

} // namespace

CUBBIT_TOY_MODULE_ENTRIES(FeedingChair, cClassName, cNumEntries, cVersion)
