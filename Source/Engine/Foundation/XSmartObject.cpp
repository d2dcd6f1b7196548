#include "Foundation/XSmartObject.h"

void XSmartObject::EmptyRing()
{
    while (next != this) {
        XDLink* member = next;
        member->Detach();
        // A member whose Detach leaves it in the ring would be told again
        // forever; take it out directly so the object can still die.
        if (next == member)
            member->XDLink::Detach();
    }
}

XSmartObject::~XSmartObject()
{
    EmptyRing();
}

XRefCountSmartObject::~XRefCountSmartObject()
{
    EmptyRing();
}
