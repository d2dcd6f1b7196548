/*
 * Keeps loaded frame blocks in a ring ordered by last use and holds their total size to a budget.
 * Add moves a group next to the head, then walks from the opposite end freeing unlocked blocks.
 * The allocate, free and attach overrides adjust the pool's byte count, so blocks have to change
 * through them.
 */
#include "Figure/XBallGroup.h"

XBallGroupMaster XBallGroupMaster::s_Global(XBallGroupMaster::cDefaultBudget);

// ---- XBallGroup ----

XBallGroup::XBallGroup(const XLibraryList* list, XBallGroupMaster* master) : XMemory(list), m_Master(master)
{
}

XBallGroup::~XBallGroup()
{
    // The block goes while the group is still linked; after Detach, FreeMyMemory would no longer
    // subtract its size.
    FreeMyMemory();
    Detach();
}

void XBallGroup::XAllocate(int32_t newSize, uint32_t flags)
{
    XMemory::XAllocate(newSize, flags);
    if (IsAttached() && m_Master != nullptr)
        m_Master->m_BytesInUse += static_cast<uint32_t>(size);
}

void XBallGroup::FreeMyMemory()
{
    // Subtracted before the base call, because freeing resets size.
    if (IsAttached() && m_Master != nullptr)
        m_Master->m_BytesInUse -= static_cast<uint32_t>(size);
    XMemory::FreeMyMemory();
}

void XBallGroup::AttachTo(XDLink& other)
{
    if (!IsAttached() && m_Master != nullptr)
        m_Master->m_BytesInUse += static_cast<uint32_t>(size);
    XDLink::AttachTo(other);
}

void XBallGroup::Detach()
{
    XDLink::Detach();
}

void XBallGroup::Add()
{
    if (m_Master == nullptr)
        return;
    XBallGroup& head = m_Master->m_Head;
    AttachTo(head);
    // Trim from the least recently used end; locked groups are passed over
    // and keep their memory. Freed groups keep their places in the ring.
    XBallGroup* group = head.PrevGroup();
    while (m_Master->m_BytesInUse > m_Master->m_Budget && group != this && group != &head) {
        XBallGroup* newer = group->PrevGroup();
        if (group->lockCount < 1)
            group->FreeMyMemory();
        group = newer;
    }
}

// ---- XBallGroupMaster ----

XBallGroupMaster::XBallGroupMaster(uint32_t budget) : m_Head(nullptr, this), m_Budget(budget)
{
}

XBallGroupMaster::~XBallGroupMaster()
{
    while (m_Head.IsAttached()) {
        XBallGroup* group = m_Head.NextGroup();
        // Cleared so that the group's later frees do not touch the destroyed pool's count.
        group->m_Master = nullptr;
        group->Detach();
    }
}
