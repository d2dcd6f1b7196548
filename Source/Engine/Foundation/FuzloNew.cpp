/*
 * Supplies zero-filled heap blocks and routes the program's global new and delete through the same
 * pair of functions. Ordinary requests go through FuzloNew, which counts them; over-aligned ones
 * go through AlignedFuzloNew, which does not. Both take their memory from the C heap, so
 * FuzloDelete can release either kind with free.
 */
#include "Foundation/FuzloNew.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <new>

#include "Foundation/XApex.h"

namespace {
// Initialised at compile time, so allocations made by static constructors in other files are
// counted and not reset later.
std::atomic<unsigned long long> s_Allocations{0};
} // namespace

unsigned long long FuzloAllocationCount()
{
    // Relaxed order keeps the count itself exact across threads but orders no other memory.
    return s_Allocations.load(std::memory_order_relaxed);
}

void* FuzloNew(size_t size)
{
    // Counted before the heap is asked, so a request that fails is included.
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    // calloc may return null for zero bytes, which would be mistaken for an exhausted heap.
    if (size == 0)
        size = 1;
    void* block = std::calloc(size, 1);
    if (block == nullptr) {
        // The size is formatted on the stack, so reporting the failure asks for no further block
        // here.
        char asked[32];
        std::snprintf(asked, sizeof asked, "%zu", size);
        RaiseEngineError(eErrOutOfMemory, asked);
    }
    return block;
}

void FuzloDelete(void* block)
{
    std::free(block);
}

// The program's global operator new and delete forward to the one allocator.
// They live in this object file so that whoever links the allocator also gets
// the forwarding.
namespace {
void* AlignedFuzloNew(size_t size, std::align_val_t align)
{
    size_t a = static_cast<size_t>(align);
    if (size == 0)
        size = 1;
    // aligned_alloc expects a size that is a multiple of the alignment: 20 bytes at alignment 16
    // become 32.
    size_t rounded = (size + a - 1) / a * a;
    void* block = std::aligned_alloc(a, rounded);
    if (block == nullptr) {
        char asked[32];
        std::snprintf(asked, sizeof asked, "%zu", size);
        RaiseEngineError(eErrOutOfMemory, asked);
    }
    // aligned_alloc does not clear memory, so the zero fill that calloc gives FuzloNew is done by
    // hand, padding included.
    std::memset(block, 0, rounded);
    return block;
}
} // namespace

void* operator new(size_t size) { return FuzloNew(size); }
void* operator new[](size_t size) { return FuzloNew(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form must report failure as null, so an exception out of the engine error stops
    // here; leaving a noexcept function would end the program.
    try {
        return FuzloNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try {
        return FuzloNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(size_t size, std::align_val_t a) { return AlignedFuzloNew(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return AlignedFuzloNew(size, a); }

void operator delete(void* p) noexcept { FuzloDelete(p); }
void operator delete[](void* p) noexcept { FuzloDelete(p); }
// The size and alignment passed to the remaining forms are ignored, as free needs only the
// pointer.
void operator delete(void* p, size_t) noexcept { FuzloDelete(p); }
void operator delete[](void* p, size_t) noexcept { FuzloDelete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { FuzloDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { FuzloDelete(p); }
void operator delete(void* p, std::align_val_t) noexcept { FuzloDelete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { FuzloDelete(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { FuzloDelete(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { FuzloDelete(p); }
