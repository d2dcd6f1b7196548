// The starter garments' module factory: the one item of each is the
// program's own garment kind, a diaper for the modules built with
// CUBBIT_CLOTHES_DIAPER, a figure garment for those built with
// CUBBIT_CLOTHES_MORE, else a flat garment (Items/Sprite_Clot_Flat.h).
// Its initialisation reads the module's clothing text.

#include "Items/Sprite_Clot_Diaper.h"
#include "Items/Sprite_Clot_More.h"
#include "Objects/ToyModuleEntries.h"

#ifdef CUBBIT_CLOTHES_DIAPER
using ClothesModuleKind = Sprite_Clot_Diaper;
#elif defined(CUBBIT_CLOTHES_MORE)
using ClothesModuleKind = Sprite_Clot_More;
#else
using ClothesModuleKind = Sprite_Clot_Flat;
#endif

namespace {

// Cloth drags on the floor: without a friction a garment let go on the move
// slides on for ever (one saved before it had one gets it when loaded).
constexpr int cClothFriction = 60;

class ClothesModuleItem : public ClothesModuleKind {
public:
    void InitToyExtraCode(bool fresh, Host* host) override
    {
        ClothesModuleKind::InitToyExtraCode(fresh, host);
        if (GetAdjValue(eAdjFriction) < 0)
            SetAdjValue(eAdjFriction, cClothFriction);
    }
};

} // namespace

// The class table: the garment's class, then four "XDownload" entries.
// "GetFilmstrip" gives the garment's away picture
// ("\Art\Sprites\Voda\<Name>\<Name>_Away.flm", from its class
// "Sprite_<Name>"), which the closets show.
CUBBIT_CLASS_TABLE(0x11000000u, CUBBIT_CLOTHES_CLASS);
CUBBIT_TABLE_SPRITE_AND_FILMSTRIP(ClothesModuleItem)
