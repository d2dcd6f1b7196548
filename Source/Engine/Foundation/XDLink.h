#pragma once
// XDLink: a node of an intrusive, self-unlinking ring. A link that belongs to
// no ring points at itself both ways; a link in a ring is joined to its two
// neighbours and leaves the ring when it is destroyed. Nothing here
// allocates: every operation is a few pointer writes.

class XDLink {
public:
    // Field order is part of the layout: next, then prev.
    XDLink* next;
    XDLink* prev;

    XDLink() : next(this), prev(this) {}

    // Ring membership is never copied: the copy starts alone and the source
    // keeps its place.
    XDLink(const XDLink&) : next(this), prev(this) {}

    // Assignment leaves both links where they are.
    XDLink& operator=(const XDLink&) { return *this; }

    // The virtual operations, declared in their slot order: Detach, AttachTo,
    // then the destructor.

    // Leaves the ring (its neighbours are joined) and becomes alone. A lone
    // link stays as it is.
    virtual void Detach();

    // Leaves the current ring through the virtual Detach (when attached),
    // then joins other's ring directly after other.
    virtual void AttachTo(XDLink& other);

    // Unlinks directly, without the virtual Detach.
    virtual ~XDLink();

    bool IsAttached() const { return next != this; }

    // Tells the following (preceding) link to detach; on a lone link that is
    // the link itself, which stays alone.
    void DetachNext() { next->Detach(); }
    void DetachPrev() { prev->Detach(); }

protected:
    // The non-virtual unlink behind Detach and the destructor.
    void Unlink()
    {
        next->prev = prev;
        prev->next = next;
        next = this;
        prev = this;
    }
};
