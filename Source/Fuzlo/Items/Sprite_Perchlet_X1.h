#pragma once
// The feeding chair: a large film-strip toy that stands in a room. A baby
// dropped onto its seat sits in it (one at a time); toys dropped onto it
// land on the nearest of the tray's three spots; the seated baby bangs the
// tray and the toys on it rattle. The tray has a strip of its own so that
// the seated baby's figure draws it between its body and its arms (the
// chair is the figure's extra-stacked sprite at ball 4). The chair carries
// its contents when it moves. A reversed chair, chosen with init before
// InitToy, is the mirrored variant.

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite.h"

class Filmstrip;

class Sprite_Perchlet_X1 : public ToySprite {
public:
    // The chair's item kind (adjective Voda; PerchletMatch).
    static constexpr int cItemType = 30;
    static constexpr double cMaxSpeed = 40.0;
    static constexpr int cTraySpots = 3;
    static constexpr int cBangFrames = 12;
    static constexpr int cJiggleLimit = 3;
    // The seated baby's figure draws the tray after this ball.
    static constexpr int cTrayBall = 4;
    static constexpr const char* cTrayStripName = "perchlet_tray_x1.flm";

    Sprite_Perchlet_X1();
    // Deletes the tray strip; a seated baby's figure stops drawing the tray.
    ~Sprite_Perchlet_X1() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void DrawExtraHackedStacked(XDrawPort* port) override;
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    bool GetMoreRoom() const override { return true; }
    void FixRects(bool force) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
    // The tray is banged: twelve banging frames, the tray toys used three
    // times in four, a tray sound.
    void SetUsed(ZuraSprite* user) override;
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    void InitToyResources() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    void InitToyHostStuff() override;
    void RunUpdate() override;
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* from) override;
    void AddZuraExtraCode(ZuraSprite& zura) override;
    void RemZuraExtraCode(ZuraSprite& zura) override;

    // ---- virtual operations added here, in table order ----

    // The orientation (true: reversed); effective only before InitToy.
    virtual void init(const bool& reversed) { m_reversed = reversed; }
    // No baby and no tray toys.
    virtual bool IsChairEmpty();
    // The chair's own clean-up order (2); the base's query still answers
    // the stored order to code asking through the base.
    using ZuraSprite::GetCleanUpOrder;
    virtual ECleanUpOrder GetCleanUpOrder() { return 2; }
    // A baby sits in the chair.
    virtual bool GetOccupied() { return m_occupant.Get() != nullptr; }
    // Where a seated baby is aligned: 50 pixels above the draw point.
    virtual XPoint GetSitAlignPoint();
    // The seated baby's facing: 30, or -30 for the reversed chair.
    virtual int GetSitAlignAngle() { return m_reversed ? -30 : 30; }
    // Keeps each tray toy half its height above its spot, rattling while
    // the tray is banged.
    virtual void PositionToysOnTray();
    // A hook for each toy put in or carried; empty here.
    virtual void SetRects(ZuraSprite&, bool) {}

    // ---- non-virtual operations ----

    bool IsReversed() const { return m_reversed; }
    ZuraSprite* GetOccupant() const { return m_occupant.Get(); }
    ZuraSprite* GetTraySprite(int spot) const { return TraySpot(spot).Get(); }
    const XRect& GetSeatRect() const { return m_seatRect; }
    XTPoint<int> GetTrayPoint(int spot) const { return m_trayPoint[spot]; }
    XTPoint<int> GetTrayJiggle(int spot) const { return m_trayJiggle[spot]; }
    int GetBangFrame() const { return m_bangFrame; }
    Filmstrip* GetTrayStrip() const { return m_trayStrip; }
    // The tray strip's frame at its label plus the offset, held at the
    // label's last frame; -1 when the strip or the label is missing.
    int TrayFrame(const char* label, int offset) const;
    // The tray spot (0 to 2) nearest the point, ties to spot 1, then 2.
    int NearestTraySpot(const XPoint& point) const;
    // The seat rectangle and tray points of a chair drawn at the rectangle.
    static XRect SeatRectFor(const XRect& draw, bool reversed);
    static XTPoint<int> TrayPointFor(const XRect& draw, bool reversed, int spot);

    // ---- members, in order ----

    // The tray spots 0 to 2.
    XTSmartPtr<ZuraSprite*> m_first;
    XTSmartPtr<ZuraSprite*> m_second;
    XTSmartPtr<ZuraSprite*> m_third;

protected:
    const XTSmartPtr<ZuraSprite*>& TraySpot(int spot) const
    {
        return spot == 0 ? m_first : spot == 1 ? m_second : m_third;
    }
    XTSmartPtr<ZuraSprite*>& TraySpot(int spot) { return spot == 0 ? m_first : spot == 1 ? m_second : m_third; }

    int m_bangFrame = -1;
    Filmstrip* m_trayStrip = nullptr; // owned
    XRect m_seatRect;
    XTPoint<int> m_trayPoint[cTraySpots];
    XTPoint<int> m_trayJiggle[cTraySpots];
    XTSmartPtr<ZuraSprite*> m_occupant;
    bool m_reversed = false;
};
