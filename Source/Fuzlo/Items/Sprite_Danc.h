#pragma once
// A dancing toy: a toy with a pom-pom on a springy dotted cord. The pom-pom
// is a sprite of its own inside the toy's own host; the toy simulates it:
// it hangs 90 pixels above the toy, sways around a rest point on a small
// ellipse, can be pulled by the user (too far, and the toy follows and a
// character holding the toy lets go), flies off when thrown and springs
// back. The toy tells the characters of its grabs, drops, throws and trips
// into and out of the toy chest a second time with the pom-pom as subject.
//
// The concrete toy makes its pom-pom (NewPPom) and sets its art and
// adjectives. The toy holds the pom-pom through a smart pointer: a pom-pom
// deleted elsewhere reads as none, and the toy goes on without one.
//
// Add-on modules derive their dancing toys from this class: the order of
// the members and of the virtual operations is part of that interface.

#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite.h"

class Sprite_Danc : public ToySprite {
public:
    // The hanging point lies this far above the toy's draw point.
    static constexpr int cHangHeight = 90;
    // The rest point's ellipse around the hanging point, half width and
    // half height; the stretch limit's ellipse.
    static constexpr double cSwayHalfWidth = 60.0;
    static constexpr double cSwayHalfHeight = 10.0;
    static constexpr float cStretchHalfWidth = 120.0f;
    static constexpr float cStretchHalfHeight = 40.0f;
    // The sway while the pom-pom is held, radians a frame.
    static constexpr double cSwayStep = 0.21;
    // What a pull beyond the limit keeps of the pom-pom's speed.
    static constexpr double cStretchKeep = 0.75;
    // Below this speed the pom-pom is not moved on the screen.
    static constexpr double cShowSpeed = 0.25;
    // The cord's palette colour.
    static constexpr int cCordColor = 244;
    // A release at this speed or more is a throw.
    static constexpr double cThrowSpeed = 30.0;

    Sprite_Danc();
    ~Sprite_Danc() override = default;

    // ---- overrides of the bases ----

    // The pom-pom's deletion mark first, then the toy's.
    bool SetShouldIBeDeleted(bool shouldI) override;
    // The toy, then the cord from its lower end and the pom-pom on top.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // The toy base's, then the same event about the pom-pom.
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    // Into the chest: the event about the pom-pom; its own host opens and
    // closes with the container's.
    void AddInHostExtraCode(Host& host) override;
    // Out of the chest: the event about the pom-pom; out of a container not
    // fully open the pom-pom hangs at its hanging point; its own host open.
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    // Its own host fully open, the pom-pom made, initialised and put in.
    void InitToyHostStuff() override;
    // The pom-pom simulation (Sprite_Danc.cpp).
    void RunUpdate() override;
    // The pom-pom is never saved with the toy nor read back: a new one is
    // made each time the toy is initialised.
    void load_contained_sprites() override {}
    void save_contained_sprites(bool) override {}

    // ---- virtual operations added here, in table order ----

    virtual ZuraSprite* GetPPom() const { return m_PPom.Get(); }
    // A new pom-pom, not yet initialised, or null.
    virtual ToySprite* NewPPom() = 0;

    // ---- non-virtual operations ----

    // The point the cord hangs from, 90 pixels above the draw point.
    XTPoint<double> GetHangingPoint() const;
    XTPoint<double> GetPPomPosition() const { return XTPoint<double>(m_PPomX, m_PPomY); }
    XTPoint<double> GetRestPoint() const { return XTPoint<double>(m_RestX, m_RestY); }
    // The cord's two ends for a drawing rectangle, lower end first.
    void GetCordEnds(const XRect& drawRect, XPoint& lower, XPoint& upper) const;

    // ---- members, in table order ----

    XTSmartPtr<ZuraSprite*> m_PPom;
    double m_PPomX = 0;
    double m_PPomY = 0;
    double m_PPomDirection;
    double m_PPomSpeed = 0;
    double m_Damping = 0.9;
    double m_RestX = 0;
    double m_RestY = 0;
    double m_SwayPhase;
    int m_CordOffsetX = 0;
    int m_CordOffsetY = 0;

private:
    // Pulled beyond the limit while held: the toy follows by the excess,
    // and whoever holds the toy in a script lets go.
    void DragToyAlong(XTPoint<double>& hang, float angle, double excess);
};
