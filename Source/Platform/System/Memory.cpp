/*
 * Hands out handles to heap blocks through a slot table guarded by one mutex. Each handle names
 * one slot, and slots sharing a block hold the same shared_ptr, so the bytes go with the last of
 * them. Locks are counted twice: the slot's count bounds what its handle may unlock, and the
 * block's sum keeps a purge away. Freeing a handle raises its slot's generation before the slot is
 * reused, so the old value no longer matches. KeepFreedHeapMemory stands apart and only tunes the
 * C library's heap.
 */
#include "Platform/System/Memory.h"

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

namespace {

// Once discarded, a block has null data but keeps its size and its handles. Nothing here fills it
// again, so the owner has to allocate a new one.
struct Block {
    void* data = nullptr;
    size_t size = 0;
    bool discardable = false;
    bool discarded = false;
    int locks = 0; // sum of the locks of every handle on the block

    ~Block() { std::free(data); }
};

struct Slot {
    std::shared_ptr<Block> block; // null while the slot is free
    uint32_t generation = 1;
    // This handle's own share of block->locks; both change together under s_Lock.
    int locks = 0;
};

// A handle's value: the slot's generation in the high half, its index + 1 in
// the low half, so that no handle is null and a stale one does not match.
constexpr unsigned kHalfBits = sizeof(uintptr_t) * 4;
constexpr uintptr_t kIndexMask = (uintptr_t{1} << kHalfBits) - 1;

std::mutex s_Lock;
std::vector<Slot> s_Slots;
std::vector<size_t> s_FreeSlots;
size_t s_Limit = SIZE_MAX;
size_t s_Live = 0;

MemoryHandle MakeHandle(size_t index, uint32_t generation)
{
    // With 64-bit pointers each half has 32 bits: index 4 at generation 2 gives 0x200000005.
    const uintptr_t value = (static_cast<uintptr_t>(generation & kIndexMask) << kHalfBits) | (index + 1);
    return reinterpret_cast<MemoryHandle>(value);
}

// The live slot a handle names, or null. Call with s_Lock held.
Slot* Find(MemoryHandle handle)
{
    const auto value = reinterpret_cast<uintptr_t>(handle);
    const uintptr_t low = value & kIndexMask;
    // A low half of 0 covers the null handle; the upper bound must be checked before the table is
    // indexed.
    if (low == 0 || low > s_Slots.size())
        return nullptr;
    Slot& slot = s_Slots[low - 1];
    if (slot.block == nullptr || (slot.generation & kIndexMask) != (value >> kHalfBits))
        return nullptr;
    return &slot;
}

// Call with s_Lock held. Growing the table may move it, so a Slot pointer obtained earlier must
// not be used afterwards. A reused slot keeps the generation its last release gave it.
MemoryHandle AddSlot(std::shared_ptr<Block> block, int locks)
{
    size_t index;
    if (!s_FreeSlots.empty()) {
        index = s_FreeSlots.back();
        s_FreeSlots.pop_back();
    } else {
        s_Slots.emplace_back();
        index = s_Slots.size() - 1;
    }
    Slot& slot = s_Slots[index];
    slot.block = std::move(block);
    slot.locks = locks;
    slot.block->locks += locks;
    ++s_Live;
    return MakeHandle(index, slot.generation);
}

} // namespace

MemoryHandle AllocateMemory(size_t size, uint32_t flags)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    if (size > s_Limit)
        return nullptr;
    // malloc(0) may return null, which would look like a failure. The block still records the size
    // asked for, 0.
    const size_t bytes = size < 1 ? 1 : size;
    auto block = std::make_shared<Block>();
    block->data = (flags & mem::ZeroInit) ? std::calloc(1, bytes) : std::malloc(bytes);
    if (block->data == nullptr)
        return nullptr;
    block->size = size;
    block->discardable = (flags & mem::Discardable) != 0;
    return AddSlot(std::move(block), 0);
}

