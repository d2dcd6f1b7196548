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
#include <type_traits>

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
class AdjMatch;
class Match;
class WatchWindow;
class XOrbelDataBase;

// A character's kind, its adjective 1 (eAdjChrz).
enum EChrz : int32_t {
    eChrz_Cat = 0,
    eChrz_Dog = 1,
    eChrz_Mouse = 2,
    eChrz_Baby = 3
};

// A territory mark a character left. The whole world holds two
// (CharacterSprite::s_TerritoryMarkings), shared by every character.
struct TerritoryMarking {
    // Only the owner is set: a slot whose owner is 0 is free.
    TerritoryMarking() : m_owner(0) {}

    int16_t m_owner;     // session identifier of the character; 0 free
    XPoint m_point;      // where the mark lies
    int32_t m_strength;  // how strong it is
    bool m_marked;       // set when a mark is stored
    int32_t m_frameSet;  // the shell's frame counter when it was stored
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
    // Resolves an animation script's generic sprite token: 1 the cursor, 2
    // the toy chest, 3 GetOtherSuitableChrz's character, above 99 the first
    // object of the world with that session identifier (both as 16 bits);
    // anything else null.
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
    // The world queries (CharacterWorld.cpp) read the current room, the
    // cursor sprite and the toy chest and change nothing. Distances are
    // Euclidean, rounded to whole pixels with halves away from zero; angles
    // are in 256ths of a turn. The shelf is the toy chest: it is here when
    // it stands in the current room, minimised when here and closed.
    // Attaching (CharacterAttach.cpp) lets a character carry one sprite, its
    // control sprite, inside its own host. The places (CharacterPlaces.cpp)
    // search the current room for territory marks, holes, seats, a pillow,
    // a door and screen-saver props; without a current room they find
    // nothing.
    // Between the locations of the sprite and this character.
    virtual int GetDistanceToSprite1(ZuraSprite* sprite);
    // Null: this character's draw point. A sprite in the minimised chest:
    // the adoption centre's point while the shell mode is 0 or the shell's
    // switch m_locateShelvedAtChest is off, else the chest's. Any other
    // sprite: its draw point.
    virtual XPoint GetSpriteLocation1(ZuraSprite* sprite);
    // The direction from a to b; 0 for equal points.
    virtual int GetAngleBetweenSprites2(ZuraSprite* a, ZuraSprite* b);
    virtual int GetDistanceFromPointToSprite2(XPoint point, ZuraSprite* sprite);
    // Null: 0. Held by the cursor: how far the mouse moved in the last
    // frame. Otherwise the sprite's speed truncated.
    virtual int GetSpriteSpeed1(ZuraSprite* sprite);
    // Null: the cursor's rectangle. A sprite in the minimised chest: 20 by
    // 20 around its location. Otherwise its draw rectangle.
    virtual XRect GetSpriteDrawRect1(ZuraSprite* sprite);
    // Another character standing directly in the current room carries it.
    virtual bool IsSpriteBeingHeldByAPetOrMouse1(ZuraSprite* sprite);
    // The cursor holds it, or it is the cursor.
    virtual bool IsSpriteBeingHeldByCursor1(ZuraSprite* sprite);
    // The cursor's test for the cursor, the pet-or-mouse test for others.
    virtual bool IsSpriteBeingHeldBySprite2(ZuraSprite* sprite, ZuraSprite* holder);
    // The holder is a pet or a mouse and carries the sprite.
    virtual bool IsSpriteBeingHeldByThisPetOrMouse2(ZuraSprite* sprite, ZuraSprite* holder);
    virtual ZuraSprite* GetSpriteHoldingSprite1(ZuraSprite* sprite);
    // The cursor: what the user holds. A character: what it carries. Else
    // null.
    virtual ZuraSprite* GetWhatThisSpriteIsHolding1(ZuraSprite* sprite);
    // Whole seconds of game time since the frame (14 frames a second),
    // truncated toward zero: negative for a frame still to come.
    virtual int GetSecondsSinceFrame(int32_t frame);
    // A mouse: waiting in its hole. Anything else: inside the chest while
    // the chest is here.
    virtual bool IsSpriteInShelf1(ZuraSprite* sprite);
    virtual bool IsShelfMinimized0();
    virtual bool IsShelfHere0();
    // On the chest's level and across it; loosely also below its middle.
    virtual bool IsSpriteJuxtaposedWithShelf1(ZuraSprite* sprite, bool strict);
    // Inside an object that is no character (not carried), or rooted.
    virtual bool IsSpriteInContainer1(ZuraSprite* sprite);
    // A sprite the character cannot simply take (see the .cpp's steps).
    virtual bool IsSpriteInStrongContainer1(ZuraSprite* sprite);
    virtual bool IsSpriteInThisContainer2(ZuraSprite* sprite, ZuraSprite* container);
    virtual bool IsSpriteAboveHorizon1(ZuraSprite* sprite);
    // Above the current room's horizon at the point; false without a room.
    virtual bool IsPointAboveHorizon1(XPoint point);
    virtual bool AmIAttachedToSprite1(ZuraSprite* sprite);
    // The draw rectangles overlap with a non-empty intersection.
    virtual bool AmIOverlappingWithSprite1(ZuraSprite* sprite);
    // A character's rotation (its rotation fudger), else 0.
    virtual int GetSpriteRotation1(ZuraSprite* sprite);
    // The active goal of a character (a baby or pet, through its goal
    // manager): goal, plan and the plan's two sprites; -1, -1, null, null
    // for a sprite without a goal manager.
    virtual void GetGoalInfo5(ZuraSprite* sprite, int& goal, int& plan, XTSmartPtr<ZuraSprite*>& subject,
        XTSmartPtr<ZuraSprite*>& object);
    // One sprite at random among those passing the match, searched where
    // MyGet1ZuraByAdj searches (below); null when none passes.
    virtual ZuraSprite* MyGet1ZuraByMatch(bool recurse, Host* host, const AdjMatch& match);
    // The toys found (type 6, no hole; stricter: no item type 55 and size at
    // most 99) appended as MyGet1ZuraByAdj searches, the list emptied first
    // unless `append`; the list's count.
    virtual int GetAllToys(bool recurse, Host* host, zqvector<XTSmartPtr<ZuraSprite*>>& list, bool stricter,
        bool append);
    // The dialog state of the character's animation script, unchanged.
    virtual ScriptDialogState GetScriptDialogState() { return GetDialogState(); }
    // Whether a behaviour may pick the sprite up now at the ball.
    virtual bool IsSafeToAttachSprite(ZuraSprite* sprite, int ball, int maxDistance);
    // The point lies within `margin` of the rectangle (strict comparisons).
    virtual bool IsPointNearRect(XPoint point, int margin, const XRect& rect);
    virtual int GetDistanceFromSpriteToBall(ZuraSprite* sprite, int ball);
    // Picks the sprite up at this character's ball: it becomes the control
    // sprite (shift mode 0 when grabbableOnly, else -1) and moves into this
    // character. A refused attach changes nothing. attachBall -1 lets a
    // figure toy choose the ball it is held by.
    virtual void AttachSprite(ZuraSprite* sprite, int ball, bool checkChest, E3DToyAttach attachKind,
        int attachBall, CharacterSprite* partner, bool grabbableOnly, EStackMode stackMode);
    virtual bool CanIPounce() { return true; }
    virtual bool CanISnagHang() { return true; }
    // The character lets go of what it carries: the sprite goes into the
    // current room, tied in depth to the character. Speed -1 gives no
    // throw; otherwise a sprite that is no pet or mouse flies at the speed
    // (pixels a frame) and angle (256ths of a turn; cRandomAngle a random
    // one in -128..127). Nothing happens while the character carries
    // nothing.
    virtual void DetachSprites(int speed, int angle);
    // The character leaves the house: the shell's current character is
    // handed to another suitable character (or cleared) when it is this
    // one, and the character marks itself for deletion.
    virtual void EnterBackyard();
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
    // Which way this character faces the target (FacingDirection, by its
    // rotation; the table differs for a target in the chest), the ball's
    // point, the target's location and the vector from the one to the
    // other.
    virtual void GetOrientationInfo(int ball, XPoint& ballPoint, ZuraSprite* target, XPoint& targetPoint,
        int& facing, XPoint& delta);
    // Either coordinate differs by more than the limit.
    virtual bool ArePointsTooFarApart(XPoint a, XPoint b, int limit);
    // Where `now` gets after that many more frames at the step from
    // `before`.
    virtual XPoint GetTolvarFuturePoint(int frames, XPoint now, XPoint before);
    // The point moved by offset.x across the rotation and offset.y along
    // it; with setAims a pet stores the aim limits 32 either side of the
    // direction back to the start.
    virtual XPoint ProjectPointGivenRotation(XPoint point, int rotation, XPoint offset, bool setAims);
    // One door of the room (nested ones too) picked at random: whether the
    // centre of its door rectangle is less than 75 pixels away.
    virtual bool AreWeNearPetDoor();
    // The point of the strongest mark of another character, its strength
    // divided by a tenth of its distance (at least 1 each): true when one
    // was found; the point is written only then.
    virtual bool GetStrongestTerritoryMarking(XPoint* point);
    // Stores a mark of this character in the first free slot, else over the
    // earliest set (slot 0 on equal frames).
    virtual void SetTerritoryMarking(XPoint point, int strength);
    // The room's own holes (item type 31) in host order: the first with
    // adjective 8 above 0; else one at random among two or more; else null.
    virtual ZuraSprite* GetHoleToBuryInto();
    // The first hole of the room that holds anything.
    virtual ZuraSprite* GetHoleToDigUp();
    // A free feeding chair whose sit point is about the character, then a
    // free seat of item type 3 a little above it; else null.
    virtual ZuraSprite* GetChairNearby();
    // The same test made for a point of the play area in place of the
    // character's own location.
    ZuraSprite* GetChairNearPoint(const XPoint& p);
    // A toy of the installed catalogue brought into the room for the screen
    // saver (never saved; a pet carries it); null when the pick is no toy
    // that may go there, which is then deleted at once.
    virtual ZuraSprite* GetNewSSProp();
    // Lets the screen-saver prop go and marks it for deletion, unless its
    // adjective 4 is 100.
    virtual void ReturnSSProp();
    // What the user holds has item type 9, 44, 56 or 58.
    virtual bool IsUserHoldingBrush();
    // The soft thing (adjective 8 at least 100, adjective 23 at least 75)
    // whose widened rectangle holds the character's feet; null while the
    // feet are above the horizon.
    virtual ZuraSprite* GetPillowWeAreDroppedOn();
    // The same test made for the point `feet` of the play area; null while
    // it lies above the horizon.
    ZuraSprite* GetPillowUnderPoint(const XPoint& feet);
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
    // Appends the other characters of the current room, nested ones too (of
    // one kind, -1 all); the list is not emptied. True when it is not empty.
    virtual bool GetOtherChrzSprites(zqvector<XTSmartPtr<CharacterSprite*>>& list, int kind);
    // The partner when it is about, else the first other character that
    // depends on nobody; false (result emptied) when there is none.
    virtual bool GetOtherSuitableChrz(XTSmartPtr<CharacterSprite*>& result, int kind);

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

