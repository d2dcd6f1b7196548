/*
 * Supplies menu-sized class pictures and keeps them, with the class texts, in a cache that all
 * callers share. GetIcon rules out records without class data, then has FindOrMakeEntry search the
 * cache by class ID or load the module, read it and free it again. The default and mouse icons
 * belong to the object and come from Init, while class icons belong to the cache. Callers borrow
 * the handles and must not destroy them. Clear releases the first group, Kill both.
 */
#include "Objects/FuzloIcons.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/zqvector.h"
#include "Graphics/DibUtil.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Sound/CDxSound.h"

namespace {

// The one cache of class entries, shared with FuzloText.
zqvector<FuzloClassEntry> s_Cache;
int32_t s_ModuleLoads = 0;

constexpr uint32_t cFlagNoClassData = 0x1;
constexpr uint32_t cFlagClassDataKept = 0x8 | 0x10;

// Reads the class's picture and texts from its loaded module into the entry.
void ReadClassResources(plat::ModuleHandle module, const char* path, FuzloClassEntry& entry)
{
    entry.m_Icon = FuzloIcons::LoadAnIcon(module, FuzloIcons::cClassBitmap, true);
    for (int i = 0; i < cFuzloTextTypes; ++i) {
        char text[FuzloIcons::cTextBufferSize];
        // A text counts as present only when its length is above 0. Type 1 falls back to type 0,
        // which the loop has already read, so the order of the types matters; a gap in another
        // type is only reported.
        if (plat::LoadModuleString(module, FuzloIcons::cClassTextBase + i, text, sizeof text) > 0)
            entry.m_Text[i] = text;
        else if (i == 1)
            entry.m_Text[1] = entry.m_Text[0];
        else
            CDxSound::dsprintf("#### WARNING: c_DownloadedResourceFuzloTextType_Base + %d not found for %s", i, path);
    }
}

// Loads the module as code for the moment of reading; null when it does not
// load or fails its check (the engine error that check raises is handled
// here: the class simply brings nothing).
plat::ModuleHandle LoadClassModule(const char* path)
{
    try {
        // Counted before the attempt, so modules that fail to load are included.
        ++s_ModuleLoads;
        return CShlGlobals::LoadAndCheckLibrary(path, false, -1, -1);
    } catch (ErrorType) {
        // The error is dealt with here, so its record is cleared and does not linger for later
        // code to find.
        XApex::ClearError();
        CDxSound::dsprintf("#### WARNING: class module %s failed its check", path);
        return nullptr;
    }
}

} // namespace

FuzloIcons& FuzloIcons::self()
{
    static FuzloIcons s_Self;
    return s_Self;
}

FuzloIcons::~FuzloIcons()
{
    Clear();
}

FuzloIcons& FuzloIcons::Init()
{
    // Releases the icons of an earlier Init, so calling it again does not leak them.
    Clear();
    m_DefaultIcon = LoadAnIcon(plat::ProgramModule(), cDefaultIconBitmap, true);
    m_MouseIcon = LoadAnIcon(plat::ProgramModule(), cMouseIconBitmap, false);
    return *this;
}

FuzloIcons& FuzloIcons::Clear()
{
    if (m_DefaultIcon != nullptr)
        plat::DestroyBitmap(m_DefaultIcon);
    if (m_MouseIcon != nullptr)
        plat::DestroyBitmap(m_MouseIcon);
    // Nulled so that a repeated Clear, such as the destructor's after Kill, does not destroy a
    // bitmap twice.
    m_DefaultIcon = nullptr;
    m_MouseIcon = nullptr;
    return *this;
}

// Ends the life of every class icon handed out by GetIcon and every entry pointer from
// FindOrMakeEntry. The cache holds plain handles, so each bitmap is destroyed by hand before the
// entries go.
void FuzloIcons::Kill()
{
    Clear();
    for (int32_t i = s_Cache.GetSize() - 1; i >= 0; --i) {
        if (s_Cache[i].m_Icon != nullptr)
            plat::DestroyBitmap(s_Cache[i].m_Icon);
        s_Cache[i].m_Icon = nullptr;
    }
    s_Cache.SetSize(0);
}

bool FuzloIcons::HasClassData(const LoadInfo& info)
{
    if (info.itsLoadType == eLoadType_Personality)
        return false;
    // Flag 0x1 denies class data unless 0x8 or 0x10 is set too: 0x1 gives false, while 0x9, 0x11
    // and 0 give true.
    return !((info.itsFlags & cFlagNoClassData) != 0 && (info.itsFlags & cFlagClassDataKept) == 0);
}

