// The starter garments' module factory: the one item of each is the
// program's own garment kind, a diaper for the modules built with
// CUBBIT_CLOTHES_DIAPER, else a flat garment (Items/Sprite_Clot_Flat.h).
// Its initialisation reads the module's clothing text.

#include "Items/Sprite_Clot_Diaper.h"
#include "Objects/ToyModuleEntries.h"

#ifdef CUBBIT_CLOTHES_DIAPER
using ClothesModuleItem = Sprite_Clot_Diaper;
#else
using ClothesModuleItem = Sprite_Clot_Flat;
#endif

extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    return moduleentries::MakeItem<ClothesModuleItem>(info, list, 1);
}

// The garment's away picture ("\Art\Sprites\Voda\<Name>\<Name>_Away.flm",
// from the item class "Sprite_<Name>"), which the closets show.
extern "C" __attribute__((visibility("default"))) Filmstrip* GetFilmstrip(const LoadInfo* info, XLibraryList* list)
{
    return moduleentries::AwayStrip(info, list, 1, CUBBIT_CLOTHES_CLASS);
}