    // MyGet1ZuraByAdj(recurse, host, adjective, test, value, ..., -1): one
    // sprite at random among those passing every (adjective, test, value)
    // test (ETest), null when none does. Host null searches the current
    // room (nested hosts too with `recurse`) and then what its characters
    // carry or hold; a host searches its contents. The shape of the list is
    // checked at compile time; a list not ended by -1 finds nothing.
    template <class... Tests>
    ZuraSprite* MyGet1ZuraByAdj(bool recurse, Host* host, Tests... tests)
    {
        static_assert(sizeof...(Tests) % 3 == 1, "MyGet1ZuraByAdj: (adjective, test, value) triples ended by -1");
        static_assert(((std::is_integral_v<Tests> || std::is_enum_v<Tests>) && ...),
            "MyGet1ZuraByAdj: adjectives, tests and values are whole numbers");
        const int values[] = {static_cast<int>(tests)...};
        return MyGet1ZuraByAdjList(recurse, host, values, static_cast<int>(sizeof...(Tests)));
    }

    // The comparator of a quick sort over CharacterSprite* entries by their
    // distance from s_DistanceSortReference: 1 when a is nearer, -1 when
    // farther, 0 when equal (or without a reference): the farthest first.
    static int GetPetDistanceSort(const void* a, const void* b);
    // Appends the sprites of the current room that pass the match, with the
    // host-list flags given; the number appended.
    int GetSpritesHere(zqvector<ZuraSprite*>& list, const Match& match, int flags);

