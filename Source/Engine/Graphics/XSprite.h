#pragma once
// The base of everything the stage draws: animated sprites, interactive
// objects, characters, toys, props, effects, the cursor sprite and banners.
//
// A sprite carries the drawing state the stage reads and writes each frame:
// where it is drawn now (draw rectangle), where it was drawn last (old
// rectangle), which parts must be redrawn (draw dirt) and which were drawn
// last time (old dirt). The dirty protocol: a sprite that changes its picture
// marks the changed parts with SetDirty (rectangle or region), or the whole
// sprite with SetDirty(true); moving it with SetDrawRect, SetDrawPoint or
// SetHoldPoint marks it by itself. The stage collects the dirt of all
// sprites once a frame, redraws the affected places and calls SetClean on
// each sprite it drew. A sprite that leaves the stage hands its last drawing
// back with FixStage.
//
// A sprite's draw point is the centre of its draw rectangle,
// ((left + right) / 2, (top + bottom) / 2), the divisions truncating toward
// zero.

#include <cstdint>

#include "Foundation/XSmartObject.h"
#include "Foundation/XTRect.h"
#include "Graphics/XRegion.h"
#include "Sound/XSound.h"

class XDrawPort;

// The drawing pass handed to Draw. The stage always draws in pass 0.
enum EStackDraw : int32_t {
    eStackDraw_Normal = 0
};

// XSound is the primary base, so the destructor and DoInitDownload are the
// first two virtual operations of every sprite. XSmartObject is a virtual
// base: a class that is both a sprite and a host of sprites holds one ring,
// and every smart pointer to it empties when it dies.
class XSprite : public XSound, public virtual XSmartObject {
public:
    XSprite();
    // Frees both regions, then the XSound part; the XSmartObject part goes
    // last.
    ~XSprite() override;

    // ---- what a sprite is; each kind answers its own test ----

    virtual bool GetIsZura() const { return false; }
    virtual bool GetIsCloset() const { return false; }
    virtual bool GetIsToyCloset() const { return false; }
    virtual bool GetIsGarbstow() const { return false; }
    virtual bool GetIsChrz() const { return false; }
    virtual bool GetIsBaby() const { return false; }
    virtual bool GetIsFuzlo() const { return false; }
    virtual bool GetIsPurrix() const { return false; }
    virtual bool GetIsWoofel() const { return false; }
    virtual bool GetIsMice() const { return false; }
    virtual bool GetIsVoda() const { return false; }
    virtual bool GetIsClot() const { return false; }

    // ---- place ----

    virtual const XRect& GetDrawRect() const { return m_DrawRect; }
    // Sets the rectangle, then SetDirty(true).
    virtual const XRect& SetDrawRect(const XRect& rect);
    virtual XPoint GetDrawPoint() const { return CentreOf(m_DrawRect); }
    // Moves the rectangle so its centre lands on the point, then
    // SetDirty(true).
    virtual XPoint SetDrawPoint(const XPoint& point);
    // Where the sprite is held; the draw point unless a derived class knows
    // better.
    virtual XPoint GetHoldPoint() const { return GetDrawPoint(); }
    // Moves the sprite so that its hold point lands on the point, then
    // SetDirty(true).
    virtual XPoint SetHoldPoint(const XPoint& point);

    // ---- dirt ----

    // Each form sets the dirty flag when `dirty` is true. The region and
    // rectangle forms add to the draw dirt; the flag form always sets the
    // blit-full flag (the sprite is drawn whole at its next drawing).
    virtual const XRegion& SetDirty(const XRegion& region, bool dirty);
    virtual const XRect& SetDirty(const XRect& rect, bool dirty);
    virtual bool SetDirty(bool dirty);
    // After drawing: clears the dirty and blit-full flags, the old rectangle
    // becomes the draw rectangle, the old dirt a copy of the draw dirt, and
    // the draw dirt is emptied.
    virtual void SetClean();

    // ---- order ----

    // Compare the bottom edges of the two draw rectangles.
    virtual bool GetIsBefore(const XSprite* other) const;
    virtual bool GetIsBehind(const XSprite* other) const;

    virtual bool GetShouldIDoHorizon() const { return false; }
    virtual bool GetMustIDoHorizon() const { return false; }
    virtual bool GetShouldIDoFootprints() const { return false; }
    virtual bool GetCanIDoVocalScripts() const { return true; }

