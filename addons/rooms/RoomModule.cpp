// The entry points of a starter room module: the catalogue reads its
// strings and item table (resource 1003); its factory makes a plain
// DownloadArea, which finds its picture, icon, sound list, banner table and
// surface map among the module's resources by the room's word (string
// 1002). The rooms have no behaviour of their own yet.

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Objects/ToyModuleEntries.h"
#include "World/DownloadArea.h"

#define ROOM_EXPORT extern "C" __attribute__((visibility("default")))

ROOM_EXPORT int GetDLLVersion()
{
    return 0x11000000;
}

// The list holds this module; it is ours from the call on.
ROOM_EXPORT bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)
{
    return moduleentries::ListItems(catalogue, type, dllName, list);
}

// Only the room (item 0, load type of areas) is made here; anything else
// asked of this module gets nothing, and the list stays with the caller.
ROOM_EXPORT XDownload* GetSprite(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr || info->itsLoadType != eLoadType_Area)
        return nullptr;
    auto* room = new DownloadArea;
    // A room whose files are damaged is not left half made: deleting it
    // also empties the world's pointers to it.
    try {
        room->InitDownload(*info, list);
    } catch (...) {
        delete room;
        throw;
    }
    return room;
}
