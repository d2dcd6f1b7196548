#pragma once
// The baby character. Stand-in of the baby: a character (with its state
// machine, whose Dispatch runs the registered state of the current number)
// whose
// catalogue record (ZuraSprite::m_LoadInfo, its first field the session
// identifier) finds its adopted record, the two states the settings ask
// about, the bookkeeping of throws that hit babies and the sprite it last
// dropped; the character
// arrives with the baby. It also carries the baby's start-up calls: the
// baby joins the world and the current area with its record; head shot,
// diaper, environment switch and fail-safe do nothing visible yet.

#include <memory>
#include <vector>

#include "Baby/BabyBalls.h"
#include "Characters/CharacterDebugManager.h"
#include "Characters/CharacterSprite.h"
#include "Characters/GoalManager.h"
#include "Characters/DramaManager.h"
#include "Characters/StateMachine.h"
#include "Foundation/XTSmartPtr.h"

class FuzloInfo;
class Goal;
class Personality;
class StochasticsManager;
struct LoadInfo;

// The baby's nine biorhythms, brains of its record in this order.
enum class BabyBiorhythm : int32_t {
    Energy = 0,
    Fullness = 1,
    Fatness = 2,
    Sickness = 3,
    Medicined = 4,
    Fever = 5,
    ChickenPox = 6,
    Neglect = 7,
    Age = 8
};

// A sound the baby is asked to make. Named here: those of the blink.
enum BabySoundType : int32_t {
    eBabySound_Burp = 2,
    eBabySound_EyesClosed = 3,
    eBabySound_Hiccup = 9,
    eBabySound_EyesClosedLong = 15
};

// The baby's internal-state record. Stand-in: the hiccup flag alone.
struct BabyInternals {
    bool m_hiccuping = false;
};

// A vocalisation asked of the baby, with the drama variable it reports.
struct BabyVocalizationRequest {
    BabySoundType sound;
    DramaVariableIndex drama;
};

class BabySprite : public CharacterSprite, public StateMachine {
public:
    // The baby's state-name table and its entries (state 0 and the 55
    // built-in states).
    static constexpr int cStateNameTable = 1000;
    static constexpr int cStateNameCount = 56;
    // Its biorhythms, those of its record.
    static constexpr int32_t cNumBiorhythms = 9;
    // The drama variables InitDramaManager fills.
    static constexpr int32_t cNumDramaVariables = 9;

    // Makes the baby's own record.
    BabySprite();
    ~BabySprite() override;

    // Builds the baby from its catalogue record (the figure from the body
    // index, the scripts and sounds from the script-set number once the
    // baby character lands), adds it to the world and moves it into the
    // current area; with `diaper` it also gets a diaper when it needs one.
    // The baby's kind (adjective 1) is set, its state names loaded, its
    // personality made with the baby as owner, its chance table made (and
    // given to percentChance) and its drama manager filled. Its goal manager
    // is bound and switched on and its debug manager bound; with "Show
    // Goals" its goals are listed in a watch window of their own.
    virtual void InitBabySprite(const LoadInfo& info, const char* script, const char* scriptSet,
        const char* soundList, bool diaper, bool);
    // The picture of the baby's head for the baby book. Nothing yet.
    virtual void CreateHeadShot(int32_t) {}
    // Puts a diaper on a baby that needs one. Nothing yet.
    virtual void ForceADiaperOnIfNeeded() {}
    // The baby arrived in another area. Nothing yet.
    void SwitchToNewEnvironment() override {}
    // Back to a safe state after its animation file failed. Nothing yet.
    void FailSafe() override {}

