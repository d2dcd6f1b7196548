/*
 * Keeps one block of platform memory and fills it from caller data, a disk file or a module
 * resource. The loaders go through XAllocate, XLock, a copy and XUnlock, and the file and
 * named-resource loaders turn raised errors into returned codes, so that XLoadFromFile can try one
 * source after the other. The block can then be used through a locked pointer or read like a file
 * from readPosition. The lock count ties these uses together: the platform block is locked at the
 * first lock and released at the last. The object's own library list, a clone, names the modules
 * searched before the program's.
 */
#include "Foundation/XMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/ProgramStrings.h"
#include "Sound/CDxSound.h"
#include "Foundation/StdioFile.h"

namespace {

// With both restricting flags set, neither this test nor ResourcesOnly holds, so both sources are
// tried just as with no flag.
bool FilesOnly(uint32_t flags)
{
    return (flags & (XMemory::cFilesOnly | XMemory::cResourcesOnly)) == XMemory::cFilesOnly;
}

bool ResourcesOnly(uint32_t flags)
{
    return (flags & (XMemory::cFilesOnly | XMemory::cResourcesOnly)) == XMemory::cResourcesOnly;
}

plat::ModuleHandle ProgramInstance()
{
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_hInstance != nullptr)
        return g_ShlGlobals->m_hInstance;
    return plat::ProgramModule();
}

// The full path Fuzlofopen opens. False when it would not fit a path buffer:
// such a path names no file the game can have made.
bool FuzloPath(const char* path, std::string& full)
{
    // An empty path stops at the first character, so the second is not read beyond its end. Only
    // the first two characters count: "C:x" passes as a full path, while "Art\x" gets the program
    // folder in front.
    const bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':';
    const bool network = path[0] == '\\' && path[1] == '\\';
    const bool native = path[0] == '/'; // the form full paths take on this platform
    if (drive || network || native) {
        full = path;
    } else {
        // The two parts are joined as they are, with no separator added, so the folder text has to
        // bring its own.
        full = g_ShlGlobals != nullptr && g_ShlGlobals->m_programFolder[0] != '\0' ? g_ShlGlobals->m_programFolder
                                                                                    : plat::ProgramFolder();
        full += path;
    }
    // Strictly less, because a buffer of cMaxPath characters also holds the closing null. The text
    // in full is set even when the result is false, and Fuzlofopen uses it for its error.
    return full.size() < static_cast<size_t>(cMaxPath);
}

// Closes a stdio file when the scope ends.
} // namespace

// ---- construction and copies ----

XMemory::XMemory(const XLibraryList* list)
{
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->UpdateInitGasGuage();
    if (list != nullptr)
        libraryList = list->Clone();
}

XMemory::XMemory(const XMemory& source)
    : lockedData(source.lockedData), size(source.size), lockCount(source.lockCount),
      readPosition(source.readPosition)
{
    // The clone stays in a unique_ptr until nothing more can fail: a constructor that throws gets
    // no destructor call, so a raw pointer would leak here.
    std::unique_ptr<XLibraryList> list(source.libraryList != nullptr ? source.libraryList->Clone() : nullptr);
    if (source.handle != nullptr) {
        // The bytes are not copied here; the new object gets its handle from the platform's
        // sharing call, and takes the source's lock count and pointer as they stand.
        handle = plat::ShareMemory(source.handle);
        if (handle == nullptr)
            RaiseEngineErrorNumber(eErrOutOfMemory, source.size);
    }
    libraryList = list.release();
}

XMemory& XMemory::operator=(const XMemory& source)
{
    if (&source == this)
        return *this;
    // Take the new state first, so a failure leaves this block as it was.
    std::unique_ptr<XLibraryList> list(source.libraryList != nullptr ? source.libraryList->Clone() : nullptr);
    plat::MemoryHandle shared = nullptr;
    if (source.handle != nullptr) {
        shared = plat::ShareMemory(source.handle);
        if (shared == nullptr)
            RaiseEngineErrorNumber(eErrOutOfMemory, source.size);
    }
    // This must come before the assignments below, because FreeMyMemory resets handle, size and
    // lock count and would wipe the new values.
    if (handle != nullptr)
        FreeMyMemory();
    delete libraryList;
    libraryList = list.release();
    handle = shared;
    lockedData = source.lockedData;
    size = source.size;
    lockCount = source.lockCount;
    readPosition = source.readPosition;
    return *this;
}

