#pragma once
// The small wild creature of the house, a mouse or a cockroach. It lives in
// the lairs (mouse holes) of a room, peeks out, comes out when its four
// biorhythms and the room allow it, walks toward what interests it (food,
// then items of type 31, then toys, at last the player's hand), sniffs it,
// carries small food home, runs home from pets and keeps away from a moving
// hand, and can be picked up: it dangles under the pointer and falls when
// let go. It has no goals, emotions or personality: a global state machine
// (in the hole, exploring, fleeing) and its own (eight states) steer it.
//
// Files: MouseSprite.cpp (the class, its two machines, update, clicks),
// MouseSenses.cpp (comfort, danger, curiosity, collisions, the hole,
// bumping toys), MouseHoleStates.cpp, MouseRoamStates.cpp and
// MouseHandlingStates.cpp (the states).
//
// The world keeps five slots in g_MouseSprite: 0 and 1 are mice, 2 to 4
// cockroaches. A creature is made by storing a new MouseSprite in its slot
// and calling InitMouseSprite; the slot decides the kind. Nothing in the
// program makes one: rooms only say whether they allow them.
//
// State handlers. The machines call a handler with two flags, entering and
// leaving; both false is one frame of the running state. A handler runs the
// steps its flags name: the entering steps, the frame steps (both flags
// false) or the leaving steps. The dispatch of each machine completes the
// convention in one place: an entering call is followed at once by the
// frame steps, unless the state changed meanwhile or the state runs no
// frame steps on entering (global state 2).
//
// The virtual operations keep a fixed slot order, because add-on modules
// may derive from the class library's classes: CharacterSprite's slots
// (with the overrides below), then the mouse's own from AmIAboveHorizon to
// PositiveTrait in the order below. New ones go at the end.

#include <cstdint>

#include "Characters/CharacterSprite.h"
#include "Characters/StateMachine.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class Linez;
class MouseSprite;
class Sprite_Util;

// The mouse's four biorhythms.
enum MouseBiorhythm : int32_t {
    eMouseBiorhythm_Energy = 0,
    eMouseBiorhythm_Fear = 1,
    eMouseBiorhythm_Fullness = 2,
    eMouseBiorhythm_Curiosity = 3
};

// Where the mouse belongs.
enum MouseGlobalState : int32_t {
    eMouseGS_NOTASTATE = 0,
    eMouseGS_inGrubJar = 1, // in the hole
    eMouseGS_explore = 2,
    eMouseGS_flee = 3
};

// What the mouse does this frame.
enum MouseState : int32_t {
    eMouseState_NOTASTATE = 0,
    eMouseState_waitInHole = 1,
    eMouseState_mightComeOut = 2,
    eMouseState_locomote = 3,
    eMouseState_sniffingInterest = 4,
    eMouseState_lookAround = 5,
    eMouseState_dangling = 6,
    eMouseState_postDangling = 7,
    eMouseState_suckedIntoFunnel = 8 // plays dead
};

// ModifyVector: 1 pulls toward the sprite; any other value pushes away.
enum MouseInterestLevel : int32_t {
    eMouseInterest_Pull = 1,
    eMouseInterest_Push = 2
};

// The mouse's global machine: where the mouse belongs. Its handlers are
// the mouse's DoGS... operations.
class GlobalMouseStateMachine : public StateMachine {
public:
    GlobalMouseStateMachine() = default;
    // Copies every field; the copy loads its own name table, so that no
    // table is owned twice.
    GlobalMouseStateMachine(const GlobalMouseStateMachine& other);
    GlobalMouseStateMachine& operator=(const GlobalMouseStateMachine& other);
    ~GlobalMouseStateMachine() override = default;

    // The mouse's handler of the current global state (1 to 3); other
    // states do nothing.
    void Dispatch(bool entering, bool leaving) override;

    // ---- added slots, in order ----
    virtual void NewState(MouseGlobalState state) { BaseNewState(state); }
    // Binds the mouse and loads the names of "STBL" 4000 (4 entries).
    virtual void InitMouseGlobalState(MouseSprite* mouse);
    virtual MouseGlobalState GetState() { return static_cast<MouseGlobalState>(GetCurState()); }

    MouseSprite* GetMouse() const { return m_Mouse; }

private:
    void CopyFrom(const GlobalMouseStateMachine& other);

    MouseSprite* m_Mouse = nullptr; // not owned
};

