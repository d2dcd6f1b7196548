// The red chest's module factory: its one item is the program's own red
// kind (Items/Zeduzozad_Red.h); the catalogue entry points are shared with
// the other starter chests (../CatalogueModule.cpp).

#include "Items/Zeduzozad_Red.h"
#include "Objects/ToyModuleEntries.h"

extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    return moduleentries::MakeItem<Zeduzozad_Red>(info, list, 1);
}
