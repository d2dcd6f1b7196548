#pragma once
// A shelf or sill that objects can rest on. Stand-in of the world: only its
// rectangle; objects resting on it have their bottom on the rectangle's
// bottom. Room physics and the areas' ledge lists arrive with the world.

#include "Foundation/XSmartObject.h"
#include "Foundation/XTRect.h"

class Ledge : public XSmartObject {
public:
    Ledge() = default;
    explicit Ledge(const XRect& bounds) : m_Bounds(bounds) {}
    ~Ledge() override = default;

    const XRect& GetBounds() const { return m_Bounds; }

private:
    XRect m_Bounds;
};
