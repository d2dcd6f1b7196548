// The array templates: growth, relocation by construction and assignment,
// byte shifts where they are allowed, and smart pointers that stay in their
// targets' rings through all of it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Foundation/XApex.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

namespace {

// An element that counts what the vector does to it. It cannot be
// copy-constructed, so the templates must build elements by default
// construction and assignment.
struct Tracked {
    // Counts objects constructed and not yet destroyed.
    static inline int s_Live = 0;
    static inline int s_Constructed = 0;
    static inline int s_Assigned = 0;
    static inline int s_Destroyed = 0;
    // A value of 2 lets two constructions pass and makes the third throw. The count then stays at
    // 0, so further constructions also throw until a test sets it back to -1.
    static inline int s_ThrowAfter = -1; // constructions left before one throws

    // Leaves s_Live alone, because tests call this while vectors still hold elements. Zeroing it
    // then would drive the count negative when those elements are destroyed.
    static void Reset()
    {
        s_Constructed = s_Assigned = s_Destroyed = 0;
        s_ThrowAfter = -1;
    }

    Tracked()
    {
        // Throws before anything is counted. An object whose constructor throws gets no destructor
        // call, so counting it first would leave s_Live too high.
        if (s_ThrowAfter == 0)
            throw 42;
        if (s_ThrowAfter > 0)
            --s_ThrowAfter;
        ++s_Live;
        ++s_Constructed;
    }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked& other)
    {
        value = other.value;
        ++s_Assigned;
        return *this;
    }
    ~Tracked()
    {
        --s_Live;
        ++s_Destroyed;
    }

    int32_t value; // left to the zero fill
};

class ZqvectorTracked : public ::testing::Test {
protected:
    void SetUp() override { Tracked::Reset(); }
    // Runs after the vectors local to the test body are gone, so a count above 0 means a lost
    // element and one below 0 an element destroyed twice.
    void TearDown() override { EXPECT_EQ(Tracked::s_Live, 0); }
};

// A record whose constructor sets only one of its fields.
struct Partial {
    Partial() : set(-1) {}
    int32_t set;
    int32_t unset;
    char name[12];
};

// At 1024 bytes an element, INT32_MAX elements come to about two terabytes, which the allocation
// failure test depends on.
struct Big {
    char bytes[1024];
};

// A target for XTSmartPtr. The pointers aimed at it are linked into a ring through their own
// addresses, so an element that moves in memory has to be relinked.
struct VectorTarget : XSmartObject {
    int m_Id = 0;
};

// Reports its deletion through an outside counter, which can still be read after the object is
// gone.
struct Owned {
    explicit Owned(int* deletions) : m_Deletions(deletions) {}
    virtual ~Owned() { ++*m_Deletions; }
    int* m_Deletions;
};

// Copies the elements out through GetSize and the index operator, so one comparison serves the
// different array templates.
template <class V>
std::vector<int> Values(const V& v)
{
    std::vector<int> out;
    for (int32_t i = 0; i < v.GetSize(); ++i)
        out.push_back(v[i]);
    return out;
}

// Appends one value at a time, so the capacity follows the doubling rule: three values leave room
// for four, and five leave room for eight.
template <class V>
void Fill(V& v, std::initializer_list<int> values)
{
    for (int x : values)
        v.Append(x);
}

} // namespace

TEST(ZqvectorTest, GrowsByDoublingFromEmptyBlock)
{
    zqvector<int> v;
    EXPECT_EQ(v.GetSize(), 0);
    EXPECT_EQ(v.GetCapacity(), 0);
    // Even with capacity 0 the data pointer is not null.
    EXPECT_NE(v.GetData(), nullptr);
    const int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int32_t capacity : expected) {
        // The value comes from the size before the append, so the elements are 0, 10, 20 and so
        // on.
        v.Append(v.GetSize() * 10);
        EXPECT_EQ(v.GetCapacity(), capacity) << "after " << v.GetSize() << " appends";
    }
    EXPECT_EQ(Values(v), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80}));
}

