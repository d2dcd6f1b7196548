// Loading add-on modules: the check that a module is one of the game's code
// modules, the catalogue records of its items, and the objects made by its
// factories.

#include "Foundation/XDownloadLoader.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"
#include "Foundation/WarnErr.h"
#include "Graphics/Filmstrip.h"
#include "World/Sprite_Case.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Sound/CDxSound.h"
#include "World/DownloadArea.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/ElfCheck.h"

namespace {

constexpr char cVersionExport[] = "GetDLLVersion";
constexpr char cLoadInfoExport[] = "GetLoadInfo";
// The mark of a module whose "GetLoadInfo" lists its items with the default
// reader (GetDefaultLoadInfoFromDLL): RCDATA "LOADINFO" holding the word 1.
constexpr char cDefaultCatalogueMark[] = "LOADINFO";
constexpr uint32_t cDefaultCatalogueMarkWord = 1;

// Texts of the warning about a module that is skipped: "Cubbit Warning",
// and an empty lead before the error text.
constexpr int cWarningCaption = 5539;
constexpr int cWarningProlog = 5540;

// A module's class table has an entry for item indexes 0 to 4.
constexpr uint32_t cClassTableEntries = 5;
constexpr char cSpritePrefix[] = "Sprite_";
constexpr size_t cSpritePrefixLength = sizeof cSpritePrefix - 1;

struct AddonFolder {
    ELoadType type;
    const char* folder;    // with its closing backslash
    const char* extension; // without the dot
};

// The add-on folders of each kind. Film strips come from the toy modules.
constexpr AddonFolder cAddonFolders[] = {
    {eLoadType_Voda, "\\Resource\\Voda\\", "toy"},
    {eLoadType_Voda, "\\Resource\\Clothes\\", "clo"},
    {eLoadType_Filmstrip, "\\Resource\\Voda\\", "toy"},
    {eLoadType_Filmstrip, "\\Resource\\Clothes\\", "clo"},
    {eLoadType_Personality, "\\Resource\\Personalities\\", "pers"},
    {eLoadType_ZedUzozad, "\\Resource\\ZedUzozad\\", "chest"},
    {eLoadType_Area, "\\Resource\\Area\\", "env"},
};

bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix) {
        char a = *text;
        char b = *prefix;
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

// A name that stays inside the folder it is appended to.
bool IsPlainName(const char* name)
{
    return name[0] != '\0' && StaysInItsFolder(name);
}

// The text after the last dot, or null.
const char* ExtensionOf(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr ? dot + 1 : nullptr;
}

// What a skipped module's file was when the player was warned about it.
// The file a warning was about. Whichever step finds it bad (the
// catalogue's scan, the world's start), one warning is given per file.
struct SkippedModuleStamp {
    int64_t size;
    int64_t modified;
    uint64_t device;
    uint64_t inode;
    bool operator==(const SkippedModuleStamp&) const = default;
};

// The modules warned about, by native path.
std::map<std::string, SkippedModuleStamp>& SkippedModules()
{
    static std::map<std::string, SkippedModuleStamp> s_Skipped;
    return s_Skipped;
}

std::mutex& SkippedModulesLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

// A name field of the item table, which need not be terminated.
void ReadTableName(char* out, const unsigned char* p)
{
    std::memcpy(out, p, cItemTableNameSize - 1);
    out[cItemTableNameSize - 1] = '\0';
}

// An object that holds a lock on a memory block for a scope.
class BlockLock {
public:
    explicit BlockLock(XMemory& block) : m_Block(block), m_Data(static_cast<const unsigned char*>(block.XLock())) {}
    ~BlockLock()
    {
        if (m_Data != nullptr)
            m_Block.XUnlock();
    }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    const unsigned char* Data() const { return m_Data; }

private:
    XMemory& m_Block;
    const unsigned char* m_Data;
};

template <class T>
T* NewOfClass(ELoadType type, const char* dllName, int32_t itemIndex)
{
    XDownload* object = XDownload::DLLNew(type, dllName, itemIndex);
    T* result = dynamic_cast<T*>(object);
    // An object of another class would be lost to the caller.
    if (result == nullptr)
        delete object;
    return result;
}

} // namespace

void XDownload::ForgetSkippedModuleWarnings()
{
    std::lock_guard<std::mutex> hold(SkippedModulesLock());
    SkippedModules().clear();
}

// ---- the module check ----

