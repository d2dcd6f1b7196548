#pragma once
// The feeding chair. STAND-IN until the toys are built: it carries the
// chair's item type and the two operations a character's seat search asks,
// with the occupant a test (or the baby's seating, later) sets, and the
// three places of its tray, each holding at most one item; taking a baby
// in seats it, taking an item in puts it on the tray. A figure toy, so
// an add-on can give it its figure (addons/FeedingChair/).

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite3D.h"

class Sprite_Perchlet_X1 : public ToySprite3D {
public:
    // The chair's item type (adjective 2; PerchletMatch).
    static constexpr int cItemType = 30;

    Sprite_Perchlet_X1() { SetAdjValue(eAdjVoda, cItemType); }

    // A baby sits in the chair.
    virtual bool GetOccupied() { return m_occupant.Get() != nullptr; }
    // Where a seated baby is aligned: 50 pixels above the draw point.
    virtual XPoint GetSitAlignPoint()
    {
        const XPoint p = GetDrawPoint();
        return XPoint(p.x, p.y - 50);
    }

    void SetOccupant(ZuraSprite* baby) { m_occupant = baby; }
    // The seated baby's facing: 30, or -30 when the chair faces the other
    // way.
    virtual int GetSitAlignAngle() const { return m_facesOtherWay ? -30 : 30; }
    // A character taken in becomes the occupant; anything else goes onto
    // the first free tray place (false when the tray is full).
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override;
    // Used: each tray item reacts (three in four) and the chair plays its
    // foley sound 5.
    void SetUsed(ZuraSprite* user) override;

    bool m_facesOtherWay = false;

    // The tray places, first to third.
    XTSmartPtr<ZuraSprite*> m_first;
    XTSmartPtr<ZuraSprite*> m_second;
    XTSmartPtr<ZuraSprite*> m_third;

private:
    XTSmartPtr<ZuraSprite*> m_occupant;
};
