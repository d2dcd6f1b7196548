// The global operator new and delete of an add-on module. Every code module
// compiles this file (cubbit_module adds it) and the class library does not:
// the module's allocations go to the one allocator of the program that
// loads it (FuzloNew and FuzloDelete resolve against the program's exports),
// so objects may be made in a module and deleted in the program, and the
// other way round.
//
// The allocator is referenced weakly, so a module still loads into a
// program that carries no engine at all (the platform layer's tests); there
// the C heap, which the allocator itself is built on, serves directly.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <source_location>

#include "Foundation/FuzloNew.h"
#include "Foundation/XApex.h"

void* FuzloNew(size_t size) __attribute__((weak));
void FuzloDelete(void* block) __attribute__((weak));
void RaiseEngineError(ErrorType code, const char* param1, const char* param2, std::source_location where)
    __attribute__((weak));

namespace {

[[noreturn]] void OutOfMemory(size_t size)
{
    if (RaiseEngineError != nullptr) {
        char asked[32];
        std::snprintf(asked, sizeof asked, "%zu", size);
        RaiseEngineError(eErrOutOfMemory, asked, nullptr, std::source_location::current());
    }
    throw std::bad_alloc();
}

void* AddonNew(size_t size)
{
    if (FuzloNew != nullptr)
        return FuzloNew(size);
    void* block = std::calloc(size == 0 ? 1 : size, 1);
    if (block == nullptr)
        OutOfMemory(size);
    return block;
}

void AddonDelete(void* block) noexcept
{
    if (FuzloDelete != nullptr)
        FuzloDelete(block);
    else
        std::free(block);
}

// Over-aligned blocks come from the C heap, which FuzloDelete releases too.
void* AlignedAddonNew(size_t size, std::align_val_t align)
{
    const size_t a = static_cast<size_t>(align);
    if (size == 0)
        size = 1;
    const size_t rounded = (size + a - 1) / a * a;
    void* block = std::aligned_alloc(a, rounded);
    if (block == nullptr)
        OutOfMemory(size);
    std::memset(block, 0, rounded);
    return block;
}

void* NewNoThrow(size_t size) noexcept
{
    try {
        return AddonNew(size);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

void* operator new(size_t size) { return AddonNew(size); }
void* operator new[](size_t size) { return AddonNew(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewNoThrow(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewNoThrow(size); }
void* operator new(size_t size, std::align_val_t a) { return AlignedAddonNew(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return AlignedAddonNew(size, a); }

void operator delete(void* p) noexcept { AddonDelete(p); }
void operator delete[](void* p) noexcept { AddonDelete(p); }
void operator delete(void* p, size_t) noexcept { AddonDelete(p); }
void operator delete[](void* p, size_t) noexcept { AddonDelete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { AddonDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { AddonDelete(p); }
void operator delete(void* p, std::align_val_t) noexcept { AddonDelete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { AddonDelete(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { AddonDelete(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { AddonDelete(p); }