XMemory::~XMemory()
{
    if (handle != nullptr)
        XMemory::FreeMyMemory();
    delete libraryList;
}

// ---- allocation ----

void XMemory::XAllocate(int32_t newSize, uint32_t flags)
{
    // The old block goes before the new one is requested, so a failed allocation leaves the object
    // empty rather than with its former contents.
    if (handle != nullptr)
        FreeMyMemory();
    uint32_t platformFlags = 0;
    if (flags & cZeroInit)
        platformFlags |= plat::mem::ZeroInit;
    if (flags & cPurgeable)
        platformFlags |= plat::mem::Discardable;
    plat::MemoryHandle block = nullptr;
    // A size of 0 still asks for 1 byte, so an empty block has a real handle while size stays 0. A
    // negative size skips the request and ends in the out-of-memory error.
    if (newSize >= 0)
        block = plat::AllocateMemory(static_cast<size_t>(std::max(newSize, 1)), platformFlags);
    if (block == nullptr)
        RaiseEngineErrorNumber(eErrOutOfMemory, newSize);
    handle = block;
    size = newSize;
}

void XMemory::XAllocate(const void* data, int32_t count, uint32_t flags)
{
    // Zeroing is dropped because the copy overwrites all count bytes. The data must not lie in
    // this object's own block, which is freed by this call before the copy.
    XAllocate(count, flags & ~cZeroInit);
    void* p = XLock();
    if (p == nullptr)
        RaiseEngineErrorNumber(eErrLockHandle, count);
    if (count > 0)
        std::memcpy(p, data, static_cast<size_t>(count));
    XUnlock();
}

void XMemory::XAllocate(const char* text, uint32_t flags)
{
    const size_t length = std::strlen(text);
    // Keeps length + 1 within int32_t. The closing null is part of the block, so "abc" gives a
    // size of 4.
    if (length >= static_cast<size_t>(INT32_MAX))
        RaiseEngineErrorNumber(eErrOutOfMemory, -1);
    XAllocate(static_cast<const void*>(text), static_cast<int32_t>(length + 1), flags);
}

void XMemory::FreeMyMemory()
{
    // Needs a non-null handle, which the callers check. One platform unlock is enough however many
    // locks are open, since XLock locks the platform block only when the count goes from 0 to 1.
    // The library list and readPosition keep their values.
    if (lockCount > 0) {
        lockCount = 0;
        lockedData = nullptr;
        plat::UnlockMemory(handle);
    }
    plat::FreeMemory(handle);
    handle = nullptr;
    size = 0;
    lockCount = 0;
}

void XMemory::Purge()
{
    if (handle != nullptr)
        FreeMyMemory();
}

// ---- locking ----

void* XMemory::XLock(bool, bool)
{
    if (handle == nullptr)
        return nullptr;
    // Nested locks share the pointer of the first one, and each needs its own XUnlock.
    if (++lockCount > 1)
        return lockedData;
    void* p = plat::LockMemory(handle);
    // A discardable block can lose its contents while unlocked. The count is taken back so that a
    // failed lock needs no XUnlock; handle and size stay, and a later XAllocate or Purge releases
    // them.
    if (p == nullptr) {
        CDxSound::dsprintf("###NOTE:  Block purged, size = %ld", static_cast<long>(size));
        --lockCount;
        return nullptr;
    }
    lockedData = p;
    return p;
}

void* XMemory::XLockClear()
{
    void* p = XLock();
    // Clears size bytes, not the 1 byte really allocated for an empty block. It also clears when
    // the block was locked already, so other holders of the pointer see the zeros.
    if (p != nullptr && size > 0)
        std::memset(p, 0, static_cast<size_t>(size));
    return p;
}

