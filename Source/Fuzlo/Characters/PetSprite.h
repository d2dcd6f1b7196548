#pragma once
// The pet character of the class library: a CharacterSprite that is also a
// StateMachine (its own states, PetState), with the species DogSprite and
// CatSprite. Nothing in the program makes a pet: all three classes are
// abstract, and an add-on breed derives a dog or a cat and gives the three
// open slots (InitBreedSprite, InitBreedBiorhythms, PushBreedLayeredAction)
// a body. The pet keeps its working numbers in a FuzloInternals, its saved
// record (biorhythms, figure, colours, scales, head shot) in a FuzloInfo it
// shares with the adopted tables when it is adopted.
//
// The virtual operations keep a fixed order because add-on pets derive
// from these classes: CharacterSprite's slots (with the overrides below),
// then the pet's own from AddBreedSpecificGoal to ILoveYouMom. Files:
// PetSprite.cpp (the class, construction, destruction), PetStates.cpp
// (states, clicks, drawing), PetGrowth.cpp (biorhythms, growth, figure),
// PetRecord.cpp (record and head shot).

#include <cstdint>

#include "Characters/BehaviorTypes.h"
#include "Characters/CharacterSprite.h"
#include "Characters/EventList.h"
#include "Characters/FuzloInternals.h"
#include "Characters/StateMachine.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/XDib.h"

class CharacterDebugManager;
class EmotionManager;
class EventToken;
class Filmstrip;
class FuzloInfo;
class Genome;
class Goal;
class GoalManager;
class Ledge;
class Linez;
class LnzInfo;
class Personality;
class SliderWindow;
class Sprite_Dirt;
class Sprite_Util;
class XPhenotype;
struct LoadInfo;

// An action a character can be told to play.
using UAction = int32_t;
// A neutral position of the universal actions.
using UNeutral = int32_t;
// An index into the pet's nine biorhythms (8 the age).
using PetBiorhythm = int32_t;
// A state of the pet's global state machine.
using PetGlobalState = int32_t;

class PetSprite;

// The pet's global state machine: a StateMachine and its pet. A derived pet
// makes it, stores it (SetGlobalStateMachine) and binds it with
// InitPetGlobalState.
class GlobalPetStateMachine : public StateMachine {
public:
    GlobalPetStateMachine() = default;
    ~GlobalPetStateMachine() override;

    // Does nothing: the global states run no code of the class library.
    void Dispatch(bool entering, bool leaving) override;

    // ---- added slots, in order ----
    virtual void NewState(PetGlobalState state);
    // Binds the pet, then the two names of "STBL" 3000 (none when the table
    // is missing or damaged).
    virtual void InitPetGlobalState(PetSprite* pet);
    virtual PetGlobalState GetState();

    PetSprite* GetPet() const { return m_Pet.Get(); }

private:
    XTSmartPtr<PetSprite*> m_Pet;
};

class PetSprite : public CharacterSprite, public StateMachine {
public:
    // The state names of the global machine.
    static constexpr int cGlobalStateNames = 3000;
    static constexpr int cHeadShotWidth = 108;
    static constexpr int cHeadShotHeight = 80;
    static constexpr int cInsetWidth = 72;
    static constexpr int cInsetHeight = 53;
    // The background index of a head shot.
    static constexpr int cHeadShotBackground = 253;

    PetSprite();
    ~PetSprite() override;
    PetSprite(const PetSprite&) = delete;
    PetSprite& operator=(const PetSprite&) = delete;

    // ---- overrides of CharacterSprite's slots ----
    bool GetIsFuzlo() const override { return true; }
    bool GetIsPurrix() const override = 0;
    bool GetIsWoofel() const override = 0;
    bool GetShouldIDoHorizon() const override;
    bool GetMustIDoHorizon() const override;
    bool GetShouldIDoFootprints() const override;
    // A fully initialised pet is reset and lets go first; in the screen
    // saver a saveable pet moves to "Limbo" instead of dying (true).
    bool SetShouldIBeDeleted(bool shouldI) override;
    // Nothing in states 14 and 72 unless the always-draw flag is set.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void DebugDump() override {}
    // Fudger 40 first, then the script sprite's reset.
    void ResetStack(ResetType type, int trailing) override;
    int MapFromUBall(UBall) const override { return 0; }
    // 0: percentChance(value); 1: CanISoundAdult; 2: false; other: 0.
    int32_t HandleCallbacks(CallbackType type, int32_t value) override;
    bool GetIsDependent() const override;
    bool GetIsBehindPetDoor() const override { return m_Internals.m_IsBehindPetDoor; }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    void PlayFoleySound(EFoleySound, EFlavor) override {}
    void ResetCharacter() override {}
    // Kept to the world-actions issue: here a pet behind the pet door goes
    // to the back yard, any other stays where it is.
    void SwitchToNewEnvironment() override;
    Personality* GetPersonality() override { return m_Personality; }
    zqvector<XBrain>& GetBiorhythms() override;
    // Null sprites become g_EmptySprite, then the event list's queueing.
    void PushEvent(EventName event, ZuraSprite* first, ZuraSprite* second) override;
    // Sleep goals: 83 or 84 with first extra value 1, or 85; false without
    // a goal manager.
    bool AreWeAsleep() override;
    // Back yard in states 14 and 15, else state 85 from the first pose.
    void FailSafe() override;