// The next capacity is the larger of twice the current one and the need: 4 needing 5 gives 8, 4
// needing 20 gives 20. From 0 the doubling yields nothing, so the need decides. The last case
// doubles 3 to 6 although 3 would already suffice.
TEST(ZqvectorTest, NextCapacityFollowsGrowthRule)
{
    struct Case {
        int32_t capacity, need, next;
    };
    const Case cases[] = {{0, 1, 1}, {1, 2, 2}, {4, 5, 8}, {4, 20, 20}, {3, 3, 6}};
    for (const Case& c : cases) {
        zqvector<int> v(c.capacity);
        EXPECT_EQ(v.NextCapacity(c.need), c.next) << c.capacity << " needing " << c.need;
    }
}

// Compares addresses, since equal values could not show which argument was returned.
TEST(ZqvectorTest, MaxReturnsSecondOnEqualValues)
{
    int a = 5, b = 5, c = 6;
    EXPECT_EQ(&max(a, b), &b);
    EXPECT_EQ(&max(c, a), &c);
    EXPECT_EQ(&max(a, c), &c);
}

TEST(ZqvectorTest, SetSizeZeroFillsAndKeepsBlock)
{
    zqvector<int> v(4);
    v.SetSize(20);
    // Twice the old capacity is 8, less than the 20 needed, so the block gets exactly 20.
    EXPECT_EQ(v.GetCapacity(), 20);
    EXPECT_EQ(Values(v), std::vector<int>(20, 0));
    v[3] = 99;
    const int* block = v.GetData();
    v.SetSize(0);
    EXPECT_EQ(v.GetCapacity(), 20);
    EXPECT_EQ(v.GetData(), block);
    v.SetSize(5); // the old occupant's bytes are gone
    EXPECT_EQ(v[3], 0);
}

TEST(ZqvectorTest, FreshSlotsAreZeroBeforeConstruction)
{
    zqvector<Partial> v;
    v.SetSize(3);
    for (int32_t i = 0; i < 3; ++i) {
        // Dirties the fields that the constructor leaves alone. RemoveAll keeps the block, so the
        // same bytes are used again and must be cleared before construction, both by SetSize and
        // by Append.
        v[i].unset = 0x5A5A5A5A;
        v[i].name[0] = 'x';
    }
    v.RemoveAll();
    v.SetSize(2);
    v.Append();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i].set, -1);
        EXPECT_EQ(v[i].unset, 0);
        EXPECT_EQ(v[i].name[0], 0);
    }
}

TEST(ZqvectorTest, CopyHasCapacityOfCountAndOwnBlock)
{
    zqvector<int> source(8);
    source.Append(1);
    source.Append(2);
    source.Append(3);
    zqvector<int> copy(source);
    EXPECT_EQ(copy.GetSize(), 3);
    // The source has room for 8, but the copy takes just the room its three elements need.
    EXPECT_EQ(copy.GetCapacity(), 3);
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 2, 3}));
    copy[0] = 10;
    EXPECT_EQ(source[0], 1);
}

TEST_F(ZqvectorTracked, AssignmentKeepsCapacityAndDestroysSurplus)
{
    zqvector<Tracked> target(10);
    target.SetSize(7);
    zqvector<Tracked> source;
    source.SetSize(2);
    source[0].value = 4;
    source[1].value = 5;
    // Clears the counters after the set-up, so that they cover the assignment alone.
    Tracked::Reset();

    target = source;
    EXPECT_EQ(target.GetSize(), 2);
    EXPECT_EQ(target.GetCapacity(), 10);
    // Of the seven old elements two are assigned over and the other five destroyed; the capacity
    // of 10 stays.
    EXPECT_EQ(Tracked::s_Destroyed, 5);
    EXPECT_EQ(Tracked::s_Assigned, 2);
    EXPECT_EQ(target[1].value, 5);

    // Self-assignment must not destroy the elements before they are read.
    target = target;
    EXPECT_EQ(target.GetSize(), 2);
    EXPECT_EQ(target[0].value, 4);
}