void XMemory::XUnlock()
{
    // A surplus unlock is ignored, which keeps the count from going negative and the platform from
    // being unlocked twice.
    if (lockCount <= 0)
        return;
    if (--lockCount == 0) {
        lockedData = nullptr;
        plat::UnlockMemory(handle);
    }
}

bool XMemory::MarkPurgable(bool purgeable)
{
    if (handle == nullptr)
        return false;
    // The former state is read before the change and returned, so a caller can put it back later.
    // Without a block the answer is false.
    const bool was = (plat::MemoryFlags(handle) & plat::mem::Discardable) != 0;
    plat::SetMemoryDiscardable(handle, purgeable);
    return was;
}

// ---- library list ----

void XMemory::SetLibraryList(const XLibraryList* list)
{
    // The block goes with the old list, so the contents must be loaded again after a change of
    // list.
    if (handle != nullptr)
        FreeMyMemory();
    // Cloned before the old list goes: the new one may be the old one.
    XLibraryList* clone = list != nullptr ? list->Clone() : nullptr;
    delete libraryList;
    libraryList = clone;
}

void XMemory::FreeLibraryList()
{
    // The block outlives the list here. It is made non-discardable first, because its contents can
    // no longer be fetched again through the list's modules.
    MarkPurgable(false);
    delete libraryList;
    libraryList = nullptr;
}

// ---- loading ----

ErrorType XMemory::XReallyLoadFromFile(const char* fileName, const char* mode, uint32_t flags)
{
    if (ResourcesOnly(flags) || fileName == nullptr)
        return eErrFileNotFound;
    FilePtr file(Fuzlofopen(fileName, mode, false));
    if (file == nullptr)
        return eErrFileNotFound;
    try {
        std::string full;
        // The result needs no check: Fuzlofopen has already opened the same path, which it does
        // only when the path fits.
        FuzloPath(fileName, full);
        plat::FileStatus status;
        if (!plat::StatPath(full, status))
            RaiseEngineError(eErrReadingFile, fileName);
        // The extra byte counts towards size: a 100-byte file loaded with cAddTerminator gives a
        // block of 101.
        const int64_t extra = (flags & cAddTerminator) ? 1 : 0;
        if (status.size + extra > INT32_MAX)
            RaiseEngineErrorNumber(eErrOutOfMemory, -1);
        const auto length = static_cast<size_t>(status.size);
        XAllocate(static_cast<int32_t>(status.size + extra), flags & ~cZeroInit);
        auto* p = static_cast<unsigned char*>(XLock());
        if (p == nullptr)
            RaiseEngineErrorNumber(eErrLockHandle, size);
        // A text mode may deliver fewer bytes than the file holds.
        const size_t got = length > 0 ? std::fread(p, 1, length, file.get()) : 0;
        if (std::ferror(file.get()))
            RaiseEngineError(eErrReadingFile, fileName);
        file.reset();
        // Zeroes whatever the read did not fill, which is why cZeroInit could be dropped. If a
        // 10-byte file delivers 8 bytes in text mode and a terminator was asked for, size is 11
        // and bytes 8 to 10 become zero.
        std::memset(p + got, 0, static_cast<size_t>(size) - got);
        XUnlock();
        return eErrNone;
    } catch (ErrorType code) {
        XApex::ClearError();
        file.reset();
        // Freeing also drops the lock that may still be held from the failed step.
        if (handle != nullptr)
            FreeMyMemory();
        return code;
    }
}