    // ---- Host and StateMachine overrides ----
    void RunClicks() override;
    void RunUpdate() override {}
    void Dispatch(bool entering, bool leaving) override;

    // ---- the pet's own slots, in order ----
    virtual void AddBreedSpecificGoal() {}
    // Open slot: a breed brings its pet to life from its catalogue record.
    virtual void InitBreedSprite(const LoadInfo& info, bool hidden) = 0;
    // Open slot: a breed sets up its own biorhythms.
    virtual void InitBreedBiorhythms() = 0;
    virtual bool GetIsFullyInitialized() const { return GetHasBeenAdded(); }
    virtual void CreateHeadShot(ColorTypes color);
    // The toy chest's and the adoption centre's icon for the species and
    // sex; a shared empty strip where the chest, centre or icon is missing.
    virtual Filmstrip& GetCaseIcon() const;
    virtual Filmstrip& GetAdptIcon() const;
    virtual bool GetIsNewborn() const;
    virtual bool GetIsInfant() const;
    virtual bool GetIsJuvenile() const;
    virtual bool GetIsAdult() const;
    virtual bool GetIsAtBreedableAge() const;
    virtual int GetSwatCone(bool) const { return 30; }
    virtual void DoDownloadPreBreeding(LnzInfo&, XPhenotype&, const PetSprite&) const {}
    virtual bool DoDownloadBreeding(LnzInfo&, XPhenotype&, const PetSprite&) const { return false; }
    virtual void FixupTrait(int32_t, XPhenotype&) const {}
    virtual void ConstructGenome(Genome&) {}
    // One script step a frame: a second call in the same frame answers
    // true without stepping, unless the first step's word had bit 0 set.
    virtual bool PopScript(int* word);
    virtual PetState MapState(PetState state) const { return state; }
    virtual void HandleEvents() {}
    virtual bool IsThisATrainableTreat(ZuraSprite* sprite);
    virtual bool HandleOnLedge(EventToken&) { return false; }
    virtual int MapFromUNeutral(UNeutral) { return 0; }
    virtual void PushUAction(UAction) {}
    virtual int MapFromUAction(UAction) { return 0; }
    virtual void PushCatAction(int) {}
    virtual void PushDogAction(int) {}
    virtual void PushLayeredUAction(UAction, int, int) {}
    virtual void PushCatLayeredAction(int, int, int) {}
    virtual void PushDogLayeredAction(int, int, int) {}
    // Open slot: a breed's own layered action.
    virtual void PushBreedLayeredAction(int action, int layer, int priority) = 0;
    virtual bool IsThisADogLieDownNeutral(int) { return false; }
    virtual void PetGetsTiredAndHungry(int tiredBy, int hungerBy);
    virtual ZuraSprite* FindSleepToy(const zqvector<ZuraSprite*>&) { return nullptr; }
    virtual bool CanISoundAdult() const;
    virtual void LoadPetBiorhythms();
    virtual void LoadLinezFileStuff(const char* path);
    virtual void UpdateLinezFileStuff();
    virtual XPoint GetNosePointIfFacingForward();
    virtual XPoint GetBallPointAfterSimulation(int ball, int action1, int action2, int rotation, XPoint refPoint,
        int refBall);
    virtual int GetMyAdoptedPetIndex(bool) const;
    virtual bool GetIsEatableSizeObject(ZuraSprite*) { return false; }
    virtual Goal* GetActiveGoal();
    virtual void LoadFuzloInfo(int n);
    virtual void SaveFuzloInfo(bool) {}
    virtual bool SavePetToDisk() const;
    virtual bool AmIAnAdultToYou(ZuraSprite*) const { return false; }
    virtual bool AmIAChildToYou(ZuraSprite*) const { return false; }
    virtual bool AmIOlderThanYou(ZuraSprite*) const { return false; }
    virtual bool AmIYoungerThanYou(ZuraSprite*) const { return false; }
    virtual ZuraSprite* GetHoardingSprite() { return nullptr; }
    virtual void HandleLedgeHasMoved(const Ledge&) {}
    virtual bool GetOkToBeGrabbed();
    virtual void ILoveYouMom(PetGoalName) {}

    // ---- plain operations ----
    void InitPetSprite(const LoadInfo&, EChrz, char*, char*, char*, bool, int) {}
    // BaseNewState, then outside states 9, 10, 17 and 34 a tilted or
    // rolled figure is aligned back over 5 steps.
    void NewState(PetState state);
    bool CarryBaby() { return false; }
    bool PositiveTrait(PetBiorhythm b);
    void InitPersonalityBiorhythms() {}

