#pragma once
// A bunny that visits the room: a ball-and-line figure with scripts of its
// own ("\FzlFiles\bunny\"). It starts beyond the left or right edge, hops
// toward the middle pausing now and then, stays there idling, turns its
// head to a character within reach, and tells every character about itself
// every two seconds. When a character comes too close, the pointer comes
// near, or the player holds a toy of kind 58 near it, it runs off beyond an
// edge for good and is deleted. It cannot be taken, has no physics and is
// never saved.
//
// Nothing in the game makes a bunny: whoever does constructs it, calls
// InitBunnyLnzAndScp, then InitToy, and moves it into a room.

#include <cstdint>

#include "Characters/StateMachine.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/Sprite_Util.h"
#include "Objects/ToySprite3D.h"

enum BunnyState : int32_t {
    eBunnyState_Locomote = 1,
    eBunnyState_Watching = 2,
};

class Sprite_Bunny : public ToySprite3D, public StateMachine {
public:
    // The bunny's script actions.
    static constexpr int32_t cActionTravel = 2;
    static constexpr int32_t cActionIdleA = 66;
    static constexpr int32_t cActionIdleB = 42;
    static constexpr int32_t cActionWatch = 67;
    static constexpr int32_t cActionFlee = 69;
    // Noticing: a held kind-58 toy within 300, the pointer within 100, a
    // character within 500; fleeing from a character within 200 and from
    // anything else within 400.
    static constexpr int cScaryToyKind = 58;
    static constexpr int cToyNotice = 300;
    static constexpr int cCursorNotice = 100;
    static constexpr int cCharacterNotice = 500;
    static constexpr int cCharacterFlee = 200;
    static constexpr int cOtherFlee = 400;
    // Ticks: noticing, the event to the characters, the look from the road.
    static constexpr int32_t cNoticeTicks = 5;
    static constexpr int32_t cEventTicks = 28;
    static constexpr int32_t cLookTicks = 14;
    static constexpr int cBunnyEvent = 19;
    static constexpr int16_t cMarkerSessionStart = 4000;
    static constexpr int cLeftStartFloor = 470;
    static constexpr const char* cFolder = "bunny";

    Sprite_Bunny();
    // Deletes the marker sprite.
    ~Sprite_Bunny() override;

    // ---- overrides ----

    void InitToyExtraCode(bool fresh, Host* host) override;
    void RunUpdate() override;
    // A token above 99 is a session identifier of the world's sprites.
    XSprite* GetSpritePtrFromGenericType(EScriptSpriteToken token) const override;
    void Dispatch(bool entering, bool leaving) override;

    // ---- added, in table order ----

    // Figure "\FzlFiles\bunny\<name>.lnz", script "\FzlFiles\bunny\bunny.scp",
    // one script step, and the start beyond a random edge.
    virtual void InitBunnyLnzAndScp(const char* name, unsigned int seed);
    virtual void StateBunnyLocomote(bool entering, bool leaving);
    virtual void StateBunnyWatching(bool entering, bool leaving);
    // Reached when the goal lies within a reach that is largest side-on.
    virtual bool IsLocomotionTargetReached(ZuraSprite* goal);
    // A held kind-58 toy near it, else the nearest character or the pointer
    // within its limit; null when none.
    virtual ZuraSprite* GetChrzNearby();

    void NewState(BunnyState state) { BaseNewState(state); }

    // Integer squares, a double root, rounded half away from zero.
    static int Distance(const XPoint& a, const XPoint& b);
    // The reach for a figure rotation (256ths of a turn).
    static int ReachForRotation(int rotation);

    bool GetFleeing() const { return m_fleeing; }
    ZuraSprite* GetNearby() const { return m_nearbyChrz.Get(); }
    Sprite_Util* GetMarker() const { return m_util.Get(); }

    // ---- fields, in order ----

    int32_t m_action = -1;
    XTSmartPtr<ZuraSprite*> m_nearbyChrz;
    XTSmartPtr<ZuraSprite*> m_target;
    XPoint m_targetPoint{0, 0};
    XTSmartPtr<Sprite_Util*> m_util;
    bool m_fleeing = false;

private:
    void PushAction(int32_t action);
    void PushIdleOrWatch();
};