ErrorType XMemory::XReallyLoadFromResource(const char* fileName, const char* mode, uint32_t flags)
{
    if (FilesOnly(flags) || fileName == nullptr || fileName[0] == '\0')
        return eErrAssetNotFound;
    // Becomes true once XAllocate has replaced the block, so an error raised earlier does not free
    // a block that this call did not make.
    bool allocated = false;
    try {
        plat::ModuleHandle module = nullptr;
        plat::ResourceHandle resource = nullptr;
        XFindNamedResource(fileName, module, resource,
            libraryList != nullptr ? libraryList->GetInstanceList() : nullptr);
        // A name that is no resource is the common case (the file is looked
        // for next). It ends as a raised and cleared error would, but leaves
        // the error's texts alone: they are shared by every thread, and a
        // loader thread writing them here could replace the file name of an
        // error the main thread is about to report.
        auto miss = [](ErrorType code) {
            XApex::theirError = code;
            XApex::ClearError();
            return code;
        };
        if (resource == nullptr)
            return miss(eErrResourceNotFound);
        const uint32_t resourceSize = plat::ResourceSize(module, resource);
        const auto* data = static_cast<const unsigned char*>(plat::ResourceData(module, resource));
        // An empty resource counts as a failure here, unlike in XLoadResource. The upper limit
        // leaves room for the terminator added to text.
        if (resourceSize == 0 || data == nullptr || resourceSize >= static_cast<uint32_t>(INT32_MAX))
            return miss(eErrResourceDidntLoad);

        // Only the second character decides: "rb" is binary, while "r", "r+b" and a null mode are
        // text.
        const bool binary = mode != nullptr && mode[0] != '\0' && mode[1] == 'b';
        if (binary) {
            XAllocate(static_cast<int32_t>(resourceSize), flags & ~cZeroInit);
            allocated = true;
            void* p = XLock();
            if (p == nullptr)
                RaiseEngineErrorNumber(eErrLockHandle, size);
            std::memcpy(p, data, resourceSize);
        } else {
            // Text loses its carriage returns and always gains a closing null, whatever
            // cAddTerminator says. The 4 bytes "a\r\nb" hold one return, so the block is 4 - 1 + 1
            // = 4 bytes: a, line feed, b, null.
            const auto returns = static_cast<uint32_t>(std::count(data, data + resourceSize, '\r'));
            XAllocate(static_cast<int32_t>(resourceSize - returns + 1), flags & ~cZeroInit);
            allocated = true;
            auto* p = static_cast<unsigned char*>(XLock());
            if (p == nullptr)
                RaiseEngineErrorNumber(eErrLockHandle, size);
            p = std::copy_if(data, data + resourceSize, p, [](unsigned char c) { return c != '\r'; });
            *p = 0;
        }
        XUnlock();
        return eErrNone;
    } catch (ErrorType code) {
        XApex::ClearError();
        if (allocated && handle != nullptr)
            FreeMyMemory();
        return code;
    }
}

ErrorType XMemory::XLoadFromFile(const char* fileName, const char* mode, uint32_t flags, bool doThrow)
{
    if (handle != nullptr)
        FreeMyMemory();
    const bool filesFirst = g_ShlGlobals != nullptr && g_ShlGlobals->m_filesFirst;
    // Each helper refuses at once when the flags exclude its source, so the order matters only if
    // both are allowed. The separate error codes are dropped; a double failure is reported as
    // eErrAssetNotFound.
    if (filesFirst) {
        if (XReallyLoadFromFile(fileName, mode, flags) == eErrNone
            || XReallyLoadFromResource(fileName, mode, flags) == eErrNone)
            return eErrNone;
    } else {
        if (XReallyLoadFromResource(fileName, mode, flags) == eErrNone
            || XReallyLoadFromFile(fileName, mode, flags) == eErrNone)
            return eErrNone;
    }
    if (doThrow)
        RaiseEngineError(eErrAssetNotFound, fileName != nullptr ? fileName : "");
    return eErrAssetNotFound;
}

ErrorType XMemory::TestLoadFromFile(const char* fileName, const char* mode, uint32_t flags)
{
    // Only tests whether a load could find the name, yet the present block is released just as in
    // a real load. Files are looked at first here, regardless of m_filesFirst.
    if (handle != nullptr)
        FreeMyMemory();
    if (fileName == nullptr)
        return eErrFileNotFound;
    if (!ResourcesOnly(flags)) {
        FilePtr file(Fuzlofopen(fileName, mode, false));
        if (file != nullptr)
            return eErrNone;
    }
    if (!FilesOnly(flags)) {
        plat::ModuleHandle module = nullptr;
        plat::ResourceHandle resource = nullptr;
        XFindNamedResource(fileName, module, resource,
            libraryList != nullptr ? libraryList->GetInstanceList() : nullptr);
        if (resource != nullptr)
            return eErrNone;
    }
    return eErrFileNotFound;
}

