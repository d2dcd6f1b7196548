#pragma once
// The tub. STAND-IN until the toys are built: it carries the tub's item
// type and the two operations a character's seat search asks, with the
// bather a test (or the baby's bathing, later) sets, its two floating toys
// and the three splashes the bather's kicks and hands make (each plays one
// of the tub's sounds, "\Art\Sprites\Sudsvat\Sounds_Sudsvat.txt"; the
// slosh also starts a water slosh, drawn by nothing yet).

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite.h"

class Sprite_Sudsvat_X1 : public ToySprite {
public:
    // The tub's item type (adjective 2).
    static constexpr int cItemType = 3;

    Sprite_Sudsvat_X1() { SetAdjValue(eAdjVoda, cItemType); }

    // A baby sits in the tub.
    virtual bool GetOccupied() { return m_bather.Get() != nullptr; }
    // Where the bather is aligned: 10 pixels below the draw point.
    virtual XPoint GetSitAlignPoint() { return SitAlignPointAt(GetDrawPoint()); }
    // A tub's sit point for its draw point.
    static XPoint SitAlignPointAt(const XPoint& drawPoint) { return XPoint(drawPoint.x, drawPoint.y + 10); }

    void SetBather(ZuraSprite* baby) { m_bather = baby; }
    // The bather's facing: anywhere from -50 to 50.
    virtual int GetSitAlignAngle() const { return SitAlignAngle(); }
    static int SitAlignAngle();
    // A character taken in becomes the bather; anything else (the bather's
    // bubble suit) stays where it is.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override;

    // Sounds 0 or 1.
    virtual void SoftSplash();
    // Sounds 2 or 3; starts a slosh of kind 0 or 1 when none runs.
    virtual void SloshSplash();
    // Sounds 4 to 8.
    virtual void KickSplash();
    // The slosh running (-1 none); it runs for cSloshFrames frames.
    int GetSlosh() const;
    static constexpr int cSloshFrames = 28;

    XTSmartPtr<ZuraSprite*> m_floatingToy1;
    XTSmartPtr<ZuraSprite*> m_floatingToy2;

private:
    // One sound of the range from the tub's own list, read at the first
    // splash (a list that does not read leaves the tub silent).
    void PlaySplash(int first, int last);

    XTSmartPtr<ZuraSprite*> m_bather;
    bool m_soundsTried = false;
    int m_sloshKind = -1;
    int32_t m_sloshStart = 0;
};
