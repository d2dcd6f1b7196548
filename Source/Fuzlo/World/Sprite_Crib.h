#pragma once
// The nursery's crib: a fixed piece of furniture whose back is painted into
// the room's background and whose front (its bars, the film-strip frame
// "Front") is drawn over what lies in it. It holds up to ten toys taken
// through drops, pinned at a fixed height between its side rails; babies
// are never its contents (their own behaviours keep them in the crib). It
// cannot be picked up: clicks pass through it to the toys inside.
//
// Its host is fully open and named "Crib" without a session identifier, so
// the toys saved with it belong to the name and come back on every visit,
// whatever identifier the crib gets that time.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Objects/ZuraSprite.h"

class XLibraryList;

class Sprite_Crib : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 222;
    static constexpr const char* cName = "Crib";
    static constexpr const char* cFilm = "\\Art\\Sprites\\Area\\Nursery\\Nursery_Crib.flm";
    static constexpr const char* cSoundList = "\\Art\\Sprites\\Area\\Nursery\\Sounds_Area_Nursery_Crib.txt";
    static constexpr const char* cFrontFrame = "Front";
    // Toys taken through drops.
    static constexpr int cMaxToys = 10;
    // The drop rectangle is the draw rectangle with its top raised by 150
    // and its bottom raised by 25.
    static constexpr int cDropTopRaise = 150;
    static constexpr int cDropBottomRaise = 25;
    // A content's centre stands this far plus half its height above the
    // drop rectangle's bottom; a figure stands lower by the drop or the
    // draw figure below.
    static constexpr int cContentLift = 90;
    static constexpr int cFigureDropDrop = 30;
    static constexpr int cFigureDrawDrop = 25;
    // The contents keep this far inside the side rails.
    static constexpr int cRailMargin = 10;
    static constexpr ECleanUpOrder cCribCleanUpOrder = 2;

    Sprite_Crib() = default;
    ~Sprite_Crib() override = default;

    // ---- overrides ----

    int16_t GetClassID() const override { return cClassID; }
    // Each content pinned between the rails and drawn, then the front.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // Below ten toys, over the drop rectangle and in a room: 2 for a toy
    // that goes into a basket, else 1; otherwise 0.
    EDrop GetDropTest(const ZuraSprite& item) const override;
    bool GetMoreRoom() const override { return true; }
    // The contents move with the crib; the drop and grab rectangles follow
    // the draw rectangle.
    void FixRects(bool force) override;
    // Taken out of a closet while held: the take-out and grabbed groups.
    void RemInHostExtraCode(Host& host, const char* grabbedGroup, const char* restingGroup) override;
    // Only the contents get clicks.
    void RunClicks() override { Host::RunClicks(); }
    void RunUpdate() override;
    // Refuses babies; sets the item's height inside.
    bool MoveZuraInside(ZuraSprite& item, ZuraSprite* holder) override;
    // The crib's draw-full count carries its contents'.
    void AddZuraExtraCode(ZuraSprite& item) override;
    void RemZuraExtraCode(ZuraSprite& item) override;

    // ---- virtual operations added here, in table order ----

    virtual void InitCrib(XLibraryList* list);
    // The crib's own order, 2. It is not const and leaves the base's
    // (const) answer, the order stored in the object, as it was.
    virtual ECleanUpOrder GetCleanUpOrder() { return cCribCleanUpOrder; }
    using ZuraSprite::GetCleanUpOrder;

    // ---- non-virtual operations ----

    const XRect& GetDropRect() const { return m_DropRect; }
    // Where a content of this rectangle is pinned from the x it has.
    XPoint PinnedPoint(const ZuraSprite& content) const;

private:
    // ---- members, in order ----

    XRect m_DropRect;
};
