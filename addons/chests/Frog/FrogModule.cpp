// The frog chest's module factory: its one item is the program's own frog
// kind (Items/Zeduzozad_Frog.h); the catalogue entry points are shared
// with the other starter chests (../CatalogueModule.cpp).

#include "Items/Zeduzozad_Frog.h"
#include "Objects/ToyModuleEntries.h"

extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    return moduleentries::MakeItem<Zeduzozad_Frog>(info, list, 1);
}
