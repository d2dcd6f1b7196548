#pragma once
// The baby character. Every baby in the house is one BabySprite: a
// character (CharacterSprite, primary base) that is also a state machine
// (StateMachine, second base). XSmartObject is a virtual base of the whole
// sprite family, so every link to a baby empties itself when the baby dies.
//
// A baby is made in two steps: the constructor (bases, members, a fresh
// empty record) and InitBabySprite, which joins the world, makes the owned
// managers and gives the baby its figure. Between the two the baby is
// complete but inert; destroying it then saves nothing and frees only the
// record it made (when nothing else holds that record).
//
// Every change of the baby's state goes through NewState: the registered
// state prototypes get an entry call, a call per frame and an exit call, and
// every state but Held levels the body (tilt and roll back to 0).
//
// The virtual operations keep a fixed slot order (add-ons are built against
// this header): the overrides of the bases, then the baby's own groups in
// order. New operations go at the end of their group's place only when the
// group is still open; otherwise at the end.
//
// In no state (state 0, which a baby choosing goals seldom is) the script
// plays the starter idle actions and the idle keeps the baby in view
// (BabyStandIns.cpp); the operations no caller reaches keep empty bodies
// (docs/stand-ins.md).

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "Baby/BabyBalls.h"
#include "Baby/BabyInternals.h"
#include "Baby/BabyLayerTypes.h"
#include "Baby/BabyPetting.h"
#include "Baby/BabyTokens.h"
#include "Characters/BehaviorTypes.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/CharacterSprite.h"
#include "Characters/DramaManager.h"
#include "Characters/EventList.h"
#include "Characters/StateMachine.h"
#include "Foundation/XTRect.h"
#include "Heredity/ChromosomeNames.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/XTimestamp.h"
#include "Foundation/zqvector.h"
#include "Graphics/XDib.h"
#include "Speech/VocalizationToken.h"

class CharacterDebugManager;
class EmotionManager;
class Filmstrip;
class FuzloInfo;
class Genome;
class GlobalBabyStateMachine;
class Goal;
class GoalManager;
class Ledge;
class Match;
class ToySprite;
class Linez;
class LnzInfo;
class MoodToken;
class ClothingSpec;
class Personality;
class SliderWindow;
class Sprite_BubbleSuit;
class Sprite_FoodBlob;
class Sprite_Block_X1;
class Sprite_Dirt;
class Sprite_Tears;
class Sprite_Util;
class StochasticsManager;
class XDownload;
class XPhenotype;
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

// A sound the baby is asked to make. Named here: those of the blink and
// the snoring breaths.
enum BabySoundType : int32_t {
    eBabySound_Burp = 2,
    eBabySound_EyesClosed = 3,
    eBabySound_Hiccup = 9,
    eBabySound_EyesClosedLong = 15,
    eBabySound_SnoreIn = 16,
    eBabySound_SnoreOut = 17
};

// The baby's four development skills and their stages (0..9).
enum DevelopmentSkill : int32_t {
    eDevelopment_Moving = 0,
    eDevelopment_Talking = 1,
    eDevelopment_Music = 2,
    eDevelopment_Hands = 3
};
enum DevelopmentStage : int32_t {};

// A vocalisation asked of the baby, with the drama variable it reports.
struct BabyVocalizationRequest {
    BabySoundType sound;
    DramaVariableIndex drama;
    // A request by word concept: the concept and the tone (-1 none); its
    // sound type is -1.
    int32_t word = -1;
    int32_t tone = -1;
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
    // Script updates over which NewState levels the body.
    static constexpr int cLevelSteps = 5;
    // The colour type of the head shot made when a baby is saved on exit.
    static constexpr int32_t cHeadShotColors = 243;
    // The baby's animation-layer channels.
    static constexpr int32_t cLayerChannels = 3;
    // The swat cone, in angle units.
    static constexpr int cSwatCone = 30;
    // CanISoundAdult: the band above the juvenile age.
    static constexpr int cAdultSoundFrom = 18;
    static constexpr int cAdultSoundTo = 30;
    // IsPetInAnAlignmentGoal: a lower slot counts above this priority.
    static constexpr int32_t cAlignmentPriority = 97;
    // GetIsEatableSizeObject: the item kinds (adjective Voda) of food, and
    // of an item that is eatable only while rooted.
    static constexpr int cVodaFood = 8;
    static constexpr int cVodaRootedFood = 52;
    // The baby's folder, name, common scripts and the three figure
    // variants' scripts and sound lists.
    static constexpr const char* cBabyFolder = "\\FzlFiles\\Baby\\";
    static constexpr const char* cBabyName = "Baby";
    static constexpr const char* cBabyScripts = "\\fzlfiles\\baby\\baby.scp";
    static constexpr const char* cShScripts = "\\fzlfiles\\baby\\sh\\sh.scp";
    static constexpr const char* cShSounds = "\\fzlfiles\\baby\\sh\\shsnd.txt";
    static constexpr const char* cCrScripts = "\\fzlfiles\\baby\\cr\\cr.scp";
    static constexpr const char* cCrSounds = "\\fzlfiles\\baby\\cr\\crsnd.txt";
    static constexpr const char* cCuScripts = "\\fzlfiles\\baby\\cu\\cu.scp";
    static constexpr const char* cCuSounds = "\\fzlfiles\\baby\\cu\\cusnd.txt";
    // The starter scripts' idle actions, one per neutral position (sitting,
    // lying, on all fours), which the baby plays until its behaviours pick
    // its actions.
    static constexpr int32_t cStarterIdleActions[3] = {0, 9, 10};
    // The starter scripts' crawl, forward the way the body faces.
    static constexpr int32_t cStarterCrawlAction = 7;
    // Session ids of adopted babies: those SaveFuzloInfo brings up to date.
    static constexpr int16_t cFirstAdoptedSessionID = 3000;
    static constexpr int16_t cLastAdoptedSessionID = 3999;
    // The part of the play area in which the player sees the room: the play
    // area above the banner strip while the strip shows in the current area.
    static XRect GetRoomViewArea();
    // The diaper timer a wet diaper draws, in minutes of game time.
    static constexpr int cDiaperMinutesMin = 30;
    static constexpr int cDiaperMinutesMax = 90;
    static constexpr int32_t cTicksPerMinute = 840;
    // Files of the older format carry this version and no clothes.
    static constexpr uint32_t cOlderFileVersion = 1235;
    // OutForAtLeast10MinutesToday: true above this many 840-frame periods.
    static constexpr int32_t cPlayPeriodsForOuting = 4;
    // The development stages run 0..9.
    static constexpr int32_t cMaxDevelopmentStage = 9;
    // Chicken pox: the spots every baby figure shows, and how many of them
    // a level shows.
    static constexpr int cNumPoxSpots = 17;
    static int PoxShownTarget(int level);
    // Clothes: the house diaper, and garment paths
    // "\Resource\Clothes\<name>.clo" in at most cClothingPathSize characters. A name that does
    // not fit, is empty or starts with a dot, or holds a separator, "..", a
    // drive prefix or a control character makes no path (false, "").
    static constexpr const char* cHouseDiaperName = "Plainfold";
    static constexpr size_t cClothingPathSize = 256;
    static bool MakeClothingPath(const char* name, char* path, size_t size);
    // The garment item of a name (its module's toy), or null.
    static ToySprite* MakeGarmentItem(const char* name);
    // Puts the garment's pieces on at the centre of the drawing rectangle
    // through a temporary item, deleted before the return; false when the
    // name made no clothing item with pieces for the baby.
    bool PutOnGarmentItem(const char* name);

    BabySprite();
    ~BabySprite() override;
    BabySprite(const BabySprite&) = delete;
    BabySprite& operator=(const BabySprite&) = delete;

    // ---- XSprite / ScriptSprite level ----
    // Kept at or below the horizon: not in screen-saver mode, free on the
    // floor (m_obeyHorizon), on no ledge and in no seat.
    bool GetShouldIDoHorizon() const override;
    bool GetMustIDoHorizon() const override { return false; }
    // The animation sprite's status, then the record's wet flag, time and
    // timer (status 1) or dry (any other).
    void SetDiaperStatus(EDiaperStatus status) override;
    // "Front Leg Extend" to its defaults, then the animation sprite's reset.
    void ResetStack(ResetType type, int trailing) override;
    // False while the baby's own layered talk runs and it is free to talk.
    bool GetCanIDoVocalScripts() const override;
    // Reset and detached when fully initialised; in screen-saver mode a baby
    // that may be saved goes to "Limbo" (true) instead of being deleted.
    bool SetShouldIBeDeleted(bool shouldI) override;
    // The goals' trace through the debug print.
    void DebugDump() override;
    // No footprints in screen-saver mode or behind the pet door.
    bool GetShouldIDoFootprints() const override;
    // Draws the figure; nothing while the baby has none or counts down its
    // arrival.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // The figure ball for a universal ball; -1 for a number outside the table.
    int MapFromUBall(UBall uBall) const override { return BabyBalls::MapFromUBall(uBall); }
    // Type 0 a percent chance of `value`, type 1 CanISoundAdult, else 0.
    int32_t HandleCallbacks(CallbackType type, int32_t value) override;
    bool GetIsBaby() const override { return true; }
    bool GetIsFuzlo() const override { return false; }
    bool GetIsPurrix() const override { return false; }
    bool GetIsWoofel() const override { return false; }

