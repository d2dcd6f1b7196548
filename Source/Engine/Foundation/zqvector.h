#pragma once
// The engine's array templates.
//
// zqvector, zqvector_unsafe and zqvector_safe are growable arrays: an owned
// element block, a count of live elements and a capacity. They hold plain
// values, records with constructors and destructors, and ring-linked smart
// pointers alike, so elements are relocated by construction, assignment and
// destruction, never as bytes: a smart pointer joins its target's ring
// through its new copy before the old copy leaves it. The exceptions are
// InsertAt and RemoveAt of zqvector and zqvector_unsafe, which shift the
// following elements as bytes; zqvector_safe shifts by rebuilding the block
// and is the one to use for elements that must not move as bytes.
//
// Every fresh slot is zero-filled before its element is constructed, so plain
// elements start as zero and fields a constructor leaves unset start as zero.
// No index, count or capacity argument is checked: callers keep indices in
// 0..count-1. The block never shrinks on its own.
//
// If the allocator (or an element's constructor or assignment) throws, the
// vector stays as it was before the call wherever a new block is involved,
// and is always left consistent and destructible.
//
// zqarray is the fixed-size array with its N elements inside the object.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

#include "Foundation/XDLink.h"

// The larger of two values; on equal values the second one.
inline int& max(int& a, int& b)
{
    return a > b ? a : b;
}

template <class T, class Self>
class zqvector_core {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
        "element blocks come from the plain operator new");

