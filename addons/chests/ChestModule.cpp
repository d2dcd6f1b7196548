// A starter toy-chest module: the entry points the catalogue calls. Its
// items come from its own strings and item table (resource 1003), read by
// the program's default reader; the chest's picture in the options dialog
// is its "THUMBNAIL" bitmap, which the dialog reads with the module opened
// as data. The module makes no objects of its own: it exports no factory.

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"

#define CHEST_EXPORT extern "C" __attribute__((visibility("default")))

CHEST_EXPORT int GetDLLVersion()
{
    return 1;
}

// The list holds this module; it is ours from the call on.
CHEST_EXPORT bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)
{
    const bool added = XDownload::GetDefaultLoadInfoFromDLL(catalogue, type, dllName, list);
    delete list;
    return added;
}
