#pragma once
// The four entry points every toy module offers, for a module whose item
// table has its one toy class at index 0 and, after it, entries that make a
// bare download object (which no caller takes for a toy):
//   "GetDLLVersion"  the module's version;
//   "GetLoadInfo"    its catalogue records, read from its item table
//                    (resource 1003); the list is the call's to delete;
//   "GetSprite"      the item of a table index: an index outside the table
//                    (taken unsigned) makes nothing and leaves the list with
//                    the caller, otherwise the object owns the list;
//   "GetFilmstrip"   an item's away film strip: the list dies in the call;
//                    an index outside the table gives null and leaves the
//                    list with the caller.
// A module writes, at namespace scope, after its item class:
//   CUBBIT_TOY_MODULE_ENTRIES(ItemClass, "Sprite_Name", entries, version)

#include <cstdint>

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"

namespace moduleentries {

inline bool ListItems(DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)
{
    const bool added = XDownload::GetDefaultLoadInfoFromDLL(catalogue, type, dllName, list);
    delete list;
    return added;
}

template <class Item>
XDownload* MakeItem(const LoadInfo* info, XLibraryList* list, uint32_t entries)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= entries)
        return nullptr;
    XDownload* object = index == 0 ? static_cast<XDownload*>(new Item) : new XDownload;
    object->InitDownload(*info, list);
    return object;
}

inline Filmstrip* AwayStrip(const LoadInfo* info, XLibraryList* list, uint32_t entries, const char* className)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= entries)
        return nullptr;
    // The bare entries have no strip to read.
    if (index != 0) {
        delete list;
        return nullptr;
    }
    return XDownload::GetFilmstripFromDLL(className, list);
}

} // namespace moduleentries

// The two entry points every code module shares: its version and its
// catalogue records.
#define CUBBIT_MODULE_VERSION_AND_LOAD_INFO(version)                                                             \
    extern "C" __attribute__((visibility("default"))) uint32_t GetDLLVersion()                                   \
    {                                                                                                            \
        return (version);                                                                                        \
    }                                                                                                            \
    extern "C" __attribute__((visibility("default"))) bool GetLoadInfo(DownloadInfo& catalogue, ELoadType type,  \
                                                                       const char* dllName, XLibraryList* list)  \
    {                                                                                                            \
        return moduleentries::ListItems(catalogue, type, dllName, list);                                             \
    }

#define CUBBIT_TOY_MODULE_ENTRIES(ItemClass, className, entries, version)                                        \
    CUBBIT_MODULE_VERSION_AND_LOAD_INFO(version)                                                                 \
    extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info,                 \
                                                                           XLibraryList* list)                   \
    {                                                                                                            \
        return moduleentries::MakeItem<ItemClass>(info, list, (entries));                                            \
    }                                                                                                            \
    extern "C" __attribute__((visibility("default"))) Filmstrip* GetFilmstrip(const LoadInfo* info,              \
                                                                              XLibraryList* list)                \
    {                                                                                                            \
        return moduleentries::AwayStrip(info, list, (entries), (className));                                         \
    }
