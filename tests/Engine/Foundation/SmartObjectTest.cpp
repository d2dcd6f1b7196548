// Detaching links and watched objects: ring surgery, and how a dying object
// tells the members of its ring.
#include <gtest/gtest.h>

#include <vector>

#include "Foundation/XDLink.h"
#include "Foundation/XSmartObject.h"

namespace {

// The members of the ring that follow start, in next order. Fails the test if
// any neighbour does not point back.
std::vector<const XDLink*> RingFrom(const XDLink& start)
{
    // The result leaves out start itself, so a lone link gives an empty vector. The cap of 100
    // members ends the walk when a broken ring never leads back to start.
    std::vector<const XDLink*> members;
    const XDLink* link = &start;
    do {
        EXPECT_EQ(link->next->prev, link);
        EXPECT_EQ(link->prev->next, link);
        link = link->next;
        if (link != &start)
            members.push_back(link);
    } while (link != &start && members.size() < 100);
    return members;
}

// Both neighbour pointers and IsAttached are checked, so the test also fails if the flag and the
// links disagree.
bool IsAlone(const XDLink& link)
{
    return link.next == &link && link.prev == &link && !link.IsAttached();
}

// A ring member that records each call of its Detach.
struct RecordingLink : XDLink {
    // Only the address of the log is kept, so the tests declare the vector before the links that
    // write to it.
    RecordingLink(std::vector<int>& log, int id) : m_Log(&log), m_Id(id) {}
    void Detach() override
    {
        m_Log->push_back(m_Id);
        // The base call does the actual unlinking; without it this link would stay in the ring as
        // StubbornLink does.
        XDLink::Detach();
    }
    std::vector<int>* m_Log;
    int m_Id;
};

// A member that breaks the contract: its Detach stays in the ring.
struct StubbornLink : XDLink {
    void Detach() override { ++m_Calls; }
    int m_Calls = 0;
};

struct Watched : XSmartObject {
    int m_Value = 0;
};

} // namespace

TEST(XDLinkTest, LoneLinkStaysAloneOnDetach)
{
    XDLink link;
    EXPECT_TRUE(IsAlone(link));
    link.Detach();
    EXPECT_TRUE(IsAlone(link));
    // A lone link is its own next and prev, so both calls here come back to the link itself and
    // must leave it unchanged.
    link.DetachNext();
    link.DetachPrev();
    EXPECT_TRUE(IsAlone(link));
}

TEST(XDLinkTest, AttachToLoneLinkMakesRingOfTwo)
{
    XDLink a, b;
    b.AttachTo(a);
    EXPECT_EQ(RingFrom(a), (std::vector<const XDLink*>{&b}));
    EXPECT_TRUE(a.IsAttached());
    EXPECT_TRUE(b.IsAttached());
}

TEST(XDLinkTest, AttachToInsertsDirectlyAfterOther)
{
    XDLink a, b, c;
    b.AttachTo(a);
    c.AttachTo(a);
    // Each attach puts the new link right behind a: first a, b, then a, c, b. The latest arrival
    // therefore comes first in next order.
    EXPECT_EQ(RingFrom(a), (std::vector<const XDLink*>{&c, &b}));
}

TEST(XDLinkTest, AttachToLeavesOldRingFirst)
{
    std::vector<int> log;
    XDLink a, c, other;
    RecordingLink b(log, 1);
    b.AttachTo(a);
    c.AttachTo(b); // ring: a, b, c
    b.AttachTo(other);
    EXPECT_EQ(log, std::vector<int>{1}); // left through its virtual Detach
    EXPECT_EQ(RingFrom(a), (std::vector<const XDLink*>{&c}));
    EXPECT_EQ(RingFrom(other), (std::vector<const XDLink*>{&b}));
}

TEST(XDLinkTest, DestructorUnlinksWithoutVirtualDetach)
{
    XDLink a, c;
    std::vector<int> log;
    {
        RecordingLink b(log, 1);
        b.AttachTo(a);
        // This puts b between a and c, so its destruction has to join two different neighbours.
        c.AttachTo(b);
    }
    // An empty log proves that the destructor unlinked b without going through the overridden
    // Detach.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(RingFrom(a), (std::vector<const XDLink*>{&c}));
}

TEST(XDLinkTest, CopyAndAssignmentNeverMoveMembership)
{
    XDLink a, b, lone;
    b.AttachTo(a);
    XDLink copy(b);
    EXPECT_TRUE(IsAlone(copy));
    EXPECT_EQ(RingFrom(a), (std::vector<const XDLink*>{&b}));

    // Assignment is tried both ways: a lone link must not join the source's ring, and an attached
    // one must not leave its own.
    lone = b;
    EXPECT_TRUE(IsAlone(lone));
    b = lone;
    EXPECT_EQ(RingFrom(a), (std::vector<const XDLink*>{&b}));
}

TEST(XDLinkTest, DetachNextAndPrevCallTheNeighboursDetach)
{
    std::vector<int> log;
    XDLink anchor;
    RecordingLink first(log, 1), second(log, 2);
    first.AttachTo(anchor);
    second.AttachTo(first); // ring: anchor, first, second
    anchor.DetachNext();
    // Once first has gone, second is both next and prev of anchor, so this call reaches it and the
    // log reads 1, 2.
    anchor.DetachPrev();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_TRUE(IsAlone(anchor));
}

