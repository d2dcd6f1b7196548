#pragma once
// The tub: a film-strip toy that stands in a room and in which a baby is
// bathed. It hosts the bather (the last baby put in) and up to two floating
// toys that bob on the water, keeps its water moving with three slosh
// animations, makes soap bubbles (more while the water moves), lets a drip
// fall over its rim now and then while a baby bathes, and plays its hand
// splash, splash and water-move sounds for the bath behaviours. It draws its
// contents between its back layer (its own strip) and a front layer (a
// second strip painted over them). A tub with a baby in it cannot be
// picked up.

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite.h"

class Filmstrip;

class Sprite_Sudsvat_X1 : public ToySprite {
public:
    // The tub's item kind (adjective Voda).
    static constexpr int cItemType = 3;
    static constexpr double cMaxSpeed = 40.0;
    // Slosh sizes: 1 "SloshInMid", 2 "SloshBig", others "SloshSmall".
    static constexpr int cSloshInMid = 1;
    static constexpr int cSloshBig = 2;
    // The frame of a bath at which the bather makes its first noise.
    static constexpr int cBatherSoundFrame = 5;

    Sprite_Sudsvat_X1();
    // Deletes the front strip.
    ~Sprite_Sudsvat_X1() override;

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    bool GetMoreRoom() const override { return true; }
    void FixRects(bool force) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
    void SetUsed(ZuraSprite* user) override;
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    void InitToyResources() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    void InitToyHostStuff() override;
    void RunAlways() override;
    void RunUpdate() override;
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* from) override;
    void AddZuraExtraCode(ZuraSprite& zura) override;
    void RemZuraExtraCode(ZuraSprite& zura) override;

    // ---- virtual operations added here, in table order ----

    // The tub's own clean-up order (2); the base's query still answers the
    // stored order to code asking through the base.
    using ZuraSprite::GetCleanUpOrder;
    virtual ECleanUpOrder GetCleanUpOrder() { return 2; }
    // A hook for each toy put in or carried; empty here.
    virtual void SetRects(ZuraSprite&, bool) {}
    // No bather and no floating toys.
    virtual bool IsTubEmpty();
    // A baby bathes in the tub.
    virtual bool GetOccupied() { return m_bather.Get() != nullptr; }
    // Where the bather is aligned: 10 pixels below the draw point.
    virtual XPoint GetSitAlignPoint() { return SitAlignPointAt(GetDrawPoint()); }
    // The bather's facing: a new draw from -50 to 50 on every call.
    virtual int GetSitAlignAngle() { return SitAlignAngle(); }
    // Places the floating toys at their float points, bobbed.
    virtual void PositionToysInTub();
    // One bob step of a floating toy: the offset grows toward about 4.2
    // pixels in its direction, holds there until a 5 % flip, and comes back
    // through the rest point; the point is raised by the offset.
    virtual void SloshToyUpAndDown(XTPoint<int>& point, double& offset, bool& rising);
    // A rising soap bubble over the water, when another is allowed.
    virtual void CreateBubble();
    // Sounds 0 or 1.
    virtual void PlayHandSplashSound();
    // Sounds 2 or 3, and a small or in-mid slosh.
    virtual void PlaySplashSound();
    // Sounds 4 to 8.
    virtual void PlayWaterMoveSound();

    // ---- non-virtual operations ----

    // Starts a drip over the rim (the drip clears the flag when it ends).
    void on_start_dripping();
    // A tub's sit point for its draw point, and a new facing (-50 to 50):
    // for seats of the tub's kind that are not tubs.
    static XPoint SitAlignPointAt(const XPoint& drawPoint) { return XPoint(drawPoint.x, drawPoint.y + 10); }
    static int SitAlignAngle();
    // Starts a slosh of a size from low to high when the water is still.
    void StartSlosh(int low, int high);
    // The drip of this tub ended.
    void DripEnded() { m_dripping = false; }

    Filmstrip* GetFrontStrip() const { return m_frontStrip; }
    const XRect& GetDropRect() const { return m_dropRect; }
    XTPoint<int> GetLeftToyPoint() const { return m_leftToyPoint; }
    XTPoint<int> GetRightToyPoint() const { return m_rightToyPoint; }
    int GetSloshFrame() const { return m_sloshFrame; }
    int GetSloshSize() const { return m_sloshSize; }
    int GetBatherFrames() const { return m_batherFrames; }
    bool GetDripping() const { return m_dripping; }
    ZuraSprite* GetBather() const { return m_bather.Get(); }

    // ---- members, in order ----

    Filmstrip* m_frontStrip = nullptr; // owned
    XRect m_dropRect;
    XTSmartPtr<ZuraSprite*> m_leftToy;
    XTSmartPtr<ZuraSprite*> m_rightToy;
    XTPoint<int> m_leftToyPoint;
    double m_leftToyBob = 0.0;
    bool m_leftToyRising = false;
    XTPoint<int> m_rightToyPoint;
    double m_rightToyBob = 0.0;
    bool m_rightToyRising = false;
    int m_sloshFrame = -1;
    int m_sloshSize = 0;
    XTSmartPtr<ZuraSprite*> m_bather;
    int m_batherFrames = 0;
    bool m_dripping = false;
};
