#pragma once
// Memory blocks and the lookup of the data they hold.
//
// An XMemory is a movable block with a lock count: its bytes are reached by
// locking it, and a purgeable block may lose its contents while unlocked (a
// lock then gives null and the owner loads it again). A block is filled from
// a file under the program folder or from the module resource that stands
// for the file: "\Art\palette.bmp" stands for the resource of type "BMP" and
// name "PALETTE". The settings decide whether disk or modules come first.
//
// Copies: a copy names the same block as its source through a handle of its
// own, with the source's locked address, lock count, read position and size,
// and a clone of the library list. Each copy releases only its own handle,
// so the bytes live until the last copy goes. This is what lets a vector of
// blocks relocate its elements (assign to a fresh element, destroy the old)
// while a block is locked and its address is in use: the address, the
// contents and the lock count come through, and destroying the old element
// frees nothing the new one holds. Copies share the bytes: a write through
// one is seen through the others; reloading one gives it a block of its own.

#include <cstdint>
#include <cstdio>

#include "Foundation/XApex.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Memory.h"

class XLibraryList;

class XMemory {
public:
    // Allocation and load flags; the same word goes to the load operations
    // and on to XAllocate.
    static constexpr uint32_t cZeroInit = 1;       // zero-fill a new block
    static constexpr uint32_t cPurgeable = 2;      // may be discarded while unlocked
    static constexpr uint32_t cAddTerminator = 4;  // files: one more byte, left zero
    static constexpr uint32_t cFilesOnly = 8;      // (with cResourcesOnly clear)
    static constexpr uint32_t cResourcesOnly = 16; // (with cFilesOnly clear)

    // The list (may be null) is cloned. While the shell settings exist each
    // construction counts one step of the start-up gauge.
    explicit XMemory(const XLibraryList* list = nullptr);
    XMemory(const XMemory& source);
    XMemory& operator=(const XMemory& source);

    // Virtual operations in slot order: destructor, XAllocate, FreeMyMemory.
    // Every allocation and release of the operations below goes through the
    // two, so a derived class sees them all.
    virtual ~XMemory();

    // A new block of `size` bytes (at least one byte is reserved; GetSize
    // stays 0 for 0) after freeing any old one. Raises error 1 when the
    // memory cannot be had.
    virtual void XAllocate(int32_t size, uint32_t flags);

    // Unlocks completely, releases the block and empties the block fields.
    virtual void FreeMyMemory();

    // A block of `count` bytes holding a copy of the data.
    void XAllocate(const void* data, int32_t count, uint32_t flags);
    // A block holding the text and its terminating zero.
    void XAllocate(const char* text, uint32_t flags);

    // Frees the block when there is one.
    void Purge();

    // One more lock; the block's address, or null when there is no block or
    // its contents were discarded (the count is then unchanged). The
    // arguments have no effect.
    void* XLock(bool unused1 = false, bool unused2 = false);
    void* XLockPermanent() { return XLock(false, true); }
    void* XLockCanFail() { return XLock(true, false); }
    // Locks and zero-fills the whole block.
    void* XLockClear();
    // Releases one lock; nothing when the block is not locked.
    void XUnlock();

    bool IsLocked() const { return lockCount > 0; }
    bool IsAllocated() const { return handle != nullptr; }
    int32_t GetSize() const { return size; }
    void* GetDerefMemory() const { return lockedData; }
    XLibraryList* GetLibraryList() const { return libraryList; }

    // Makes the block purgeable or not; returns whether it was purgeable.
    bool MarkPurgable(bool purgeable);

    // Frees the block and keeps a clone of the list (null: none).
    void SetLibraryList(const XLibraryList* list);
    // Makes the block not purgeable (it keeps its contents for good) and
    // drops the library list.
    void FreeLibraryList();

    // Fills the block from the file or from the resource that stands for it,
    // in the settings' search order. 0 when loaded; when neither is found
    // raises error 14 (with `doThrow`) or returns 14.
    ErrorType XLoadFromFile(const char* fileName, const char* mode, uint32_t flags, bool doThrow);
    // The file step alone: 0, or the engine error that stopped it (6 when
    // the file cannot be opened or the flags say resources only).
    ErrorType XReallyLoadFromFile(const char* fileName, const char* mode, uint32_t flags);
    // The resource step alone: 0, or the error (14 for files only or no
    // name, 4 not found, 5 empty or unloadable). A mode whose second
    // character is not 'b' copies the resource as text: without carriage
    // returns and with a terminating zero.
    ErrorType XReallyLoadFromResource(const char* fileName, const char* mode, uint32_t flags);
    // Frees the block, then answers 0 when the file opens or (unless the
    // flags say files only) its resource exists; else 6. Loads nothing.
    ErrorType TestLoadFromFile(const char* fileName, const char* mode, uint32_t flags);

    // Fills the block from the resource of the given type and number in the
    // first module of the library list (the program without a list). Errors
    // 4 (not found) and 5 (unloadable) are raised with `doThrow`, else
    // returned.
    ErrorType XLoadResource(plat::ResName type, int id, uint32_t flags, bool doThrow);
    ErrorType XLoadResource(const char* type, int id, uint32_t flags, bool doThrow)
    {
        return XLoadResource(plat::ResName::Text(type), id, flags, doThrow);
    }

    // The lookup rule: type = the name's extension, name = the file name
    // without folders and extension; searched in `list` (null-terminated, may
    // be null), the program, the sound modules (type "WAV" only) and the
    // resource modules. Both outputs are null when nothing holds it.
    static void XFindNamedResource(const char* fileName, plat::ModuleHandle& module,
        plat::ResourceHandle& resource, const plat::ModuleHandle* list);

    // The block read as an open file from the read position. Positions
    // outside the block read nothing.
    //
    // Copies up to elementSize * count bytes (fewer when the block ends);
    // returns the whole elements copied. Locks for the call when unlocked.
    uint32_t fread(void* buffer, uint32_t elementSize, uint32_t count);
    int32_t ftell() const { return readPosition; }
    // Origin 0: to offset; 1: by offset, capped at the size; 2: to the end.
    // Returns 0.
    int fseek(int32_t offset, int origin);
    // One line into the buffer (at most count - 1 characters, ending with
    // its line feed when it fits); a carriage return after a copied byte is
    // dropped. Null at the end of the block or at a zero byte.
    char* fgets(char* buffer, int count);
    void rewind() { readPosition = 0; }

protected:
    void* lockedData = nullptr;
    int32_t size = 0;
    int32_t lockCount = 0;
    int32_t readPosition = 0;
    plat::MemoryHandle handle = nullptr;
    XLibraryList* libraryList = nullptr;

private:
    // The block's bytes for a read: the locked address, or a lock taken for
    // the call (tookLock set). Null when there is nothing to read.
    const unsigned char* ReadAccess(bool& tookLock);
};

// Opens a file: drive ("C:"), network ("\\") and native absolute ("/")
// paths as given, any other path appended to the program folder as it is
// (the game's relative paths begin with a backslash). A missing file, a
// folder or a path too long to hold raises error 6 with the full path (with
// `doThrow`) or returns null.
FILE* Fuzlofopen(const char* path, const char* mode, bool doThrow);

// String `id` of the program module into the buffer (cut to size - 1
// characters, always ended).
void GetFuzloString(int id, char* buffer, int size);
