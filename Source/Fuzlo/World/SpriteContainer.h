#pragma once
// The base of the furniture that holds items on a grid of spots: cabinets
// that keep real items on their shelves and supply closets that hand out
// new copies of the installed items. A container stands still in its room;
// its film strip's frame "EntireArea" is the area it covers, and every spot
// is a rectangle given as offsets from that frame's top-left corner. A
// container may be tied to a two-state decoration that serves as its door:
// while the door is not open the container ignores the mouse and refuses
// drops.
//
// This class owns the spot geometry, routes presses and mouse-over to the
// per-spot hooks, decides whether an object let go over the container goes
// in, and places an item's still picture in a spot. What a spot holds, how
// it is drawn and what a press does belong to the subclasses.
//
// Spots are numbered row by row: spot k = row * columns + column. The
// window rectangles (for hit tests) are the background rectangles (the
// anchors of item pictures) minus the shell's clip offset.

#include <cstdint>
#include <memory>

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Objects/ZuraSprite.h"

class Sprite_Bi_State_Zura;
class XLibraryList;

// How item pictures stand in their spots; only "on the bottom edge" is told
// apart from the rest.
enum ESpriteContainerJustificationType : int32_t {
    eSpriteContainerJustification_HangFromTop = 0,
    eSpriteContainerJustification_StandOnBottom = 1,
};

class SpriteContainer : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 219;
    static constexpr int cPathSize = 256;
    static constexpr const char* cEntireArea = "EntireArea";
    static constexpr const char* cContainerName = "Toy Container";
    static constexpr EAddY cAddY = -50000;
    // Kinds whose spots take their away frame from the spot's row.
    static constexpr int cAwayOffsetBySpot = -1;

    // The four offset arrays hold columns * rows entries in spot order;
    // rowAwayOffsets, when given, one per row. Paths too long for their
    // buffers are cut, with a trace (such a path finds no file).
    SpriteContainer(const int& columns, const int& rows, const char* artFilm, const char* soundList, const int* left,
        const int* top, const int* right, const int* bottom, const int& acceptMask, const bool& isClothes,
        Sprite_Bi_State_Zura* door, ESpriteContainerJustificationType justification, int fixedAwayOffset,
        int* rowAwayOffsets);
    ~SpriteContainer() override;

    // ---- overrides ----

    int16_t GetClassID() const override { return cClassID; }
    bool get_is_container() const override { return true; }
    // 0: not taken (the search goes on); 1: the item stops here; 2: it goes
    // inside through MoveZuraInside.
    EDrop GetDropTest(const ZuraSprite& item) const override;
    // The rectangles follow the "EntireArea" frame whenever the container
    // has moved (or when forced).
    void FixRects(bool force) override;
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override = 0;
    // Routes a new press and the mouse-over to the spot hooks.
    void RunClicks() override;
    // The base update, then the rectangles.
    void RunUpdate() override;
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override = 0;

    // ---- virtual operations added here, in table order ----

    virtual bool get_is_closet() const { return false; }
    virtual bool get_is_cabinet() const { return false; }
    // Brings the container into the world, in "Limbo"; the room then moves
    // it into itself.
    virtual void initialize_container(short sessionId, const XLibraryList* list);
    virtual bool GetIsContainer() const { return true; }
    // Puts the current area's loose toys into the container.
    virtual void NukeVoda();
    virtual void KillVodaData() {}
    virtual bool GetIsClothesContainer() const { return m_IsClothes; }
    // The row array's entry of the spot's row, or the row itself.
    virtual int get_away_frame_offset(const int& spot) const;
    // A new press at the point (window coordinates); true stops the search.
    virtual bool check_run_clicks_on_rect(const int& spot, XTPoint<int>& point, bool& handled) = 0;
    // The mouse over the container with the button up; true stops the
    // search.
    virtual bool check_run_over_rect(const int& spot, XTPoint<int>& point, bool& handled) = 0;
    virtual XRect GetContainerDropTestRect() const { return m_DropRect; }

    // ---- non-virtual operations ----

    int GetSpotCount() const { return m_SpotWindowRects.GetSize(); }
    int GetColumns() const { return m_Columns; }
    int GetRows() const { return m_Rows; }
    const XRect& GetSpotWindowRect(int spot) const { return m_SpotWindowRects[spot]; }
    const XRect& GetSpotBackgroundRect(int spot) const { return m_SpotBackRects[spot]; }
    const XRect& GetAreaRect() const { return m_AreaRect; }
    Sprite_Bi_State_Zura* GetDoor() const { return m_Door; }
    uint32_t GetAcceptMask() const { return m_AcceptMask; }
    const char* GetArtFilm() const { return m_ArtFilm; }
    const char* GetSoundList() const { return m_SoundList; }
    int GetFixedAwayOffset() const { return m_FixedAwayOffset; }
    ESpriteContainerJustificationType GetJustification() const { return m_Justification; }

    // No door, or a door that is open (state 1).
    bool GetDoorOpen() const;
    // A door exists and is shut (state 0).
    bool GetDoorClosed() const;
    // The frame rectangle placed in the spot: centred across it, and
    // standing on its bottom edge or hanging from its top edge by the
    // justification.
    XRect PlaceInSpot(const XRect& frame, int spot) const;
    // The same in the window: the room's art less the play offset. The
    // pictures are drawn there, as every sprite is, so that they stay in
    // their spots when the room is shown shifted.
    XRect PlaceInSpotOnWindow(const XRect& frame, int spot) const;
    // The area frame's rectangle in the window.
    XRect GetWindowAreaRect() const;
    // The frame of an item's away strip drawn in the spot: the first "AwayA"
    // frame plus the spot's away offset, cut back to the last frame. -1
    // when the strip is missing, not loaded or has no "AwayA" frame.
    int GetAwayFrame(const Filmstrip* away, int spot) const;
    // The current mouse position and button history of the shell.
    static XPoint MousePoint();
    static bool MouseDown();
    static bool MouseWasDown();
    static bool PointInRect(const XRect& rect, const XPoint& point)
    {
        return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
    }

protected:
    // An item taken from a spot goes to the player's hand: its first event
    // banner (when it has one) becomes the pending one, the cursor holds it
    // with the grab sound and pointer, and it moves through the container
    // into the current area.
    void HandOut(ZuraSprite& item);
    // Draws frame `frame` of the container's own film strip into the
    // rectangle, clipped to it (the closed and open pictures).
    void DrawOwnFrame(const char* frame, XDrawPort* port, const XRect& rect);

    // ---- members, in order ----

    zqvector<XRect> m_SpotWindowRects;
    zqvector<XRect> m_SpotBackRects;
    zqvector<int32_t> m_LeftOffsets;
    zqvector<int32_t> m_TopOffsets;
    zqvector<int32_t> m_RightOffsets;
    zqvector<int32_t> m_BottomOffsets;
    std::unique_ptr<int32_t[]> m_RowAwayOffsets;
    XRect m_DropRect;
    XRect m_AreaRect;
    int32_t m_Columns;
    int32_t m_Rows;
    ESpriteContainerJustificationType m_Justification;
    Sprite_Bi_State_Zura* m_Door; // not owned
    uint32_t m_AcceptMask;
    bool m_IsClothes;
    char m_ArtFilm[cPathSize] = {};
    char m_SoundList[cPathSize] = {};
    int32_t m_FixedAwayOffset;
};