public:
    explicit zqvector_core(int32_t capacity)
        : m_Data(TakeBlock(capacity)), m_Capacity(capacity)
    {
    }

    // A deep copy whose capacity equals the source's count.
    zqvector_core(const zqvector_core& source)
        : m_Data(BuildBlock(source.m_Count, source.m_Data, source.m_Count)),
          m_Count(source.m_Count), m_Capacity(source.m_Count)
    {
    }

    ~zqvector_core() { FreeData(m_Data, m_Count); }

    // Keeps the block when the source fits; the capacity never shrinks.
    Self& operator=(const zqvector_core& source)
    {
        if (&source == this)
            return Me();
        const int32_t n = source.m_Count;
        SetSize(n);
        CopyElements(m_Data, source.m_Data, n);
        return Me();
    }

    // ---- size and capacity ----

    int32_t GetSize() const { return m_Count; }
    int32_t GetCapacity() const { return m_Capacity; }
    T* GetData() { return m_Data; }
    const T* GetData() const { return m_Data; }

    // New elements are zero-filled and default-constructed; surplus ones are
    // destroyed in index order. The block is kept when it shrinks.
    Self& SetSize(int32_t n)
    {
        if (n > m_Capacity)
            SetCapacity(NextCapacity(n));
        if (n > m_Count) {
            ConstructElements(m_Data + m_Count, n - m_Count);
            m_Count = n;
        } else if (n < m_Count) {
            const int32_t surplus = m_Count - n;
            m_Count = n;
            DestructElements(m_Data + n, surplus);
        }
        return Me();
    }

    // Moves the elements into a new block of exactly the given capacity, even
    // when it equals the current one. The capacity must not be below the
    // count.
    Self& SetCapacity(int32_t capacity)
    {
        T* block = BuildBlock(capacity, m_Data, m_Count);
        T* old = m_Data;
        m_Data = block;
        m_Capacity = capacity;
        FreeData(old, m_Count);
        return Me();
    }

    Self& Reserve(int32_t n)
    {
        if (n > m_Capacity)
            SetCapacity(NextCapacity(n));
        return Me();
    }

    Self& Compact()
    {
        if (m_Count < m_Capacity)
            SetCapacity(m_Count);
        return Me();
    }

    // The growth rule: at least double, at least 1, and at least the need.
    int32_t NextCapacity(int32_t n) const
    {
        int one = 1;
        int doubled = m_Capacity > INT32_MAX / 2 ? INT32_MAX : 2 * m_Capacity;
        int need = n;
        return max(need, max(one, doubled));
    }

    // ---- element access (unchecked) ----

    T& operator[](int32_t i) { return m_Data[i]; }
    const T& operator[](int32_t i) const { return m_Data[i]; }

    // ---- adding and removing ----

    // A new zero-filled, default-constructed last element.
    T& Append()
    {
        if (m_Count + 1 > m_Capacity)
            SetCapacity(NextCapacity(m_Count + 1));
        ConstructElements(m_Data + m_Count, 1);
        return m_Data[m_Count++];
    }

    // Append, then the new element is assigned the value. The value may be an
    // element of this vector: the old block lives until it has been copied.
    T& Append(const T& value)
    {
        OldBlock old;
        if (m_Count + 1 > m_Capacity)
            Regrow(NextCapacity(m_Count + 1), old);
        ConstructElements(m_Data + m_Count, 1);
        T& added = m_Data[m_Count++];
        added = value;
        return added;
    }

    void RemoveLast()
    {
        --m_Count;
        DestructElements(m_Data + m_Count, 1);
    }

    // Destroys every element; the block and the capacity stay.
    void RemoveAll()
    {
        const int32_t n = m_Count;
        m_Count = 0;
        DestructElements(m_Data, n);
    }

    // For vectors of owning pointers: deletes each object (through its
    // virtual destructor) and nulls its slot, then empties the vector.
    void DeleteAll()
        requires std::is_pointer_v<T>
    {
        DeleteElements();
        m_Count = 0;
    }

    // The same, keeping the count: the slots stay, all null.
    void DeleteElements()
        requires std::is_pointer_v<T>
    {
        for (int32_t i = 0; i < m_Count; ++i) {
            T object = m_Data[i];
            // The slot is cleared first, so a destructor that looks at the
            // vector sees no dangling pointer.
            m_Data[i] = nullptr;
            delete object;
        }
    }

    // ---- element operations ----

    // Zero-fills n slots at p, then default-constructs them in index order.
    // If a constructor throws, the elements already built are destroyed and
    // the slots hold no element.
    static void ConstructElements(T* p, int32_t n)
    {
        if (n <= 0)
            return;
        std::memset(static_cast<void*>(p), 0, static_cast<size_t>(n) * sizeof(T));
#if defined(__GNUC__)
        // The optimiser may regard an object's bytes as dead when its
        // constructor starts and drop the zero fill; constructors that set
        // only some fields rely on it, so make the fill observable.
        asm volatile("" : : "r"(p) : "memory");
#endif
        int32_t built = 0;
        try {
            for (; built < n; ++built)
                ::new (static_cast<void*>(p + built)) T();
        } catch (...) {
            DestructElements(p, built);
            throw;
        }
    }

    // Runs the n destructors in index order; the storage stays.
    static void DestructElements(T* p, int32_t n)
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int32_t i = 0; i < n; ++i)
                p[i].~T();
        }
    }

    // Assigns source element i to destination element i, in index order.
    static void CopyElements(T* destination, const T* source, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            destination[i] = source[i];
    }

    // Destroys the n elements of the block, frees it and nulls the pointer.
    static void FreeData(T*& block, int32_t n)
    {
        if (block == nullptr)
            return;
        DestructElements(block, n);
        ::operator delete(static_cast<void*>(block));
        block = nullptr;
    }