    // ---- ZuraSprite level ----
    bool GetIsDependent() const override;
    bool GetIsBehindPetDoor() const override { return m_internals.m_behindPetDoor; }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    // The frame in a fixed order: counters, the day's play, arrival,
    // throw-back, the handlers, emotions and goals, both state machines,
    // dodging and collisions. In no state an idle action is queued when the
    // script runs dry.
    void RunUpdate() override;
    // A right press on the body picks the baby up; in the dressing room a
    // left press takes a garment off.
    void RunClicks() override;

    // ---- CharacterSprite level ----
    // Back to a neutral, idle condition: actions, goals, links, emotions,
    // seat, ledge, jam, throw, events, then into the current area.
    void ResetCharacter() override;
    // Adds the words of the sprite's concept the baby does not know yet, at
    // strength 0; true when any was offered.
    bool PossibleNewObjectWord(ZuraSprite* sprite) override;
    // Unsure without a word for the concept, else by the word's strength
    // (IsUnsureWordStrength).
    bool IsUnsureOfWordForConcept(WordConceptIndex wordConcept) override;
    // Lets go of everything aimed at a dying sprite (links, goals,
    // emotions, attention, the head's look); a baby in a feeding chair or
    // tub asks for its seat goal again. Nothing for null or the empty
    // sprite.
    void HandleSpriteDestroyed(ZuraSprite* sprite, short sessionId) override;
    // The emotion hook does nothing; the name is the id as text, in one
    // buffer shared by every baby (the next call overwrites it).
    void DispatchEmotions(EmotionToken&) override {}
    const char* GetEmotionStringName(int emotion) override;
    // Files an event (null sprites as the empty sprite); a destroyed sprite
    // is handled at once.
    void PushEvent(EventName event, ZuraSprite* subject, ZuraSprite* object) override;
    // Arrival in a room: reset, placed at random on the stage, a new hoard
    // point, hidden for 3 to 6 updates.
    void SwitchToNewEnvironment() override;
    // The goal choice (BabyGoalChoice.cpp): with no goal, a search for each
    // baby of the room it has business with, then one for something to do;
    // between goals a drop or throw of what it holds, or a pause or a
    // look-around before the next waiting goal; at a goal's end the depth
    // fix is let go; a new goal of interest (priority 75) puts the waiting
    // ones behind it.
    void GenerateNewGoal() override;
    bool MaybeAddPauseGoal(int previousGoal, ZuraSprite* previousSubject) override;
    void CleanUpAfterPreviousGoal() override;
    void FilterGoal(int goal, int* priority, ZuraSprite* subject, ZuraSprite* object) override;
    // The goals and plans run through the registry under the mapped numbers.
    // A goal's name is its index in decimal, in one buffer shared by every
    // baby (the next call overwrites it); a plan's is the registry's label.
    void DispatchGoals(int goal, GoalToken& token) override;
    void DispatchPlans(PlanToken& token, bool cleanUp) override;
    const char* GetGoalStringName(int goal) override;
    const char* GetPlanStringName(int plan) override;
    Personality* GetPersonality() override { return m_personality; }
    // The record's biorhythms; empty while the baby has no record.
    zqvector<XBrain>& GetBiorhythms() override;
    // In the crib or asleep, with the running state's flag set.
    bool AreWeAsleep() override;
    // The reset, goals off, the pose of the frame dropped, into the
    // fail-safe state.
    void FailSafe() override;

    // ---- StateMachine ----
    // Runs the registered state prototype of the current state (mapped).
    void Dispatch(bool entering, bool leaving) override;

