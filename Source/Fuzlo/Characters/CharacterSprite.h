#pragma once
// The base of every living character: the baby, the pets and the mouse. A
// character is an interactive object (drawn, held, dropped and contained
// like any other) that adds:
//   - the behaviour hooks (ResetCharacter to AreWeAsleep), through which the
//     goal manager, the emotion manager and the event broadcast reach the
//     concrete character; here each does nothing or answers false, 0 or
//     null;
//   - the world queries and actions behaviours reason with (distances,
//     holding, containers, attaching, blinking, territory, trait mapping);
//   - the free-to-auto switches with which plans stop the character from
//     looking, changing mood or talking on its own, and a few small answers.
// The class is abstract: GetClassID and GetBiorhythms have no body here.
// The derived characters add a StateMachine as their second base.
//
// The virtual operations follow a fixed slot order because add-on modules
// derive from these classes: ZuraSprite's first, then the ones below in
// their order. New ones go at the end.

#include <cstdint>

#include "Characters/XBrain.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Objects/ObjectTypes.h"
#include "Objects/ZuraSprite.h"

class EmotionToken;
class GoalToken;
class Host;
class Personality;
class PlanToken;
class ToySprite3D;
class WatchWindow;
class XOrbelDataBase;
enum E3DAttachMode : int32_t;

// A character's kind, its adjective 1 (eAdjChrz).
enum EChrz : int32_t {
    eChrz_Cat = 0,
    eChrz_Dog = 1,
    eChrz_Mouse = 2,
    eChrz_Baby = 3
};

// How freely a character looks about on its own; 0 at construction. Plans
// set eLook_Held; the derived characters name their other modes.
enum LookMode : int32_t {
    eLook_Held = 2
};

class CharacterSprite : public ZuraSprite {
public:
    // The angle argument of DetachSprites that asks for a random angle.
    static constexpr int cRandomAngle = 666;
    // Frames of the shell's frame counter in a second of game time.
    static constexpr int32_t cFramesPerSecond = 14;

    CharacterSprite() = default;
    // Releases the partner, then the interactive object.
    ~CharacterSprite() override;

    // ---- overrides of ZuraSprite ----
    bool GetIsChrz() const override { return true; }
    // Each character answers its own.
    int16_t GetClassID() const override = 0;
    // Resolves an animation script's generic sprite token. STAND-IN until
    // the world queries are built: answers as the script sprite does.
    XSprite* GetSpritePtrFromGenericType(EScriptSpriteToken token) const override;
    // Characters are not moved by the physics of objects.
    void DoPhysics() override {}

    // ---- behaviour hooks ----
    virtual void ResetCharacter() {}
    virtual void SwitchToNewEnvironment() {}
    virtual bool PossibleNewObjectWord(ZuraSprite*) { return false; }
    virtual bool IsUnsureOfWordForConcept(WordConceptIndex) { return false; }
    virtual void GenerateNewGoal() {}
    virtual bool MaybeAddPauseGoal(int, ZuraSprite*) { return false; }
    virtual void CleanUpAfterPreviousGoal() {}
    virtual void FilterGoal(int, int*, ZuraSprite*, ZuraSprite*) {}
    virtual void HandleSpriteDestroyed(ZuraSprite*, short) {}
    virtual int GetOverallEmotionValue(int) { return 0; }
    virtual Personality* GetPersonality() { return nullptr; }
    // The character's biorhythms.
    virtual zqvector<XBrain>& GetBiorhythms() = 0;
    virtual void DispatchGoals(int, GoalToken&) {}
    virtual void DispatchPlans(PlanToken&, bool) {}
    virtual void DispatchEmotions(EmotionToken&) {}
    virtual const char* GetGoalStringName(int) { return nullptr; }
    virtual const char* GetPlanStringName(int) { return nullptr; }
    virtual const char* GetEmotionStringName(int) { return nullptr; }
    // Babies and pets queue the event; the mouse keeps this.
    virtual void PushEvent(EventName, ZuraSprite*, ZuraSprite*) {}
    virtual int GetMaxPetEmotionName() { return 0; }
    virtual bool AreWeAsleep() { return false; }

