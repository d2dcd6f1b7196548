#pragma once
// The one allocator. Every module (the program and every add-on) allocates
// through these two functions, so a block may be freed by any module.

#include <cstddef>

// A zero-filled block of at least one byte. Never returns null: an exhausted
// heap raises engine error 1 with the size asked for.
void* FuzloNew(size_t size);

// The number of blocks FuzloNew has handed out since the program started
// (what tests count to show that a path allocates nothing).
unsigned long long FuzloAllocationCount();

// Frees a block of FuzloNew; null is accepted.
void FuzloDelete(void* block);

// Frees the block the pointer holds (if any) and nulls the pointer.
template <class T>
inline void DeleteAndClear(T*& p)
{
    if (p != nullptr) {
        FuzloDelete(const_cast<void*>(static_cast<const void*>(p)));
        p = nullptr;
    }
}