    // ---- the baby's own operations, in slot order ----
    // 1.
    virtual void AddBreedSpecificGoal() {}
    // Fills the baby with life: its record, figure, scripts and sounds,
    // managers, utility and tear sprites, into the world and the current
    // area, then its entrance (none with noEntrance). The three paths are
    // not used. Raises the loaders' errors; the caller deletes a baby whose
    // initialisation failed (it is not fully initialised: it saves nothing).
    virtual void InitBabySprite(const LoadInfo& info, const char* script, const char* scriptSet,
        const char* soundList, bool forceDiaper, bool noEntrance);
    virtual void InitPersonalityBiorhythms() {}
    virtual bool GetIsFullyInitialized() const { return m_fullyInitialized; }
    // 2. The record's thumbnail from the head-shot pose (the argument is not
    // used); the old picture stays when the snapshot fails.
    virtual void CreateHeadShot(ColorTypes colors);
    // The second pair of the toy chest's (adoption centre's) icon strips:
    // the first for a girl. An empty strip without the holder or its strip.
    virtual Filmstrip& GetCaseIcon() const;
    virtual Filmstrip& GetAdptIcon() const;
    // 3. The record's age queries (its biorhythm 8).
    virtual bool GetIsNewborn() const;
    virtual bool GetIsInfant() const;
    virtual bool GetIsJuvenile() const;
    virtual bool GetIsAdult() const;
    virtual bool GetIsAtBreedableAge() const;
    virtual int GetSwatCone(bool) const { return cSwatCone; }
    virtual void DoDownloadPreBreeding(LnzInfo&, XPhenotype&, BabySprite*) {}
    virtual bool DoDownloadBreeding(LnzInfo&, XPhenotype&, BabySprite*) { return false; }
    virtual void FixupTrait(int32_t, XPhenotype&) {}
    // 4. Writes the new baby's gene recipe into both sets of a default
    // genome.
    virtual void ConstructGenome(Genome& genome);
    // One script step at most per frame tick (true, nothing popped, when
    // the tick's step was taken; the result's bit 0 set when the action
    // stack ran to its end), with the user's-name and eyelid cues; the
    // baby's numbers of its goals, plans and states as registry indexes:
    // unchanged.
    virtual bool PopScript(int* result);
    using ScriptSprite::PopScript;
    virtual int MapGoal(int goal) const { return goal; }
    virtual int MapPlan(int plan) const { return plan; }
    virtual int MapState(int state) const { return state; }
    // A crying baby turns only to what comforts it or what it cries for:
    // true when the goal about `subject` is to be dropped. An empty subject
    // becomes the thing it cries for (changed set).
    virtual bool FilterCryingForIt(XTSmartPtr<ZuraSprite*>& subject, bool& changed);
    // 5. Animation layers (EBabyLayerType, EAnimLayerPart). A face or mouth
    // type sets its channel's target hold; an eyelid type sets the eyelids
    // at once; anything else is ignored.
    virtual void SetAnimLayer(int32_t type);
    // The script of a part of a script layer; -1 outside types 0..18.
    virtual int GetBabyLayerScript(int32_t type, int32_t part);
    // Lead-in 0, lead-out 2; hold, single and unknown scripts 1.
    virtual int32_t GetBabyLayerPartForScript(int script);
    // The layer a script belongs to; -1 none.
    virtual int32_t GetBabyLayerTypeForScript(int script);
    // 6. Vocalisation (BabyVoice.cpp). Once a frame: chews, crying, the
    // current vocalisation one syllable or sound per finished action on the
    // voice track, or talk of its own when free to talk.
    virtual void HandleVocalization();
    // What the baby says for a concept (0: a general sound), dumbed down.
    virtual void GetABabyVocalization(
        VocalizationToken& token, WordConceptIndex word, int32_t tone, bool random, bool);
    // By the chance, the baby's word for the sprite's concept, said whole;
    // the token is untouched when the chance fails or the baby is unsure.
    virtual void GetABabyVocalization(VocalizationToken& token, ZuraSprite* sprite, int chance, int32_t tone);
    // The requests. Each does nothing while the baby is saying something;
    // the concept and sound-type forms are also recorded
    // (GetVocalizationRequests). Pass enumerators, never bare numbers: only
    // a plain integer binds to the action form.
    virtual void RequestBabyVocalization(VocalizationToken& token, DramaVariableIndex drama);
    virtual void RequestBabyVocalization(WordConceptIndex word, int32_t tone, DramaVariableIndex drama);
    virtual void RequestBabyVocalization(BabyTalkWordToken word, int32_t tone, DramaVariableIndex drama);
    virtual void RequestBabyVocalization(BabyTalkWordIndex word, int32_t tone, DramaVariableIndex drama);
    // Types outside 1..21 say nothing.
    virtual void RequestBabyVocalization(BabySoundType sound, DramaVariableIndex drama);
    // The action of a sound type (drawn for 4, 7, 10 and 11); -1 outside
    // 1..21.
    int SoundTypeAction(int32_t type);
    virtual void RequestBabyVocalization(int32_t sound, DramaVariableIndex drama);
    // A word shaped by the talking stage; tones 1 and 4 flattened by the
    // tired level's chance.
    virtual void DumbDownVocalization(VocalizationToken& token);
    virtual int32_t GetCurrentTone();
    // Always at talking stage 0; below 40 at stage 1, below 75 later.
    virtual bool IsUnsureWordStrength(int strength);
    virtual int GetAGenericBabySound();
    virtual int GetACuriousSound();
    virtual int GetAGiggle();
    virtual int GetALaugh();
    virtual int GetABabyTalkAttempt();
    // The action of the syllable at `position` of the word: its final form
    // for the last syllable or when `final`, else its running form; tone 3
    // while the baby cries; 103 for a syllable outside the 22.
    virtual int MapPhonemeToScript(int position, BabyTalkWordToken& word, int32_t tone, bool final);
    // 7. Crying, bath and wants. One frame of the crying cycle.
    virtual void HandleCrying();
    virtual bool IsThisWhatIAmCryingAbout(WordConceptIndex word);
    // A crying baby calms down.
    virtual void GotWhatIAmCryingAbout();
    // Tears drop from both eyes (moved with the face) while `on`.
    virtual void ShedTears(bool on);
    // Welling tears move one step toward full (`well`) or gone.
    virtual void TearsWellUp(bool well);
    // A bubble suit (its effect sprite and the three bubble garments) on a
    // baby without one; the effect follows ball 70; the drip does nothing
    // (BabyBath.cpp).
    virtual void CreateBubbleSuit();
    virtual void HandleBubbleSuit();
    virtual void CreateWaterDrip();
    virtual void PickSomethingToWant(bool food);
    virtual void SetWhatICurrentlyWant(WordConceptIndex word, int strength);
    virtual bool IsThisWhatICurrentlyWant(WordConceptIndex word);
    virtual void GotWhatICurrentlyWant();
    // The concept the baby wants to say again and again (-1 none), whether
    // its word is drawn at random, and the count of times said set to 0.
    virtual void SetCurrentWordIWantToSay(WordConceptIndex word, bool random);
    // 8.
    // Throws the sprite: on an arc at the second target the baby faces (a
    // toy), else flung at the angle (cNoThrowAngle: one of its own).
    virtual void ThrowSprite(ZuraSprite* sprite, int angle);
    // While the try-to-stand and try-to-walk states allow it: a press on the
    // baby takes its hand; the cursor stays pinned to the hand, slowed,
    // until the button is let go.
    virtual void HandleBeingHelpedToStand();
    // Where the pointer is kept while it holds the baby's hand: just below
    // the hand nearer the viewer.
    XPoint GetHelpedHandPoint();
    // 9. Development: every stage 0; the stage of a skill (0 outside
    // 0..3); a stage set only for a skill 0..3 and a stage 0..9.
    virtual void InitDevelopment();
    virtual DevelopmentStage GetDevelopmentStageForSkill(DevelopmentSkill skill);
    virtual void SetDevelopmentStageForSkill(DevelopmentSkill skill, DevelopmentStage stage);
    virtual bool AreWeAbleToGrasp() { return true; }
    // Fumbles by the hands' stage: always at 0, half the time at 1 to 3, a
    // fifth at 4 to 6, never from 7.
    virtual bool ShouldWeFumbleGrasp();
    // Moving about is above stage 0.
    virtual bool AreWeAbleToCrawl();
    // The daily advance of moving about, talking and hands by the days of
    // play, at most one stage each.
    virtual void AdvanceDevelopment();
    // Nine cleared variables, then each one's period (seconds) and target
    // range.
    virtual void InitDramaManager();
    // 10. Feeding (BabyFeeding.cpp). The first five are the hand-feeding
    // state's steps of a frame, on the fed baby (the one called).
    virtual void PossiblyOpenMouthForFood(BabySprite& baby, bool hasFood, int foodDistance, bool full);
    virtual void DoEatingTalkingAndSound(BabySprite& baby);
    virtual void PossiblyChompDownOnFood(BabySprite& baby, bool hasFood, int foodDistance);
    virtual void DoSpoonFoodInMouth(BabySprite& baby, int foodDistance, int handDistance);
    // True when the baby decided to throw the food.
    virtual bool PossiblyVomitOrThrowFood(BabySprite& baby, bool full);
    virtual void RestoreSpoon(ZuraSprite* spoon);
    virtual void SetChewingSprite(ZuraSprite* sprite);
    virtual void BabyJustAteSomething(ZuraSprite* sprite);
    virtual ZuraSprite* FindSomethingToEat();
    // 11. Held, dropped and asleep in arms.
    virtual bool AmITooCloseToSprite(ZuraSprite* other);
    // Once per state: a baby out of view turns toward the play area.
    virtual bool IfOffscreenThenAnimateOnscreen();
    virtual void ResumeAfterHeld(bool resumeGoals);
    virtual void DoHandCursorsHoldingBaby(bool handsStayPut, bool placeCursor);
    virtual void HandleSleepCues(int wakeRotation);
    virtual bool HandleSleepScripts(bool mayStart);
    virtual void DoHeldAsleepPose();
    // Sets up the glide to a free spot and answers true when the baby must
    // slide there after a drop.
    virtual bool DoWeNeedToAutoDrop(int& landingY);
    virtual bool DoAutoDropCollisionTest(XRect mine, XRect other);
    // 12. Per-frame handlers.
    // Its steps in order; the running glide's step among them.
    virtual void HandleMiscEnvironment();
    // The leading hand may not pass through the foot of a dodgeable object;
    // light ones are pushed now and then (BabyDodging.cpp).
    virtual void HandleDodging();
    // Every fourth tick the limbs knock loose toys aside.
    virtual void HandleCollisions();
    // The nine values stepped, the daily age step, fatness and age onto
    // the figure, the poop countdown, and the needs pass every 141 frames.
    virtual void HandleBiorhythms();
    // Ten frames of pulling at what the baby carries take it away.
    virtual void HandleUserTugging();
    // A left press with a free hand starts tickling; a crying baby refuses.
    virtual void HandleTickling();
    // Blinking, then the face, then one layering step.
    virtual void HandleAnimLayering();
    // One step of every face channel whose track has run dry.
    virtual void PerformAnimLayering();
    // The leading hand's point (universal balls 6/7, or 8/9 at the shelf).
    virtual XTPoint<int> GetHandBorderPoint();
    // Moves the baby at most 10 pixels so its hand meets the object's
    // contact line; the trailing ints are not used (nothing calls it).
    virtual void SetHandBorderPoint(XRect objectRect, XTPoint<int> handPoint, int, int);
    // 13. Locomotion. Where the sprite's location lies in the play area.
    virtual ScreenArea GetSpriteScreenArea(ZuraSprite* sprite);
    // The arrival test of the locomotion request: near enough and turned
    // the right way; `widened` doubles the distance and skips the facing
    // shrink.
    virtual bool IsLocomotionTargetReached(ZuraSprite* target, bool widened);
    // For a baby too far off the play area: a point that brings it back.
    virtual bool GetOnscreenIfNeeded(XTPoint<int>* point);
    // The play-area corner opposite the sprite (or a random one).
    virtual void TargetACornerToAvoidSprite(ZuraSprite* sprite, XTPoint<int>* point);
    // Kind 11: whether the own rotation lies in the facing range.
    virtual bool CheckForCustomLocomoteConditions();
    virtual int GetNumFramesInJumpOrSkid(int) { return 10; }
    virtual bool ComputeCatchToyStuff(XTPoint<int>, XTPoint<int>, int*, XTPoint<int>*, int) { return false; }
    virtual bool CheckForBlendAlign() { return false; }
    // The location extrapolated `frames` frames ahead.
    virtual XTPoint<int> GetMyLocomoteFuturePt(int frames);
    // Records the first layer of a layered locomotion; Stop clears it.
    virtual void StartLocomotionLayering(int layer);
    virtual void StopLocomotionLayering();
    // Head and eyes while walking, `distance` from the target.
    virtual void DoLocomoteHeadTracking(int distance);
    virtual int GetPostureLayerToDo() { return -1; }
    // 14. Block tower.
    // (BabyBlocks.cpp) The next step of block play into `script` (-1 at
    // the first step); false ends block play and leaves `script` alone.
    virtual bool ChooseNextPlayBlockScript(int& script);
    // The place of a tower level in front of the baby (level 0's height
    // outside 0..5), and the level whose place holds a point (-1 none).
    virtual XTPoint<int> GetXPointForBlockTowerPosition(int level);
    virtual int GetBlockTowerPositionForXPoint(const XTPoint<int>& point);
    // A top block of the block's structure standing at one of the places;
    // `level` is written only when a top block was found.
    virtual ZuraSprite* GetReachableTopBlock(int& level, ZuraSprite* block);
    // The top block of the structure nearest the baby in x; null for no
    // block, a block in a bucket or resting on another.
    virtual ZuraSprite* GetClosestColumnTopBlock(ZuraSprite* block);
    // Levels the baby may fill, by its hands stage: 2, 3 or 6.
    virtual int HighestWeCanBuild();
    // 15. Music making (BabyMusic.cpp). While the baby plays: its answer
    // to its instrument being played (from the first beat on it, every
    // frame), and its next solo action into m_stateParameter (or the end of
    // the play).
    virtual void HandleMusicalInstrumentTapped();
    virtual void PickNextSoloMusicalScript();
    // Jams: once a second the partners are looked for, and a new one makes
    // the leader compose; partners are the babies at music stage 7 playing
    // in the shown room, and the cursor sprite after two of the player's
    // drum beats. A composition writes every member's beat schedule; a
    // member plays a beat only on its exact tick.
    virtual void HandleJamming();
    virtual void UpdateJamSessionPartners(std::vector<XTSmartPtr<ZuraSprite*>>& partners);
    virtual void ComposeAndStartANewJam(int jamType);
    // Plays or waits for the next scheduled beat; false when the schedule
    // has run out. `flags`: the last script step's (bit 0 played out),
    // renewed when the beat steps the script again.
    virtual bool PickNextJamMusicalScript(int& flags);
    // 16. Whether the player scrubs or tickles the baby this frame: a brush
    // over it (its upper half only when asked), the watering can pouring on
    // its head, or a press on one of its balls (BabyBath.cpp).
    virtual bool CheckForScrubbingOrTickling(bool upperHalfOnly);
    // Toys only: a baby beyond 100 pixels on the facing side (forced: the
    // last one; unforced: each on its own die), or for a food blob a point
    // on a wall; the flight starts at once. True when one was set up.
    virtual bool FindABabyOrWallToThrowAt(ZuraSprite* sprite, XTSmartPtr<ZuraSprite*>& target, bool forced);
    // 17. Tickling (BabyTickling.cpp).
    virtual void InitTicklingModes();
    // The figure ball under the cursor while the left button is down and
    // the hand is free; -1 none.
    virtual int WhichBallBeingPet();
    virtual void DefuzzPet();
    // Petting mode 2, then the tickling state; the region is not used.
    virtual void PetRegionSwitch(PettingRegion region);
    virtual void SetTicklingMode(PettingMode mode);
    // Entry 0..39 of the history (newest first); 0 outside it.
    virtual PettingMode GetTicklingModeHistory(int index);
    virtual bool IsPetGettingMoreIntimate();
    virtual PettingRegion WhichRegionBeingPet();
    // Pixels from the last tickling point to the cursor; 1 with none.
    virtual int GetCursorMovement();
    virtual bool HasUserStoppedTickling();
    virtual void CleanUpAfterTickling();
    virtual PetReaction GetBadPetReaction();
    virtual void UpdateTicklingCursor();
    virtual void UpdateTicklingFuzz() {}
    virtual bool CanGoToSleepAfterTickling() { return false; }
    // In one of the four tickling states.
    virtual bool AmITickling();
    // 18. Relationships.
    // The record's list, found by the other baby's identifier (first match):
    // value -1 and time 0 for a baby never met, -1 and the time -1 for null.
    virtual int GetRelationshipValueToOtherBaby(ZuraSprite* other);
    virtual void SetRelationshipValueToOtherBaby(ZuraSprite* other, int value);
    virtual XTimestamp GetWhenLastInteractedWithOtherBaby(ZuraSprite* other);
    virtual void SetWhenLastInteractedWithOtherBaby(ZuraSprite* other, XTimestamp time);
    // Attitude, known and affinity; a sprite the baby does not know may make
    // it tell itself event 22 (never when quiet).
    virtual void GetSpriteRelationship(ZuraSprite* sprite, RelationshipType& out, bool quiet);
    // Learns of the other baby and gives it a fresh affinity (neutral for
    // itself). Nothing calls it.
    virtual void SetFreshBabyAffinity(BabySprite* other);
    // The personality's favourite toy when it is at hand; else null.
    virtual ZuraSprite* GetFavoriteAssociation();
    virtual void PrintRelationships() {}
    virtual void PrintPhenotype() {}
    virtual bool AmINeverAfraid() { return false; }
    // 19. Attention.
    // (BabyAttention.cpp) The sprite the head is turned to for a while.
    virtual ZuraSprite* GetDivertedAttentionSprite();
    // Turns the head to the sprite for a while (null ends the diversion).
    virtual void SetDivertedAttentionToSprite(ZuraSprite* sprite, bool lookAtUserEarCock);
    // The head tracks something other than the diverted sprite.
    virtual bool HasDiversionBeenOverriden();
    // Once a frame: notices characters, toys, the held sprite and the user.
    virtual void HandleSocialAwareness();
    // The notice table (-1000 for a sprite never noticed; a full table
    // records nothing more).
    virtual int32_t GetFrameLastNoticed(int16_t sessionID);
    virtual void SetFrameLastNoticed(int16_t sessionID, int32_t frame);
    // 20. Speech reactions.
    // (BabySpeech.cpp) Once a frame: the new heard phrases become concepts
    // the baby reacts to.
    virtual void HandleVoiceRecognition();
    virtual void ReactToVoiceInterpretation(WordConceptIndex wordConcept);
    virtual bool ReactToVoiceInterpretationForTeaching(WordConceptIndex wordConcept, int priority);
    // The user's answer in a teaching conversation: praise, correction or
    // something else; `reply` gets what the baby says next.
    virtual bool ReactToUserTeaching(
        WordConceptIndex wordConcept, VoicePhraseToken phrase, VocalizationToken& said, VocalizationToken& reply);
    // Fits an utterance of a learned word to its strength.
    virtual void AdjustVocalization(VocalizationToken& token, int strength);
    // The voice script that tries a learned word, by its first syllable.
    virtual int MapBabyTalkWordIndexToAttemptSound(BabyTalkWordIndex word);
    // The active goal is a teaching conversation or its plan reacts to a no.
    virtual bool InCustomListeningContext();
    // 21. Action primitives: each stores its targets and numbers, empties
    // the action stack and enters its state.
    virtual void Sudsvat1(ZuraSprite* sprite);
    virtual void ChangingTable0();
    virtual void DockToBlocks1(ZuraSprite* sprite);
    virtual void DockToDrum1(ZuraSprite* sprite);
    virtual void DropSprite1(ZuraSprite* sprite);
    virtual void EatSprite1(ZuraSprite* sprite);
    virtual void FoodFight1(ZuraSprite* sprite);
    virtual void GimmeSpace0();
    virtual void GrabFoodFromMouth0();
    virtual void HandFed1(ZuraSprite* sprite);
    virtual void Perchlet1(ZuraSprite* sprite);
    virtual void InCrib0();
    virtual void LocomoteToPoint2(int x, int y);
    virtual void LocomoteToSprite1(ZuraSprite* sprite);
    virtual void LookAroundAtToys1(int n);
    virtual void LookAtSprite1(ZuraSprite* sprite, bool flag);
    virtual void OnPillow1(ZuraSprite* sprite);
    virtual void PickFoodBlobInPerchlet1(ZuraSprite* sprite);
    virtual void PickUpSprite3(ZuraSprite* sprite, ZuraSprite* second, int flag);
    virtual void PictureBook1(ZuraSprite* sprite);
    virtual void PlayBlocks2(ZuraSprite* sprite, ZuraSprite* second);
    virtual void PlayMaltoscript3(int a, ZuraSprite* b, ZuraSprite* sprite);
    virtual void PlayMusic2(ZuraSprite* sprite, ZuraSprite* second);
    virtual void PlayScript3(int script, ZuraSprite* sprite, ZuraSprite* second);
    virtual void ReachOutForCursorHeldSprite1(ZuraSprite* sprite);
    virtual void ScreenSaver0();
    virtual void SitOnCouch0();
    virtual void Sleep0();
    virtual void SlideDownSlide1(ZuraSprite* sprite);
    virtual void SuckleSprite1(ZuraSprite* sprite);
    virtual void SwatSprite1(ZuraSprite* sprite);
    virtual void ThrowHeldSpriteAtSprite1(ZuraSprite* sprite);
    virtual void TryToStand0();
    virtual void TryToWalk0();
    virtual void WaitAndWatchSprite2(ZuraSprite* sprite, int n);
    virtual void ZZZTest1(ZuraSprite* sprite);
    // State 0 for null or a sprite that is no baby.
    virtual int GetBabyCurrentState1(ZuraSprite* sprite) const;
    // One biorhythm of a sprite, 0..100: 50 for a sprite that is not a baby
    // (or a baby without that biorhythm).
    virtual int GetBabyBiorhythm2(const ZuraSprite* sprite, BabyBiorhythm which) const;
    // For babies only; a biorhythm outside the record's list changes nothing.
    virtual void SetBabyBiorhythm3(ZuraSprite* sprite, BabyBiorhythm which, int value) const;
    virtual void IncrementBabyBiorhythm3(ZuraSprite* sprite, BabyBiorhythm which, int amount) const;
    virtual void ResetLocomoteVariables0();
    virtual void ResetDockingVariables0();
    virtual void ResetPickUpVariables0();
    // 22. Faces, crying stage and emotion reactions. The face follows the
    // strongest emotion, or the mood, whenever that changes.
    virtual void HandleFacialExpressions();
    // The mouth wants chewing or the mouth open for food.
    virtual bool InSpecialFacialExpression();
    virtual FacialExpressionToken GetFacialExpressionForEmotion(EmotionToken emotion);
    virtual FacialExpressionToken GetFacialExpressionForMood(MoodToken mood);
    // The face, mouth and eyelid layers for an expression, by chance.
    virtual void GetLayersForFacialExpression(
        FacialExpressionToken expression, int32_t& face, int32_t& mouth, int32_t& eyelids);
    // Starts (0) or stops (-1) crying; other stages are ignored.
    virtual void SetCryingStage(int32_t stage, WordConceptIndex word);
    virtual void IncrementSoothed(int amount);
    virtual void DecrementSoothed(int amount);
    virtual void EmotionHappy(EmotionToken&) {}
    virtual void EmotionSad(EmotionToken&) {}
    virtual void EmotionAngry(EmotionToken&) {}
    virtual void EmotionDisgust(EmotionToken&) {}
    virtual void EmotionCurious(EmotionToken&) {}
    virtual void EmotionNaughty(EmotionToken&) {}
    virtual void EmotionSurprised(EmotionToken&) {}
    // 23. Events.
    // Works through the queue (dead sprites dropped, then each event's
    // fixed reactions and goal search) and empties it.
    virtual void HandleEvents();
    // Edible exactly 100.
    virtual bool IsThisATrainableTreat(ZuraSprite* sprite);
    // Within five wall-clock seconds of the kept event, or keeps this one
    // while throwing.
    virtual bool HandleOnLedge(EventToken& token);
    // The fixed reactions; the strength is not read.
    virtual void EventBaby(EventToken& token, int strength);
    virtual void EventCamera(EventToken&, int) {}
    virtual void EventClothed(EventToken& token, int strength);
    virtual void EventMusic(EventToken& token, int strength);
    virtual void EventMusicalInstrument(EventToken& token, int strength);
    virtual void EventUnfamiliarSprite(EventToken& token, int strength);
    // 24. Goal filter queries.
    // False for events 24 to 26 and when asked to ignore; else whether a
    // goal of priority 98 or more has the sprite as subject or object.
    virtual bool AlreadyInvolvedWith(ZuraSprite* sprite, EventName event, bool ignore);
    // Rested, fed and well enough, each by chance below its bound; the three
    // draws are made whatever the first answers.
    virtual bool AmIOKToDoStuff();
    // Played with: a day or more after the last play the neglect is
    // eased by the record's play relief; the last play and touch are now.
    virtual void GotPlayedWith();
    virtual bool IFeelOKAbout(ZuraSprite*) { return true; }
    // Only a fussy baby (trait 5 above 50) is fussy about a sprite: the
    // hand by chance, a toy that is neither vain nor grooming by chance, a
    // mouse mostly, a baby that is not fussy itself.
    virtual bool IFeelFinickyAbout(ZuraSprite* sprite);
    // 90 in its first 30 seconds, 70 in the next 30, then 40.
    virtual int ChanceOfInteractingWithNearbyBaby();
    // 25. Reward and discipline.
    // (BabyReward.cpp) The player's reward soothes; a scolding unsoothes and
    // brings a sheepish look, crying or anger; both hand the goal concerned
    // to the reinforcement hook, which does nothing for the baby.
    virtual void HandleRewarded(ZuraSprite* subject, ZuraSprite* object, bool intrinsic, bool byUser);
    virtual void HandleDisciplined(ZuraSprite* subject, ZuraSprite* object, bool intrinsic);
    virtual void LearnByReinforcement(GoalToken& goal, bool reward, bool intrinsic, bool byUser);
    // 26. Plays an action of the baby's scripts with a random variant
    // (one layering pass first when the main action has run out); an action
    // outside the built-in and downloaded ranges is ignored.
    virtual void PushScript(int action);
    // Plays the action `repeats` times on a layered track, variant at random.
    virtual void PushLayeredScript(int action, int repeats, int channel);
    // One step of effort: energy, fullness and (not to the birth fatness)
    // fatness by chance.
    virtual void PetGetsTiredAndHungry(int energyCost, int foodCost);
    // The first candidate nothing grabs, holds or keeps in a strong
    // container.
    virtual ZuraSprite* FindSleepToy(const zqvector<ZuraSprite*>& candidates);
    virtual bool CanISoundAdult() const;
    // The record counts more than four 840-frame periods of play today.
    virtual bool OutForAtLeast10MinutesToday();
    virtual void AdoptBaby() {}
    // The kinds of the nine values; after a long absence (or in
    // screen-saver mode) the values re-rolled; the diaper and load count.
    virtual void LoadBabyBiorhythms();
    // Reads the adult and young figure with the baby's seed, restores an
    // adopted baby's saved clothes, then grows the figure.
    virtual void LoadLinezFileStuff(const char* fileName);
    // The working figure blended by age (young at 0, adult at 100), the
    // scale fudgers at 0, the figure reloaded with its colours, the base
    // scales from the working description.
    virtual void UpdateLinezFileStuff();
    // Hidden simulations (BabySimulation.cpp): the figure's environment is
    // saved, the script stepped unseen and everything put back.
    // The nose with the head turned straight.
    virtual XTPoint<int> GetNosePointIfFacingForward();
    // Where `ball` lies after the actions (at most 100 steps), or, with an
    // anchor ball, after two steps with the figure shifted so the anchor
    // ball lies on the anchor point.
    virtual XTPoint<int> GetBallPointAfterSimulation(
        int ball, int firstAction, int secondAction, int rotation, XTPoint<int> anchorPoint, int anchorBall);
    // The step of the running actions at which the ball comes nearest the
    // sprite (-1 when cue 3 comes at once); at most 100 steps.
    virtual void GetShortestAttachDistanceSimulation(ZuraSprite* sprite, int ball, int& bestStep, int& bestDistance);
    // The index of the adopted record of the baby's session id (in
    // screen-saver mode its real one), or -1.
    virtual int GetMyAdoptedPetIndex(bool) const;
    virtual bool GetIsEatableSizeObject(ZuraSprite* sprite);
    // The registered prototype of the active goal, or null.
    virtual const Goal* GetActiveGoal();
    // 27. Links the adopted record, or fills the linked one as a new baby's;
    // then the saved colours onto the figure.
    virtual void LoadFuzloInfo(int femaleChance);
    // Brings an adopted baby's record up to date (last-saved time, colours,
    // its table entry); writes nothing. Only while saving is allowed, and
    // after start-up unless `always`.
    virtual void SaveFuzloInfo(bool always);
    // Writes the adopted baby's file while the folder watcher holds still;
    // false when saving is not allowed or the baby has no adopted record.
    virtual bool SavePetToDisk() const;
    // Kinship: babies are no adults, older, younger, children or parents
    // to each other; a child only to a pet that says it is an adult to it.
    virtual bool AmIAnAdultToYou(ZuraSprite*) const { return false; }
    virtual bool AmIAChildToYou(ZuraSprite* other) const;
    virtual bool AmIOlderThanYou(ZuraSprite*) const { return false; }
    virtual bool AmIYoungerThanYou(ZuraSprite*) const { return false; }
    // 28. World queries, list filters and hoarding (BabyWorldQueries.cpp,
    // BabyToys.cpp, BabyLifeCycle.cpp). The body width is the unit of
    // distance.
    // The mouse-hole marker at a random hole, on the horizon, when that
    // point lies in the shell rectangle.
    virtual bool PutUtilityAtMouseHole();
    // A mouse of the room out of its hole (at its mouth too unless
    // `ignoreAtMouth`).
    virtual bool AreAnyMiceOut(bool ignoreAtMouth);
    // A point three body widths beside the marker where the shell leaves
    // room; the point is written even when the answer is false.
    virtual bool GetPointNearMouseHole(XTPoint<int>* out);
    // Rounded Euclidean distance. The squares are summed as an unsigned
    // 32-bit number; room coordinates stay far below where that wraps.
    virtual int DetermineDistance(XTPoint<int> a, XTPoint<int> b);
    virtual bool InMySnubCone(ZuraSprite* sprite);
    virtual void KnockRandomToyOffShelf();
    virtual void BumpNearbyToys();
    virtual ZuraSprite* GetCloseToy(ZuraSprite* leaveOut);
    virtual XTSmartPtr<Ledge*> GetLedgeNearby();
    virtual XTSmartPtr<Ledge*> GetTableCouchNearby();
    // The same test made for a point of the play area in place of the
    // point of universal ball 17.
    XTSmartPtr<Ledge*> GetTableCouchAtPoint(const XPoint& p);
    virtual void HandleLedgeHasMoved(const Ledge&) {}
    virtual bool GetOkToBeGrabbed() { return true; }
    // Keep, in order, the known (not rooted) sprites; the new count.
    virtual int RemoveSpritesWeDontKnowAbout(zqvector<XTSmartPtr<ZuraSprite*>>& list);
    virtual int RemoveRootedSprites(zqvector<XTSmartPtr<ZuraSprite*>>& list);
    // The genome recipe's set-up: one value for the level, written into the
    // behaviour (sprite) chromosome of set 0 and then set 1, each with its
    // own spread draw.
    virtual void EZSetGeneGoalTrait(Genome& genome, BehaviorTrait trait, TraitLevel level);
    virtual void EZSetGeneSpriteTrait(Genome& genome, EAdj adjective, TraitLevel level);
    // An entry of the sprite's draw-rectangle log, or (negative or beyond
    // the count) its current rectangle; the point is the centre. Null: an
    // empty rectangle and its centre.
    virtual XRect GetSpriteDrawRectLog(ZuraSprite* sprite, int entry);
    virtual XTPoint<int> GetSpriteDrawPointLog(ZuraSprite* sprite, int entry);
    // Whether the other baby runs an alignment goal with a baby.
    virtual bool IsPetInAnAlignmentGoal(BabySprite* other);
    // The action from the current neutral position to core pose 0 or 1;
    // 2 for any other pose.
    virtual int GetNearestActionForCorePose(int pose);
    // Within 200 of the face ball and within 40 units of where the face
    // (not turned more than 100 away) looks.
    virtual bool IsSpriteInFrontOfMyFace(ZuraSprite* sprite);
    virtual bool AmIOnATableOrLedge() const { return false; }
    virtual ZuraSprite* GetSpecialSpriteDroppedOn(EVoda kind);
    virtual ZuraSprite* GetBookWeAreDroppedAt();
    virtual ZuraSprite* GetMusicalInstrumentNearby();
    // A base block beside which the baby was dropped at a tower (the side
    // in `leftSide`), or with `mustBeNear` a bucket the baby stands at.
    virtual ZuraSprite* GetSideTowerBlockBaseNearby(bool& leftSide, bool mustBeNear);
    // A toy (size at most 99) lying more than 100 from the hoard point.
    virtual ZuraSprite* GetHoardingSprite();
    // A random point of the play area below the horizon.
    virtual XTPoint<int> GetHaulToPoint();
    // 29. Favourites, comfort, tiredness and sickness.
    // (BabyFavourites.cpp) New current favourites by the dice (none when
    // `pick` is false), stamped with the wall clock.
    virtual void PickNewFavoriteCurrentToy(bool pick);
    virtual void PickNewFavoriteCurrentFood(bool pick);
    virtual void PickNewFavoriteCurrentWord(bool pick);
    // A favourite toy or food concept (at hand: of a toy present); -1 none.
    virtual WordConceptIndex GetAFavoriteConcept(bool toy, bool atHand);
    virtual ZuraSprite* GetAFavoriteSprite(bool toy);
    virtual bool IsThisSpriteAFavorite(ZuraSprite* sprite);
    // A favourite, its comfort by chance, or food for a hungry baby.
    virtual bool IsThisSpriteComforting(ZuraSprite* sprite);
    // Toys and foods other than a set favourite, and the hated lists.
    virtual bool DoIHateConcept(WordConceptIndex wordConcept);
    // The larger of 4 x (25 - Energy), not below 0, and Sickness.
    virtual int GetTiredLevel();
    // The needs pass's sickness step: fever, chicken pox, the sickness
    // value and the energy cap (BabySickness.cpp).
    virtual void HandleSickness();
    // 30. Toy finders (BabyToys.cpp): each answers one sprite or null.
    virtual ZuraSprite* GenericFindToyMatch(const Match& predicate, bool favourite);
    virtual ZuraSprite* GenericFindDesktopToyMatch(const Match& predicate, bool favourite);
    virtual ZuraSprite* GenericFindDesktopConceptMatch(WordConceptIndex word);
    virtual ZuraSprite* FindChewToy();
    virtual ZuraSprite* FindPlayToy();
    virtual ZuraSprite* FindBlockToy(ZuraSprite* leaveOut, bool loadedToo);
    virtual ZuraSprite* FindSweetKindToy();
    virtual ZuraSprite* FindGroomVanityToy();
    virtual ZuraSprite* FindChildToy();
    virtual ZuraSprite* FindSmallDesktopToy();
    virtual ZuraSprite* FindPlayPartner();
    virtual ZuraSprite* FindPlayingRecordPlayer();
    virtual void DebugFindToy() {}
    // 31. Clothing and sickness (BabyClothing.cpp, BabySickness.cpp).
    // No diaper, coveralls, jumper, onesie or pants worn: the house diaper
    // goes on, clean; the bubble pieces always come off.
    virtual void ForceADiaperOnIfNeeded();
    // Puts on the garment of "\Resource\Clothes\<name>.clo"; a name that
    // is not a plain file name, or a module that makes no clothing toy,
    // changes nothing.
    virtual void ForceFlatClothingOn(const char* name, bool madeClean);
    // Stores a chicken-pox level (clamped to 0..100) and shows its spots.
    virtual void SetChickenPoxLevel(int level);
    // Grows the list to `count` spots picked at random among the others.
    virtual void PoxToggle(zqvector<int>& spots, int count);
    // The garment that came off becomes an item: in the player's hand, or
    // flying off at `angle` when thrown.
    virtual void CreateClothingTakenOffBaby(ClothingSpec garment, bool thrown, int angle, bool announce);
    // Sends the baby off: reset, goal processing off, GrandmaGo.
    virtual void FlyOffToGrandmasHouse();
    virtual void FlyBackFromGrandmasHouse() {}