plat::ModuleHandle CShlGlobals::LoadAndCheckLibrary(const char* path, bool asDataFile, long, long)
{
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->UpdateInitGasGuage();
    if (path == nullptr)
        return nullptr;

    // A full path cut to fit the buffer would name another file.
    char full[cMaxPath];
    MakeFullPath(path, full);
    if (std::strlen(full) >= static_cast<size_t>(cMaxPath) - 1)
        return nullptr;

    plat::ModuleHandle module = asDataFile ? plat::LoadModuleAsData(full) : plat::LoadModule(full);
    if (module == nullptr || asDataFile)
        return module;
    if (plat::FindModuleEntry(module, cVersionExport) != nullptr)
        return module;
    plat::ReleaseModule(module);
    RaiseEngineError(eErrIncompatibleVersion, path);
}

// ---- XDownload: add-on modules ----

bool XDownload::WarnSkippedModule(ErrorType code, const char* dllName)
{
    // Every rescan of an add-on folder reads all its modules again: a module
    // the player was warned about is not warned about again until its file
    // changes (another file in its place, another size or time).
    if (dllName != nullptr) {
        char full[cMaxPath];
        CShlGlobals::MakeFullPath(dllName, full);
        plat::FileStatus status;
        if (plat::StatPath(full, status)) {
            const SkippedModuleStamp stamp{status.size, status.modifiedNanoseconds, status.device, status.inode};
            std::lock_guard<std::mutex> hold(SkippedModulesLock());
            auto [entry, added] = SkippedModules().try_emplace(plat::NativePath(full), stamp);
            if (!added && entry->second == stamp) {
                CDxSound::dsprintf("%s left out again (error %d); its warning was shown before", dllName,
                    static_cast<int>(code));
                // No warning will clear the error state: clear it here.
                XApex::ClearError();
                return false;
            }
            entry->second = stamp;
        }
    }
    const int shown = WarnErr::WarningMessageString(code, dllName, cWarningCaption, cWarningProlog);
    // A deferred message still needs the error state; it is cleared when
    // the shell shows it.
    if (shown != -2)
        XApex::ClearError();
    return true;
}

bool XDownload::IsAddonModulePath(ELoadType type, const char* dllName)
{
    if (dllName == nullptr)
        return false;
    for (const AddonFolder& entry : cAddonFolders) {
        if (entry.type != type || !StartsWithNoCase(dllName, entry.folder))
            continue;
        const char* name = dllName + std::strlen(entry.folder);
        const char* extension = ExtensionOf(name);
        if (IsPlainName(name) && extension != nullptr && SameTextNoCase(extension, entry.extension))
            return true;
    }
    return false;
}

XDownload* XDownload::DLLNew(ELoadType type, const char* dllName, int32_t itemIndex)
{
    // Pets are made by the breed modules of the personality catalogue.
    const ELoadType catalogueType =
        type == eLoadType_Pet || type == eLoadType_PetForced ? eLoadType_Personality : type;
    const LoadInfo* found = DownloadInfo::FindLoadInfo(catalogueType, dllName, itemIndex);
    if (found == nullptr)
        return nullptr;
    // The factory gets a copy: it may add to the catalogues, which moves
    // their records.
    const LoadInfo record = *found;
    if (!IsAddonModulePath(catalogueType, record.itsDLLName))
        return nullptr;
    if (record.itsLoadType == eLoadType_PetForced)
        type = eLoadType_PetForced;
    if (type < 0 || type >= cNumLoadTypes)
        return nullptr;

    plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(record.itsDLLName, false, -1, -1);
    if (module == nullptr)
        return nullptr;
    void* entry = plat::FindModuleEntry(module, s_ProcName[type]);
    if (entry == nullptr) {
        plat::ReleaseModule(module);
        return nullptr;
    }
    // Every object gets a list of its own on one more load of the module.
    XLibraryList* list = new XLibraryListSmall(module, nullptr);
    if (type == eLoadType_Filmstrip) {
        Filmstrip* strip = reinterpret_cast<GetFilmstripProc>(entry)(&record, list);
        // The strip entry frees the list for every entry of the module's
        // class table, and leaves it here for an index outside the table.
        if (strip == nullptr && static_cast<uint32_t>(record.itsItemIndex) >= cClassTableEntries)
            delete list;
        return strip;
    }
    XDownload* made = reinterpret_cast<GetSpriteProc>(entry)(&record, list);
    // A factory that made nothing left the list here: freeing it lets the
    // module go.
    if (made == nullptr)
        delete list;
    return made;
}

XDownload* XDownload::DLLNewOrTell(ELoadType type, const char* dllName, int32_t itemIndex)
{
    // The name is copied: the warning may run the shell's messages, which
    // may change the catalogue the caller's name lives in.
    const std::string name = dllName != nullptr ? dllName : "";
    try {
        return DLLNew(type, dllName, itemIndex);
    } catch (ErrorType code) {
        CDxSound::dsprintf("XDownload - item %d of \"%s\" not made (error %d); left out", static_cast<int>(itemIndex),
            name.c_str(), static_cast<int>(code));
        WarnSkippedModule(code, name.c_str());
        return nullptr;
    }
}

