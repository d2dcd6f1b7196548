#pragma once
// Holders of a library list. Engine classes that can be made from an add-on
// module derive from XDownload (sprites, rooms, film strips) or XDownloadBase
// (the behaviour prototypes); the holder owns one library list, which keeps
// the object's modules loaded and names the modules its resources come from.

#include <cstdint>

#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Handles.h"

struct LoadInfo;
class DownloadInfo;
class DownloadArea;
class Filmstrip;
class Sprite_Case;
class ToySprite;
enum ELoadType : int32_t;

// A module built into the program in place of an add-on file. The program
// has none, so the table of these records is empty.
struct SOldDLLEntry {
    const char* itsPath;      // module path relative to the program folder
    void* itsGetLoadInfo;     // the module's entry points
    void* itsGetSprite;
    void* itsGetFilmstrip;
};

class XDownload {
public:
    XDownload() = default;

    // The copy holds a clone of the other's list (none when it has none).
    XDownload(const XDownload& other);
    XDownload& operator=(const XDownload& other);

    // Virtual operations in slot order: destructor, DoInitDownload.
    virtual ~XDownload();

    // Receives the catalogue record and the library list of an object made
    // by an add-on's factory. The base version takes over the list (dropping
    // any list held before) and ignores the record. Overrides call it.
    virtual void DoInitDownload(const LoadInfo& info, XLibraryList* list);

    void InitDownload(const LoadInfo& info, XLibraryList* list) { DoInitDownload(info, list); }

    // The list's instance list, or the empty instance list without a list.
    const plat::ModuleHandle* GetInstanceList() const;

    XLibraryList* GetLibraryList() const { return m_LibraryList; }

    // The list as a small list; null when there is none or it is not small.
    XLibraryListSmall* GetLibraryListSmall() const;

    // Drops its own list and holds a clone of the other's.
    void CopyInstanceList(const XDownload& other);

    // Copies string 1002 of the module (its resource tag) into buffer, at most
    // size bytes with the terminator. Returns buffer when the tag has at least
    // one character; otherwise buffer holds "" (when size allows) and the
    // result is null.
    static char* s_GetResourceTag(plat::ModuleHandle module, char* buffer, unsigned size);

    // The resource tag of the primary module.
    char* GetResourceTag(char* buffer, unsigned size) const;

    // Frees the queued modules, when there are any.
    static void FreeDLLs();

    // The built-in module entry for a module path; always null, as there are
    // no built-in modules.
    static const SOldDLLEntry* GetOldEntry(const char* path);

    // The empty instance list.
    static const plat::ModuleHandle s_NullLibInstance;

    // ---- add-on modules (XDownloadLoader.cpp) ----

    // Creates the object of the catalogued item (dllName, itemIndex) of the
    // type's catalogue (for pets, types 0 and 1, the personality catalogue)
    // through the module's factory. Null when no record matches, the module
    // does not lie in the add-on folder of its kind, cannot be loaded or
    // lacks the factory. Each object holds the module
    // through a list of its own, and deleting it queues the module.
    static XDownload* DLLNew(ELoadType type, const char* dllName, int32_t itemIndex);
    // DLLNew for an item that may be left out: an engine error on the way
    // (a module that is not one of the game's, error 10; a factory that
    // fails) is told (WarnSkippedModule, once per module file) and gives
    // null, so the caller goes on without the item.
    static XDownload* DLLNewOrTell(ELoadType type, const char* dllName, int32_t itemIndex);

    // DLLNew of a fixed type; null (and the object deleted) when the object
    // is not of the class asked for.
    static ToySprite* NewVoda(const char* dllName, int32_t itemIndex);
    static Filmstrip* NewFilm(const char* dllName, int32_t itemIndex);
    static DownloadArea* NewArea(const char* dllName, int32_t itemIndex);
    static Sprite_Case* NewZedUzozad(const char* dllName, int32_t itemIndex);

    // Appends the records of one add-on module to the catalogue through the
    // module's "GetLoadInfo". A module that is not one of ours (outside its
    // kind's add-on folder, not loadable, without "GetDLLVersion") adds
    // nothing; the player is warned about the last two.
    // A module marked as listing its items with the default reader (RCDATA
    // "LOADINFO") is read as data: GetDefaultLoadInfoFromDLL on its
    // resources gives the records its "GetLoadInfo" would, and none of its
    // code runs until one of its items is made (DLLNew).
    static void GetLoadInfoFromDLL(DownloadInfo& catalogue, ELoadType type, const char* dllName);
    // The two ways: from the resources of a marked module (false, adding
    // nothing, for a module without the mark or that would not load as
    // code), and through the module's code. A marked module whose file
    // exports no "GetDLLVersion" (read from its dynamic symbols) is refused
    // and warned about as the reading through the code refuses it, and one
    // without "GetLoadInfo" lists nothing; either way true, and none of its
    // code runs.
    static bool GetLoadInfoFromResources(DownloadInfo& catalogue, ELoadType type, const char* dllName);
    static void GetLoadInfoFromCode(DownloadInfo& catalogue, ELoadType type, const char* dllName);

    // Tells the player that the add-on module `dllName` was left out, with
    // the text of the error `code` and the module's path ("Cubbit Warning").
    // A module warned about is not warned about again (the debug print
    // notes it) until its file changes. True when the warning was given.
    // Other damaged files read during play (a figure's files) are told of
    // the same way, once per file.
    static bool WarnSkippedModule(ErrorType code, const char* dllName);
    // Forgets the modules warned about (a new start).
    static void ForgetSkippedModuleWarnings();

    // Builds the records of a module from its strings 1000, 1001, 1004 and
    // its item table (resource 1003) and appends them; true when appended.
    // The list (not null) stays the caller's.
    static bool GetDefaultLoadInfoFromDLL(DownloadInfo& catalogue, ELoadType type, const char* dllName,
        XLibraryList* list);

    // The "away" film strip of a toy class ("Sprite_<name>") from
    // "\Art\Sprites\Voda\<name>\<name>_Away.flm" of the list's modules.
    // Takes the list over and deletes it. A class name without the prefix,
    // or one that could leave the folder, raises error 9.
    static Filmstrip* GetFilmstripFromDLL(const char* className, XLibraryList* list);

    // Whether the path names a file directly inside an add-on folder of the
    // type's kind, with that folder's extension.
    static bool IsAddonModulePath(ELoadType type, const char* dllName);

    // The factory export of each load type, indexed by load type.
    static constexpr int cNumLoadTypes = 7;
    static const char* const s_ProcName[cNumLoadTypes];

protected:
    XLibraryList* m_LibraryList = nullptr; // owned; may be null
};

class XDownloadBase {
public:
    XDownloadBase() = default;

    // The copy holds a clone of the other's list.
    XDownloadBase(const XDownloadBase& other);
    XDownloadBase& operator=(const XDownloadBase& other);

    virtual ~XDownloadBase();

    // Drops its own list and holds a clone of the given one (none for null).
    // The caller keeps the argument. Returns the holder.
    XDownloadBase& SetLibraryList(const XLibraryList* list);

    // SetLibraryList with the other's list.
    XDownloadBase& CopyInstanceList(const XDownloadBase& other);

    const plat::ModuleHandle* GetInstanceList() const;
    XLibraryList* GetLibraryList() const { return m_LibraryList; }
    XLibraryListSmall* GetLibraryListSmall() const;

    // The empty instance list.
    static const plat::ModuleHandle s_NullLibInstance;

protected:
    XLibraryList* m_LibraryList = nullptr; // owned; may be null
};