    virtual bool GetShouldIBeDeleted() const { return m_ShouldIBeDeleted; }
    virtual bool SetShouldIBeDeleted(bool shouldI);

    // ---- drawing ----

    // Draw with the draw rectangle as both clip and sprite rectangle.
    virtual void DrawStacked(XDrawPort* port, EStackDraw pass);
    // Draws the part of the sprite that lies in `clip` into the port, the
    // sprite occupying `spriteRect`. Every drawable class supplies it.
    virtual void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) = 0;
    virtual void DrawExtraHackedStacked(XDrawPort*) {}
    virtual void DebugDump() {}
    // The animation scripts' sprites answer with a copy; others with null.
    virtual XSprite* Clone(bool option) const;
    virtual void RestoreFromClone(const XSprite*) {}

    // ---- plain state ----

    bool GetDrawDead() const { return m_DrawDead; }
    // A change marks the sprite dirty and blit-full; switching it off first
    // hands the old drawing to the stage's save-port dirt (the sprite is
    // still part of the background layer then).
    bool SetDrawDead(bool drawDead);
    int GetDrawFull() const { return m_DrawFull; }
    int SetDrawFull(int drawFull) { return m_DrawFull = drawFull; }
    bool GetBlitFull() const { return m_BlitFull; }
    bool GetCThrough() const { return m_CThrough; }
    bool SetCThrough(bool cThrough) { return m_CThrough = cThrough; }
    const XRegion& GetDrawDirt() const { return m_DrawDirt; }

    bool GetDirty() const { return m_Dirty; }
    // Called by the stage before it gathers the frame's dirt, for a sprite
    // that asked for it (m_DirtMayBeMoot): it may take back dirt that would
    // redraw nothing new.
    virtual void SettleDirt() {}
    // Whether a sprite whose frame left it as it was last drawn takes its
    // dirt back (the default) or stays dirty all the same; tests set it off
    // to compare every frame's pixels with the redrawn ones.
    static inline bool s_KeepUnchangedClean = true;
    bool GetDirtMayBeMoot() const { return m_DirtMayBeMoot; }
    const XRect& GetOldRect() const { return m_OldRect; }
    const XRegion& GetOldDirt() const { return m_OldDirt; }

    // Copies the drawing state of another sprite (flags, rectangles, both
    // regions, delete mark); the clone mark and option stay.
    void CloneCopy(const XSprite& other);

    // Hands the last drawing (old rectangle and old dirt) to the stage: to
    // its save-port dirt while the sprite is draw-dead, else to its draw-port
    // dirt. Then forgets it: old rectangle null, both regions empty.
    void FixStage();

protected:
    static XPoint CentreOf(const XRect& r) { return xrect::Centre(r); }

    // Set on a sprite made by cloning, with the option it was made with.
    bool m_CloneMark = false;
    bool m_CloneOption = false;
    // Part of the background layer: drawn into the stage's save port.
    bool m_DrawDead = false;
    bool m_Dirty = false;
    // Raised by every mark of dirt, so that a subclass can tell whether
    // anything marked the sprite after it did.
    uint32_t m_DirtMarks = 0;
    bool m_DirtMayBeMoot = false;
    // Non-zero: the whole draw rectangle is redrawn every frame, unsplit.
    int m_DrawFull = 0;
    bool m_BlitFull = false;
    // The sprite does not cover all of its rectangle, so the background
    // under its dirt is refilled before it is redrawn.
    bool m_CThrough = true;
    bool m_ShouldIBeDeleted = false;

    // The draw rectangle as it is stored (no virtual dispatch), and the one
    // way to change it: every change reaches the watcher (below).
    const XRect& DrawRectField() const { return m_DrawRect; }
    void PlaceDrawRect(const XRect& rect)
    {
        m_DrawRect = rect;
        if (m_DrawRectWatch != nullptr)
            m_DrawRectWatch(*this);
    }
    // Told after every change of the draw rectangle: an index of a room's
    // objects by place keeps up with their moves through it. Not copied.
    using DrawRectWatch = void (*)(XSprite&);
    DrawRectWatch m_DrawRectWatch = nullptr;

private:
    XRect m_DrawRect;

protected:
    XRect m_OldRect;
    XRegion m_DrawDirt;
    XRegion m_OldDirt;

    // The stage gathers the old rectangle into the old dirt and the whole
    // draw rectangle into the draw dirt as part of a frame.
    friend class XStage;
};
