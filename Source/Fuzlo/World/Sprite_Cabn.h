#pragma once
// A cabinet with doors and shelves. Its closed look is painted into the
// room's background; the player opens and shuts it by clicking its hot
// spots, and while open its shelf (the film strip's frame "VodaA") is a grid
// of spots, one item each, drawn as the items' still away pictures. An item
// that belongs inside or around another one (a lid and its box) is paired
// with it instead of taking a spot of its own.
//
// Frames of the film strip, all placed in the strip's own coordinates:
//   "DoorA"  the open cabinet, drawn while open; its bounds are the
//            cabinet's draw rectangle
//   "OpenA"  the area a press opens the closed cabinet in
//   "ShutA"  the area a press shuts the open cabinet in
//   "VodaA"  the shelf: columns x rows spots, numbered row by row
//
// The cabinet is a fixed-slot host: slot k holds the item of spot k. Its
// open mode is the host's (0 closed, 2 open: every item inside gets clicks),
// saved as a 32-bit value under "<item name> <session id>'s Openness" when
// the cabinet is destroyed; its items are saved by the host machinery under
// "<item name> <session id>".
//
// Sound list: 0-3 opening, 4-6 shutting, 7-8 an item put on a shelf by
// someone while the drop sound is on.

#include <cstdint>
#include <string>

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Objects/ZuraSprite.h"

class XLibraryList;

class Sprite_Cabn : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 217;
    static constexpr const char* cDoorFrame = "DoorA";
    static constexpr const char* cOpenFrame = "OpenA";
    static constexpr const char* cShutFrame = "ShutA";
    static constexpr const char* cShelfFrame = "VodaA";
    // The bottom row's away frame is "AwayA" + 4, each row above one less.
    static constexpr int cBottomRowAwayOffset = 4;

    Sprite_Cabn();
    // Writes the open mode, then the bases (the host saves the items).
    ~Sprite_Cabn() override;

    // ---- overrides ----

    int16_t GetClassID() const override { return cClassID; }
    // Only while open: the open cabinet, then each held item's away picture.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // 0 not over the cabinet; 2 a caseable item without a character over
    // the shelf of the open cabinet; otherwise 1 while the cabinet stands
    // in a room.
    EDrop GetDropTest(const ZuraSprite& item) const override;
    // The hot spots, the shelf and the spots follow the draw rectangle; the
    // items are re-placed on their spots.
    void FixRects(bool force) override;
    // Kind 0 opening, kind 1 shutting; the flavour is not used.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    // A new press in the matching hot spot opens or shuts the cabinet.
    void RunClicks() override;
    void RunUpdate() override;
    // Into the item it lives inside, around the one that lives inside it,
    // or onto the nearest free spot; false when there is no spot.
    bool MoveZuraInside(ZuraSprite& item, ZuraSprite* holder) override;
    void RealFillOnce() override { FixRects(true); }
    void AddZuraExtraCode(ZuraSprite& item) override;

    // ---- virtual operations added here, in table order ----

    // `extra` has no effect. Fewer than one column or row gives a cabinet
    // without spots that refuses every item (with a trace).
    virtual void InitCabn(short sessionId, const char* name, int extra, const XLibraryList* list,
        const char* artFilm, int columns, int rows, const char* soundList);
    virtual void SetDoDropSound(bool on) { m_DoDropSound = on; }

    // ---- non-virtual operations ----

    const XRect& GetOpenRect() const { return m_OpenRect; }
    const XRect& GetShutRect() const { return m_ShutRect; }
    const XRect& GetShelfRect() const { return m_VodaRect; }
    int GetColumns() const { return m_Columns; }
    int GetRows() const { return m_Rows; }
    int GetNumSpots() const { return m_NumSpots; }
    int GetSpotWidth() const { return m_SpotWidth; }
    int GetSpotHeight() const { return m_SpotHeight; }
    bool GetDoDropSound() const { return m_DoDropSound; }
    const XRect& GetSpotRect(int spot) const { return m_SpotRects[spot]; }
    const XPoint& GetSpotOffset(int spot) const { return m_SpotOffsets[spot]; }
    bool GetIsOpen() const { return GetHostOpen() == eOpen_Clicks; }
    // The item of the spot, or null.
    ZuraSprite* GetSpotItem(int spot) const;
    // The away-frame offset of the spot's row (bottom row 4, one less per
    // row up), for the item put there: an offset outside the item's "AwayA"
    // group gives 0, the group's first frame.
    int AwayOffsetFor(const ZuraSprite& item, int spot) const;
    // The settings name of the open mode: "<item name> <session id>'s
    // Openness".
    std::string OpennessKey() const;

private:
    // Places the item's away picture in the spot.
    void PlaceOnSpot(ZuraSprite& item, int spot);
    // The nearest spot to the point (strictly nearer wins, so the lowest
    // index on a tie) among those that `take` accepts; -1 when none.
    template <class Take>
    int NearestSpot(const XPoint& point, const zqvector<ZuraSprite*>& slots, Take take) const;

    // ---- members, in order ----

    XRect m_OpenRect;
    XRect m_ShutRect;
    XRect m_VodaRect;
    int32_t m_Columns = 0;
    int32_t m_Rows = 0;
    int32_t m_NumSpots = 0;
    int32_t m_SpotWidth = 0;
    int32_t m_SpotHeight = 0;
    bool m_DoDropSound = false;
    zqvector<XRect> m_SpotRects;
    zqvector<XPoint> m_SpotOffsets;
};
