#pragma once
// Movable memory blocks behind handles. A block is reached only by locking
// its handle; a discardable block may lose its contents while nothing holds
// it locked, after which a lock gives null and the owner loads it again.
//
// The blocks never move and are never discarded on their own: only
// PurgeUnlockedDiscardableBlocks discards, so that tests can drive the paths
// that reload purged data.
//
// Several handles may name one block (ShareMemory). Each handle has its own
// lock count and is freed on its own; the block's bytes go with the last
// handle. A block counts as locked while any of its handles is locked.
//
// Handles carry a generation: a freed handle, or a value that never was a
// handle, is refused by every call.

#include <cstddef>
#include <cstdint>

namespace plat {

struct MemoryObject;
using MemoryHandle = MemoryObject*;

namespace mem {
constexpr uint32_t ZeroInit = 0x1;     // the new block reads as zeros
constexpr uint32_t Discardable = 0x2;  // may be discarded while unlocked
constexpr uint32_t Discarded = 0x4;    // reported by MemoryFlags only
} // namespace mem

// A new block of `size` bytes (at least one byte is reserved). Null when the
// memory cannot be had.
MemoryHandle AllocateMemory(size_t size, uint32_t flags);

// A second handle on the block of `handle`, starting with the same number
// of locks as `handle` holds. Null for a refused handle.
MemoryHandle ShareMemory(MemoryHandle handle);

// The block's address, counting one lock on the handle. Null (and no lock
// counted) when the block has been discarded or the handle is refused.
void* LockMemory(MemoryHandle handle);

// Releases one lock of the handle. False when the handle held none or is
// refused.
bool UnlockMemory(MemoryHandle handle);

// Releases the handle (whatever locks it holds). False when refused.
bool FreeMemory(MemoryHandle handle);

// mem::Discardable and mem::Discarded as they apply to the block; 0 for a
// refused handle.
uint32_t MemoryFlags(MemoryHandle handle);

// Makes the block discardable or not, in place. False when refused.
bool SetMemoryDiscardable(MemoryHandle handle, bool discardable);

// The size asked for when the block was made; 0 once it has been discarded
// or for a refused handle.
size_t MemorySize(MemoryHandle handle);

// Whether the handle names a live block (discarded or not).
bool IsMemoryHandle(MemoryHandle handle);

// Discards the contents of every discardable block that no handle holds
// locked. Returns how many were discarded.
int PurgeUnlockedDiscardableBlocks();

// Allocations larger than `limit` bytes fail, as on an exhausted machine;
// SIZE_MAX lifts the limit.
void SetMemoryLimitForTesting(size_t limit);

// Live handles, for tests that look for leaks.
size_t LiveMemoryHandleCount();

} // namespace plat

namespace plat {

// Keeps freed heap memory with the program instead of giving it back to the
// kernel after every large free, and serves blocks of up to 32 MiB from the
// heap. A description or list of several megabytes read again and again then
// reuses warm pages instead of faulting fresh ones in on each reading (a page
// fault costs tens of microseconds on a virtual machine). Called once at
// start-up; false when the C library does not take the settings (as under a
// sanitizer's allocator), which changes nothing but speed.
bool KeepFreedHeapMemory();

} // namespace plat