class MouseSprite : public CharacterSprite, public StateMachine {
public:
    static constexpr int16_t cClassID = 300;
    static constexpr int32_t cNumBiorhythms = 4;
    // The state-name tables: the own states' and the global states'.
    static constexpr int cStateNames = 2000;
    static constexpr int cStateNameCount = 9;
    static constexpr int cGlobalStateNames = 4000;
    static constexpr int cGlobalStateNameCount = 4;
    // The slots of g_MouseSprite that make mice; the others cockroaches.
    static constexpr int cMouseSlots = 2;
    // The hole marker's session identifiers start here.
    static constexpr int16_t cMarkerIDs = 4000;
    // Balls the senses read: the nose tip, the mouth and the tail's end.
    static constexpr int cNoseBall = 9;
    static constexpr int cMouthBall = 10;
    static constexpr int cTailBall = 15;
    // Frames a cockroach waits at least (twenty minutes at 14 a second),
    // and whole days since the first launch.
    static constexpr int32_t cCockroachFrames = 16800;
    static constexpr int64_t cCockroachDays = 7;
    // The decision of the wait-in-hole state runs once in this many calls.
    static constexpr int32_t cDecisionCalls = 102;

    using Handler = void (MouseSprite::*)(bool, bool);

    // Four default brains, every own field cleared, swing length 47 at
    // least half the height, no catching on ledges.
    MouseSprite();
    // Deletes the figure description, the global machine and the marker.
    ~MouseSprite() override;
    MouseSprite(const MouseSprite&) = delete;
    MouseSprite& operator=(const MouseSprite&) = delete;

    // ---- overrides of the bases ----
    bool GetIsMice() const override { return true; }
    int16_t GetClassID() const override { return cClassID; }
    bool GetShouldIDoHorizon() const override;
    // The figure only (no film strip); nothing without a figure.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // A mouse makes no contact sounds.
    void PlayFoleySound(EFoleySound, EFlavor) override {}
    // Physics only while falling after being let go, above the horizon.
    void DoPhysics() override;
    // Back into the hole: global state 1.
    void ResetCharacter() override;
    zqvector<XBrain>& GetBiorhythms() override { return m_biorhythms; }
    // A mouse hears no events but the destruction notice.
    void PushEvent(EventName, ZuraSprite*, ZuraSprite*) override {}
    void RunClicks() override;
    void RunUpdate() override;
    // The handler of the own state 1 to 8; others do nothing.
    void Dispatch(bool entering, bool leaving) override;

    using CharacterSprite::HandleSpriteDestroyed;
    using CharacterSprite::MapBiorhythmToRange;

    // ---- the mouse's own slots, in order ----
    virtual bool AmIAboveHorizon();
    virtual bool IsMouseHoleCovered();
    virtual void CheeseJustTakenOut() {}
    virtual bool IsSpriteInShelf(ZuraSprite*) { return true; }
    virtual void DoGSInMouseHole(bool entering, bool leaving);
    virtual void DoGSMouseExplore(bool entering, bool leaving);
    virtual void DoGSMouseFlee(bool entering, bool leaving);
    virtual void DoMouseDangling(bool entering, bool leaving);
    virtual void DoMousePostDangling(bool entering, bool leaving);
    virtual MouseSprite* GetOther();
    // Called by the world for a sprite being destroyed, before any
    // character hears of it.
    virtual void HandleSpriteDestroyed(ZuraSprite* sprite);
    virtual bool IsSpriteBeingHeldByCursor(ZuraSprite* sprite);
    virtual void DoMouseWaitInHole(bool entering, bool leaving);
    virtual void DoMouseMightComeOut(bool entering, bool leaving);
    virtual void DoMouseLocomote(bool entering, bool leaving);
    virtual void DoMouseSniffingInterest(bool entering, bool leaving);
    virtual void DoMouseLookAround(bool entering, bool leaving);
    virtual void DoMousePlayDead(bool entering, bool leaving);
    // Null: any pet of the current room. A still cursor is never too close.
    virtual bool IsSpriteTooCloseForComfort(ZuraSprite* sprite);
    // Nearer than MapValue(100, 150, Fear).
    virtual bool ComputeComfort(ZuraSprite* sprite);
    virtual bool IsMouseInDanger();
    // Adds a vector of `length` toward (level 1) or away from the sprite.
    virtual void ModifyVector(XTPoint<int>* vector, ZuraSprite* sprite, MouseInterestLevel level, int length);
    // The heading toward the point; 32767 for the mouse's own point.
    virtual int MouseToPtAngle(XTPoint<int>* point);
    // The nose touches the sprite.
    virtual bool CollisionDetect(ZuraSprite* sprite);
    virtual ZuraSprite* GetNextCuriosity();
    // The room lets this creature out now.
    virtual bool TechnicalConstraintsOkay();
    // The hole marker, placed at the hole the mouse uses (or just off the
    // left edge of the visible area).
    virtual ZuraSprite* GetMouseHole();
    virtual void BumpAnyToys();
    virtual int GetNewMouseholeIndex();
    // Brain b (0..100) mapped from `first` (at 0) to `second` (at 100),
    // truncated toward the lower bound.
    virtual int MapBiorhythmToRange(MouseBiorhythm b, int first, int second);
    virtual bool PositiveTrait(MouseBiorhythm b);

