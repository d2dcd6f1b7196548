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

constexpr uint32_t cVersion = 0x11000000;

} // namespace roommodule

// The room's class table: the room, then four "XDownload" entries.
#define CUBBIT_ROOM_MODULE_ENTRIES(RoomClass)                                                                   \
    CUBBIT_CLASS_TABLE(roommodule::cVersion, CUBBIT_MODULE_CLASS_NAME(RoomClass));                             \
    CUBBIT_MODULE_VERSION_AND_LOAD_INFO(c_ClassName.m_Version)                                                 \
    CUBBIT_TABLE_SPRITE_AND_FILMSTRIP(RoomClass)