MemoryHandle ShareMemory(MemoryHandle handle)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    Slot* slot = Find(handle);
    if (slot == nullptr)
        return nullptr;
    // Copied out while the slot pointer is still good. Sharing a handle that holds two locks gives
    // the new one two as well, and the block then counts four.
    std::shared_ptr<Block> block = slot->block;
    const int locks = slot->locks;
    return AddSlot(std::move(block), locks); // may move the slot table
}

void* LockMemory(MemoryHandle handle)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    Slot* slot = Find(handle);
    if (slot == nullptr || slot->block->discarded)
        return nullptr;
    ++slot->locks;
    ++slot->block->locks;
    return slot->block->data;
}

bool UnlockMemory(MemoryHandle handle)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    Slot* slot = Find(handle);
    // The handle's own count is tested, not the block's, so one handle cannot release locks held
    // through another.
    if (slot == nullptr || slot->locks == 0)
        return false;
    --slot->locks;
    --slot->block->locks;
    return true;
}

bool FreeMemory(MemoryHandle handle)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    Slot* slot = Find(handle);
    if (slot == nullptr)
        return false;
    // Locks still held leave the block's sum with the handle; otherwise a block shared with other
    // handles would count as locked for good and escape every purge.
    slot->block->locks -= slot->locks;
    slot->locks = 0;
    slot->block.reset();
    ++slot->generation;
    // Generation 0 is skipped on wrapping: with it, a small number such as 5 could pass for a
    // handle.
    if ((slot->generation & kIndexMask) == 0)
        slot->generation = 1;
    s_FreeSlots.push_back(static_cast<size_t>(slot - s_Slots.data()));
    --s_Live;
    return true;
}

uint32_t MemoryFlags(MemoryHandle handle)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    Slot* slot = Find(handle);
    if (slot == nullptr)
        return 0;
    uint32_t flags = 0;
    if (slot->block->discardable)
        flags |= mem::Discardable;
    if (slot->block->discarded)
        flags |= mem::Discarded;
    return flags;
}

bool SetMemoryDiscardable(MemoryHandle handle, bool discardable)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    Slot* slot = Find(handle);
    if (slot == nullptr)
        return false;
    // The flag sits on the block, so every handle sharing it sees the change.
    slot->block->discardable = discardable;
    return true;
}

size_t MemorySize(MemoryHandle handle)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    Slot* slot = Find(handle);
    if (slot == nullptr || slot->block->discarded)
        return 0;
    return slot->block->size;
}

bool IsMemoryHandle(MemoryHandle handle)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    return Find(handle) != nullptr;
}

int PurgeUnlockedDiscardableBlocks()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    int purged = 0;
    for (Slot& slot : s_Slots) {
        Block* block = slot.block.get();
        // Several slots may lead to one block; the test for discarded makes it count once.
        if (block == nullptr || !block->discardable || block->discarded || block->locks > 0)
            continue;
        std::free(block->data);
        // Nulled because the destructor frees data again when the last handle goes, and freeing
        // null does nothing.
        block->data = nullptr;
        block->discarded = true;
        ++purged;
    }
    return purged;
}

void SetMemoryLimitForTesting(size_t limit)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Limit = limit;
}

size_t LiveMemoryHandleCount()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    return s_Live;
}

} // namespace plat

namespace plat {

bool KeepFreedHeapMemory()
{
    // 32 MiB is the largest mmap threshold the C library accepts on 64 bits;
    // up to 64 MiB of free memory stays at the top of the heap.
    constexpr int cMmapThreshold = 32 << 20;
    constexpr int cTrimThreshold = 64 << 20;
    // Both settings are tried before the results are combined, so a refusal of the first does not
    // skip the second.
    const bool mmapSet = mallopt(M_MMAP_THRESHOLD, cMmapThreshold) == 1;
    const bool trimSet = mallopt(M_TRIM_THRESHOLD, cTrimThreshold) == 1;
    return mmapSet && trimSet;
}

} // namespace plat