    // ---- the state machine ----
    // The one way to change the baby's state: the exit and entry calls,
    // then (for every state but Held) the body levelled over cLevelSteps
    // script updates.
    void NewState(int state);

    // The head shot's 200 by 150 window centred on the figure's bounds.
    static XRect HeadShotWindow(const XRect& bounds);

    // One frame of a running glide (m_glideFrame 0 or more): the carried
    // ball eased along a half sine toward the target; the last frame ends
    // it. A glide armed with no frames puts the ball on the target at once.
    void AdvanceGlide();
    // The glide's target moved so that the figure lands whole in the play
    // area above the banner strip (a drop at the window's edge, a window
    // made smaller while the baby slides).
    void KeepGlideInView();
    // The screen point of the mouth (universal ball 19) in the current pose.
    XPoint GetMouthPoint();
    // ThrowSprite's angle "not given".
    static constexpr int cNoThrowAngle = -666;
    // A throw's flight: the distance rounded (halves away from zero) over
    // 50 pixels a frame, at least 2 frames.
    static int ThrowFlightFrames(XPoint start, XPoint end);
    // Lets go of the user's hand as a release does: the cursor's speed
    // restored, the driver off, the cursor back to neutral, the flag
    // cleared. Nothing unless the hand is held.
    void ReleaseHelpedHand();
    // Makes a food blob from its module; tests replace it. Whatever it
    // makes that is not a food blob is deleted by the caller.
    static std::function<XDownload*()> s_foodBlobMaker;
    // Eating, the feeding chair and the food fight: a food blob from the
    // maker, started as a toy; null (one trace line) when the maker gives
    // nothing, raises, or makes something else, which is deleted.
    static Sprite_FoodBlob* MakeFoodBlob();
    // Block play's new blocks, from "\\Resource\\Voda\\Block.toy" as
    // MakeFoodBlob makes its blobs: null (traced) when the maker gives
    // nothing, raises or makes no block, which is deleted.
    static std::function<XDownload*()> s_blockMaker;
    static Sprite_Block_X1* MakeBlock();
    // The blob takes the food's look (lent textures with a food colour on
    // the palette's ramps; without textures the colour number alone, which
    // paints nothing), flavour (0 or more) and word concept (-1 or more);
    // what is not valid leaves the blob's own.
    static void GiveFoodToBlob(Sprite_FoodBlob& blob, const ZuraSprite& food);