TEST(ZqvectorTest, AssignmentGrowsByGrowthRule)
{
    zqvector<int> target(2);
    target.Append(9);
    zqvector<int> source;
    Fill(source, {1, 2, 3, 4, 5});
    target = source;
    // Twice 2 is 4, too little for five elements, so the capacity becomes 5. The source's own
    // capacity of 8 is not taken over.
    EXPECT_EQ(target.GetCapacity(), 5);
    EXPECT_EQ(Values(target), Values(source));
}

TEST(ZqvectorTest, ReserveGrowsOnlyWhenNeeded)
{
    zqvector<int> v(8);
    v.Append(1);
    const int* block = v.GetData();
    v.Reserve(5);
    EXPECT_EQ(v.GetCapacity(), 8);
    EXPECT_EQ(v.GetData(), block);

    zqvector<int> small(4);
    small.Append(1);
    small.Reserve(5);
    // Reserve follows the growth rule too: asking for 5 with a capacity of 4 gives 8.
    EXPECT_EQ(small.GetCapacity(), 8);
    EXPECT_EQ(Values(small), std::vector<int>{1});
}

TEST_F(ZqvectorTracked, SetCapacityRebuildsEvenAtSameCapacity)
{
    zqvector<Tracked> v(4);
    v.SetSize(3);
    v[2].value = 7;
    const Tracked* block = v.GetData();
    Tracked::Reset();

    v.SetCapacity(4);
    // The capacity is unchanged, yet the elements move to a new block: three are constructed
    // there, three assigned from the old ones, and the three old ones destroyed. Pointers into the
    // vector do not survive this call.
    EXPECT_NE(v.GetData(), block);
    EXPECT_EQ(Tracked::s_Constructed, 3);
    EXPECT_EQ(Tracked::s_Assigned, 3);
    EXPECT_EQ(Tracked::s_Destroyed, 3);
    EXPECT_EQ(v[2].value, 7);

    v.Compact();
    EXPECT_EQ(v.GetCapacity(), 3);
    EXPECT_EQ(v[2].value, 7);
}

// Runs the same removals on the three vector templates, which must agree on the outcome however
// they close the gap. Index 2 is the last element, with nothing behind it to move.
TEST(ZqvectorTest, RemoveAtClosesTheGap)
{
    struct Case {
        int32_t index;
        std::vector<int> left;
    };
    const Case cases[] = {{0, {20, 30}}, {1, {10, 30}}, {2, {10, 20}}};
    for (const Case& c : cases) {
        zqvector<int> v;
        zqvector_unsafe<int> u;
        zqvector_safe<int> s;
        Fill(v, {10, 20, 30});
        Fill(u, {10, 20, 30});
        Fill(s, {10, 20, 30});
        v.RemoveAt(c.index);
        u.RemoveAt(c.index);
        s.RemoveAt(c.index);
        EXPECT_EQ(Values(v), c.left) << "index " << c.index;
        EXPECT_EQ(Values(u), c.left) << "index " << c.index;
        EXPECT_EQ(Values(s), c.left) << "index " << c.index;
        // Three appends gave a capacity of 4, and the safe vector keeps it after the removal.
        EXPECT_EQ(s.GetCapacity(), 4);
    }
}

