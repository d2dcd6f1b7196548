#pragma once
// The four entry points of a room module built from one of the house's room
// classes, whose item table has the room at index 0 and four bare download
// objects after it:
//   "GetDLLVersion"  the module's version;
//   "GetLoadInfo"    its catalogue records; the list is deleted;
//   "GetSprite"      index 0 the room, 1 to 4 a bare download object, each
//                    owning the list from then on; any other index makes
//                    nothing and leaves the list with the caller;
//   "GetFilmstrip"   nothing: a room and the bare objects have no away
//                    strip (the engine's strip reader takes only item
//                    classes named "Sprite_<name>" and refuses "Area_..." and
//                    "XDownload" as damaged data). The list dies in the
//                    call, or stays with the caller for an index outside the
//                    table.
// A room's source writes, inside #ifdef CUBBIT_ROOM_MODULE (it is compiled
// into the program too):
//   CUBBIT_ROOM_MODULE_ENTRIES(RoomClass)

#include <cstdint>

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ToyModuleEntries.h"

namespace roommodule {

constexpr uint32_t cEntries = 5;
constexpr uint32_t cVersion = 0x11000000;

template <class Room>
XDownload* MakeRoomItem(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cEntries)
        return nullptr;
    XDownload* object = index == 0 ? static_cast<XDownload*>(new Room) : new XDownload;
    // An object whose files are damaged is not left half made: deleting a
    // room also empties the world's pointers to it.
    try {
        object->InitDownload(*info, list);
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}

inline Filmstrip* RoomStrip(const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr || static_cast<uint32_t>(info->itsItemIndex) >= cEntries)
        return nullptr;
    delete list;
    return nullptr;
}

} // namespace roommodule

#define CUBBIT_ROOM_MODULE_ENTRIES(RoomClass)                                                                   \
    CUBBIT_MODULE_VERSION_AND_LOAD_INFO(roommodule::cVersion)                                                  \
    extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info,               \
                                                                           XLibraryList* list)                 \
    {                                                                                                          \
        return roommodule::MakeRoomItem<RoomClass>(info, list);                                                \
    }                                                                                                          \
    extern "C" __attribute__((visibility("default"))) Filmstrip* GetFilmstrip(const LoadInfo* info,            \
                                                                              XLibraryList* list)              \
    {                                                                                                          \
        return roommodule::RoomStrip(info, list);                                                               \
    }