    // ---- world queries and actions ----
    // STAND-IN: the world queries, attaching and territory are declared in
    // their places and answer false, 0 or null (or do nothing) until they
    // are built.
    virtual int GetDistanceToSprite1(ZuraSprite*) { return 0; }
    virtual XPoint GetSpriteLocation1(ZuraSprite*) { return XPoint{}; }
    virtual int GetAngleBetweenSprites2(ZuraSprite*, ZuraSprite*) { return 0; }
    virtual int GetDistanceFromPointToSprite2(XPoint, ZuraSprite*) { return 0; }
    virtual int GetSpriteSpeed1(ZuraSprite*) { return 0; }
    virtual XRect GetSpriteDrawRect1(ZuraSprite*) { return XRect{}; }
    virtual bool IsSpriteBeingHeldByAPetOrMouse1(ZuraSprite*) { return false; }
    virtual bool IsSpriteBeingHeldByCursor1(ZuraSprite*) { return false; }
    virtual bool IsSpriteBeingHeldBySprite2(ZuraSprite*, ZuraSprite*) { return false; }
    virtual bool IsSpriteBeingHeldByThisPetOrMouse2(ZuraSprite*, ZuraSprite*) { return false; }
    virtual ZuraSprite* GetSpriteHoldingSprite1(ZuraSprite*) { return nullptr; }
    virtual ZuraSprite* GetWhatThisSpriteIsHolding1(ZuraSprite*) { return nullptr; }
    // Whole seconds of game time since the frame (14 frames a second),
    // truncated toward zero: negative for a frame still to come.
    virtual int GetSecondsSinceFrame(int32_t frame);
    virtual bool IsSpriteInShelf1(ZuraSprite*) { return false; }
    virtual bool IsShelfMinimized0() { return false; }
    virtual bool IsShelfHere0() { return false; }
    virtual bool IsSpriteJuxtaposedWithShelf1(ZuraSprite*, bool) { return false; }
    virtual bool IsSpriteInContainer1(ZuraSprite*) { return false; }
    virtual bool IsSpriteInStrongContainer1(ZuraSprite*) { return false; }
    virtual bool IsSpriteInThisContainer2(ZuraSprite*, ZuraSprite*) { return false; }
    virtual bool IsSpriteAboveHorizon1(ZuraSprite*) { return false; }
    virtual bool IsPointAboveHorizon1(XPoint) { return false; }
    virtual bool AmIAttachedToSprite1(ZuraSprite*) { return false; }
    virtual bool AmIOverlappingWithSprite1(ZuraSprite*) { return false; }
    virtual int GetSpriteRotation1(ZuraSprite*) { return 0; }
    // The active goal of a character: goal, plan and the plan's two sprites.
    virtual void GetGoalInfo5(ZuraSprite*, int&, int&, XTSmartPtr<ZuraSprite*>&, XTSmartPtr<ZuraSprite*>&) {}
    // One sprite at random among those passing every adjective test; the
    // tests follow the host as (adjective, test, value) triples ended by -1.
    virtual ZuraSprite* MyGet1ZuraByAdj(bool, Host*, ...) { return nullptr; }
    // Fills the list with the toys found; the list's count.
    virtual int GetAllToys(bool, Host*, zqvector<XTSmartPtr<ZuraSprite*>>& list, bool, bool)
    {
        return list.GetSize();
    }
    // The dialog state of the character's animation script, unchanged.
    virtual ScriptDialogState GetScriptDialogState() { return GetDialogState(); }
    virtual bool IsSafeToAttachSprite(ZuraSprite*, int, int) { return false; }
    virtual bool IsPointNearRect(XPoint, int, const XRect&) { return false; }
    virtual int GetDistanceFromSpriteToBall(ZuraSprite*, int) { return 0; }
    // Picks a sprite up at one of the character's balls.
    virtual void AttachSprite(ZuraSprite*, int, bool, E3DAttachMode, int, CharacterSprite*, bool, EStackMode) {}
    virtual bool CanIPounce() { return true; }
    virtual bool CanISnagHang() { return true; }
    // The character lets go of what it holds (its control sprite, when that
    // is an interactive object): the object is released and moved into the
    // current room. Speed -1 gives no throw; otherwise the object flies at
    // the speed (pixels a frame) and angle (256ths of a turn; cRandomAngle
    // a random one). Nothing happens while the character holds nothing.
    virtual void DetachSprites(int speed, int angle);
    virtual void EnterBackyard() {}
    // The eyes change at the next frame of blinking.
    virtual void EyesBlink();
    // Countdown 0, eyes open, saved eyelid 0.
    virtual void InitBlinking();
    // One frame of blinking (the eyelids are the two eyelid heights of the
    // next ball state; 100 is closed): a running countdown is lowered; else
    // open eyes close for 2 or 3 frames, closed eyes open for 30 to 129. A
    // baby also makes its small sounds with the blink: with its eyes closed
    // when it is unwell (biorhythm 3), a burp when it is full (biorhythm 1)
    // and hiccups while it has them. Every sound carries drama variable 1.
    virtual void HandleBlinkingHiccupingBurping();
    virtual void GetOrientationInfo(int, XPoint&, ZuraSprite*, XPoint&, int&, int&) {}
    virtual bool ArePointsTooFarApart(XPoint, XPoint, int) { return false; }
    virtual XPoint GetTolvarFuturePoint(int, XPoint now, XPoint) { return now; }
    virtual XPoint ProjectPointGivenRotation(XPoint point, int, int, bool) { return point; }
    virtual bool AreWeNearPetDoor() { return false; }
    virtual bool GetStrongestTerritoryMarking(XPoint*) { return false; }
    virtual void SetTerritoryMarking(XPoint, int) {}
    virtual ZuraSprite* GetHoleToBuryInto() { return nullptr; }
    virtual ZuraSprite* GetHoleToDigUp() { return nullptr; }
    virtual ZuraSprite* GetChairNearby() { return nullptr; }
    virtual ZuraSprite* GetNewSSProp() { return nullptr; }
    virtual void ReturnSSProp() {}
    virtual bool IsUserHoldingBrush() { return false; }
    virtual ZuraSprite* GetPillowWeAreDroppedOn() { return nullptr; }
    // The baby's biorhythm (GetBabyBiorhythm2) mapped onto a..b; 0 for any
    // other character.
    virtual int MapBiorhythmToRange(int biorhythm, int a, int b);
    // The trait (the personality's behavioural attitude, its faded offset
    // added) mapped onto a..b; a character without a personality maps the
    // neutral 50.
    virtual int MapTraitToRange(int trait, int a, int b);
    // The same trait value of any character, unmapped (limited to 32 bits).
    virtual int GetTraitValue2(CharacterSprite* character, int trait);
    // Do nothing.
    virtual void IncrementTraitValue3(CharacterSprite*, int, int) {}
    virtual void DecrementTraitValue3(CharacterSprite*, int, int) {}
    // Appends the other characters of the current area (of one kind, -1 all).
    virtual bool GetOtherChrzSprites(zqvector<XTSmartPtr<CharacterSprite*>>& list, int) { return list.GetSize() > 0; }
    virtual bool GetOtherSuitableChrz(XTSmartPtr<CharacterSprite*>&, int) { return false; }