TEST(ZqvectorTest, InsertAtShiftsFollowingElements)
{
    struct Case {
        int32_t index;
        std::vector<int> result;
    };
    // Index 3 equals the size, so it is a valid position and inserts at the end.
    const Case cases[] = {{0, {5, 10, 20, 30}}, {1, {10, 5, 20, 30}}, {3, {10, 20, 30, 5}}};
    for (const Case& c : cases) {
        zqvector<int> v;
        zqvector_unsafe<int> u;
        zqvector_safe<int> s;
        Fill(v, {10, 20, 30});
        Fill(u, {10, 20, 30});
        Fill(s, {10, 20, 30});
        v.InsertAt(c.index, 5);
        u.InsertAt(c.index, 5);
        s.InsertAt(c.index, 5);
        EXPECT_EQ(Values(v), c.result) << "index " << c.index;
        EXPECT_EQ(Values(u), c.result) << "index " << c.index;
        EXPECT_EQ(Values(s), c.result) << "index " << c.index;
    }
}

TEST(ZqvectorTest, InsertingOrAppendingOwnElementCopiesIt)
{
    // With and without growth; the value lives in the block being changed.
    zqvector<int> grown;
    Fill(grown, {10, 20, 30, 40});
    ASSERT_EQ(grown.GetCapacity(), 4);
    // The block is full, so the insert has to grow it while the argument still refers to an
    // element of the old block.
    grown.InsertAt(0, grown[2]);
    EXPECT_EQ(Values(grown), (std::vector<int>{30, 10, 20, 30, 40}));

    zqvector<int> roomy;
    Fill(roomy, {10, 20, 30});
    ASSERT_EQ(roomy.GetCapacity(), 4);
    // There is room, so the elements shift in place. After the shift slot 2 holds 20; reading the
    // argument that late would insert 20 instead of 30.
    roomy.InsertAt(1, roomy[2]);
    EXPECT_EQ(Values(roomy), (std::vector<int>{10, 30, 20, 30}));

    zqvector_safe<int> safe;
    Fill(safe, {10, 20, 30, 40});
    safe.InsertAt(1, safe[3]);
    EXPECT_EQ(Values(safe), (std::vector<int>{10, 40, 20, 30, 40}));

    zqvector<int> appended;
    Fill(appended, {10, 20, 30, 40});
    // The append grows the block, and its argument lies in the block being replaced.
    appended.Append(appended[0]);
    EXPECT_EQ(Values(appended), (std::vector<int>{10, 20, 30, 40, 10}));
}

TEST_F(ZqvectorTracked, RemoveLastAndRemoveAllDestroyButKeepBlock)
{
    zqvector<Tracked> v;
    v.SetSize(5);
    v.RemoveLast();
    EXPECT_EQ(v.GetSize(), 4);
    EXPECT_EQ(Tracked::s_Live, 4);
    v.RemoveAll();
    EXPECT_EQ(v.GetSize(), 0);
    // SetSize(5) from empty allocated exactly five slots, and removing the elements gives none of
    // them back.
    EXPECT_EQ(v.GetCapacity(), 5);
    EXPECT_EQ(Tracked::s_Live, 0);
}

