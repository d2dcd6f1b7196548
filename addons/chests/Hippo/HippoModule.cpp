// The hippo chest's module factory: its one item is the program's own hippo
// kind (Items/Zeduzozad_Hippo.h); the catalogue entry points are shared
// with the other starter chests (../CatalogueModule.cpp).

#include "Items/Zeduzozad_Hippo.h"
#include "Objects/ToyModuleEntries.h"

extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    return moduleentries::MakeItem<Zeduzozad_Hippo>(info, list, 1);
}