ErrorType XMemory::XLoadResource(plat::ResName type, int id, uint32_t flags, bool doThrow)
{
    plat::ModuleHandle module = ProgramInstance();
    // With a list, only its primary module is searched; there is no fallback to the program or to
    // the list's other handles.
    if (libraryList != nullptr)
        module = libraryList->GetInstanceList()[0];
    try {
        // Only the low 16 bits identify the resource, so 65537 finds number 1, while errors report
        // the id as passed. A failed lookup raises before XAllocate and so leaves an earlier block
        // in place.
        const int number = id & 0xFFFF;
        plat::ResourceHandle resource =
            module != nullptr ? plat::FindModuleResource(module, type, plat::ResName::Number(number)) : nullptr;
        if (resource == nullptr)
            RaiseEngineErrorNumber(eErrResourceNotFound, id);
        const uint32_t resourceSize = plat::ResourceSize(module, resource);
        const void* data = plat::ResourceData(module, resource);
        if (data == nullptr || resourceSize >= static_cast<uint32_t>(INT32_MAX))
            RaiseEngineErrorNumber(eErrResourceDidntLoad, id);
        XAllocate(static_cast<int32_t>(resourceSize), flags & ~cZeroInit);
        void* p = XLock();
        if (p == nullptr)
            RaiseEngineErrorNumber(eErrLockHandle, size);
        if (resourceSize > 0)
            std::memcpy(p, data, resourceSize);
        XUnlock();
        return eErrNone;
    } catch (ErrorType code) {
        // Rethrowing skips ClearError, so the error details are still there for whoever catches
        // it.
        if (doThrow)
            throw;
        XApex::ClearError();
        return code;
    }
}

void XMemory::XFindNamedResource(const char* fileName, plat::ModuleHandle& module,
    plat::ResourceHandle& resource, const plat::ModuleHandle* list)
{
    module = nullptr;
    resource = nullptr;
    // The length limit lets both parts fit their cMaxPath buffers. Both outputs are null already,
    // which is how callers recognise a miss.
    if (fileName == nullptr || std::strlen(fileName) >= static_cast<size_t>(cMaxPath))
        return;
    char type[cMaxPath];
    char name[cMaxPath];
    // The extension serves as the resource type and the rest as its name: "bark.wav" is sought as
    // "bark" of type WAV.
    GetExtension(type, fileName);
    GetFilenameWOExtension(name, fileName);

    // Sets the outputs only on a hit, so the first module that has the resource wins and misses
    // leave them null.
    auto holds = [&](plat::ModuleHandle candidate) {
        if (candidate == nullptr)
            return false;
        plat::ResourceHandle found =
            plat::FindModuleResource(candidate, plat::ResName::Text(type), plat::ResName::Text(name));
        if (found == nullptr)
            return false;
        module = candidate;
        resource = found;
        return true;
    };

    // Search order: the given list, the program, the sound modules for WAV names only, then the
    // resource modules. An earlier module can thus override a later one's resource of the same
    // name.
    if (list != nullptr) {
        for (const plat::ModuleHandle* m = list; *m != nullptr; ++m)
            if (holds(*m))
                return;
    }
    if (holds(ProgramInstance()) || g_ShlGlobals == nullptr)
        return;
    if (SameTextIgnoringCase(type, "WAV")) {
        const zqvector<plat::ModuleHandle>& sounds = g_ShlGlobals->m_soundModules;
        for (int32_t i = 0; i < sounds.GetSize(); ++i)
            if (holds(sounds[i]))
                return;
    }
    const zqvector<plat::ModuleHandle>& resources = g_ShlGlobals->m_resourceModules;
    for (int32_t i = 0; i < resources.GetSize(); ++i)
        if (holds(resources[i]))
            return;
}

// ---- reading the block as a file ----