    // ---- kinship, genome ----
    bool AmIYourChild(BabySprite&) const { return false; }
    bool AmIYourParent(BabySprite&) const { return false; }
    // Builds the genome (ConstructGenome), then frees the record's
    // older-format transfer data.
    void CreateGenome(Genome& genome);

    // ---- accessors ----
    bool PositiveTrait(BabyBiorhythm which) const;
    FuzloInfo* GetFuzloInfo() const { return m_fuzloInfo.Get(); }
    bool IsFemale() const;
    bool IsSpayed() const;
    bool IsPregnant() const;
    // The record's session id while the screen-saver area is shown, else
    // the sprite's own.
    int16_t GetRealSessionID() const;
    bool HasDependent() const { return m_internals.m_dependentID != -1; }
    int16_t GetDependentID() const { return m_internals.m_dependentID; }
    bool HasGuardian() const { return m_internals.m_guardianID != -1; }
    int16_t GetGuardian() const { return m_internals.m_guardianID; }
    // The figure description of the record. Only with a record.
    const Linez& GetLinez() const;

    // Points the baby at a record another holder keeps (the adopted
    // babies' table). The record the baby made, if nothing else holds it,
    // is deleted.
    void SetFuzloInfo(FuzloInfo* record);

    // The owned managers; null until InitBabySprite (or MakeManagers).
    GoalManager* GetGoalManager() const { return m_goalManager; }
    CharacterDebugManager* GetDebugManager() const { return m_debugManager; }
    EmotionManager* GetEmotionManager() const { return m_emotionManager; }
    GlobalBabyStateMachine* GetGlobalStateMachine() const { return m_globalStateMachine; }
    // Makes the owned managers the baby lacks and binds them (the part of
    // InitBabySprite that needs no world); framework tests call it alone.
    void MakeManagers();