    // ---- record ----
    FuzloInfo* GetFuzloInfo() const { return m_FuzloInfo.Get(); }
    XTSmartPtr<FuzloInfo*>& GetFuzloInfoPtr() { return m_FuzloInfo; }
    const Linez& GetLinez() const;
    bool IsFemale() const;
    bool IsSpayed() const;
    bool IsPregnant() const;
    bool HasDependent() const { return m_Internals.m_DependentID != -1; }
    bool HasGuardian() const { return m_Internals.m_GuardianID != -1; }
    int16_t GetDependentID() const { return m_Internals.m_DependentID; }
    int16_t GetGuardian() const { return m_Internals.m_GuardianID; }
    // The saved session identifier in the screen saver, else the sprite's.
    int16_t GetRealSessionID() const;

    // ---- members others reach ----
    FuzloInternals& GetInternals() { return m_Internals; }
    const FuzloInternals& GetInternals() const { return m_Internals; }
    EventList& GetEventList() { return m_EventList; }
    GoalManager* GetGoalManager() const { return m_GoalManager; }
    // The pet owns what it is given.
    void SetGoalManager(GoalManager* goals);
    void SetPersonality(Personality* personality);
    void SetGlobalStateMachine(GlobalPetStateMachine* machine);
    GlobalPetStateMachine* GetGlobalStateMachine() const { return m_GlobalStateMachine; }
    Sprite_Util* GetMouseHoleMarker() const { return m_Utility[1].Get(); }
    bool GetAlwaysDraw() const { return m_AlwaysDraw; }
    void SetAlwaysDraw(bool always) { m_AlwaysDraw = always; }
    // The head shot's composition: the dependent's picture over the
    // parent's (both packed 8-bit pictures of Snapshot), in the pictures'
    // stored rows. The parent moves left until its first used column is 1
    // (freed columns background); the inset's stored row r lands on the
    // parent's row r + 1, its columns at the parent's right edge.
    static void ComposeHeadShotInset(void* parentPicture, void* insetPicture);
    // The caller identifier of the pet's behaviours: the built-in tag.
    uint32_t GetCallerID() const { return c_BuiltInCallerID; }

    // The aim limits of the first block (ProjectPointGivenRotation).
    int32_t m_AimLimitLow = 0;
    int32_t m_AimLimitHigh = 0;
    // The sprite the pet last let go of (DetachSprites).
    XTSmartPtr<ZuraSprite*> m_LastDropped;
    // Mode of the second block (14 after a change of room).
    int32_t m_Mode = 0;

protected:
    // Nothing in the class library; the record keeps the figure's seed.
    virtual void InitNewPetSprite(int) {}

private:
    // RunClicks' steps: the garment on the ball off into the player's hand;
    // the right-press pick-up at the mouse point.
    void HandGarmentToPlayer(int ball);
    void TryPickUp(const XPoint& m);
    // One picture of the head shot in a window of w x h; null (with the
    // record's picture unchanged) for a pose without extent.
    static void* RenderHeadShot(PetSprite& pet, int width, int height);

    GlobalPetStateMachine* m_GlobalStateMachine = nullptr; // owned
    SliderWindow* m_SliderWindow = nullptr;                // owned
    GoalManager* m_GoalManager = nullptr;                  // owned
    EmotionManager* m_EmotionManager = nullptr;            // owned
    CharacterDebugManager* m_DebugManager = nullptr;       // owned
    // The first block; the aim limits are above.
    int32_t m_FirstBlock0 = 0;
    XTSmartPtr<ZuraSprite*> m_FirstBlockSprite0;
    XTSmartPtr<ZuraSprite*> m_FirstBlockSprite1;
    FuzloInternals m_Internals;
    // The second block.
    bool m_SecondBlockByte = false;
    bool m_AlwaysDraw = true;
    int64_t m_CreationTime = 0;
    // The third block, not read by the class.
    XTSmartPtr<Ledge*> m_ThirdLedge;
    XTSmartPtr<ZuraSprite*> m_ThirdSprites[4];
    XTSmartPtr<Sprite_Dirt*> m_Dirt;
    XTSmartPtr<Sprite_Util*> m_Utility[3]; // owned; [1] the mouse-hole marker
    XTSmartPtr<ZuraSprite*> m_SpareSprites[2];
    EventList m_EventList;
    XTSmartPtr<FuzloInfo*> m_FuzloInfo;
    XTSmartPtr<ZuraSprite*> m_SpareSprite;
    XTSmartPtr<Ledge*> m_SpareLedge;
    Personality* m_Personality = nullptr; // owned
};

// A dog: answers the dog test.
class DogSprite : public PetSprite {
public:
    DogSprite() = default;
    ~DogSprite() override;
    bool GetIsPurrix() const override { return false; }
    bool GetIsWoofel() const override { return true; }
};

// A cat: answers the cat test.
class CatSprite : public PetSprite {
public:
    CatSprite() = default;
    ~CatSprite() override;
    bool GetIsPurrix() const override { return true; }
    bool GetIsWoofel() const override { return false; }
};
