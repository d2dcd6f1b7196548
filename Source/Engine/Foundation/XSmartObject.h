#pragma once
// Watched objects. An XSmartObject's own link is the anchor of a ring whose
// other members are the pointers that watch it. When the object dies it tells
// each member to detach, newest first, so no watching pointer is left
// dangling. XRefCountSmartObject adds the reference count that counting
// pointers keep on shared objects.
//
// Classes that can be reached through several bases inherit XSmartObject
// virtually so that each object has exactly one ring.

#include <cstdint>

#include "Foundation/XDLink.h"

class XSmartObject : public XDLink {
public:
    XSmartObject() = default;

    // The copy starts with an empty ring; the source's watchers stay with the
    // source.
    XSmartObject(const XSmartObject& other) : XDLink(other) {}

    // Neither ring changes.
    XSmartObject& operator=(const XSmartObject&) { return *this; }

    // Empties the ring: each member gets one call of its virtual Detach.
    ~XSmartObject() override;

    // Moves the pointer's link (out of any ring it is in) into this object's
    // ring, directly after the anchor. The ring is not part of the object's
    // value, so watching a const object is allowed.
    void AddASmartPointer(XDLink& pointer) const { pointer.AttachTo(Anchor()); }

    // True when the given link is the one and only watcher of this object.
    bool _IsOnlySmartPtr(const XDLink& pointer) const
    {
        return next == &pointer && prev == &pointer;
    }

protected:
    // Calls Detach on the member directly after the anchor until the ring is
    // empty. Members are told newest first, because pointers join right
    // after the anchor. By the time a derived destructor has run, only this
    // part of the object is left; members must not use anything else.
    void EmptyRing();

private:
    XDLink& Anchor() const { return const_cast<XSmartObject&>(*this); }
};

class XRefCountSmartObject : public XSmartObject {
public:
    XRefCountSmartObject() = default;

    // Copies the count; the copy's ring starts empty.
    XRefCountSmartObject(const XRefCountSmartObject& other)
        : XSmartObject(other), m_RefCount(other.m_RefCount)
    {
    }

    // Copies the count; neither ring changes.
    XRefCountSmartObject& operator=(const XRefCountSmartObject& other)
    {
        m_RefCount = other.m_RefCount;
        return *this;
    }

    // Empties the ring as XSmartObject does; the count is not looked at.
    ~XRefCountSmartObject() override;

    // The count is bookkeeping of the holders, not part of the object's
    // value, so it changes on const objects too. The object never deletes
    // itself: the counting pointer that drops the last reference does.
    void IncrementRefCount() const { ++m_RefCount; }
    void DecrementRefCount() const { --m_RefCount; }
    bool IsUnreferenced() const { return m_RefCount <= 0; }
    int32_t GetRefCount() const { return m_RefCount; }

private:
    mutable int32_t m_RefCount = 0;
};
