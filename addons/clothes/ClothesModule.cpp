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
