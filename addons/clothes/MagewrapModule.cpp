// The Magewrap diaper's module "\Resource\Clothes\Magewrap.clo": its one
// item is the wizard diaper, built from the module's own copy of the diaper
// classes (Items/Sprite_Clot_Diaper.cpp compiled in with
// CUBBIT_CLOTHES_MODULE); the entry points hand out that copy's objects.

#include "Items/Sprite_Clot_Diaper.h"
#include "Objects/ToyModuleEntries.h"

CUBBIT_ITEM_MODULE_ENTRIES(0x11000000u, Sprite_Clot_DiaperWizard)