protected:
    // A block put aside by an operation whose argument may live in it; its
    // elements are destroyed and it is freed when the operation ends,
    // however it ends.
    struct OldBlock {
        T* block = nullptr;
        int32_t count = 0;
        OldBlock() = default;
        OldBlock(const OldBlock&) = delete;
        OldBlock& operator=(const OldBlock&) = delete;
        ~OldBlock() { FreeData(block, count); }
    };

    Self& Me() { return static_cast<Self&>(*this); }

    static T* TakeBlock(int32_t slots)
    {
        return static_cast<T*>(::operator new(static_cast<size_t>(slots) * sizeof(T)));
    }

    // A new block of the given capacity whose first n slots are constructed
    // and assigned from source. On any throw nothing is left behind.
    static T* BuildBlock(int32_t capacity, const T* source, int32_t n)
    {
        // Every caller copies at most as many elements as the new block
        // holds (the count never exceeds the capacity, neither is negative).
        // Saying so lets the optimiser drop the paths where it would not
        // hold, such as a negative capacity, instead of warning that they
        // overflow; the sanitizer build traps if it is ever broken.
        if (n < 0 || n > capacity)
            __builtin_unreachable();
        T* block = TakeBlock(capacity);
        try {
            ConstructElements(block, n);
        } catch (...) {
            ::operator delete(static_cast<void*>(block));
            throw;
        }
        try {
            CopyElements(block, source, n);
        } catch (...) {
            FreeData(block, n);
            throw;
        }
        return block;
    }

    // As SetCapacity, but puts the old block aside in old instead of freeing
    // it.
    void Regrow(int32_t capacity, OldBlock& old)
    {
        T* block = BuildBlock(capacity, m_Data, m_Count);
        old.block = m_Data;
        old.count = m_Count;
        m_Data = block;
        m_Capacity = capacity;
    }

    bool Holds(const T* p) const
    {
        std::less<const T*> before;
        return !before(p, m_Data) && before(p, m_Data + m_Count);
    }

    // Inserts by shifting elements i..count-1 up one slot as bytes.
    T& InsertByMove(int32_t i, const T& value)
    {
        OldBlock old;
        const T* source = &value;
        if (m_Count + 1 > m_Capacity)
            Regrow(NextCapacity(m_Count + 1), old); // value stays valid in the old block
        else if (Holds(source) && source >= m_Data + i)
            ++source; // the shift moves it up one slot
        ++m_Count;
        const int32_t moved = m_Count - 1 - i;
        if (moved > 0)
            MoveBytes(m_Data + i + 1, m_Data + i, moved);
        try {
            // The slot's bytes were moved away: construct over them, do not
            // destroy them.
            ConstructElements(m_Data + i, 1);
        } catch (...) {
            if (moved > 0)
                MoveBytes(m_Data + i, m_Data + i + 1, moved);
            --m_Count;
            throw;
        }
        m_Data[i] = *source;
        return m_Data[i];
    }

    // Removes element i and shifts the following ones down one slot as bytes.
    void RemoveByMove(int32_t i)
    {
        DestructElements(m_Data + i, 1);
        --m_Count;
        if (i < m_Count)
            MoveBytes(m_Data + i, m_Data + i + 1, m_Count - i);
    }

    // Inserts by building a new block: nothing moves as bytes.
    T& InsertByRebuild(int32_t i, const T& value)
    {
        const int32_t capacity = m_Count + 1 > m_Capacity ? NextCapacity(m_Count + 1) : m_Capacity;
        T* block = TakeBlock(capacity);
        try {
            ConstructElements(block, m_Count + 1);
        } catch (...) {
            ::operator delete(static_cast<void*>(block));
            throw;
        }
        try {
            CopyElements(block, m_Data, i);
            block[i] = value;
            CopyElements(block + i + 1, m_Data + i, m_Count - i);
        } catch (...) {
            FreeData(block, m_Count + 1);
            throw;
        }
        T* old = m_Data;
        const int32_t oldCount = m_Count;
        m_Data = block;
        m_Capacity = capacity;
        m_Count = oldCount + 1;
        FreeData(old, oldCount);
        return m_Data[i];
    }

    // Removes element i by building a new block of the same capacity from the
    // other elements; the old elements, the removed one included, are then
    // destroyed with the old block.
    void RemoveByRebuild(int32_t i)
    {
        if (i >= m_Count - 1) {
            RemoveLast();
            return;
        }
        const int32_t kept = m_Count - 1;
        T* block = TakeBlock(m_Capacity);
        try {
            ConstructElements(block, kept);
        } catch (...) {
            ::operator delete(static_cast<void*>(block));
            throw;
        }
        try {
            CopyElements(block, m_Data, i);
            CopyElements(block + i, m_Data + i + 1, kept - i);
        } catch (...) {
            FreeData(block, kept);
            throw;
        }
        T* old = m_Data;
        m_Data = block;
        m_Count = kept;
        FreeData(old, kept + 1);
    }

    T* m_Data;
    int32_t m_Count = 0;
    int32_t m_Capacity;