TEST(ZqvectorTest, DeleteAllDeletesOwnedObjects)
{
    int deletions = 0;
    zqvector<Owned*> v;
    v.Append(new Owned(&deletions));
    v.Append(nullptr);
    v.Append(new Owned(&deletions));
    // Deletes the objects and sets the slots to null but keeps the size. The null in the middle is
    // harmless.
    v.DeleteElements();
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(v.GetSize(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(v[i], nullptr);

    // The other two slots are null by now, so DeleteAll has one object to delete and the total
    // goes from 2 to 3. Unlike DeleteElements it also empties the vector.
    v[1] = new Owned(&deletions);
    v.DeleteAll();
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(v.GetSize(), 0);
    EXPECT_EQ(v.GetCapacity(), 4);
}

// The vector is full with three elements, so each of the three calls has to build a new block. The
// elements already built there when the exception comes must be destroyed again, while the old
// block stays in use.
TEST_F(ZqvectorTracked, ThrowingGrowthLeavesVectorAsItWas)
{
    zqvector<Tracked> v;
    v.SetSize(3);
    for (int32_t i = 0; i < 3; ++i)
        v[i].value = i + 1;
    const Tracked* block = v.GetData();

    Tracked::s_ThrowAfter = 2; // the third construction of the new block fails
    EXPECT_THROW(v.SetCapacity(10), int);
    Tracked::s_ThrowAfter = 1;
    EXPECT_THROW(v.Append(), int);
    Tracked::s_ThrowAfter = 0;
    EXPECT_THROW(v.SetSize(3 + 1), int);
    Tracked::s_ThrowAfter = -1;

    EXPECT_EQ(v.GetData(), block);
    EXPECT_EQ(v.GetSize(), 3);
    EXPECT_EQ(v.GetCapacity(), 3);
    // The first two failed calls had built two elements and one element. A count of 3 shows that
    // these are gone.
    EXPECT_EQ(Tracked::s_Live, 3);
    EXPECT_EQ(v[2].value, 3);
}

TEST_F(ZqvectorTracked, ThrowingInsertOrRemoveLeavesVectorAsItWas)
{
    zqvector<Tracked> moved(4); // room: the insert shifts in place
    zqvector_safe<Tracked> rebuilt;
    moved.SetSize(3);
    rebuilt.SetSize(3);
    for (int32_t i = 0; i < 3; ++i) {
        moved[i].value = i + 1;
        rebuilt[i].value = i + 1;
    }
    Tracked value;
    value.value = 9;

    // Fails on the first construction, and the elements must not have been shifted by then.
    Tracked::s_ThrowAfter = 0;
    EXPECT_THROW(moved.InsertAt(0, value), int);
    // The rebuilt vector needs four constructions for the insert, and the third one fails.
    Tracked::s_ThrowAfter = 2;
    EXPECT_THROW(rebuilt.InsertAt(0, value), int);
    // Removing one of three leaves two to build, and the second one fails.
    Tracked::s_ThrowAfter = 1;
    EXPECT_THROW(rebuilt.RemoveAt(0), int);
    Tracked::s_ThrowAfter = -1;

    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(moved[i].value, i + 1);
        EXPECT_EQ(rebuilt[i].value, i + 1);
    }
    EXPECT_EQ(moved.GetSize(), 3);
    EXPECT_EQ(moved.GetCapacity(), 4);
    EXPECT_EQ(rebuilt.GetSize(), 3);
    // Three elements in each vector plus the separate value make 7.
    EXPECT_EQ(Tracked::s_Live, 7);
}

TEST(ZqvectorTest, FailedAllocationRaisesOutOfMemoryAndKeepsVector)
{
    zqvector<Big> v;
    v.SetSize(2);
    // A mark that shows whether the old contents survive the failed call.
    v[1].bytes[0] = 'k';
    const Big* block = v.GetData();
    try {
        v.SetCapacity(INT32_MAX);
        ADD_FAILURE() << "the allocator gave two terabytes";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrOutOfMemory);
    }
    XApex::ClearError();
    EXPECT_EQ(v.GetData(), block);
    EXPECT_EQ(v.GetSize(), 2);
    EXPECT_EQ(v.GetCapacity(), 2);
    EXPECT_EQ(v[1].bytes[0], 'k');
}

TEST(ZqvectorTest, GrowingKeepsSmartPointersAimed)
{
    VectorTarget targets[5];
    zqvector<XTSmartPtr<VectorTarget*>> v;
    {
        // Lives in the inner scope so that it dies before the vector does; the pointer in slot 5
        // must then turn null by itself.
        VectorTarget doomed;
        for (VectorTarget& t : targets)
            v.Append(&t);
        v.Append(&doomed); // six appends relocate the block three times
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(v[i].Get(), &targets[i]);
            // Also proves that the pointers in the earlier blocks have left the ring, since the
            // one at the new address is the sole member.
            EXPECT_TRUE(targets[i]._IsOnlySmartPtr(v[i]));
        }
        EXPECT_TRUE(doomed._IsOnlySmartPtr(v[5]));
        // The six appends left a capacity of 8, so this shrinks the block to an exact fit and
        // relocates the pointers once more.
        v.SetCapacity(6);
        EXPECT_TRUE(doomed._IsOnlySmartPtr(v[5]));
    }
    EXPECT_EQ(v[5].Get(), nullptr);
    EXPECT_FALSE(v[5].IsAttached());
    zqvector<XTSmartPtr<VectorTarget*>> copy(v);
    EXPECT_EQ(copy[0].Get(), &targets[0]);
    // The ring now holds both v[0] and copy[0], and the pointer that joined last comes directly
    // after the target.
    EXPECT_EQ(targets[0].next, &copy[0]);
}