ToySprite* XDownload::NewVoda(const char* dllName, int32_t itemIndex)
{
    return NewOfClass<ToySprite>(eLoadType_Voda, dllName, itemIndex);
}

Filmstrip* XDownload::NewFilm(const char* dllName, int32_t itemIndex)
{
    return NewOfClass<Filmstrip>(eLoadType_Filmstrip, dllName, itemIndex);
}

DownloadArea* XDownload::NewArea(const char* dllName, int32_t itemIndex)
{
    return NewOfClass<DownloadArea>(eLoadType_Area, dllName, itemIndex);
}

Sprite_Case* XDownload::NewZedUzozad(const char* dllName, int32_t itemIndex)
{
    return NewOfClass<Sprite_Case>(eLoadType_ZedUzozad, dllName, itemIndex);
}

void XDownload::GetLoadInfoFromDLL(DownloadInfo& catalogue, ELoadType type, const char* dllName)
{
    // Only files of the kind's own add-on folder run as code.
    if (!IsAddonModulePath(type, dllName))
        return;
    // A module whose records are its item table's, as the default reader
    // reads them, is listed from its resources: none of its code runs, and
    // it is loaded as code only when one of its items is made.
    if (GetLoadInfoFromResources(catalogue, type, dllName))
        return;
    GetLoadInfoFromCode(catalogue, type, dllName);
}

bool XDownload::GetLoadInfoFromResources(DownloadInfo& catalogue, ELoadType type, const char* dllName)
{
    if (!IsAddonModulePath(type, dllName))
        return false;
    // Read as data; the gauge counts the load once, by the way that lists.
    char full[cMaxPath];
    CShlGlobals::MakeFullPath(dllName, full);
    if (std::strlen(full) >= static_cast<size_t>(cMaxPath) - 1)
        return false;
    const plat::ModuleHandle module = plat::LoadModuleAsData(full);
    if (module == nullptr)
        return false;
    const plat::ResourceHandle mark = plat::FindModuleResource(
        module, plat::ResName::Number(plat::rt::RcData), plat::ResName::Text(cDefaultCatalogueMark));
    const auto* word = mark != nullptr && plat::ResourceSize(module, mark) == 4
        ? static_cast<const unsigned char*>(plat::ResourceData(module, mark))
        : nullptr;
    // Without the mark, or where the loader would refuse the file as code
    // (its warning is given by the reading through the code), the module's
    // own "GetLoadInfo" decides.
    std::string why;
    if (word == nullptr || plat::LoadLE<uint32_t>(word) != cDefaultCatalogueMarkWord
        || !plat::CheckLoadableSharedObject(plat::ModuleFileName(module), why)) {
        plat::ReleaseModule(module);
        return false;
    }
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->UpdateInitGasGuage();
    // The entry points the reading through the code looks for, read from the
    // file's dynamic symbols: a module that is not one of the game's (no
    // "GetDLLVersion") is refused and reported as that reading refuses it,
    // and one without "GetLoadInfo" lists nothing, as there; none of its
    // code runs.
    std::vector<bool> exported;
    if (!plat::FindExportedSymbols(plat::ModuleFileName(module), {cVersionExport, cLoadInfoExport}, exported, why)
        || !exported[0]) {
        plat::ReleaseModule(module);
        CDxSound::dsprintf("%s is not one of the game's modules (%s); left out", dllName,
            why.empty() ? "no \"GetDLLVersion\"" : why.c_str());
        WarnSkippedModule(eErrIncompatibleVersion, dllName);
        return true;
    }
    if (!exported[1]) {
        plat::ReleaseModule(module);
        return true;
    }
    // The list goes as "GetLoadInfo" lets it go: the module waits, loaded,
    // for the end of the program.
    std::unique_ptr<XLibraryList> list(new XLibraryListSmall(module, nullptr));
    GetDefaultLoadInfoFromDLL(catalogue, type, dllName, list.get());
    return true;
}

void XDownload::GetLoadInfoFromCode(DownloadInfo& catalogue, ELoadType type, const char* dllName)
{
    if (!IsAddonModulePath(type, dllName))
        return;

    // A library in an add-on folder that is not one of ours is left out;
    // it must not end the game, at start-up or when it turns up later.
    plat::ModuleHandle module = nullptr;
    try {
        module = CShlGlobals::LoadAndCheckLibrary(dllName, false, -1, -1);
    } catch (ErrorType code) {
        if (code != eErrIncompatibleVersion)
            throw;
        WarnSkippedModule(eErrIncompatibleVersion, dllName);
        return;
    }
    if (module == nullptr) {
        WarnSkippedModule(eErrIncompatibleVersion, dllName);
        return;
    }

    void* entry = plat::FindModuleEntry(module, cLoadInfoExport);
    if (entry == nullptr) {
        plat::ReleaseModule(module);
        return;
    }
    reinterpret_cast<GetLoadInfoProc>(entry)(catalogue, type, dllName, new XLibraryListSmall(module, nullptr));
}

