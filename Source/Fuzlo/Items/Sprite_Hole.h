#pragma once
// A hole in the ground of a room (Area::MakeHoleHere): a toy that is itself
// a host, so that toys can be buried in it once it is deep enough and taken
// out again while it is open. Its depth lives in its Size adjective: unset
// (-1) when made, 0 (filled) to 100 (fully dug) once Dig has run. A hole is
// saved with its room as a record named "Hole" and comes back from a saved
// room as a new, undug hole (Host::load_contained_sprites).

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class Sprite_Hole : public ToySprite {
public:
    // The strip, by surface code ("D1" dirt, "G1" grass, "S1" sand).
    static constexpr char cHoleStripFormat[] = "\\Art\\Sprites\\Hole\\Hole_%s.flm";
    static constexpr char cHoleName[] = "Hole";
    static constexpr char cHoleGroup[] = "HoleA";
    // Frames of "HoleA" after its depth frames.
    static constexpr int cExtraFrames = 6;
    // Adjective 2 (Voda) of every hole.
    static constexpr int cHoleKind = 31;
    static constexpr int16_t cHoleClassID = 215;
    // A hole at least this deep takes toys in and shows its top one.
    static constexpr int cRoomySize = 80;
    // A hole this shallow or shallower is not drawn.
    static constexpr int cVisibleSize = 2;
    static constexpr int cDigStep = 3;
    static constexpr int cFillStep = 6;
    static constexpr int cFullDepth = 100;

    // The player cannot pick a hole up, and no physics moves it.
    Sprite_Hole()
    {
        SetGrabable(false);
        SetPhysical(false);
    }

    // ---- overrides ----

    int16_t GetClassID() const override { return cHoleClassID; }
    // Drawn like any sprite, but only deeper than 2.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // 0 unless the dropped sprite's draw point or the mouse lies in the drop
    // rectangle; then 2 for a Holeable sprite while there is room, 1 when
    // the hole lies directly in a room, else 0.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    bool GetMoreRoom() const override { return GetAdjValue(eAdjSize) >= cRoomySize; }
    // The drop rectangle follows the draw rectangle; the buried sprites are
    // centred in it when the hole moved (or when forced) and marked dirty.
    void FixRects(bool forced) override;
    // What the hole holds goes to the toy chest when the chest takes it,
    // else into the current room.
    void PutStuffInShelf() override;
    // The toy's always-run work, then open mode 1 from Size 80, else 0.
    void RunAlways() override;
    // Centred in the drop rectangle, which becomes its grab rectangle.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override;

    // ---- non-virtual operations ----

    // Names the hole "Hole" with the session identifier, loads the strip
    // of the surface code, counts its depth frames, places it on the point
    // and adds it to the world as an open host. A missing strip goes
    // through the engine's file error (ErrorType).
    void InitHole(short sessionID, const XPoint& point, const char* surfaceCode);
    // One step deeper (Size + 3, at most 100) or shallower (Size - 6, at
    // least 0); an unset Size counts as -1. True when, deeper, the hole is
    // fully dug, or, shallower, filled.
    bool Dig(bool deeper);

    int GetStages() const { return m_Stages; }
    const XRect& GetDropRect() const { return m_DropRect; }

private:
    // Shows the depth frame of Size within "HoleA".
    void ShowDepthFrame();

    XRect m_DropRect;
    // Depth frames of the strip: the frame count of "HoleA" less six, never
    // below 0.
    int32_t m_Stages = 0;
};
