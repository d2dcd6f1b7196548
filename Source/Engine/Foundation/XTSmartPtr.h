#pragma once
// Typed pointers that never dangle. An XTSmartPtr that aims at an object is a
// member of the object's ring (see XSmartObject); when the object dies it
// detaches the pointer, which then reads null. XTRefCountSmartPtr also holds
// one reference on an XRefCountSmartObject and deletes the object when it
// lets go of the last reference.
//
// Both are templates over the target's pointer type: XTSmartPtr<Sprite*>.
// The target class needs XSmartObject (XRefCountSmartObject for the counting
// pointer) among its bases, plain or virtual.

#include "Foundation/XDLink.h"
#include "Foundation/XSmartObject.h"

template <class P>
class XTSmartPtr;

template <class P>
class XTRefCountSmartPtr;

template <class T>
class XTSmartPtr<T*> : public XDLink {
public:
    XTSmartPtr() = default;

    XTSmartPtr(T* target) { Assign(target); }

    // Both pointers watch the same object afterwards.
    XTSmartPtr(const XTSmartPtr& other) : XDLink() { Assign(other.m_Target); }

    T* operator=(T* target) { return Assign(target); }

    XTSmartPtr& operator=(const XTSmartPtr& other)
    {
        Assign(other.m_Target);
        return *this;
    }

    // Virtual operations in slot order: Detach, AttachTo (inherited), the
    // destructor, OnTargetLost.

    // Called through the ring by the dying target: leave the ring, report
    // the loss, read null from then on.
    void Detach() override
    {
        if (IsAttached())
            Unlink();
        OnTargetLost();
        m_Target = nullptr;
    }

    // Leaves the ring (the XDLink destructor); the target is told nothing.
    ~XTSmartPtr() override = default;

    // Runs inside Detach when the target dies, before the pointer becomes
    // null. The target's derived parts are already gone then: do not use it.
    virtual void OnTargetLost() {}

    T* Get() const { return m_Target; }
    operator T*() const { return m_Target; }
    T* operator->() const { return m_Target; }
    T& operator*() const { return *m_Target; }

protected:
    // Re-aims the pointer: leave the old ring, join the new target's ring
    // directly after its anchor (so it is the first told when the target
    // dies). Aiming at the current target changes nothing.
    T* Assign(T* target)
    {
        if (target == m_Target)
            return target;
        if (IsAttached())
            Unlink();
        m_Target = target;
        if (target != nullptr)
            Anchor(target)->AddASmartPointer(*this);
        return target;
    }

    // The target's XSmartObject part, through an implicit upcast so that a
    // virtual base is found as well as a plain one.
    static const XSmartObject* Anchor(T* target) { return target; }

    T* m_Target = nullptr;
};

template <class T>
class XTRefCountSmartPtr<T*> : public XTSmartPtr<T*> {
public:
    XTRefCountSmartPtr() = default;

    XTRefCountSmartPtr(T* target) { CountingAssign(target); }

    XTRefCountSmartPtr(const XTRefCountSmartPtr& other) : XTSmartPtr<T*>()
    {
        CountingAssign(other.m_Target);
    }

    T* operator=(T* target) { return CountingAssign(target); }

    XTRefCountSmartPtr& operator=(const XTRefCountSmartPtr& other)
    {
        CountingAssign(other.m_Target);
        return *this;
    }

    // Releases the reference (deleting the target when it was the last),
    // then leaves the ring.
    ~XTRefCountSmartPtr() override { CountingAssign(nullptr); }

private:
    static const XRefCountSmartObject* Counted(T* target) { return target; }

    // Re-aims the pointer and moves its reference. The new target is
    // counted before the old one can be deleted, so an object that only the
    // old target keeps alive survives being re-aimed at. Nothing of this
    // pointer is touched after the delete: the pointer may live inside the
    // object being deleted.
    T* CountingAssign(T* target)
    {
        T* old = this->m_Target;
        if (target == old)
            return target;
        if (this->IsAttached()) {
            Counted(old)->DecrementRefCount();
            this->Unlink();
        }
        this->m_Target = target;
        if (target != nullptr) {
            this->Anchor(target)->AddASmartPointer(*this);
            Counted(target)->IncrementRefCount();
        }
        if (old != nullptr && Counted(old)->IsUnreferenced())
            delete old;
        return target;
    }
};
