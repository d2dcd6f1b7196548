// The entry points of an add-on module whose items the program's default
// reader lists: the starter toy chests and the starter clothes. The
// catalogue reads the module's strings and item table (resource 1003); a
// chest's picture in the options dialog is its "THUMBNAIL" bitmap, a
// garment's clothing text its "CLZ" resource, both read with the module's
// library list. A starter chest adds its factory in a file of its own, the
// clothes theirs in clothes/ClothesModule.cpp.

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Objects/ToyModuleEntries.h"

#define CATALOGUE_EXPORT extern "C" __attribute__((visibility("default")))

CATALOGUE_EXPORT int GetDLLVersion()
{
    return 1;
}

// The list holds this module; it is ours from the call on.
CATALOGUE_EXPORT bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)
{
    return moduleentries::ListItems(catalogue, type, dllName, list);
}