    DramaManager& GetDramaManager() { return m_dramaManager; }
    const std::vector<BabyVocalizationRequest>& GetVocalizationRequests() const { return m_vocalizationRequests; }
    void ClearVocalizationRequests() { m_vocalizationRequests.clear(); }


    // The caller identifier of the baby's own behaviours.
    uint32_t GetGoalLibraryTag() const { return m_internals.m_goalLibraryTag; }

    // Whether the figure was read (InitBabySprite); the baby is drawn only
    // then.
    bool HasFigure() const { return m_hasFigure; }
    // Whether the idle of no state steers the baby back into view (on by
    // default); a demo scene whose script places and turns the baby itself
    // switches it off.
    void SetIdleKeepsInView(bool keep) { m_idleKeepsInView = keep; }
    // What the idle of no state queues once the words run out, for every
    // baby of the run: what the baby chooses (the default), nothing (the
    // baby rests in the pose it is in), or always the crawl (steered as
    // ever). The rest hold also keeps the baby exhausted, so its own goals
    // put it to sleep and keep it asleep. Measurements of the idle program
    // set it from CUBBIT_BABY_IDLE.
    enum class IdleHold { Choose, Rest, Crawl };
    static void SetIdleHold(IdleHold hold) { s_idleHold = hold; }
    static IdleHold GetIdleHold() { return s_idleHold; }
    // "rest" and "crawl" name their holds; false for anything else.
    static bool ParseIdleHold(const char* text, IdleHold& hold);