    // ---- plain operations ----
    // Makes the creature; call it once the mouse sits in its slot of
    // g_MouseSprite. A file that fails to load throws the loader's error
    // before the mouse joins the world.
    void InitMouseSprite(int16_t sessionId);
    // BaseNewState; outside states 6 and 7 a tilted or rolled figure is
    // brought upright over 5 steps.
    void NewState(MouseState state);
    MouseGlobalState GetGlobalState() const;
    GlobalMouseStateMachine* GetGlobalStateMachine() const { return m_globalStateMachine; }
    Handler GetGlobalHandler(int state) const;
    Handler GetOwnHandler(int state) const;

    bool IsCockroach() const { return m_isCockroach; }
    int32_t GetHoleIndex() const { return m_holeIndex; }
    void SetHoleIndex(int32_t index) { m_holeIndex = index; }
    ZuraSprite* GetCuriosity() const { return m_curiosity.Get(); }
    void SetCuriosity(ZuraSprite* sprite) { m_curiosity = sprite; }
    Sprite_Util* GetHoleMarker() const { return m_holeMarker.Get(); }
    bool GetFoodBoostUsed() const { return m_foodBoostUsed; }
    void SetFoodBoostUsed(bool used) { m_foodBoostUsed = used; }
    int32_t GetStateCounter() const { return m_stateCounter; }
    bool GetStateFlag() const { return m_stateFlag; }
    int GetBrain(MouseBiorhythm b) const { return m_biorhythms[b].GetVal(); }
    void SetBrain(MouseBiorhythm b, int value) { m_biorhythms[b].SetVal(value); }
    const Linez* GetFigure() const { return m_linez; }

    // The sprite the mouse hangs from: the cursor sprite while the player
    // holds it; emptied when a character lets it go.
    ZuraSprite* GetHeldBy() const { return m_heldBy.Get(); }
    void SetHeldBy(ZuraSprite* holder) { m_heldBy = holder; }

protected:
    // The four brains of kind 2 with their centres, rates and values.
    void InitBrain();
    // Where ball b lies in the current draw rectangle; the draw point
    // without a figure.
    XPoint BallPoint(int ball);
    // The steps every state shares.
    bool SomethingIsNear();
    bool IsMarker(ZuraSprite* sprite) const;
    XPoint MarkerPoint();
    bool RoomAllowsMe();
    void PlayAction(int action) { PushStoredAction(action, -1, false); }
    void LayerAction(int action) { PushLayeredAction(action, -1, 1, 0, -1); }
    bool LayerIsFree() const { return GetLayeredFramesRemaining(0) == 0; }
    void HeadOn(ZuraSprite* sprite);
    void HeadFree();
    // PopScript's answer: bit 0 set means the action is done.
    bool PopScriptDone() { return (PopScript() & 1) != 0; }
    void SetRotationNow(int value);
    // The global machine's NewState; nothing before InitMouseSprite.
    void GoGlobal(MouseGlobalState state);
    // The hole state's decision; true when the mouse left the state.
    bool DecideInHole();

private:
    // Every call of a handler goes through here: the entering call is
    // followed by the frame steps unless the state changed.
    void RunHandler(Handler handler, const StateMachine& machine, bool& enteringFlag, bool entering, bool leaving,
        bool frameOnEntry);
    friend class GlobalMouseStateMachine;

    Linez* m_linez = nullptr;                               // owned
    GlobalMouseStateMachine* m_globalStateMachine = nullptr; // owned
    zqvector<XBrain> m_biorhythms;
    bool m_isCockroach = false;
    int32_t m_holeIndex = 0;
    bool m_stateFlag = false;
    int32_t m_stateCounter = 0;
    int32_t m_stateLimit = 0;
    XTSmartPtr<ZuraSprite*> m_curiosity;
    XTSmartPtr<ZuraSprite*> m_heldBy;
    bool m_foodBoostUsed = false;
    XTSmartPtr<Sprite_Util*> m_holeMarker; // owned
};

// The mice of the house; the game module keeps exactly five slots while it
// lives (0 and 1 mice, 2 to 4 cockroaches).
extern zqvector<XTSmartPtr<MouseSprite*>> g_MouseSprite;