    // Adjective 1 is the character's kind: 0 catlike, 1 doglike, 2 the
    // mouse, 3 the baby.
    bool AmICatlike() const { return GetAdjValue(eAdjChrz) == eChrz_Cat; }
    bool AmIDoglike() const { return GetAdjValue(eAdjChrz) == eChrz_Dog; }

    CharacterSprite* GetPartner() const { return m_Partner.Get(); }
    WatchWindow* GetGoalWatchWindow() const { return m_GoalWatchWindow; }
    WatchWindow* GetEmotionWatchWindow() const { return m_EmotionWatchWindow; }
    int32_t GetScriptGoal() const { return m_ScriptGoal; }
    void SetScriptGoal(int32_t goal) { m_ScriptGoal = goal; }
    // The character's target point (a baby's initialisation puts it at the
    // centre of the play rectangle).
    XPoint GetTargetPoint() const { return m_TargetPoint; }
    void SetTargetPoint(XPoint point) { m_TargetPoint = point; }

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
    // The world's territory marks.
    static zqarray<TerritoryMarking, 2> s_TerritoryMarkings;

    // The Euclidean distance between the points, rounded with halves away
    // from zero.
    static int GetRoundedDistance(XPoint a, XPoint b);

protected:
    // After a change of state: a pose left tilted or rolled drops its swing
    // and is brought back level over five script steps.
    void LevelTiltedPose();
    // The pet's and the baby's swat at the toy chest on its shelf:
    // the pose turns toward it, the chest takes a push, and at most one toy
    // of the open chest flies out into the room (`toys` the character's
    // toys). Nothing without a shelf here.
    void SwatToyOutOfChest(const zqvector<XTSmartPtr<ZuraSprite*>>& toys);

