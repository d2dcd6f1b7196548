#pragma once
// The pool of loaded frame groups. Every figure's frame-group blocks live
// in one process-wide pool that keeps them in most-recently-used order and,
// when a group is used and the loaded groups together exceed the budget,
// frees the least recently used unlocked ones until the total is within it.
// A freed group is loaded again from its file on its next use.
//
// Invariant: the pool's bytes in use equal the sum of the block sizes of
// the groups linked into its ring. A group counts from its first attach; a
// block freed while linked leaves the count (the group keeps its place with
// size 0); a block allocated while linked enters it. A block the system
// discarded still counts with its old size until it is reloaded.

#include <cstdint>

#include "Foundation/XDLink.h"
#include "Foundation/XMemory.h"

class XBallGroupMaster;

// The memory block of one frame group, linked into its pool's ring.
class XBallGroup : public XMemory, public XDLink {
public:
    XBallGroup(const XLibraryList* list, XBallGroupMaster* master);
    XBallGroup(const XBallGroup&) = delete;
    XBallGroup& operator=(const XBallGroup&) = delete;

    // Frees the block (leaving the count), then leaves the ring.
    ~XBallGroup() override;

    using XMemory::XAllocate;
    void XAllocate(int32_t size, uint32_t flags) override;
    void FreeMyMemory() override;

    // Counts the block when the group enters a ring; a linked group first
    // leaves its ring.
    void AttachTo(XDLink& other) override;
    // Leaves the ring; the count is not touched.
    void Detach() override;

    // Makes this group the most recently used and enforces the budget. The
    // group itself is never freed by its own Add. Nothing without a pool.
    void Add();

    XBallGroupMaster* GetMaster() const { return m_Master; }
    XBallGroup* NextGroup() const { return static_cast<XBallGroup*>(next); }
    XBallGroup* PrevGroup() const { return static_cast<XBallGroup*>(prev); }

private:
    friend class XBallGroupMaster;
    XBallGroupMaster* m_Master;
};

class XBallGroupMaster {
public:
    static constexpr uint32_t cDefaultBudget = 0x200000;

    explicit XBallGroupMaster(uint32_t budget);
    XBallGroupMaster(const XBallGroupMaster&) = delete;
    XBallGroupMaster& operator=(const XBallGroupMaster&) = delete;
    // Groups still linked leave the ring and forget the pool, so a group
    // that outlives its pool never touches it.
    ~XBallGroupMaster();

    uint32_t GetBytesInUse() const { return m_BytesInUse; }
    uint32_t GetBudget() const { return m_Budget; }
    void SetBudget(uint32_t budget) { m_Budget = budget; }

    // The head of the ring: the group after it is the most recently used,
    // the one before it the least recently used.
    XBallGroup& GetHead() { return m_Head; }

    // The program's one pool.
    static XBallGroupMaster s_Global;

private:
    friend class XBallGroup;
    XBallGroup m_Head;
    uint32_t m_BytesInUse = 0;
    uint32_t m_Budget;
};
