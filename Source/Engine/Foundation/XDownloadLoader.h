#pragma once
// The contract between the program and its add-on modules, as the loader
// uses it.
//
// Every add-on is a code module in the add-on folder of its kind (see
// DownloadInfo.h). It exports, as C functions:
//   "GetDLLVersion"  must exist; looked up, never called.
//   "GetLoadInfo"    GetLoadInfoProc: appends the module's catalogue records
//                    (the shipped modules hand everything to
//                    XDownload::GetDefaultLoadInfoFromDLL) and owns the
//                    library list from the call on (it deletes it).
//   "GetSprite"      GetSpriteProc (every load type but 3): makes the item
//                    object (allocated with FuzloNew, so the program may
//                    delete it) and hands record and list to the object's
//                    DoInitDownload, so the object owns the list. When
//                    it makes nothing (null) the list stays with the
//                    loader, which frees it.
//   "GetFilmstrip"   GetFilmstripProc (load type 3): the item's film strip,
//                    usually XDownload::GetFilmstripFromDLL of its class.
// It carries string resources 1000 (name of the first item), 1001 (its breed
// name), 1002 (the resource tag), 1004 (its visual breed name, optional) and
// the item table as resource 1003 of type RCDATA:
//
//   0          int32     item count, at least 1
//   4 + 72i    char[32]  class name of item i ("Sprite_..."; not read)
//   36 + 72i   char[32]  display name of item i (not read for item 0)
//   68 + 72i   int16     class identifier of item i
//   70 + 72i   2 bytes   padding
//   72 + 72i   uint32    flags of item i
//
// The table must be exactly 4 + 72 * count bytes long. Item 0's class
// identifier must be new to the catalogue, and for the toy catalogue suit
// the extension: ".toy" below 15000, ".clo" 15000 and above.

#include <cstdint>

#include "Foundation/LoadInfo.h"

class DownloadInfo;
class Filmstrip;
class XDownload;
class XLibraryList;

using GetLoadInfoProc = bool (*)(DownloadInfo& catalogue, ELoadType type, const char* dllName,
    XLibraryList* list);
using GetSpriteProc = XDownload* (*)(const LoadInfo* info, XLibraryList* list);
using GetFilmstripProc = Filmstrip* (*)(const LoadInfo* info, XLibraryList* list);

// Item table layout.
constexpr int32_t cItemTableResource = 1003;
constexpr int32_t cItemTableHeaderSize = 4;
constexpr int32_t cItemTableEntrySize = 72;
constexpr int32_t cItemTableNameSize = 32;

// String resources of an add-on module.
constexpr int cAddonNameString = 1000;
constexpr int cAddonBreedNameString = 1001;
constexpr int cAddonVisualBreedNameString = 1004;