    // Runs the registered state of the current number (mapped by MapState)
    // with the two flags.
    void Dispatch(bool entering, bool leaving) override;
    // The object's update, then the goals and the state machine.
    void RunUpdate() override;
    // The goals and plans run through the registry under the mapped numbers;
    // the labels are the registry's.
    void DispatchGoals(int goal, GoalToken& token) override;
    void DispatchPlans(PlanToken& token, bool cleanUp) override;
    const char* GetGoalStringName(int goal) override;
    const char* GetPlanStringName(int plan) override;
    // The registered prototype of the active goal, or null.
    virtual Goal* GetActiveGoal();
    // The caller identifier of the baby's own behaviours: the built-in tag.
    uint32_t GetGoalLibraryTag() const { return m_GoalLibraryTag; }
    // The baby's numbers of its goals, plans and states as registry
    // indexes: unchanged.
    virtual int MapState(int state) const { return state; }
    virtual int MapGoal(int goal) const { return goal; }
    virtual int MapPlan(int plan) const { return plan; }
    // The nine brains of the baby's record; empty while it has none.
    zqvector<XBrain>& GetBiorhythms() override;
    // One biorhythm of a sprite, 0..100: 50 for a sprite that is not a baby
    // (or a baby without that biorhythm).
    int GetBabyBiorhythm2(const ZuraSprite* sprite, BabyBiorhythm which) const;
    // Fills the drama manager with the baby's nine variables: (period in
    // seconds, minimum and maximum target) per index.
    void InitDramaManager();
    DramaManager& GetDramaManager() { return m_DramaManager; }
    // Asks the baby to make a sound, reporting the drama variable when it is
    // made. Stand-in until the baby's vocalisations exist: the requests are
    // recorded in order.
    virtual void RequestBabyVocalization(BabySoundType sound, DramaVariableIndex drama);
    const std::vector<BabyVocalizationRequest>& GetVocalizationRequests() const { return m_VocalizationRequests; }
    void ClearVocalizationRequests() { m_VocalizationRequests.clear(); }

    // The record the baby lives by: its own until it is given an adopted
    // one; null when that record is gone.
    FuzloInfo* GetFuzloInfo() const { return m_FuzloInfo.Get(); }
    // Drops the baby's own record and lives by the given one (not owned).
    void SetFuzloInfo(FuzloInfo* record);

    GoalManager& GetGoalManager() { return m_GoalManager; }
    CharacterDebugManager& GetDebugManager() { return m_DebugManager; }
    // Null until InitBabySprite.
    Personality* GetPersonality() override { return m_Personality.get(); }

    bool GetIsBaby() const override { return true; }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }

    // The baby depends on another (it is not left out on its own).
    bool GetIsDependent() const override { return m_IsDependent; }
    bool GetIsBehindPetDoor() const override { return m_IsBehindPetDoor; }

    // The figure ball for a universal ball (the fixed table of BabyBalls.h).
    int MapFromUBall(UBall uBall) const override { return BabyBalls::MapFromUBall(uBall); }

    // The index of the adopted record whose session identifier is the
    // baby's, or -1 when there is none.
    virtual int GetMyAdoptedPetIndex(bool) const;

    // Draws nothing yet.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

    bool m_IsDependent = false;
    bool m_IsBehindPetDoor = false;
    // The body file (0 to 15) the baby's figure is to come from; the new-baby
    // choice sets it before InitBabySprite.
    int m_BodyIndex = 0;

    // The throw bookkeeping that a tossed object's hit test sets and the
    // baby's behaviours read and clear: the sprite that threw the object
    // that hit this baby, that object, and (on the thrower) that its throw
    // hit another baby.
    XTSmartPtr<ZuraSprite*> m_ThrownAtBy;
    XTSmartPtr<ZuraSprite*> m_HitByObject;
    bool m_MyThrowHitBaby = false;
    // The sprite the baby last let go of (DetachSprites).
    XTSmartPtr<ZuraSprite*> m_LastDropped;

    BabyInternals m_internals;

private:
    std::unique_ptr<FuzloInfo> m_OwnRecord;
    XTSmartPtr<FuzloInfo*> m_FuzloInfo;
    GoalManager m_GoalManager;
    CharacterDebugManager m_DebugManager;
    std::unique_ptr<WatchWindow> m_GoalWatch;
    uint32_t m_GoalLibraryTag = c_BuiltInCallerID;
    std::unique_ptr<Personality> m_Personality;
    std::unique_ptr<StochasticsManager> m_OwnStochastics;
    DramaManager m_DramaManager;
    std::vector<BabyVocalizationRequest> m_VocalizationRequests;
    zqvector<XBrain> m_NoBiorhythms; // stays empty
};