TEST(ZqvectorTest, SafeRemoveAtKeepsSmartPointersInTheirRings)
{
    VectorTarget a, b, c, d;
    zqvector_safe<XTSmartPtr<VectorTarget*>> v;
    v.Append(&a);
    v.Append(&b);
    v.Append(&c);
    v.Append(&d);

    // The pointers behind the gap change their address, and each must be linked in its target's
    // ring at the new place. Shifting their bytes would leave the rings leading to the old
    // addresses.
    v.RemoveAt(1);
    ASSERT_EQ(v.GetSize(), 3);
    EXPECT_FALSE(b.IsAttached()); // the removed pointer left b's ring
    VectorTarget* expected[] = {&a, &c, &d};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i].Get(), expected[i]);
        EXPECT_TRUE(expected[i]->_IsOnlySmartPtr(v[i]));
    }

    // The temporary pointer joins b's ring as well and is destroyed at the end of this statement,
    // leaving v[0] alone in it.
    v.InsertAt(0, XTSmartPtr<VectorTarget*>(&b));
    EXPECT_TRUE(b._IsOnlySmartPtr(v[0]));
    EXPECT_TRUE(a._IsOnlySmartPtr(v[1]));

    // The order is now b, a, c, d, so index 3 removes d, the last element.
    v.RemoveAt(3);
    EXPECT_FALSE(d.IsAttached());
    EXPECT_TRUE(c._IsOnlySmartPtr(v[2]));
}

TEST(ZqvectorTest, SafeRemoveAtPointerStillNullsWhenTargetDies)
{
    VectorTarget a;
    zqvector_safe<XTSmartPtr<VectorTarget*>> v;
    v.Append(&a);
    {
        VectorTarget b;
        v.Append(&b);
        // Moves the pointer to b from slot 1 to slot 0. When b dies at the end of the scope, its
        // ring has to lead to the new slot for the pointer to become null.
        v.RemoveAt(0);
        EXPECT_EQ(v[0].Get(), &b);
    }
    EXPECT_EQ(v[0].Get(), nullptr);
}

TEST(ZqarrayTest, ElementsStartZeroAndAssignInOrder)
{
    zqarray<int, 8> a;
    for (int32_t i = 0; i < a.GetSize(); ++i)
        EXPECT_EQ(a[i], 0);
    a[7] = 3;
    // The copy has its own elements: writing 4 to b leaves the 3 in a until the assignment below.
    zqarray<int, 8> b(a);
    b[7] = 4;
    EXPECT_EQ(a[7], 3);
    a = b;
    EXPECT_EQ(a[7], 4);
}

TEST(ZqarrayTest, CopyOfSmartPointersWatchesTheSameTargets)
{
    VectorTarget target;
    zqarray<XTSmartPtr<VectorTarget*>, 2> a;
    a[1] = &target;
    {
        // The copy joins the target's ring beside a[1] and must leave it again at the end of this
        // scope; otherwise the ring would lead to a dead object.
        zqarray<XTSmartPtr<VectorTarget*>, 2> b(a);
        EXPECT_EQ(b[1].Get(), &target);
        EXPECT_EQ(b[0].Get(), nullptr);
    }
    EXPECT_TRUE(target._IsOnlySmartPtr(a[1]));
}
