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
// PetRecord.cpp (record and head shot), PetWorld.cpp (world queries and
// small actions), PetMating.cpp (mating, birth and the genome setters).

#include <cstdint>

#include "Characters/BehaviorTypes.h"
#include "Characters/CharacterSprite.h"
#include "Characters/EventList.h"
#include "Characters/FuzloInternals.h"
#include "Characters/StateMachine.h"
#include "Foundation/XTSmartPtr.h"
#include "Heredity/ChromosomeNames.h"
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
// A level a genome's trait is set to (EZSetGene...): 0 none, 1 low, 2 middle,
// 3 high, 4 exactly the middle, 5 the top, 6 anywhere.
using TraitLevel = int32_t;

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
    // After a change of room: a pet behind the pet door goes to the back
    // yard; any other is reset, keeps a haul-to point (members 52, 53) and
    // waits 500 pixels left of the shell rectangle, mode 14.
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
    // The first sprite of the list that nobody holds or carries and that is
    // in no strong container; null when none.
    virtual ZuraSprite* FindSleepToy(const zqvector<ZuraSprite*>& list);
    virtual bool CanISoundAdult() const;
    virtual void LoadPetBiorhythms();
    virtual void LoadLinezFileStuff(const char* path);
    virtual void UpdateLinezFileStuff();
    virtual XPoint GetNosePointIfFacingForward();
    virtual XPoint GetBallPointAfterSimulation(int ball, int action1, int action2, int rotation, XPoint refPoint,
        int refBall);
    virtual int GetMyAdoptedPetIndex(bool) const;
    // Item kind 8 (a bowl), or 52 when rooted.
    virtual bool GetIsEatableSizeObject(ZuraSprite* sprite);
    virtual Goal* GetActiveGoal();
    virtual void LoadFuzloInfo(int n);
    virtual void SaveFuzloInfo(bool) {}
    virtual bool SavePetToDisk() const;
    virtual bool AmIAnAdultToYou(ZuraSprite*) const { return false; }
    // The other is a pet that answers AmIAnAdultToYou for this one.
    virtual bool AmIAChildToYou(ZuraSprite* other) const;
    virtual bool AmIOlderThanYou(ZuraSprite*) const { return false; }
    virtual bool AmIYoungerThanYou(ZuraSprite*) const { return false; }
    // The mouse-hole marker at a random lair of the current room, one pixel
    // below the horizon at the centre of the lair's picture, when that point
    // lies in the shell rectangle. False (nothing moved) in the screen
    // saver, without lairs, without a marker or outside the rectangle.
    virtual bool PutUtilityAtMouseHole();
    // Strict: a mouse of the current room is neither in its hole (state 1)
    // nor about to come out (2). Otherwise: one is not in its hole.
    virtual bool AreAnyMiceOut(bool strict);
    // The point 50 pixels below the marker, 3 x reach to its left or right
    // where the shell rectangle leaves room (either side by chance when
    // both do). False with no room on either side, or without a marker
    // (then p is left alone).
    virtual bool GetPointNearMouseHole(XPoint* p);
    virtual ZuraSprite* GetHoardingSprite() { return nullptr; }
    // Euclidean, rounded to the nearest whole number, halves upward.
    virtual int DetermineDistance(XPoint a, XPoint b);
    // A random point at least 50 pixels inside the shell rectangle; the
    // rectangle's centre on an axis of 100 pixels or less.
    virtual XPoint GetHaulToPoint();
    // The sprite is closer than 2 x reach and at most 32 angle units off the
    // pet's facing.
    virtual bool InMySnubCone(ZuraSprite* sprite);
    // With the toy chest here: the pet swats at it, the chest is pushed 25
    // along the pet's facing and at most one toy of the open chest flies
    // into the room.
    virtual void KnockRandomToyOffShelf();
    // Grabbable toys standing in a room within 100 pixels roll away from
    // the pet at speed 5.
    virtual void BumpNearbyToys();
    // The first toy in a room within 2 x reach chosen with 90 in 100
    // (toys of size 100 never) that is not `except`; null when none.
    virtual ZuraSprite* GetCloseToy(ZuraSprite* except);
    // The first ledge of the current room that the pet's front paws reach.
    virtual XTSmartPtr<Ledge*> GetLedgeNearby();
    virtual void HandleLedgeHasMoved(const Ledge&) {}
    // Keeps, in order, the sprites the pet's personality knows of; a pet
    // without a personality keeps the list as it is. The new count.
    virtual int RemoveSpritesWeDontKnowAbout(zqvector<XTSmartPtr<ZuraSprite*>>& list);
    // Keeps, in order, the sprites that are not rooted; the new count.
    virtual int RemoveRootedSprites(zqvector<XTSmartPtr<ZuraSprite*>>& list);
    virtual bool GetOkToBeGrabbed();
    // Sets a behaviour trait (goal) or sprite adjective of both sets of the
    // genome to the level's value, drawn once; each set draws its spread.
    virtual void EZSetGeneGoalTrait(Genome& genome, BehaviorTrait trait, TraitLevel level);
    virtual void EZSetGeneSpriteTrait(Genome& genome, EAdj adjective, TraitLevel level);
    // Entry i of the sprite's draw-rectangle log, or its current rectangle
    // (point) when the log has no entry i.
    virtual XRect GetSpriteDrawRectLog(ZuraSprite* sprite, int i);
    virtual XPoint GetSpriteDrawPointLog(ZuraSprite* sprite, int i);
    virtual void ILoveYouMom(PetGoalName) {}

    // ---- plain operations ----
    void InitPetSprite(const LoadInfo&, EChrz, char*, char*, char*, bool, int) {}
    // BaseNewState, then outside states 9, 10, 17 and 34 a tilted or
    // rolled figure is aligned back over 5 steps.
    void NewState(PetState state);
    bool CarryBaby() { return false; }
    bool PositiveTrait(PetBiorhythm b);
    void InitPersonalityBiorhythms() {}
    // With a dependent and mothers not allowed, or newborn and newborns
    // not allowed: true. Otherwise an infant answers !infantAllowed, any
    // other pet false.
    bool MotherChildNotAllowed(bool motherAllowed, bool newbornAllowed, bool infantAllowed);
    bool AmIYourChild(PetSprite&) { return false; }
    bool AmIYourParent(PetSprite&) { return false; }

    // ---- mating and birth (PetMating.cpp) ----
    // The "MATE" sample code of the veterinary history.
    static constexpr uint32_t cMateSampleCode = 0x4D415445;
    // Two pets of one kind, opposite sexes, neither spayed, both of
    // breedable age: the female conceives (her record carries the
    // offspring's genome, figure, ancestry and sex and the conception time)
    // and is saved. True when she conceived and was saved; the shell's
    // conception count then rises and is stored. All or nothing: a refused
    // mating, a failed save or an error (which passes on) leaves her record
    // without pending offspring.
    static bool Mate(const PetSprite& a, PetSprite& b);
    // Two whole days (calendar seconds) have passed since conception, and
    // an offspring is expected.
    bool IsOffspringDue() const;
    // The expected offspring is born: a new pet of the breed's module with
    // the pending genome and figure, a numbered name, adopted as this pet's
    // dependent, announced with the birth dialog. Null (nothing changed)
    // without complete pending data or when the module makes no pet. A
    // breed missing from the catalogue, or a name that cannot name a file,
    // raises error 6 with the name; an error while the newborn starts
    // leaves this pet pregnant and passes on.
    PetSprite* DeliverOffspring();
    // The value a trait level stands for: 0 to 6 as drawn by each, any other 0.
    static int32_t DrawTraitLevelValue(TraitLevel level);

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
    // The pet owns the marker from now on; a marker held before is deleted.
    void SetMouseHoleMarker(Sprite_Util* marker);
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
