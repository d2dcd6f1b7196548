// Typed smart pointers: watching pointers that go null when their target
// dies, and counting pointers that delete their target with the last
// reference.
#include <gtest/gtest.h>

#include <vector>

#include "Foundation/XTSmartPtr.h"

namespace {

struct Target : XSmartObject {
    int m_Value = 0;
};

// A shared object that reports its deletion and may hold another one.
struct Shared : XRefCountSmartObject {
    explicit Shared(std::vector<const Shared*>* deleted = nullptr) : m_Deleted(deleted) {}
    ~Shared() override
    {
        if (m_Deleted != nullptr)
            m_Deleted->push_back(this);
        if (m_HeldCountAtDeath != nullptr && m_Held)
            *m_HeldCountAtDeath = m_Held->GetRefCount();
    }
    std::vector<const Shared*>* m_Deleted;
    XTRefCountSmartPtr<Shared*> m_Held;
    int32_t* m_HeldCountAtDeath = nullptr;
};

// Watched classes reached through several bases share one ring through a
// virtual base.
struct SpritePart : virtual XSmartObject {
    int m_Sprite = 1;
};
struct HostPart : virtual XSmartObject {
    int m_Host = 2;
};
struct SpriteHost : SpritePart, HostPart {
    int m_Own = 3;
};

// A pointer that records its loss notifications (and what it still aimed at
// during them).
template <class Ptr>
struct LoggedPtr : Ptr {
    LoggedPtr(std::vector<int>& log, int id) : m_Log(&log), m_Id(id) {}
    using Ptr::operator=;
    // Copies the aim only; the log identity stays with each pointer.
    LoggedPtr& operator=(const LoggedPtr& other)
    {
        Ptr::operator=(other);
        return *this;
    }
    void OnTargetLost() override
    {
        m_Log->push_back(m_Id);
        m_SawTarget = this->Get() != nullptr;
    }
    std::vector<int>* m_Log;
    int m_Id;
    bool m_SawTarget = false;
};

int RingSize(const XDLink& anchor)
{
    int n = 0;
    for (const XDLink* link = anchor.next; link != &anchor; link = link->next)
        ++n;
    return n;
}

} // namespace

TEST(XTSmartPtrTest, DyingTargetNullsItsPointersNewestFirst)
{
    std::vector<int> log;
    LoggedPtr<XTSmartPtr<Target*>> first(log, 1), second(log, 2), third(log, 3);
    {
        Target target;
        first = &target;
        second = first;
        third = &target;
        EXPECT_EQ(first.Get(), &target);
        EXPECT_EQ(second.Get(), &target);
        EXPECT_EQ(RingSize(target), 3);
    }
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(first.m_SawTarget); // notified before reading null
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(third.Get(), nullptr);
    EXPECT_FALSE(first.IsAttached());
    EXPECT_FALSE(second.IsAttached());
    EXPECT_FALSE(third.IsAttached());
}