bool XDownload::GetDefaultLoadInfoFromDLL(DownloadInfo& catalogue, ELoadType type, const char* dllName,
    XLibraryList* list)
{
    if (list == nullptr || dllName == nullptr)
        return false;

    LoadInfo record(-1, nullptr);
    record.itsLoadType = type;
    record.itsItemIndex = 0;
    if (std::strlen(dllName) >= sizeof record.itsDLLName)
        return false;
    SafeStringCopy(record.itsDLLName, dllName, sizeof record.itsDLLName);

    const plat::ModuleHandle module = list->GetInstanceList()[0];
    plat::LoadModuleString(module, cAddonNameString, record.itsName, sizeof record.itsName);
    plat::LoadModuleString(module, cAddonBreedNameString, record.itsBreedName, sizeof record.itsBreedName);
    if (plat::LoadModuleString(module, cAddonVisualBreedNameString, record.itsVisualBreedName,
            sizeof record.itsVisualBreedName) == 0)
        SafeStringCopy(record.itsVisualBreedName, record.itsBreedName, sizeof record.itsVisualBreedName);

    XMemory block(list);
    if (block.XLoadResource(plat::ResName::Number(plat::rt::RcData), cItemTableResource, 0, false) != eErrNone) {
        WarnSkippedModule(eErrDataCorruption, dllName);
        return false;
    }
    BlockLock lock(block);
    const unsigned char* table = lock.Data();
    const int64_t size = block.GetSize();
    if (table == nullptr || size < cItemTableHeaderSize) {
        WarnSkippedModule(eErrDataCorruption, dllName);
        return false;
    }
    const int32_t count = plat::LoadLE<int32_t>(table);
    if (count < 1 || size != cItemTableHeaderSize + int64_t(cItemTableEntrySize) * count) {
        WarnSkippedModule(eErrDataCorruption, dllName);
        return false;
    }

    auto entry = [&](int32_t i) { return table + cItemTableHeaderSize + int64_t(cItemTableEntrySize) * i; };
    const int16_t firstClass = plat::LoadLE<int16_t>(entry(0) + 64);

    // The same module found twice (or two modules for one class) is taken
    // once; only the first item is compared.
    if (catalogue.FindLoadInfo(DownloadInfo::_MatchByClassID(firstClass)) != nullptr)
        return false;

    if (type == eLoadType_Voda) {
        const char* extension = ExtensionOf(dllName);
        const bool clothing = firstClass >= cFirstClothingClassID;
        if (extension != nullptr
            && ((SameTextNoCase(extension, "toy") && clothing) || (SameTextNoCase(extension, "clo") && !clothing))) {
            WarnSkippedModule(eErrIncompatibleVersion, dllName);
            return false;
        }
    }

    record.itsClassID = firstClass;
    record.itsFlags = static_cast<uint32_t>(plat::LoadLE<int32_t>(entry(0) + 68));
    catalogue.Append(record);
    for (int32_t i = 1; i < count; ++i) {
        char displayName[cItemTableNameSize];
        ReadTableName(displayName, entry(i) + 32);
        record.ExtraToyDllItem(displayName, plat::LoadLE<int16_t>(entry(i) + 64),
                               plat::LoadLE<uint32_t>(entry(i) + 68));
        catalogue.Append(record);
    }
    return true;
}

Filmstrip* XDownload::GetFilmstripFromDLL(const char* className, XLibraryList* list)
{
    std::unique_ptr<XLibraryList> owned(list);

    // The item classes are named "Sprite_<name>"; their strips lie in a
    // folder of that name.
    if (className == nullptr || std::strncmp(className, cSpritePrefix, cSpritePrefixLength) != 0
        || !IsPlainName(className + cSpritePrefixLength))
        RaiseEngineError(eErrDataCorruption, className != nullptr ? className : "");
    const char* name = className + cSpritePrefixLength;
    char fileName[cLoadInfoPathSize];
    const int n = std::snprintf(fileName, sizeof fileName, "%s%s\\%s_Away.flm", "\\Art\\Sprites\\Voda\\", name, name);
    if (n < 0 || n >= static_cast<int>(sizeof fileName))
        RaiseEngineError(eErrDataCorruption, className);

    std::unique_ptr<Filmstrip> strip(new Filmstrip(owned.get()));
    strip->LoadFilmstrip(fileName);
    strip->FreeLibraryList();
    return strip.release();
}
