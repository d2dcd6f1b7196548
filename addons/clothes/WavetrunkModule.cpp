// The Wavetrunk shorts' module "\Resource\Clothes\Wavetrunk.clo": a pair of
// shorts that goes on as pants, a flat garment that only sets, when new,
// the adjectives of the program's diapers.

#include "Items/Sprite_Clot_Diaper.h"
#include "Objects/ToyModuleEntries.h"

class Sprite_Clot_ShortsHawaiian : public Sprite_Clot_Flat {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (fresh)
            SetNewDiaperAdjectives(*this);
    }
};

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, Sprite_Clot_ShortsHawaiian)
