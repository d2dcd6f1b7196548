#pragma once
// The Flowers package's two items: the bowl of flowers (item 0) and the
// butterfly (item 1) that comes in through a room's window or from beyond
// the screen's edges, wanders from one still object to another (flowers
// first), perches, lifts off when a character or the pointer comes near,
// and leaves after a while. Both read the package's one group table.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Items/Sprite_Bowl.h"
#include "Objects/ToySprite.h"
#include "World/WindowFrameAndSill.h"

namespace flowers {

// The group table both items share: 16 entries.
inline constexpr const char* c_Groups[16] = {"RestingA", "RestingB", "FlyA", "FlyB", "AwayB", "AwayB", "AwayB",
    "AwayB", "AwayB", "AwayB", "GrabbedA", "GrabbedA", "GrabbedA", "GrabbedA", "GrabbedA", "GrabbedA"};
inline constexpr int cAwayEntry = 4;
inline constexpr int cGrabbedEntry = 10;
inline constexpr int cStateValues = 6;
// The package's path, through which the bowl makes butterflies.
inline constexpr char cModule[] = "\\Resource\\Voda\\Flowers.toy";
inline constexpr int cButterflyItem = 1;
// Adjective Voda of a butterfly.
inline constexpr int cButterflyKind = 5;

} // namespace flowers

class Sprite_Bowl_F1 : public Sprite_Bowl {
public:
    // The bowl's own butterflies come while its state value is below this
    // (it starts at it and nothing lowers it).
    static constexpr int cButterflyState = 2;
    static constexpr int cMaxButterflies = 5;

    Sprite_Bowl_F1();

    bool IsThisAFoodContainer() const override { return false; }
    void InitToyExtraCode(bool fresh, Host* host) override;
    // x = b / -4, b the offset mirrored about 64 beyond it; y from the top of
    // the draw rectangle to the draw point, plus 5.
    XPoint GetEatOffset(int offset) const override;
    // The away frame read from "AwayB" by the state value.
    void MoveAwayFrameTo(int frame, XRect& spot, XPoint& shift) override;
    // Replays "GrabbedA" while held; the butterfly timer while the state
    // value is below 2.
    void RunUpdate() override;

    // The state value, the index into the group table (demos lower it).
    int GetStateValue() const { return m_portionsLeft; }
    void SetStateValue(int value) { m_portionsLeft = value; }
    int GetButterflyTimer() const { return m_ButterflyTimer; }
    void SetButterflyTimer(int frames) { m_ButterflyTimer = frames; }

    int32_t m_ButterflyTimer = 0;

private:
    // Counts down and, at 0, lets a butterfly in outdoors.
    void RunButterflyTimer();
    int StateEntry(int base) const;
};

class Sprite_BFly_X1 : public ToySprite {
public:
    static constexpr char cOrangeStrip[] = "\\Art\\Sprites\\Voda\\Bowl_F1\\BFly_O1.flm";
    static constexpr char cYellowStrip[] = "\\Art\\Sprites\\Voda\\Bowl_F1\\BFly_Y1.flm";
    static constexpr EAddY cFrontAddY = 20000;
    static constexpr EAddY cOutsideAddY = -55000;
    // The reach of characters and of the pointer, in pixels (rounded
    // distances below them).
    static constexpr int cChrzReach = 200;
    static constexpr int cCursorReach = 50;
    static constexpr int cArrivalDistance = 15;
    static constexpr double cMaxSpeed = 4.0;
    static constexpr double cSpeedStep = 0.1;
    // Event 19 every so many frames while the butterfly can be seen.
    static constexpr int cEventPeriod = 56;
    static constexpr int cNearbyPeriod = 5;
    // The word concept of a butterfly.
    static constexpr int cButterflyConcept = 101;

    Sprite_BFly_X1();
    // The last butterfly gone, the shared jitter starts again from rest.
    ~Sprite_BFly_X1() override;

    // ---- overrides ----

    void InitToyResources() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    double GetSpeed() const override { return 1.0; }
    void SetUsed(ZuraSprite*) override {}
    bool GetNonGrabbableFlyingSprite() const override { return true; }
    // Silent grab, drop and bounce.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    void RunUpdate() override;

    // ---- virtual operations added here, in table order ----

    virtual void SetFind(ZuraSprite* sprite);
    virtual void Flutter();
    virtual void LiftOff();
    virtual void PickAWindowSill();
    // The nearest character within 200 or the pointer within 50; null.
    virtual ZuraSprite* GetChrzNearby();

    // ---- state, for the demos and tests ----

    ZuraSprite* GetTarget() const { return m_Target.Get(); }
    int GetWindow() const { return m_Window; }
    int GetSpot() const { return m_Spot; }
    bool GetPerched() const { return m_Perched; }
    bool GetLeaving() const { return m_Leaving; }
    int GetStayTimer() const { return m_StayTimer; }
    void SetStayTimer(int frames) { m_StayTimer = frames; }
    int GetHoverTimer() const { return m_HoverTimer; }
    void SetHoverTimer(int frames) { m_HoverTimer = frames; }
    double GetFlightSpeed() const { return m_FlightSpeed; }
    int GetColour() const { return m_Colour; }

    // The jitter all butterflies share, changed once per frame number.
    static double s_SharedRadius;
    static double s_SharedAngle;
    static int32_t s_SharedFrame;
    static int32_t s_SharedChanges;
    static int32_t s_Count;

    // ---- members, in table order ----

    int32_t m_Window = -1;
    int32_t m_Spot = 0;
    double m_FlutterRadius = 0;
    double m_FlutterAngle = 0;
    int32_t m_Colour = 0;
    int32_t m_StayTimer = 0;
    int32_t m_HoverTimer = 0;
    XTSmartPtr<ZuraSprite*> m_Target;
    bool m_Leaving = false;
    bool m_LeftWindow = false;
    double m_FlightSpeed = 0;
    bool m_Perched = false;
    int32_t m_RestingGroup = 0;
    int32_t m_LastTargetX = 0;
    int32_t m_LastTargetY = 0;

private:
    // The current room's window record of m_Window; null when there is none
    // (no room, an index out of its list).
    const WindowFrameAndSill* CurrentWindow() const;
    void PushFlyGroup();
    void ChangeSharedJitter();
    void StartLeaving();
    // Steps 6.3 to 6.6 (heading for the target or the window).
    void HeadForGoal();
    // Step 6.7 (wandering).
    void Wander();
};