TEST(XSmartObjectTest, DyingObjectDetachesMembersNewestFirst)
{
    std::vector<int> log;
    RecordingLink p1(log, 1), p2(log, 2), p3(log, 3);
    {
        Watched object;
        object.AddASmartPointer(p1);
        object.AddASmartPointer(p2);
        // The watched object is itself a link of the ring, so a plain AttachTo enlists p3 just as
        // AddASmartPointer does.
        p3.AttachTo(object);
        EXPECT_EQ(RingFrom(object), (std::vector<const XDLink*>{&p3, &p2, &p1}));
    }
    // Members attach right behind the object, so telling them in next order gives 3, 2, 1.
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(IsAlone(p1));
    EXPECT_TRUE(IsAlone(p2));
    EXPECT_TRUE(IsAlone(p3));
}

TEST(XSmartObjectTest, AddASmartPointerMovesThePointerFromItsOldRing)
{
    // Both objects are const: watching one changes its ring but needs no mutable access to it.
    const Watched first, second;
    XDLink pointer, other;
    first.AddASmartPointer(pointer);
    first.AddASmartPointer(other);
    second.AddASmartPointer(pointer);
    EXPECT_EQ(RingFrom(first), (std::vector<const XDLink*>{&other}));
    EXPECT_EQ(RingFrom(second), (std::vector<const XDLink*>{&pointer}));
}

TEST(XSmartObjectTest, IsOnlySmartPtrNeedsExactlyThatOneMember)
{
    Watched object;
    XDLink p1, p2;
    // With an empty ring the answer is false, not true by default.
    EXPECT_FALSE(object._IsOnlySmartPtr(p1));
    object.AddASmartPointer(p1);
    EXPECT_TRUE(object._IsOnlySmartPtr(p1));
    EXPECT_FALSE(object._IsOnlySmartPtr(p2));
    object.AddASmartPointer(p2);
    // A second member makes the answer false even for p1, which is still in the ring.
    EXPECT_FALSE(object._IsOnlySmartPtr(p1));
    EXPECT_FALSE(object._IsOnlySmartPtr(p2));
}

TEST(XSmartObjectTest, CopyAndAssignmentLeaveWatchersOnTheSource)
{
    Watched source;
    XDLink p1, p2;
    source.AddASmartPointer(p1);
    source.AddASmartPointer(p2);

    Watched copy(source);
    EXPECT_TRUE(IsAlone(copy));
    Watched assigned;
    XDLink p3;
    assigned.AddASmartPointer(p3);
    // The target keeps its own watcher p3 and gains none of the source's.
    assigned = source;
    EXPECT_EQ(RingFrom(assigned), (std::vector<const XDLink*>{&p3}));
    EXPECT_EQ(RingFrom(source), (std::vector<const XDLink*>{&p2, &p1}));
}

TEST(XSmartObjectTest, MemberThatWillNotLeaveIsToldOnceAndRemoved)
{
    StubbornLink stubborn;
    {
        Watched object;
        object.AddASmartPointer(stubborn);
    }
    // One call shows that the dying object does not keep retrying a member that stays. It takes
    // the link out itself, so stubborn is left with no neighbour pointer into the dead object.
    EXPECT_EQ(stubborn.m_Calls, 1);
    EXPECT_TRUE(IsAlone(stubborn));
}

TEST(XRefCountSmartObjectTest, CopyTakesCountButNotRing)
{
    XRefCountSmartObject source;
    XDLink watcher;
    source.AddASmartPointer(watcher);
    source.IncrementRefCount();
    source.IncrementRefCount();

    XRefCountSmartObject copy(source);
    // The count is copied as a plain value: it reads 2 although no pointer watches the copy.
    EXPECT_EQ(copy.GetRefCount(), 2);
    EXPECT_TRUE(IsAlone(copy));
    EXPECT_EQ(RingFrom(source), (std::vector<const XDLink*>{&watcher}));

    XRefCountSmartObject assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetRefCount(), 2);
    EXPECT_TRUE(IsAlone(assigned));
}

TEST(XRefCountSmartObjectTest, CountGoesBelowZeroWithoutSideEffects)
{
    const XRefCountSmartObject object;
    EXPECT_TRUE(object.IsUnreferenced());
    object.IncrementRefCount();
    EXPECT_FALSE(object.IsUnreferenced());
    object.DecrementRefCount();
    // The count runs 0, 1, 0, -1. IsUnreferenced must hold for negative counts too, not just for
    // zero.
    object.DecrementRefCount();
    EXPECT_EQ(object.GetRefCount(), -1);
    EXPECT_TRUE(object.IsUnreferenced());
}

TEST(XRefCountSmartObjectTest, DyingObjectDetachesMembersWhateverItsCount)
{
    std::vector<int> log;
    RecordingLink p1(log, 1), p2(log, 2);
    {
        XRefCountSmartObject object;
        // The count is still 1 when the object goes out of scope, which must not keep the members
        // from being told.
        object.IncrementRefCount();
        object.AddASmartPointer(p1);
        object.AddASmartPointer(p2);
    }
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    EXPECT_TRUE(IsAlone(p1));
    EXPECT_TRUE(IsAlone(p2));
}
