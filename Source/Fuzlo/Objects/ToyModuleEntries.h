#pragma once
// The four entry points every toy module offers, for a module whose class
// table of five entries has its toy class first and, after it, entries that
// make a bare download object (which no caller takes for a toy):
//   "GetDLLVersion"  the module's version;
//   "GetLoadInfo"    its catalogue records, read from its item table
//                    (resource 1003); the list is the call's to delete;
//   "GetSprite"      the item of a table index: an index outside the table
//                    (taken unsigned) makes nothing and leaves the list with
//                    the caller, otherwise the object owns the list;
//   "GetFilmstrip"   an item's away film strip: the list dies in the call;
//                    an index outside the table gives null and leaves the
//                    list with the caller.
// Each module holds its class table c_ClassName (five class names by item
// index, "XDownload" for the unused ones, then the version word); GetSprite
// and GetFilmstrip answer by it. A module writes, at namespace scope, after
// its item class:
//   CUBBIT_TOY_MODULE_ENTRIES(ItemClass, "Sprite_Name", entries, version)

#include <cstdint>
#include <cstring>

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

// Every module has a class table of five entries (item indexes 0 to 4):
// its item classes, then bare download objects. An index above 4, taken
// unsigned (so -1 too), makes nothing and leaves the list with the caller.
constexpr uint32_t cItemTableEntries = 5;

// The item of an index: the module's class at index 0, a bare XDownload for
// the table's other entries (1 to 4), nothing above 4. `entries` is the
// table's count the module was written with; every table has five now.
template <class Item>
XDownload* MakeItem(const LoadInfo* info, XLibraryList* list, uint32_t /*entries*/)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cItemTableEntries)
        return nullptr;
    XDownload* object = index == 0 ? static_cast<XDownload*>(new Item) : new XDownload;
    object->InitDownload(*info, list);
    return object;
}

// The away strip of an index: the strip named after the entry's class
// ("Sprite_<name>": "\Art\Sprites\Voda\<name>\<name>_Away.flm") or,
// for a bare entry, which has none, null. The list dies in the call; above
// 4 it stays with the caller.
inline Filmstrip* AwayStrip(const LoadInfo* info, XLibraryList* list, uint32_t /*entries*/, const char* className)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cItemTableEntries)
        return nullptr;
    if (index != 0) {
        delete list;
        return nullptr;
    }
    return XDownload::GetFilmstripFromDLL(className, list);
}

// A package's class table: the class names of item indexes 0 to 4, "XDownload"
// for an index without an item class of its own, then the version word. Each
// module writes its own literal table (CUBBIT_CLASS_TABLE); its GetSprite
// makes the class of entry i, and its GetFilmstrip asks for the away strip
// named after entry i.
struct PackageClassTable {
    const char* m_Names[cItemTableEntries];
    uint32_t m_Version;

    const char* operator[](uint32_t index) const { return m_Names[index]; }
};

constexpr const char* cBareEntry = "XDownload";

inline bool IsBareEntry(const char* name)
{
    return name == nullptr || std::strcmp(name, cBareEntry) == 0;
}

// The object of an index: the module's item class for a named entry, a bare
// XDownload for an "XDownload" entry, nothing above 4 (taken unsigned, so -1
// too), when the list then stays with the caller. The object owns the list.
template <class Item>
XDownload* MakeByTable(const PackageClassTable& table, const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cItemTableEntries)
        return nullptr;
    XDownload* object = IsBareEntry(table[index]) ? new XDownload : static_cast<XDownload*>(new Item);
    // An object whose files are damaged is not left half made.
    try {
        object->InitDownload(*info, list);
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}

// The object of an index in a package of several item classes: Items are
// the classes of entries 0, 1, ... in table order (at most five); an entry
// past them, or named "XDownload", makes a bare XDownload. Otherwise as
// MakeByTable.
template <class... Items>
XDownload* MakeByClasses(const PackageClassTable& table, const LoadInfo* info, XLibraryList* list)
{
    static_assert(sizeof...(Items) >= 1 && sizeof...(Items) <= cItemTableEntries);
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cItemTableEntries)
        return nullptr;
    using Maker = XDownload* (*)();
    static constexpr Maker cMakers[] = {[]() -> XDownload* { return static_cast<XDownload*>(new Items); }...};
    XDownload* object =
        IsBareEntry(table[index]) || index >= sizeof...(Items) ? new XDownload : cMakers[index]();
    // An object whose files are damaged is not left half made.
    try {
        object->InitDownload(*info, list);
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}

// The away strip of an index: "\Art\Sprites\Voda\<name>\<name>_Away.flm"
// of entry i's class without its "Sprite_". Only item classes have one: for
// any other entry (a bare "XDownload", a room) the list dies here and the
// answer is null, as the strip reader would give. Above 4 the list stays
// with the caller.
inline Filmstrip* TableFilmstrip(const PackageClassTable& table, const LoadInfo* info, XLibraryList* list)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cItemTableEntries)
        return nullptr;
    const char* name = table[index];
    if (IsBareEntry(name) || std::strncmp(name, "Sprite_", 7) != 0) {
        delete list;
        return nullptr;
    }
    return XDownload::GetFilmstripFromDLL(name, list);
}

// The item classes' entries: a five-entry name table (the class, then four
// bare download objects). Index 0 makes the class, 1 to 4 a bare
// XDownload, anything else (taken unsigned) nothing; a null result leaves
// the list with the caller.