const unsigned char* XMemory::ReadAccess(bool& tookLock)
{
    tookLock = false;
    // A lock already held is reused, and tookLock stays false so that the reader does not release
    // a lock belonging to someone else.
    if (lockCount > 0)
        return static_cast<const unsigned char*>(lockedData);
    void* p = XLock();
    tookLock = p != nullptr;
    return static_cast<const unsigned char*>(p);
}

uint32_t XMemory::fread(void* buffer, uint32_t elementSize, uint32_t count)
{
    if (elementSize == 0 || count == 0 || readPosition < 0 || readPosition >= size)
        return 0;
    bool tookLock = false;
    const unsigned char* data = ReadAccess(tookLock);
    if (data == nullptr)
        return 0;
    // The product is formed in 64 bits, since two 32-bit factors could overflow. With 10 bytes
    // left, 3 elements of 4 want 12: 10 are copied, the position moves by 10, and 2 whole elements
    // are returned.
    const uint64_t wanted = static_cast<uint64_t>(elementSize) * count;
    const auto left = static_cast<uint64_t>(size - readPosition);
    const auto copied = static_cast<uint32_t>(std::min(wanted, left));
    std::memcpy(buffer, data + readPosition, copied);
    readPosition += static_cast<int32_t>(copied);
    if (tookLock)
        XUnlock();
    return copied / elementSize;
}

int XMemory::fseek(int32_t offset, int origin)
{
    switch (origin) {
    case 0:
        // Stored unchecked; fread and fgets deliver nothing while the position is negative or at
        // or past size.
        readPosition = offset;
        break;
    case 1: {
        const int64_t target = static_cast<int64_t>(readPosition) + offset;
        // A relative move stops at the end: from 90 in a block of 100, an offset of 20 gives 100.
        // The lower bound only prevents overflow, so the position may become negative.
        readPosition = static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, size));
        break;
    }
    case 2:
        readPosition = size;
        break;
    default:
        break;
    }
    return 0;
}

char* XMemory::fgets(char* buffer, int count)
{
    if (count <= 0)
        return nullptr;
    buffer[0] = '\0';
    if (readPosition < 0 || readPosition >= size)
        return nullptr;
    bool tookLock = false;
    const unsigned char* data = ReadAccess(tookLock);
    if (data == nullptr)
        return nullptr;
    // A zero byte at the position means end of text, and the position stays on it, so further
    // calls return null too.
    if (data[readPosition] == 0) {
        if (tookLock)
            XUnlock();
        return nullptr;
    }
    // used counts bytes taken from the block, skipped returns included, and limits the loop; out
    // counts bytes stored. With count 5, "ab\r\ncd" takes 4 bytes and stores "ab" and a line feed,
    // leaving the position at c.
    int used = 0;
    int out = 0;
    while (used < count - 1 && readPosition < size) {
        const char c = static_cast<char>(data[readPosition++]);
        ++used;
        buffer[out++] = c;
        // A carriage return after a copied byte is used up, not copied, so
        // CR LF and LF CR both end a line with one line feed.
        if (readPosition < size && data[readPosition] == '\r') {
            ++readPosition;
            ++used;
        }
        if (c == '\n')
            break;
    }
    buffer[out] = '\0';
    if (tookLock)
        XUnlock();
    return buffer;
}

// ---- files and strings ----

FILE* Fuzlofopen(const char* path, const char* mode, bool doThrow)
{
    std::string full;
    // A null path or mode counts as not fitting, so it ends like a missing file: null, or an error
    // if doThrow is set.
    const bool fits = path != nullptr && mode != nullptr && FuzloPath(path, full);
    FILE* file = nullptr;
    plat::FileStatus status;
    // Folders open as files here; they are not files to the game.
    if (fits && !(plat::StatPath(full, status) && status.isFolder))
        file = plat::OpenFile(full, mode);
    if (file == nullptr && doThrow)
        RaiseEngineError(eErrFileNotFound, full.c_str());
    return file;
}

void GetFuzloString(int id, char* buffer, int size)
{
    // Without a buffer or room for a single character, the call does nothing.
    if (buffer == nullptr || size <= 0)
        return;
    plat::LoadProgramString(id, buffer, size);
}