private:
    static void MoveBytes(T* destination, const T* source, int32_t n)
    {
        // Deliberately moves the elements' bytes without running any of
        // their members; only element types that allow it are shifted here.
        std::memmove(static_cast<void*>(destination), static_cast<const void*>(source),
            static_cast<size_t>(n) * sizeof(T));
    }
};

// Byte shifting would leave a ring pointing at the old address of a link.
template <class T>
inline constexpr bool zq_may_move_bytes = !std::is_base_of_v<XDLink, T>;

// Insert and remove by shifting the following elements as bytes: the rule
// of zqvector and zqvector_unsafe.
template <class T, class Self>
class zqvector_bytemove : public zqvector_core<T, Self> {
    using Core = zqvector_core<T, Self>;

public:
    explicit zqvector_bytemove(int32_t capacity) : Core(capacity) {}

    // Inserts before element i (i equal to the count appends).
    T& InsertAt(int32_t i, const T& value)
    {
        static_assert(zq_may_move_bytes<T>, "ring-linked elements belong in a zqvector_safe");
        return this->InsertByMove(i, value);
    }

    void RemoveAt(int32_t i)
    {
        static_assert(zq_may_move_bytes<T>, "ring-linked elements belong in a zqvector_safe");
        this->RemoveByMove(i);
    }
};

// The general growable array. The second type argument names nothing and
// changes nothing; it only distinguishes the declared instances.
template <class T, class Name = char const*>
class zqvector : public zqvector_bytemove<T, zqvector<T, Name>> {
public:
    zqvector() : zqvector_bytemove<T, zqvector<T, Name>>(0) {}
    explicit zqvector(int32_t capacity) : zqvector_bytemove<T, zqvector<T, Name>>(capacity) {}
};

// The same operations as zqvector, with the element type as its only
// argument.
template <class T>
class zqvector_unsafe : public zqvector_bytemove<T, zqvector_unsafe<T>> {
public:
    zqvector_unsafe() : zqvector_bytemove<T, zqvector_unsafe<T>>(0) {}
    explicit zqvector_unsafe(int32_t capacity) : zqvector_bytemove<T, zqvector_unsafe<T>>(capacity) {}
};

// The variant for elements that must never move as bytes (smart pointers):
// inserting and removing rebuild the block by construction and assignment.
template <class T>
class zqvector_safe : public zqvector_core<T, zqvector_safe<T>> {
    using Core = zqvector_core<T, zqvector_safe<T>>;

public:
    zqvector_safe() : Core(0) {}
    explicit zqvector_safe(int32_t capacity) : Core(capacity) {}

    T& InsertAt(int32_t i, const T& value) { return this->InsertByRebuild(i, value); }

    void RemoveAt(int32_t i) { this->RemoveByRebuild(i); }
};

// N elements inside the object, constructed in index order with it. Plain
// elements start as zero. Indexing is unchecked.
template <class T, int N>
class zqarray {
public:
    zqarray() : m_Elements() {}

    zqarray(const zqarray& other) : m_Elements() { *this = other; }

    // Assigns all N elements in index order.
    zqarray& operator=(const zqarray& other)
    {
        for (int i = 0; i < N; ++i)
            m_Elements[i] = other.m_Elements[i];
        return *this;
    }

    T& operator[](int32_t i) { return m_Elements[i]; }
    const T& operator[](int32_t i) const { return m_Elements[i]; }

    static constexpr int32_t GetSize() { return N; }
    T* GetData() { return m_Elements; }
    const T* GetData() const { return m_Elements; }

private:
    T m_Elements[N];
};