template <class Make>
XDownload* MakeTableItem(const LoadInfo* info, XLibraryList* list, Make make)
{
    if (info == nullptr)
        return nullptr;
    const auto index = static_cast<uint32_t>(info->itsItemIndex);
    if (index >= cItemTableEntries)
        return nullptr;
    XDownload* object = index == 0 ? make() : new XDownload;
    if (object == nullptr)
        return nullptr;
    object->InitDownload(*info, list);
    return object;
}

inline Filmstrip* TableAwayStrip(const LoadInfo* info, XLibraryList* list, const char* className)
{
    return AwayStrip(info, list, 1, className);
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

// The name of a class given as a macro argument (itself expanded first).
#define CUBBIT_MODULE_CLASS_NAME(ItemClass) #ItemClass

// A module's class table c_ClassName: its item class at index 0, "XDownload"
// for the other four entries, then the version word.
#define CUBBIT_CLASS_TABLE(version, className)                                                                  \
    static constexpr moduleentries::PackageClassTable c_ClassName = {                                            \
        {(className), "XDownload", "XDownload", "XDownload", "XDownload"}, (version)}

// The "GetSprite" and "GetFilmstrip" of a module with a class table.
#define CUBBIT_TABLE_SPRITE_AND_FILMSTRIP(ItemClass)                                                             \
    extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info,                 \
                                                                           XLibraryList* list)                   \
    {                                                                                                            \
        return moduleentries::MakeByTable<ItemClass>(c_ClassName, info, list);                                   \
    }                                                                                                            \
    extern "C" __attribute__((visibility("default"))) Filmstrip* GetFilmstrip(const LoadInfo* info,              \
                                                                              XLibraryList* list)                \
    {                                                                                                            \
        return moduleentries::TableFilmstrip(c_ClassName, info, list);                                           \
    }

// The "GetSprite" and "GetFilmstrip" of a package of several item classes,
// its class table c_ClassName written out by the package: the classes in
// table order.
#define CUBBIT_CLASSES_SPRITE_AND_FILMSTRIP(...)                                                                 \
    extern "C" __attribute__((visibility("default"))) XDownload* GetSprite(const LoadInfo* info,                 \
                                                                           XLibraryList* list)                   \
    {                                                                                                            \
        return moduleentries::MakeByClasses<__VA_ARGS__>(c_ClassName, info, list);                               \
    }                                                                                                            \
    extern "C" __attribute__((visibility("default"))) Filmstrip* GetFilmstrip(const LoadInfo* info,              \
                                                                              XLibraryList* list)                \
    {                                                                                                            \
        return moduleentries::TableFilmstrip(c_ClassName, info, list);                                           \
    }

#define CUBBIT_TOY_MODULE_ENTRIES(ItemClass, className, entries, version)                                        \
    CUBBIT_CLASS_TABLE(version, className);                                                                      \
    CUBBIT_MODULE_VERSION_AND_LOAD_INFO(c_ClassName.m_Version)                                                   \
    CUBBIT_TABLE_SPRITE_AND_FILMSTRIP(ItemClass)

// The three entries of an item class, their names begun with `prefix`
// (empty for a module's plain names). The arguments after the class go to
// its constructor.
#define CUBBIT_ITEM_ENTRY_BODIES(prefix, ItemClass, ...)                                                        \
    extern "C" __attribute__((visibility("default"))) bool prefix##GetLoadInfo(                                 \
        DownloadInfo& catalogue, ELoadType type, const char* dllName, XLibraryList* list)                       \
    {                                                                                                            \
        return moduleentries::ListItems(catalogue, type, dllName, list);                                         \
    }                                                                                                            \
    extern "C" __attribute__((visibility("default"))) XDownload* prefix##GetSprite(const LoadInfo* info,        \
                                                                                   XLibraryList* list)          \
    {                                                                                                            \
        return moduleentries::MakeTableItem(info, list,                                                         \
            []() -> XDownload* { return static_cast<XDownload*>(new ItemClass(__VA_ARGS__)); });                 \
    }                                                                                                            \
    extern "C" __attribute__((visibility("default"))) Filmstrip* prefix##GetFilmstrip(const LoadInfo* info,     \
                                                                                      XLibraryList* list)       \
    {                                                                                                            \
        return moduleentries::TableAwayStrip(info, list, #ItemClass);                                            \
    }

// The program's class-prefixed entries of an item class
// ("Sprite_Block_X1_GetSprite" and so on), written after the class in its
// own source file: CUBBIT_ITEM_ENTRIES(ItemClass[, constructor arguments]).
#define CUBBIT_ITEM_ENTRIES(ItemClass, ...) CUBBIT_ITEM_ENTRY_BODIES(ItemClass##_, ItemClass, __VA_ARGS__)

// A module built from an item class: its class table, version and the
// three entries under the plain names.
#define CUBBIT_ITEM_MODULE_ENTRIES(version, ItemClass)                                                           \
    CUBBIT_CLASS_TABLE(version, CUBBIT_MODULE_CLASS_NAME(ItemClass));                                            \
    CUBBIT_MODULE_VERSION_AND_LOAD_INFO(c_ClassName.m_Version)                                                   \
    CUBBIT_TABLE_SPRITE_AND_FILMSTRIP(ItemClass)