    // ---- free-to-auto switches and small answers ----
    virtual LookMode GetFreeToAutoLook() { return m_FreeToAutoLook; }
    virtual void SetFreeToAutoLook(LookMode mode) { m_FreeToAutoLook = mode; }
    virtual bool GetFreeToAutoMood() { return m_FreeToAutoMood; }
    virtual void SetFreeToAutoMood(bool free) { m_FreeToAutoMood = free; }
    virtual bool GetFreeToAutoTalk() { return m_FreeToAutoTalk; }
    virtual void SetFreeToAutoTalk(bool free) { m_FreeToAutoTalk = free; }
    // Whether the speech recogniser's microphone is on, for every kind of
    // character.
    virtual bool IsMicOn();
    virtual bool GetCanBeLeftInCurrentArea() { return m_CanBeLeftInCurrentArea; }
    virtual void SetCanBeLeftInCurrentArea(bool can) { m_CanBeLeftInCurrentArea = can; }

    // ---- after the character's own slots ----
    // Puts the character back into a safe state after its animation file
    // failed to load mid-frame.
    virtual void FailSafe() {}

    // The character's frame-animation data: its figure, which a failed
    // ".bdt" load records as the data whose file was not found. Null before
    // the figure is built.
    const XOrbelDataBase* GetAnimationData() const;

    // The character takes a figure toy: the toy is told how it is held (2 at
    // a baby's hand balls, 3 in the mouth, 0 otherwise).
    void AttachSprite(ToySprite3D& toy, E3DAttachMode mode);

    // Adjective 1 is the character's kind: 0 catlike, 1 doglike, 2 the
    // mouse, 3 the baby.
    bool AmICatlike() const { return GetAdjValue(eAdjChrz) == eChrz_Cat; }
    bool AmIDoglike() const { return GetAdjValue(eAdjChrz) == eChrz_Dog; }

    CharacterSprite* GetPartner() const { return m_Partner.Get(); }
    WatchWindow* GetGoalWatchWindow() const { return m_GoalWatchWindow; }
    WatchWindow* GetEmotionWatchWindow() const { return m_EmotionWatchWindow; }
    int32_t GetScriptGoal() const { return m_ScriptGoal; }
    void SetScriptGoal(int32_t goal) { m_ScriptGoal = goal; }

    // Maps a value of 0..100 onto the range from a (at 0) to b (at 100), in
    // either direction: the scaled width truncated toward zero, plus the low
    // end. Values outside 0..100 extrapolate; the result is limited to 32
    // bits.
    static int Map0To100ToRange(int value, int a, int b);
    // The inverse: a value of the range from a to b back onto 0..100,
    // truncated toward zero; 0 for a range of zero width.
    static int MapValueTo0To100Range(int value, int a, int b);

    // The reference character of the distance sort.
    static XTSmartPtr<CharacterSprite*> s_DistanceSortReference;

protected:
    XTSmartPtr<CharacterSprite*> m_Partner; // set by the derived classes
    int32_t m_ScriptGoal = 0;                // goal the downloaded scripts are for; -1 none
    WatchWindow* m_GoalWatchWindow = nullptr;
    WatchWindow* m_EmotionWatchWindow = nullptr;
    LookMode m_FreeToAutoLook = static_cast<LookMode>(0);
    bool m_FreeToAutoMood = false;
    bool m_FreeToAutoTalk = false;
    int32_t m_BlinkCountdown = 0; // frames until the eyes next close or open
    bool m_EyesClosed = false;
    int32_t m_SavedEyelid = 0;    // eyelid value restored when the eyes open
    bool m_CanBeLeftInCurrentArea = false;
};