    // The stand-ins' spies for tests: called with "head shot" or "save"
    // when the stand-in runs; may raise the engine's error.
    static std::function<void(const char* what, BabySprite& baby)> s_standInHook;

    // ---- members, in declaration order ----
    // 1. Owned managers, null until InitBabySprite.
    GlobalBabyStateMachine* m_globalStateMachine = nullptr;
    SliderWindow* m_sliderWindow = nullptr;
    GoalManager* m_goalManager = nullptr;
    EmotionManager* m_emotionManager = nullptr;
    CharacterDebugManager* m_debugManager = nullptr;

    // 2. The locomotion record.
    int32_t m_locomoteReachDistance = 0;
    int32_t m_locomoteFacingMin = 0;
    int32_t m_locomoteFacingMax = 0;
    int32_t m_locomoteFacingTolerance = 0;
    int32_t m_locomoteArrivalScreenArea = 0;
    bool m_locomoteForceOpening = false;
    bool m_locomoteFlags[3] = {};
    bool m_locomoteMustStep = false;
    bool m_locomoteMustOverlap = false;
    int32_t m_locomoteMaxTargetSpeed = 0;
    bool m_locomoteNoWaitBelowHorizon = false;
    int32_t m_locomoteKind = 0;
    XTPoint<int> m_locomoteCurrentPoint{0, 0};
    XTPoint<int> m_locomotePreviousPoint{0, 0};
    bool m_locomoteNotKindOne = false;
    int32_t m_locomoteHeadTrackMode = 0;
    XTPoint<int> m_locomoteTargetOffset{0, 0};
    int32_t m_locomoteTargetBall = 0;
    bool m_locomoteLayeringAllowed = false;
    int32_t m_locomoteLayerRequest = 0;
    int32_t m_locomotionLayer = 0;
    int32_t m_locomoteAction = 0;
    bool m_locomoteLookAtUser = false;
    bool m_locomoteDetouring = false;
    int32_t m_locomoteDetourEndTick = 0;
    XTSmartPtr<ZuraSprite*> m_locomoteTarget;
    XTSmartPtr<ZuraSprite*> m_locomoteLookSprite;
    XTPoint<int> m_dodgePoint{0, 0};
    XTPoint<int> m_previousDrawPoint{0, 0};
    XTPoint<int> m_lastHandBorderPoint{0, 0};
    XTPoint<int> m_pushStep{0, 0};

    // 3.
    BabyInternals m_internals;

    // 4. The per-frame flags record.
    bool m_frameFlag0 = false; // cleared by the constructor
    XTSmartPtr<ZuraSprite*> m_hitThrower;
    XTSmartPtr<ZuraSprite*> m_hitObject;
    bool m_hitThisFrame = false;
    bool m_heardVoice = false;
    bool m_targetSpriteSounded = false;
    bool m_noTickleThisFrame = false;
    bool m_canBeHelpedToStand = false;
    bool m_helpedToStand = false;
    bool m_stateWrittenFlag = false;
    bool m_mousePressUsed = false;
    bool m_frameFlagSet = false; // set by the constructor
    bool m_throwHitBaby = false; // this baby's throw hit another baby
    time_t m_constructedTime = 0;
    bool m_obeyHorizon = false;
    int32_t m_dodgeSide = 0;
    XTSmartPtr<ZuraSprite*> m_offeredSprite;
    XTSmartPtr<ZuraSprite*> m_dodgedSprite;
    XTSmartPtr<ZuraSprite*> m_spriteInPath;
    int32_t m_entryCountdown = 0;
    int32_t m_dodgeFirstSide = 0;
    XTSmartPtr<ZuraSprite*> m_zFixToRelease;
    int32_t m_offeredSinceTick = 0;

    // 5. The ledge and tickling record.
    int32_t m_ledgeValue = 0;
    XTSmartPtr<Ledge*> m_ledgeNearby;
    bool m_ledgeFlags[5] = {};
    PettingMode m_ticklingModeHistory[babypetting::cModeHistory] = {};
    XTPoint<int> m_tickleCursorPoint{0, 0};
    bool m_tickleFlags[2] = {};
    bool m_tickleCursorToggle = false;
    PettingRegion m_tickleRegion = ePettingRegion_None;
    bool m_tickleRefused = false;
    XTSmartPtr<ZuraSprite*> m_mouthUtensil;
    XTSmartPtr<ZuraSprite*> m_mouthSprite;
    XTSmartPtr<ZuraSprite*> m_glideSprite;
    XTSmartPtr<ZuraSprite*> m_feedSprite;
    XTSmartPtr<Sprite_Dirt*> m_dirt;

    // 6. The four utility sprites, owned; made by InitBabySprite.
    XTSmartPtr<Sprite_Util*> m_utilSprite1;
    XTSmartPtr<Sprite_Util*> m_utilSprite2;
    XTSmartPtr<Sprite_Util*> m_utilSprite3;
    XTSmartPtr<Sprite_Util*> m_utilSprite4;

    // 7. The action links.
    XTSmartPtr<ZuraSprite*> m_targetSprite;
    XTSmartPtr<ZuraSprite*> m_secondTargetSprite;
    int32_t m_stateParameter = 0;
    XTSmartPtr<ZuraSprite*> m_environmentSprite;
    int32_t m_environmentValue = 0;
    XTSmartPtr<ZuraSprite*> m_seatSprite;
    XTSmartPtr<Ledge*> m_ledge;
    // The action primitives' walk target point.
    XTPoint<int> m_locomoteTargetPoint{0, 0};
    // Locomotion: a request's must-move-once and start-with-core-pose
    // settings (reset by ResetLocomoteVariables0), and the frames the
    // baby has spent in PerformLocomote since it entered it.
    bool m_locomoteMustMoveOnce = false;
    bool m_locomoteStartWithCorePose = false;
    int32_t m_locomoteFrames = 0;

    // 8. Events and phrases.
    EventList m_eventList;
    VoicePhraseHistory m_voicePhraseHistory;
    int32_t m_heardConcept = -1;
    int32_t m_ignoreEvents = 1;

    // 9. Face and crying.
    FacialExpressionToken m_facialExpression;
    int32_t m_mouthLayer = -1;
    int32_t m_faceLayer = -1;
    int32_t m_eyelidLayer = -1;
    int32_t m_cryingStage = -1;
    int32_t m_cryingPhase = 0;
    int32_t m_cryingEmotionId = 0;
    int32_t m_cryingValue = 0;
    int32_t m_cryingStartTick = 0;
    int32_t m_cryingStepChance = 0;
    int32_t m_sobScript = 0;
    int32_t m_cryingScriptCount = 0;
    int32_t m_cryingFor = 0;
    int32_t m_cryingWordTick = 0;
    bool m_cryingWordPending = false;
    // The tears live in the world ("Limbo"); the links empty themselves
    // when the world deletes them first.
    XTSmartPtr<Sprite_Tears*> m_tearSprite1;
    XTSmartPtr<Sprite_Tears*> m_tearSprite2;
    bool m_tearsFalling = false;
    bool m_tearsWelling = false;
    int32_t m_tearWellTarget = 0;
    int32_t m_tearWellLevel = 0;
    bool m_cryingEyesClosed = false;
    int32_t m_cryingSpare = 0;

    // 10. Bath and music.
    XTSmartPtr<Sprite_BubbleSuit*> m_bubbleSuit;
    int32_t m_musicJam = 0; // the jam type (-1 before the first piece)
    // The jam: 0 alone, 1 leader, k + 1 the leader's k-th partner; the
    // other players (babies and the cursor sprite); the beat schedule (ticks
    // closed by -1, and each beat's register: 0 low, 1 middle, 2 high) and
    // the next beat's index.
    static constexpr int cJamBeats = 1000;
    int32_t m_jamRole = 0;
    std::vector<XTSmartPtr<ZuraSprite*>> m_jamPartners;
    int32_t m_jamBeatTimes[cJamBeats] = {};
    int32_t m_jamBeatRegisters[cJamBeats] = {};
    int32_t m_jamNextBeat = 0;
    // A beat (event 13 or 17) named the baby's instrument; never cleared
    // but by initialisation. The player's drum beats since play began.
    bool m_instrumentPlayed = false;
    int32_t m_playerDrumBeats = 0;
    // The play's working values: where the instrument stood, the hand's
    // target and the turn for the re-alignment, the state's emotion and its
    // countdown (-1 idle), frames since anyone played the instrument, the
    // finished re-alignment actions, the alignment armed, the babble.
    struct MusicPlay {
        XTPoint<int> m_instrumentPoint{0, 0};
        XTPoint<int> m_handTarget{0, 0};
        int32_t m_rotation = 0;
        int32_t m_emotionId = -1;
        int32_t m_emotionCountdown = -1;
        int32_t m_framesSincePlayed = 0;
        int32_t m_alignCount = 0;
        bool m_alignArmed = false;
        bool m_babble = false;
    } m_musicPlay;