    XTSmartPtr<CharacterSprite*> m_Partner; // set by the derived classes
    int32_t m_ScriptGoal = 0;                // goal the downloaded scripts are for; -1 none
    XPoint m_TargetPoint;
    WatchWindow* m_GoalWatchWindow = nullptr;
    WatchWindow* m_EmotionWatchWindow = nullptr;
    LookMode m_FreeToAutoLook = static_cast<LookMode>(0);
    bool m_FreeToAutoMood = false;
    bool m_FreeToAutoTalk = false;
    int32_t m_BlinkCountdown = 0; // frames until the eyes next close or open
    bool m_EyesClosed = false;
    int32_t m_SavedEyelid = 0;    // eyelid value restored when the eyes open
    bool m_CanBeLeftInCurrentArea = false;
    // The ball a carried figure toy chose to be held by, and its second
    // value (GetFreeBallToAttachTo).
    int32_t m_AttachBall = 0;
    int32_t m_AttachTurn = 0;

private:
    // The current state of a character with a state machine (a pet's or a
    // mouse's); -1 for anything else.
    static int CurrentStateOf(const ZuraSprite* sprite);
    // A mouse in its hole or deciding whether to come out.
    static bool IsMouseHiding(const ZuraSprite* sprite);
    // The list form behind MyGet1ZuraByAdj: `count` values, triples ended
    // by -1.
    ZuraSprite* MyGet1ZuraByAdjList(bool recurse, Host* host, const int* values, int count);
    // Appends what the searches of MyGet1ZuraByAdj and GetAllToys find.
    void FindByMatch(bool recurse, Host* host, const Match& match, zqvector<ZuraSprite*>& found);
};
