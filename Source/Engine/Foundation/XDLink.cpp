/*
 * Splices links into and out of circular doubly linked rings.
 */
#include "Foundation/XDLink.h"

void XDLink::Detach()
{
    if (IsAttached())
        Unlink();
}

void XDLink::AttachTo(XDLink& other)
{
    if (IsAttached())
        Detach();
    // When other is this same link, these four writes leave it alone.
    next = other.next;
    next->prev = this;
    prev = &other;
    other.next = this;
}

XDLink::~XDLink()
{
    if (IsAttached())
        Unlink();
}