const FuzloClassEntry* FuzloIcons::FindOrMakeEntry(const LoadInfo& info)
{
    const LoadInfo* classInfo = DownloadInfo::FindClassLoadInfo(info);
    if (classInfo == nullptr) {
        CDxSound::dsprintf("#### WARNING: no class %s in the catalogue for its icon", info.itsBreedName);
        return nullptr;
    }
    // The class ID is the key, so all records that lead to the same class share one entry and one
    // module load.
    for (int32_t i = 0; i < s_Cache.GetSize(); ++i) {
        if (s_Cache[i].m_ClassID == classInfo->itsClassID)
            return &s_Cache[i];
    }

    // Filled aside and appended whole: a throw on the way leaves no
    // half-made entry, and the module is freed on every path.
    FuzloClassEntry entry;
    entry.m_ClassID = classInfo->itsClassID;
    // A module that does not load still leaves an entry, without picture or texts. Later calls
    // find it in the cache and do not try the module again until Kill has emptied it.
    if (plat::ModuleHandle module = LoadClassModule(classInfo->itsDLLName)) {
        try {
            ReadClassResources(module, classInfo->itsDLLName, entry);
        } catch (...) {
            // The picture is read before the texts, so a throw during the texts can leave a
            // finished bitmap that nothing else would release.
            if (entry.m_Icon != nullptr)
                plat::DestroyBitmap(entry.m_Icon);
            plat::ReleaseModule(module);
            throw;
        }
        plat::ReleaseModule(module);
    }
    try {
        // From here the cache owns the bitmap; the local entry goes away without destroying it.
        return &s_Cache.Append(entry);
    } catch (...) {
        // The append failed, so no cached entry will ever release this bitmap.
        if (entry.m_Icon != nullptr)
            plat::DestroyBitmap(entry.m_Icon);
        throw;
    }
}

int32_t FuzloIcons::GetEntryCount()
{
    return s_Cache.GetSize();
}

const FuzloClassEntry& FuzloIcons::GetEntry(int32_t i)
{
    return s_Cache[i];
}

int32_t FuzloIcons::GetModuleLoadCount()
{
    return s_ModuleLoads;
}

plat::BitmapHandle FuzloIcons::GetIcon(const LoadInfo& info) const
{
    // Answered before the lookup, so such records cost neither a catalogue search nor a module
    // load.
    if (!HasClassData(info))
        return m_DefaultIcon;
    const FuzloClassEntry* entry = FindOrMakeEntry(info);
    // Covers a class missing from the catalogue, a module that did not load and a picture that
    // could not be read. The result is still null when the default icon itself did not load.
    return entry != nullptr && entry->m_Icon != nullptr ? entry->m_Icon : m_DefaultIcon;
}

// Returns a new bitmap that the caller must destroy, or null after a warning. The loaded original
// is released on each return path.
plat::BitmapHandle FuzloIcons::LoadAnIcon(plat::ModuleHandle module, int id, bool)
{
    // The size of a menu check mark, asked for at each load; icons already made keep the size they
    // were given.
    const int width = plat::SystemMetric(plat::sm::MenuCheckWidth);
    const int height = plat::SystemMetric(plat::sm::MenuCheckHeight);

    plat::BitmapHandle loaded = LoadBitmapWithPalette(module, plat::ResName::Number(id), nullptr);
    plat::BitmapFacts facts;
    // A bitmap that loads but cannot be described is a failure too, and has to be destroyed before
    // leaving.
    if (loaded == nullptr || !plat::QueryBitmap(loaded, facts)) {
        if (loaded != nullptr)
            plat::DestroyBitmap(loaded);
        CDxSound::dsprintf("#### WARNING: icon bitmap %d did not load", id);
        return nullptr;
    }

    // A new bitmap of the target size and the loaded one's depth.
    plat::BitmapHandle icon = nullptr;
    // An 8-bit picture stores colour indexes, so the new bitmap gets the same colour table; other
    // depths go into a bitmap of the display's format.
    if (facts.bitCount == 8) {
        plat::ColorQuad colors[256] = {};
        const int count = plat::ReadBitmapColors(loaded, 0, 256, colors);
        plat::BitmapInfoHeader header{};
        header.size = 40;
        header.width = width;
        header.height = height;
        header.planes = 1;
        header.bitCount = 8;
        icon = plat::CreatePixelBitmap(nullptr, header, colors, count, nullptr);
    } else {
        icon = plat::CreateDisplayBitmap(nullptr, width, height);
    }

    plat::DcHandle source = plat::OpenMemoryContext(nullptr);
    plat::DcHandle target = plat::OpenMemoryContext(nullptr);
    bool done = false;
    // If any of the three could not be made, done stays false and the shared cleanup below handles
    // it.
    if (icon != nullptr && source != nullptr && target != nullptr) {
        plat::BitmapHandle oldSource = plat::UseBitmap(source, loaded);
        plat::BitmapHandle oldTarget = plat::UseBitmap(target, icon);
        done = plat::StretchCopy(target, 0, 0, width, height, source, 0, 0, facts.width, facts.height,
                                 plat::rop::Copy);
        // The earlier bitmaps go back in before the contexts are destroyed, because a bitmap still
        // selected into a context cannot be deleted properly.
        plat::UseBitmap(source, oldSource);
        plat::UseBitmap(target, oldTarget);
    }
    if (source != nullptr)
        plat::DestroyContext(source);
    if (target != nullptr)
        plat::DestroyContext(target);
    plat::DestroyBitmap(loaded);
    // Reached after a failed creation or a failed copy, so the new bitmap may or may not exist.
    if (!done) {
        if (icon != nullptr)
            plat::DestroyBitmap(icon);
        CDxSound::dsprintf("#### WARNING: icon bitmap %d could not be scaled", id);
        return nullptr;
    }
    return icon;
}
