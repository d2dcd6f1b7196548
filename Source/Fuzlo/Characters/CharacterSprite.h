#pragma once
// The base of every living character. Stand-in of the character base: the
// behaviour hooks in their virtual order, from ResetCharacter to
// AreWeAsleep, with the base class's answers; GetBiorhythms has no body
// here, as in the real class. The world queries, the free-to-auto switches
// and the fields arrive with the characters.

#include <cstdint>

#include "Characters/XBrain.h"
#include "Foundation/zqvector.h"
#include "Objects/ZuraSprite.h"

class Personality;
class GoalToken;
class PlanToken;
class EmotionToken;
enum WordConceptIndex : int32_t;
enum EventName : int32_t;

class XOrbelDataBase;
class ToySprite3D;
enum E3DAttachMode : int32_t;

class CharacterSprite : public ZuraSprite {
public:
    CharacterSprite() = default;
    ~CharacterSprite() override;

    bool GetIsChrz() const override { return true; }

    virtual void ResetCharacter() {}
    // The character's frame-animation data: its figure, which a failed
    // ".bdt" load records as the data whose file was not found. Null before
    // the figure is built.
    const XOrbelDataBase* GetAnimationData() const;
    // Puts the character back into a safe state after its animation file
    // failed to load mid-frame.
    virtual void FailSafe() {}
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
    virtual void PushEvent(EventName, ZuraSprite*, ZuraSprite*) {}
    virtual int GetMaxPetEmotionName() { return 0; }
    virtual bool AreWeAsleep() { return false; }

    // The character lets go of what it holds (its control sprite, when that
    // is an interactive object): the object is released and moved into the
    // current room. Speed -1 gives no throw; otherwise the object flies at
    // the speed (pixels a frame) and angle (256ths of a turn; 666 a random
    // one). Nothing happens while the character holds nothing.
    virtual void DetachSprites(int speed, int angle);

    // The character takes a figure toy: the toy is told how it is held (2 at
    // a baby's hand balls, 3 in the mouth, 0 otherwise).
    void AttachSprite(ToySprite3D& toy, E3DAttachMode mode);

    // The angle argument of DetachSprites that asks for a random angle.
    static constexpr int cRandomAngle = 666;
};