    // 11. Counters and the throw.
    int32_t m_userInstrumentPlays = 0;
    int32_t m_rewardCount = 0;
    int32_t m_disciplineCount = 0;
    int32_t m_soothedCount = 0;
    int32_t m_lastSoothedTick = 0;
    int32_t m_lastTickledTick = 0;
    int32_t m_tugCount = 0;
    // The glide after a drop: the carried ball eased from its start to the
    // target over m_glideFrames frames; m_glideFrame -1 while none runs.
    XTPoint<int> m_glideTarget{0, 0};
    int32_t m_glideBall = 0;
    XTPoint<int> m_glideStart{0, 0};
    int32_t m_glideFrame = -1;
    int32_t m_glideFrames = 0;
    double m_glideProgress = 0.0;
    // While the player carries the baby: the pointer point at which the
    // hand holds it now. The baby follows the pointer from there, so a
    // pointer that went past the carrying limits (and could not be moved
    // back) finds the baby under it again once it returns.
    // The hand takes the baby at the press point (where the pointer hit
    // it), whatever the pointer did before in that frame; the point stays
    // set after the let-go until the landing has taken the last step.
    XPoint m_heldHandPoint{0, 0};
    bool m_heldHandSet = false;
    // The landing's first step: from where the hand last held the baby to
    // the pointer (the last mouse move when no hand point is set); the hand
    // point is used up.
    XPoint TakeHeldHandStep();
    int32_t m_throwValues[3] = {};
    int32_t m_throwFrame = -1;
    XTSmartPtr<ZuraSprite*> m_thrownSprite;
    XTSmartPtr<ZuraSprite*> m_throwTargetSprite;
    // The throw's flight, carried by the environment handling: from the
    // start to the target point over m_throwFrames frames (at least 1).
    XTPoint<int> m_throwStartPoint{0, 0};
    XTPoint<int> m_throwTargetPoint{0, 0};
    int32_t m_throwFrames = 0;
    double m_throwProgress = 0.0;

    // 12. Layers, wants and words.
    zqvector<BabyLayerToken> m_layerTokens;
    int32_t m_currentWant = -1;
    int32_t m_currentWantStrength = 0;
    int32_t m_currentWantTick = 0;
    // The voice: the concept the baby wants to say (-1 none), whether its
    // word is drawn at random, the times it started saying it, the frames
    // before it may talk on its own, the vocalisation it prepared last for
    // its own talk, and what it is saying now (not set: silent).
    WordConceptIndex m_CurrentWordIWantToSay = eWordConcept_None;
    bool m_CurrentWordRandom = false;
    int32_t m_TimesSaidCurrentWord = 0;
    int32_t m_VocalizationPause = 0;
    VocalizationToken m_NextVocalization;
    VocalizationToken m_CurrentVocalization;
    int32_t m_chewCount = 0;
    XTSmartPtr<ZuraSprite*> m_chewingSprite;

    // 13. The record.
    XTSmartPtr<FuzloInfo*> m_fuzloInfo;

    // 14.
    int32_t m_stateFrames = 0;
    bool m_stateOnce = false;
    VocalizationToken m_wordVocalization;
    VocalizationToken m_echoVocalization;
    int32_t m_teachingCount = 0;
    // The reaction to sounds: the concept whose word the baby just took from
    // the player, which it wants to say afterwards (-1 none).
    int32_t m_taughtConcept = -1;
    DramaManager m_dramaManager;
    XTPoint<int> m_lastDroppedPoint{0, 0};
    XTPoint<int> m_blockBucketPoint{0, 0};

    // 15. The running state's scratch values.
    bool m_stateFlagA = false;
    bool m_stateFlagB = false;
    bool m_stateFlagC = false;
    bool m_stateFlagD = false;
    bool m_blockTowerFell = false;
    int32_t m_stateCounter = 0;
    int32_t m_stateValue1 = 0;
    int32_t m_stateValue2 = 0;
    int32_t m_stateEmotionID = -1;
    int32_t m_stateResult = 0;
    int32_t m_stateValues[4] = {};
    bool m_justDropped = false;
    // The running state's two working points (the screen-saver pass's
    // corner and its velocity).
    XTPoint<int> m_statePoint1{0, 0};
    XTPoint<int> m_statePoint2{0, 0};

    // 16.
    XTSmartPtr<ZuraSprite*> m_lastDroppedSprite;
    XTSmartPtr<ZuraSprite*> m_blockBucket;
    XTSmartPtr<Ledge*> m_blockLedge;

    // 17. Owned; null until InitBabySprite.
    Personality* m_personality = nullptr;

    // 18. What the behaviours keep on the baby (BabyBehaviourFields.h names
    // the rest): a sprite the script-playing state deletes when it is left
    // (nothing fills it yet); the sprite whose depth the baby keeps, emptied
    // when a goal ends; the character the make-room state found too close
    // and a sprite it never counts; the sprite the baby was dropped onto;
    // the toys the look-around state goes through; a working sprite and two
    // more working values of the running state.
    XTSmartPtr<ZuraSprite*> m_stateSprite;
    XTSmartPtr<ZuraSprite*> m_scriptProp;
    XTSmartPtr<ZuraSprite*> m_zKeepSprite;
    XTSmartPtr<ZuraSprite*> m_tooCloseSprite;
    XTSmartPtr<ZuraSprite*> m_spaceIgnoredSprite;
    XTSmartPtr<ZuraSprite*> m_dropTarget;
    zqvector<XTSmartPtr<ZuraSprite*>> m_toyList;
    int32_t m_stateValue8 = 0;
    int32_t m_stateValue9 = 0;
    // Held and dropped: how far the baby has dozed off in the player's arms
    // (0 awake, 100 asleep); the landing states read it.
    int32_t m_heldSleepLevel = 0;
    // The frame tick when a baby last began to complain in a piece of
    // furniture (0 never): a baby put elsewhere soon after is restless at once.
    int32_t m_lastComplaintFrame = 0;

    // The body file (0..15) a load record's creation data names; an index
    // outside the sixteen counts as the first, with a trace.
    static int BodyIndexFromLoadInfo(const LoadInfo& info);

private:
    virtual void InitNewBabySprite(int femaleChance);
    // InitBabySprite's groups of steps.
    void InitBabyResetStartValues();
    void InitBabyFigureAndScripts(int bodyIndex, const LoadInfo& info);
    void InitBabyManagers();
    void InitBabyEnter(bool noEntrance);
    // Growth on a given record (the adopted one while it is not linked yet).
    void UpdateLinezFileStuff(FuzloInfo* record);
    void LevelBody();
    // The action primitives' common tail: stack emptied, state entered.
    void StartAction(int state);
    // The clicks' two answers: a garment off, the pick-up.
    void TakeGarmentOff(int ball);
    void TryToPickUp();
    void DeleteOwnedObjects();
    void StepStarterScript();
    // In no state: the body turns toward a point of the room's floor (the idle crawls go the
    // way it faces), and a baby that has left the view is brought back.
    bool SteerIdleCrawl();
    bool IdleFigureInView() const;
    bool IdleCrawlPointFits(const XPoint& point) const;
    XPoint DrawIdleCrawlPoint() const;
    // The user's-name and eyelid cues of the step just popped.
    void HandlePopCues();
    // The biorhythms' needs pass, and whether a word waits to be said.
    void RunNeedsPass();
    // The event handling: one valid token of the queue's second pass.
    void HandleQueuedEvent(EventToken& token);
    bool WantsToSayAWord() const { return m_CurrentWordIWantToSay != eWordConcept_None; }
    // The voice's syllable table: the running form, or the final form at a
    // tone.
    static int SyllableAction(int32_t syllable, int32_t tone, bool final);
    // The words of the baby's record; null without a record.
    BabyTalkWordMemory* GetLearnedWords() const;
    // Keeps the newest requests for tests and demos to read.
    void RecordVocalizationRequest(const BabyVocalizationRequest& request);

    bool m_fullyInitialized = false;
    // The record the constructor made, compared only, never read through.
    const FuzloInfo* m_madeRecord = nullptr;
    bool m_hasFigure = false;
    // The point of the floor the idle crawl heads for, and the frames left
    // before another is drawn (0: draw one now).
    XPoint m_idleCrawlPoint;
    int32_t m_idleCrawlFrames = 0;
    // The frame tick of the last idle frame: a gap means no state began anew.
    int32_t m_idleTick = -2;
    bool m_idleKeepsInView = true;
    static inline IdleHold s_idleHold = IdleHold::Choose;
    std::vector<BabyVocalizationRequest> m_vocalizationRequests;
    zqvector<XBrain> m_noBiorhythms; // stays empty
};
