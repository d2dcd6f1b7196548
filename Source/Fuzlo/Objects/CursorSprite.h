#pragma once
// The player's hand: one object of the world (g_CursorSprite) that is never
// drawn (the visible pointer is the animated system cursor). It holds what
// the player picks up, follows the mouse and moves the real pointer when
// game code places it, plays the pointer animations with their sounds,
// watches the mouse for wiggling (event 4) and for an idle player
// (event 39), and keeps the babies left in the crib while the player is in
// another room, letting their state drift and playing them over the
// intercom.

#include <cstdint>

#include "Foundation/zqvector.h"
#include "Objects/ZuraSprite.h"

// A listed baby's state as far as the player's absence goes.
enum EBabyInOtherRoomState : int32_t {
    eBabyInOtherRoom_None = 0,
    eBabyInOtherRoom_Asleep = 1,
    eBabyInOtherRoom_Awake = 2,
    eBabyInOtherRoom_Restless = 3,
};

// One baby in the crib list.
struct BabyInOtherRoomEntry {
    // Null once the baby is deleted; the entry stays until removed.
    XTSmartPtr<ZuraSprite*> m_Baby;
    EBabyInOtherRoomState m_State = eBabyInOtherRoom_None;
    // Wall-clock seconds when SetBabyInCribList last set the entry.
    int64_t m_Since = 0;
    // Frame before which the simulation leaves the entry alone.
    int32_t m_NextCheckFrame = 0;
};

class CursorSprite : public ZuraSprite {
public:
    static constexpr int cWiggleSamples = 20;
    // Samples kept when a full history shows no wiggle.
    static constexpr int cWiggleKeep = 15;
    // Short changes of direction that make a wiggle.
    static constexpr int cWiggleChanges = 10;
    // A direction that lasted fewer equal pairs than this is a short one.
    static constexpr int cShortRun = 4;
    // Event 39 at every multiple of this many still frames (a minute at 14
    // frames a second).
    static constexpr int cIdleFrames = 840;
    static constexpr int cMaxCribBabies = 3;
    static constexpr int16_t cClassID = 100;
    // The object's sprite type (adjective Type).
    static constexpr EType cCursorType = 4;
    static constexpr const char* cSoundList = "\\Art\\Sprites\\Voda\\Curs\\Sounds_Cursor.txt";

    // Not clipable, grabable, photable, physical or saveable; an empty crib
    // list.
    CursorSprite();
    // Clears g_CursorSprite when it points here.
    ~CursorSprite() override;

    // Once, right after construction: the record "Cursor", the system
    // cursor reset (and the shell's reset request), the wiggle state, the
    // sound list, the intercom flag, and the object added to the world.
    void InitCursorSprite(int16_t id);

    // ---- replaced operations ----

    // The pointer moves to the rectangle's centre first.
    const XRect& SetDrawRect(const XRect& rect) override;
    // The pointer moves to the point first.
    XPoint SetDrawPoint(const XPoint& point) override;
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    // The hand draws nothing: standing where it stood when last drawn, with
    // nothing else marking it since the frame placed it, it takes back the
    // dirt of that placing, so a resting pointer redraws nothing under it.
    void SettleDirt() override;
    int16_t GetClassID() const override { return cClassID; }
    // Nothing can be dropped into the hand.
    EDrop GetDropTest(const ZuraSprite&) const override { return 0; }
    // The shell's click countdown lowered toward 0, the crib simulation,
    // then the detectors; no object update, so the hand has no physics and
    // no contents to run.
    void RunUpdate() override;

    // ---- added operations, in order ----

    // Places the sprite only; the pointer stays where it is. The frame
    // driver calls it with the frame's mouse position.
    virtual XPoint SetDrawPointForSpriteOnly(const XPoint& point);
    // The sequence's sound (10: 10..13, 11 and 14: 14..17), then the
    // sequence on the system cursor.
    virtual void PlayCursorAnimation(CursorSequence seq);
    // The wiggle detector, then the idle detector and this frame's sample.
    virtual void HandleCursorWiggling();
    // Every sample 0; the count stays.
    virtual void ClearCursorWigglingHistory();

    // ---- the crib list ----

    // Only babies. A listed baby gets the state and its clock restarts; an
    // unlisted one is added while fewer than cMaxCribBabies are listed.
    void SetBabyInCribList(ZuraSprite* baby, EBabyInOtherRoomState state);
    // Every entry of the baby, the others keeping their order.
    void RemoveBabyFromCribList(ZuraSprite* baby);
    int GetNumCubbitInCrib() const { return m_CribList.GetSize(); }
    // The first entry's state; eBabyInOtherRoom_None when unlisted.
    EBabyInOtherRoomState GetMyInCribStatus(ZuraSprite* baby) const;
    const zqvector_safe<BabyInOtherRoomEntry>& GetCribList() const { return m_CribList; }

    // The direction sample of a move from `last` to `p`: 1 left and up, 3
    // left otherwise, 2 not left and up, 4 otherwise (no move gives 4).
    static int32_t DirectionSample(const XPoint& last, const XPoint& p);
    // Whole minutes from `since` to `now`, kept in 0..cMaxCribMinutes
    // whatever the clock did in between.
    static int32_t CribMinutes(int64_t since, int64_t now);
    static constexpr int32_t cMaxCribMinutes = 60 * 24 * 366;

    // ---- members, in order ----

    int32_t m_WiggleCount = 0;
    int32_t m_WiggleDirs[cWiggleSamples] = {};
    XPoint m_LastPoint;
    int32_t m_IdleFrames = 0;
    // Set by the nursery when the player leaves it with an intercom inside.
    bool m_IntercomInNursery = false;
    zqvector_safe<BabyInOtherRoomEntry> m_CribList;

private:
    // Set when the frame's placing found the hand clean: the dirt marks
    // that placing left, for SettleDirt.
    bool m_PlacingMayBeMoot = false;
    uint32_t m_PlacingDirtMarks = 0;

    void SimulateCrib();
    // Moves the real pointer (only while the main window is in front).
    static void MovePointer(const XPoint& p);
    void PlayCursorSound(int index);
};