TEST(XTSmartPtrTest, DirectlyDeletedSharedTargetNullsPlainAndCountingPointers)
{
    std::vector<int> log;
    std::vector<const Shared*> deleted;
    Shared* target = new Shared(&deleted);
    LoggedPtr<XTSmartPtr<Shared*>> plain(log, 1);
    plain = target;
    XTSmartPtr<Shared*> copy(plain);
    LoggedPtr<XTRefCountSmartPtr<Shared*>> counting(log, 3);
    counting = target;
    EXPECT_EQ(target->GetRefCount(), 1);

    delete target;
    EXPECT_EQ(log, (std::vector<int>{3, 1}));
    EXPECT_EQ(deleted.size(), 1u);
    EXPECT_EQ(plain.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(counting.Get(), nullptr);
    // The counting pointer no longer holds anything: its destruction at the
    // end of the test deletes nothing a second time.
}

TEST(XTSmartPtrTest, AssigningCurrentTargetKeepsRingOrder)
{
    Target target;
    XTSmartPtr<Target*> older(&target), newer(&target);
    older = &target;
    older = newer; // same target through the pointer form
    EXPECT_EQ(target.next, &newer);
    EXPECT_EQ(target.prev, &older);
}

TEST(XTSmartPtrTest, NullAssignmentLeavesTheRing)
{
    std::vector<int> log;
    LoggedPtr<XTSmartPtr<Target*>> pointer(log, 1);
    {
        Target target;
        pointer = &target;
        pointer = nullptr;
        EXPECT_FALSE(pointer.IsAttached());
        EXPECT_EQ(RingSize(target), 0);
    }
    EXPECT_TRUE(log.empty());
}

TEST(XTSmartPtrTest, ReaimingMovesBetweenRings)
{
    Target a, b;
    XTSmartPtr<Target*> pointer(&a);
    Target* result = (pointer = &b);
    EXPECT_EQ(result, &b);
    EXPECT_EQ(RingSize(a), 0);
    EXPECT_TRUE(b._IsOnlySmartPtr(pointer));
}

TEST(XTSmartPtrTest, ReadsLikeARawPointer)
{
    Target a, b;
    a.m_Value = 7;
    XTSmartPtr<Target*> pa(&a), pa2(&a), pb(&b), none;
    EXPECT_EQ(pa->m_Value, 7);
    EXPECT_EQ((*pa).m_Value, 7);
    EXPECT_TRUE(pa == pa2);
    EXPECT_TRUE(pa != pb);
    EXPECT_TRUE(pa == &a);
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(none);
    EXPECT_TRUE(pa);
}

TEST(XTSmartPtrTest, VirtualBaseGivesOneRingForEveryView)
{
    std::vector<int> log;
    LoggedPtr<XTSmartPtr<SpritePart*>> asSprite(log, 1);
    LoggedPtr<XTSmartPtr<HostPart*>> asHost(log, 2);
    LoggedPtr<XTSmartPtr<SpriteHost*>> asWhole(log, 3);
    {
        SpriteHost object;
        asSprite = &object;
        asHost = &object;
        asWhole = &object;
        EXPECT_EQ(RingSize(static_cast<XSmartObject&>(object)), 3);
        EXPECT_EQ(asHost->m_Host, 2);
    }
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(asSprite.Get(), nullptr);
    EXPECT_EQ(asHost.Get(), nullptr);
    EXPECT_EQ(asWhole.Get(), nullptr);
}

TEST(XTRefCountSmartPtrTest, LastReferenceDeletesTheTarget)
{
    std::vector<const Shared*> deleted;
    Shared* target = new Shared(&deleted);
    {
        XTRefCountSmartPtr<Shared*> first(target);
        EXPECT_EQ(target->GetRefCount(), 1);
        {
            XTRefCountSmartPtr<Shared*> second(first);
            EXPECT_EQ(target->GetRefCount(), 2);
            second = first; // same target: nothing changes
            EXPECT_EQ(target->GetRefCount(), 2);
            first = nullptr;
            EXPECT_EQ(target->GetRefCount(), 1);
            EXPECT_TRUE(deleted.empty());
            first = second;
            EXPECT_EQ(target->GetRefCount(), 2);
        }
        EXPECT_EQ(target->GetRefCount(), 1);
        EXPECT_TRUE(deleted.empty());
    }
    EXPECT_EQ(deleted, (std::vector<const Shared*>{target}));
}

TEST(XTRefCountSmartPtrTest, ReaimingCountsNewTargetBeforeOldOneDies)
{
    // A holds the only counting pointer to B; re-aiming the one pointer to A
    // at B must count B before A's death releases A's hold on it.
    std::vector<const Shared*> deleted;
    int32_t bCountWhileADies = 0;
    Shared* a = new Shared(&deleted);
    Shared* b = new Shared(&deleted);
    a->m_Held = b;
    a->m_HeldCountAtDeath = &bCountWhileADies;

    XTRefCountSmartPtr<Shared*> pointer(a);
    pointer = b;

    EXPECT_EQ(deleted, (std::vector<const Shared*>{a}));
    EXPECT_EQ(bCountWhileADies, 2);
    EXPECT_EQ(pointer.Get(), b);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_TRUE(b->_IsOnlySmartPtr(pointer));
}

TEST(XTRefCountSmartPtrTest, PointerInsideItsOwnTargetCanBeReaimed)
{
    // The pointer being re-aimed lives in the object its move deletes.
    std::vector<const Shared*> deleted;
    Shared* a = new Shared(&deleted);
    Shared* b = new Shared(&deleted);
    XTRefCountSmartPtr<Shared*> keepB(b);
    a->m_Held = a; // a keeps itself alive
    EXPECT_EQ(a->GetRefCount(), 1);

    a->m_Held = b; // drops a's last reference: a dies, and with it the pointer
    EXPECT_EQ(deleted, (std::vector<const Shared*>{a}));
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_TRUE(b->_IsOnlySmartPtr(keepB));
}

TEST(XTRefCountSmartPtrTest, CountOfConstTargetChanges)
{
    std::vector<const Shared*> deleted;
    const Shared* target = new Shared(&deleted);
    {
        XTRefCountSmartPtr<const Shared*> pointer(target);
        EXPECT_EQ(target->GetRefCount(), 1);
    }
    EXPECT_EQ(deleted.size(), 1u);
}
