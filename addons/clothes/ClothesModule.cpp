// A starter clothes module: the entry points the loader and the catalogue
// call. The catalogue lists the module's one item from its strings and item
// table (resource 1003) through the program's default reader; the item's
// clothing text is the module's "CLZ" resource named after its art tag
// (string 1002), found as "\Art\Sprites\Voda\<tag>\<tag>.clz". The module
// makes no objects of its own: it exports no factory.

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"

#define CLOTHES_EXPORT extern "C" __attribute__((visibility("default")))

CLOTHES_EXPORT int GetDLLVersion()
{
    return 1;
}

// The list holds this module; it is ours from the call on.
CLOTHES_EXPORT bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)
{
    const bool added = XDownload::GetDefaultLoadInfoFromDLL(catalogue, type, dllName, list);
    delete list;
    return added;
}
