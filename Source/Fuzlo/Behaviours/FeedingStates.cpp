/*
 * Runs a baby's meals in three states: sitting in the feeding chair, biting food held in the hand,
 * and sucking from an item the player holds. None of them picks what comes next; they report the
 * current plan step as succeeded or failed to the goal manager and leave the rest to the plan.
 * Biting is shared: it turns food into a blob that the baby chews in a layered script, after which
 * the eaten item is marked for deletion and the hand cursor takes its place as subject. Each state
 * advances its script first and, on frames that run to the end, finishes by putting the baby back
 * on its seat.
 */
#include "Behaviours/FeedingStates.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Bowl.h"
#include "Items/Sprite_Dropper.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Objects/ToySprite3D.h"
#include "World/Oberon.h"

namespace {

constexpr int cFeedSpoonKind = 50;
constexpr int cFeedBlobKind = 28;
constexpr int cFeedBowlKind = 8;
constexpr int cFeedBottleKind = 36;
constexpr int cFeedSmall = 100;
constexpr int cFeedFood = 99;
constexpr int cFeedTreat = 100;
constexpr int cFeedGraspStage = 4;
constexpr int cFeedSeatBall = 17;
constexpr int cFeedHandBall = 20;
constexpr int cFeedFramesPerSecond = 14;
constexpr int cFeedComplainWithinSeconds = 30;
constexpr int cFeedEmotionPriority = 75;
constexpr int cFeedEmotionDecay = 2;
constexpr int cFeedFlingLength = 50;
constexpr int cFeedMouseFlingLength = 80;
constexpr int cFeedBlobGraceFrames = 5;
constexpr int cFeedTrayUsedCue = 6;

void FeedReport(BabySprite& baby, PlanStatus status)
{
    if (GoalManager* goals = baby.GetGoalManager())
        goals->SetPlanStepStatus(status);
}

int FeedTick()
{
    // Without the globals the tick is 0, which the complaint test in the chair state reads as no
    // complaint yet.
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

// An emotion about nothing for one frame, only if first; its id (-1 none).
int FeedEmotion(BabySprite& baby, int emotion, int strength)
{
    EmotionManager* emotions = baby.GetEmotionManager();
    if (emotions == nullptr)
        return -1;
    return emotions->AddEmotion(EmotionToken(emotion, g_EmptySprite, g_EmptySprite, cFeedEmotionPriority, strength, 1,
        cFeedEmotionDecay, true));
}

void FeedDeleteEmotion(BabySprite& baby, int32_t& id)
{
    // The id is cleared even when there is no emotion manager, so a second call with the same
    // variable does nothing.
    if (id != -1 && baby.GetEmotionManager() != nullptr)
        baby.GetEmotionManager()->DeleteEmotionByID(id);
    id = -1;
}

Sprite_Perchlet_X1* FeedChairOf(BabySprite& baby)
{
    // Gives null for no seat or a seat of another kind. It does not test whether the chair is
    // about to be deleted, so code that moves things to the chair asks FeedLive as well.
    ZuraSprite* seat = baby.m_seatSprite.Get();
    if (seat == nullptr || seat->GetAdjValue(eAdjVoda) != Sprite_Perchlet_X1::cItemType)
        return nullptr;
    return dynamic_cast<Sprite_Perchlet_X1*>(seat);
}

bool FeedInChair(const BabySprite& baby)
{
    const ZuraSprite* seat = baby.m_seatSprite.Get();
    return seat != nullptr && seat->GetAdjValue(eAdjVoda) == Sprite_Perchlet_X1::cItemType;
}

bool FeedLive(const ZuraSprite* sprite)
{
    // g_EmptySprite stands for "no sprite" in goals and emotions, so it has to be refused along
    // with null. A sprite marked for deletion still exists but no longer counts.
    return sprite != nullptr && sprite != g_EmptySprite && !sprite->GetShouldIBeDeleted();
}

bool FeedBowlWithFood(ZuraSprite* item)
{
    // The item is used without a null test, so callers check it with FeedLive first.
    if (item->GetAdjValue(eAdjVoda) != cFeedBowlKind)
        return false;
    auto* bowl = dynamic_cast<Sprite_Bowl*>(item);
    if (bowl == nullptr || !bowl->IsThisAFoodContainer())
        return false;
    auto* container = dynamic_cast<Sprite_Food_Container*>(item);
    return container != nullptr && container->is_food_left();
}


} // namespace

// ---- shared by the feeding states ----

void SeatBabyInFeedingChair(BabySprite& baby)
{
    Sprite_Perchlet_X1* chair = FeedChairOf(baby);
    if (chair == nullptr || !FeedLive(chair))
        return;
    const XPoint p = chair->GetSitAlignPoint();
    // Shifts the whole drawing so that the baby's seat ball lies on the chair's sitting point.
    // With the chair's point at (300, 200) and the ball at (290, 215), the rectangle moves by (10,
    // -15). Done at the end of a frame, this takes out whatever drift the frame's movement gave
    // that ball. Without a live feeding chair the baby stays where it is.
    const XPoint q = baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(cFeedSeatBall)));
    XRect r = baby.GetSpriteDrawRect1(&baby);
    r.Offset(XPoint(p.x - q.x, p.y - q.y));
    baby.SetDrawRect(r);
}

bool BiteFoodIntoBlob(BabySprite& baby, ZuraSprite& food)
{
    // When no blob can be made the call returns false with nothing changed, so callers get rid of
    // the food only after a true result. The food itself is left to them.
    Sprite_FoodBlob* blob = BabySprite::MakeFoodBlob();
    if (blob == nullptr)
        return false;
    BabySprite::GiveFoodToBlob(*blob, food);
    // A draw of 5 sets 6 chews.
    BabyFields(baby).m_chewsLeft = rand2(3, 7) + 1;
    baby.SetChewingSprite(blob);
    baby.PushLayeredScript(BabyStateEatSprite::cChewLayer, 1, 4);
    return true;
}

void MakeHandTheFeedingSubject(BabySprite& baby)
{
    // Called once the food is marked for deletion. The baby's target, the active goal and that
    // goal's plan each hold the subject separately, and all three must move to the cursor or one
    // would go on naming the eaten food. With no goal manager only the target changes.
    baby.m_targetSprite = g_CursorSprite;
    GoalManager* goals = baby.GetGoalManager();
    if (goals == nullptr)
        return;
    if (GoalToken* active = goals->GetActiveGoalToken()) {
        active->m_Subject = g_CursorSprite;
        active->m_PlanToken.m_Subject = g_CursorSprite;
    }
    goals->PrintOutGoals();
}

// ---- the feeding chair ----

BabyStatePerchlet::Offer BabyStatePerchlet::JudgeOffer(BabySprite& baby, ZuraSprite* offered)
{
    Offer offer;
    if (!FeedLive(offered))
        return offer;
    auto* toy = dynamic_cast<ToySprite3D*>(offered);
    // The item must be within cSuckleReach of the mouth and be a ToySprite3D, since only that type
    // can measure the distance.
    offer.suckle = offered->GetIsSuckleable() && toy != nullptr && toy->GetToyDistFromChrzMouth(&baby) < cSuckleReach;
    // Medicine is sucked only by a sick baby whose Medicined level is at most 50: 50 still
    // accepts, 51 refuses. Refused medicine goes on to the tests for eating and grasping below.
    if (offer.suckle && offered->GetAdjValue(eAdjMedicine) > 0)
        offer.suckle = baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Sickness) != 0 &&
                       baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Medicined) <= 50;
    // Sucking takes precedence; edible and graspable are left as the Offer was built.
    if (offer.suckle)
        return offer;
    offer.edible = offered->GetAdjValue(eAdjEdible) >= cFeedFood;
    offer.graspable = offered->GetAdjValue(eAdjVoda) != cFeedSpoonKind && offered->GetAdjValue(eAdjSize) < cFeedSmall &&
                      !baby.ShouldWeFumbleGrasp();
    return offer;
}

ZuraSprite* BabyStatePerchlet::ChooseTrayItem(BabySprite& baby)
{
    Sprite_Perchlet_X1* chair = FeedChairOf(baby);
    if (chair == nullptr)
        return nullptr;
    // The three places are tried in a fixed order and the first success ends the search, so an
    // earlier item has a slight advantage. Called each frame while the hands are empty, a 1%
    // chance at 14 frames a second comes to about once in 7 seconds, and food with an edible value
    // of exactly 100 is three times as likely. A small bowl with food in it gets a second draw.
    for (ZuraSprite* item : {chair->m_first.Get(), chair->m_second.Get(), chair->m_third.Get()}) {
        if (!FeedLive(item))
            continue;
        if (item->GetAdjValue(eAdjSize) < cFeedSmall &&
            baby.percentChance(item->GetAdjValue(eAdjEdible) == cFeedTreat ? 3 : 1))
            return item;
        if (FeedBowlWithFood(item) && baby.percentChance(1))
            return item;
    }
    return nullptr;
}

XPoint BabyStatePerchlet::FlingVelocity(BabySprite& baby, ZuraSprite& item, int angle)
{
    // Mirrors the angle to suit the side the baby faces: 110 stays 110 for a positive rotation and
    // becomes -110 for zero or a negative one.
    if (baby.GetSpriteRotation1(&baby) <= 0)
        angle = -angle;
    XPoint v(0, 0);
    ProjectPoint(v, angle, item.IsThisAMouse(&item) ? cFeedMouseFlingLength : cFeedFlingLength);
    return v;
}

void BabyStatePerchlet::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    StayFields fields(*baby);
    if (leaving) {
        // A complaining turn may have switched automatic talk off, and the state can be left
        // before another turn switches it on again.
        baby->SetFreeToAutoTalk(true);
        FeedDeleteEmotion(*baby, fields.m_stateEmotionID);
        return;
    }
    if (entering) {
        const bool holdingNow = baby->GetWhatThisSpriteIsHolding1(baby) != nullptr;
        // The result left by an earlier state matters only with empty hands. It is cleared below,
        // so the reaction to spitting out plays once.
        if (!holdingNow && baby->m_stateResult == cSpatOut) {
            fields.m_currentScript = cAfterSpit;
            baby->LookForward();
        } else {
            fields.m_currentScript = holdingNow ? cHolding : cIdle;
            baby->LookAtUser();
        }
        baby->PushScript(fields.m_currentScript);
        baby->m_stateResult = 0;
        fields.m_actionSprite = nullptr;
        fields.m_attendedSprite = nullptr;
        fields.m_stateFrames = 0;
        fields.m_restless = false;
        // Patience in seconds, turned into frames where it is tested: a draw of 100 gives 1400
        // frames.
        fields.m_stateTimer = rand2(30, 500);
        fields.m_stateEmotionID = -1;
    }

    // 1, 2.
    baby->CheckForScrubbingOrTickling(true);
    ++fields.m_stateFrames;
    // Read before the hand's moment below, so after the detaching the code still knows what was
    // let go.
    ZuraSprite* held = baby->GetWhatThisSpriteIsHolding1(baby);
    // 3.
    const Offer offer = JudgeOffer(*baby, baby->m_offeredSprite.Get());

    // 4.
    if (held == nullptr) {
        // The counter is already 1 on the first frame, so an offer is taken from the fourth frame
        // at the earliest.
        if ((offer.edible || offer.suckle || offer.graspable) && fields.m_stateFrames > 3) {
            baby->ResetStack(eResetFinishAction, 5);
            FeedReport(*baby, ePlanStatus_StepSucceeded);
            return;
        }
        if (baby->GetDevelopmentStageForSkill(eDevelopment_Hands) >= cFeedGraspStage) {
            // A chosen item is kept while it lives, so a fumbled grasp only delays the reach and
            // does not draw another item.
            if (!FeedLive(fields.m_actionSprite.Get()))
                fields.m_actionSprite = ChooseTrayItem(*baby);
            if (fields.m_actionSprite.Get() != nullptr && !baby->ShouldWeFumbleGrasp()) {
                baby->ResetStack(eResetFinishAction, 5);
                FeedReport(*baby, ePlanStatus_StepSucceeded);
                return;
            }
        }
    }

    // 5. A thrower is watched, answered and felt every frame while known.
    if (ZuraSprite* thrower = baby->m_hitThrower.Get(); thrower != nullptr) {
        baby->SetHeadTracking(true, thrower, static_cast<HeadTrackMode>(0),
            baby->GetCloneBlock().m_LookForwardAimRate / 2, false);
        const int sound = baby->percentChance(50) ? 18 : PickFrom3(1, 6, 8);
        baby->RequestBabyVocalization(sound, static_cast<DramaVariableIndex>(1));
        // The previous emotion goes before the new one is added, so this state keeps track of one
        // at a time.
        FeedDeleteEmotion(*baby, fields.m_stateEmotionID);
        fields.m_stateEmotionID = FeedEmotion(*baby, 2, 50);
    }

    // 6.
    int flags = 0;
    // A true result ends the frame here, before the cues are looked at and the baby is seated.
    if (baby->PopScript(&flags))
        return;

    // 7.
    if (baby->IsCued(static_cast<CueType>(cFeedTrayUsedCue)))
        if (Sprite_Perchlet_X1* chair = FeedChairOf(*baby); chair != nullptr && FeedLive(chair))
            chair->SetUsed(nullptr);

    // 8. The hand's moment.
    if (baby->IsCued(releaseObject)) {
        // Detaching comes first in every case; the branches then decide where the freed thing
        // goes.
        baby->DetachSprites(-1, CharacterSprite::cRandomAngle);
        // With an empty hand the cue concerns the mouth: the blob being chewed is brought into the
        // scene and attached to the hand, and the chewing ends.
        if (held == nullptr) {
            if (ZuraSprite* blob = baby->m_chewingSprite.Get(); blob != nullptr) {
                g_Oberon.MoveZuraToHere(*blob, -1);
                baby->AttachSprite(blob, baby->MapFromUBall(static_cast<UBall>(cFeedHandBall)), false,
                    static_cast<E3DToyAttach>(0), -1, nullptr, true, static_cast<EStackMode>(0));
                baby->m_chewingSprite = nullptr;
                BabyFields(*baby).m_chewsLeft = 0;
            }
        } else if (fields.m_currentScript == cPutOnTray) {
            // Without a live chair the item is merely let go.
            if (Sprite_Perchlet_X1* chair = FeedChairOf(*baby); chair != nullptr && FeedLive(chair))
                chair->MoveZuraInside(*held, baby);
        } else if (fields.m_currentScript == cEatHeld) {
            // The food is deleted only if a blob took its contents; otherwise it stays in the
            // scene.
            if (BiteFoodIntoBlob(*baby, *held)) {
                held->SetShouldIBeDeleted(true);
                MakeHandTheFeedingSubject(*baby);
            }
        } else {
            bool aimed = false;
            // Only a food blob looks for a baby or wall to hit. With no target it gets a 5-frame
            // throw timer and the ordinary fling, and anything else held is flung directly.
            if (held->GetAdjValue(eAdjVoda) == cFeedBlobKind) {
                XTSmartPtr<ZuraSprite*> target;
                aimed = baby->FindABabyOrWallToThrowAt(held, target, false) && target.Get() != nullptr;
                if (!aimed)
                    held->m_ThrowTimerA = cFeedBlobGraceFrames;
            }
            if (!aimed)
                held->SetVelocity(XTPoint<int>(FlingVelocity(*baby, *held, rand2(96, 128))));
        }
    }

    // 9. The next turn.
    if ((flags & 1) != 0) {
        Sprite_Perchlet_X1* chair = FeedChairOf(*baby);
        bool looked = false;
        if (chair != nullptr && FeedLive(chair)) {
            for (ZuraSprite* item : {chair->m_first.Get(), chair->m_second.Get(), chair->m_third.Get()}) {
                // Each live tray item gets a 10% chance in turn, and the first to succeed draws
                // the gaze.
                if (FeedLive(item) && baby->percentChance(10)) {
                    baby->LookAtSprite1(item, false);
                    fields.m_attendedSprite = item;
                    looked = true;
                    break;
                }
            }
        }
        // If an item was being watched, the gaze leaves it on 90% of turns that pick no new item,
        // so a look at the tray is usually short.
        if (!looked && baby->percentChance(fields.m_attendedSprite.Get() != nullptr ? 90 : 50)) {
            if (baby->percentChance(70))
                baby->LookAtUser();
            else
                baby->LookAtRandomPoint();
            fields.m_attendedSprite = nullptr;
        }
        const bool blobHeld = held != nullptr && held->GetAdjValue(eAdjVoda) == cFeedBlobKind;
        const bool fullFoodHeld = held != nullptr && held->GetAdjValue(eAdjEdible) == cFeedTreat;
        bool getRid = false;
        // An offer is accepted only with empty hands, so food or something to suck on offer makes
        // the baby drop what it holds, unless that is full food. A held blob with nothing on offer
        // goes on 75% of turns: 50% outright, then half of the remaining 50%.
        if (held != nullptr) {
            if (baby->percentChance(50))
                getRid = true;
            else if ((offer.edible || offer.suckle) && !fullFoodHeld)
                getRid = true;
            else if (blobHeld)
                getRid = baby->percentChance(50);
        }
        if (getRid) {
            // A blob is thrown and never put back on the tray; other things have one put-away
            // script among four.
            fields.m_currentScript =
                blobHeld ? PickFrom3(cThrow1, cThrow2, cThrow3) : PickFrom4(cPutOnTray, cThrow1, cThrow2, cThrow3);
        } else if (fullFoodHeld && baby->percentChance(50)) {
            // Reached only when the food is kept. Full food that is not a blob, with nothing on
            // offer, is kept on half the turns and eaten on half of those, so on 25%.
            fields.m_currentScript = cEatHeld;
            baby->LookForward();
        } else if (baby->percentChance(fields.m_restless ? 50 : 30)) {
            fields.m_currentScript = held != nullptr ? cBusyHolding : cBusy;
        } else {
            fields.m_currentScript = held != nullptr ? cHolding : (baby->percentChance(90) ? cIdle : cRareIdle);
        }
        // Patience, tested only as a turn ends.
        if (!fields.m_restless) {
            // Once restless, the baby stays so until the state is entered again. A timer of 30
            // gives 30 * 14 = 420 frames, passed at frame 421. A complaint less than 30 seconds
            // old also counts, and its frame is not cleared on entry, so a baby put back soon is
            // restless at its first turn's end.
            fields.m_restless = fields.m_stateFrames > fields.m_stateTimer * cFeedFramesPerSecond ||
                                (fields.m_lastComplaintFrame > 0 &&
                                    baby->GetSecondsSinceFrame(fields.m_lastComplaintFrame) < cFeedComplainWithinSeconds);
        }
        if (fields.m_restless && held == nullptr && baby->percentChance(75)) {
            // Replaces the script chosen above. Automatic talk then stays off until a later turn
            // chooses something else or the state is left.
            fields.m_currentScript = cComplain;
            baby->SetFreeToAutoTalk(false);
            fields.m_lastComplaintFrame = FeedTick();
        } else {
            baby->SetFreeToAutoTalk(true);
        }
        // The old emotion is removed even when no new one follows; on a quarter of the turns
        // without a complaint the id stays at -1.
        FeedDeleteEmotion(*baby, fields.m_stateEmotionID);
        if (fields.m_currentScript == cComplain)
            fields.m_stateEmotionID = FeedEmotion(*baby, baby->percentChance(50) ? 2 : 1, rand2(1, 30));
        else if (baby->percentChance(75))
            fields.m_stateEmotionID = FeedEmotion(*baby, 0, rand2(1, 100));
        baby->PushScript(fields.m_currentScript);
        // Popped again so that the new script begins in this same frame.
        if (baby->PopScript(&flags))
            return;
    }

    // 10.
    SeatBabyInFeedingChair(*baby);
}

// ---- one bite ----

void BabyStateEatSprite::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    // A reference to the baby's own field, so a bite made in one frame is remembered until the
    // script ends several frames later.
    bool& bitten = BabyFields(*baby).m_stateFlag2;
    if (leaving) {
        baby->SetFreeToAutoTalk(true);
        baby->SetFreeToAutoLook(static_cast<LookMode>(2));
        return;
    }
    if (entering) {
        baby->LookForward();
        baby->PushScript(FeedInChair(*baby) ? cChairBite : cBite);
        bitten = false;
        baby->SetFreeToAutoTalk(false);
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
    }
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    ZuraSprite* food = baby->m_targetSprite.Get();
    // Until the bite, the food must be live, have an edible value of exactly 100 and be in this
    // baby's hand. Afterwards the test is skipped, because the target has become the cursor and
    // would fail it.
    if (!bitten && (!FeedLive(food) || food->GetAdjValue(eAdjEdible) != cTreat ||
                       baby->GetWhatThisSpriteIsHolding1(baby) != food)) {
        FeedReport(*baby, ePlanStatus_StepFailed);
        return;
    }
    // The blob is made before the food is detached and deleted. If that fails the food stays in
    // the hand and bitten stays false, so the step fails when the script ends.
    if (!bitten && baby->IsCued(releaseObject) && BiteFoodIntoBlob(*baby, *food)) {
        baby->DetachSprites(-1, CharacterSprite::cRandomAngle);
        food->SetShouldIBeDeleted(true);
        MakeHandTheFeedingSubject(*baby);
        bitten = true;
    }
    if ((flags & 1) != 0)
        FeedReport(*baby, bitten ? ePlanStatus_StepSucceeded : ePlanStatus_StepFailed);
    SeatBabyInFeedingChair(*baby);
}

// ---- sucking ----

void BabyStateSuckleSprite::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    baby->SetFreeToAutoTalk(false);
    ZuraSprite* item = baby->m_targetSprite.Get();
    // A dying item is treated as none. The cast of a null item is null too, so the tests below
    // cover both.
    if (!FeedLive(item))
        item = nullptr;
    auto* toy = dynamic_cast<ToySprite3D*>(item);
    const WordConceptIndex word = item != nullptr ? item->GetWordConceptIndex() : eWordConcept_None;
    if (leaving) {
        baby->SetFreeToAutoTalk(true);
        baby->SetFreeToAutoLook(static_cast<LookMode>(2));
        baby->SetTorsoTracking(false, g_CursorSprite, baby->GetCloneBlock().m_LookForwardAimRate);
        baby->TorsoForward();
        // Undoes what the entry did to the item. If it is gone, only the baby's own tracking, gaze
        // and talk are restored.
        if (item != nullptr) {
            if (toy != nullptr) {
                toy->SetTugging(nullptr);
                toy->Set3DAttachMode(static_cast<E3DAttachMode>(0));
            }
            item->SetZFix(nullptr, eZFix_None);
            const int b = baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Fullness);
            // A baby still hungry wants the item back at once: with Fullness 9 in every case, with
            // 20 in 30% of them, and from 30 on not at all.
            if (b < 10 || (b < 30 && baby->percentChance(30))) {
                baby->SetWhatICurrentlyWant(word, 100);
                baby->SetCryingStage(0, word);
            }
            item->PlayFoleySound(5, -1);
            if (item->GetAdjValue(eAdjVoda) == cFeedBottleKind)
                if (XOrbel* figure = item->GetOrbel())
                    figure->ShowOrHideBall(cTeatBall, true);
        }
        for (FudgerType fudger : {headCock, rEyelidHeight, lEyelidHeight})
            baby->GetFudger(fudger).Reset();
        return;
    }
    // The frame counter is borrowed to count finished sucks; it does not rise with each frame.
    int32_t& sucks = baby->m_stateFrames;
    if (entering) {
        baby->m_mouthUtensil = item;
        if (toy != nullptr) {
            toy->SetTugging(baby);
            toy->Set3DAttachMode(static_cast<E3DAttachMode>(3));
            if (item->GetAdjValue(eAdjVoda) == cFeedBottleKind)
                if (XOrbel* figure = item->GetOrbel())
                    figure->ShowOrHideBall(cTeatBall, false);
        }
        if (item != nullptr)
            item->SetZFix(baby, static_cast<EZFix>(2));
        sucks = 0;
        baby->m_stateParameter = cSuck;
        baby->PushScript(cSuck);
        baby->SetTorsoTracking(true, g_CursorSprite, 400);
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        baby->LookAtSprite1(g_CursorSprite, false);
        // Crying for the item is checked before merely wanting it, so one of the two is settled,
        // not both. The crying stage is reset in either case.
        if (baby->IsThisWhatIAmCryingAbout(word))
            baby->GotWhatIAmCryingAbout();
        else if (baby->IsThisWhatICurrentlyWant(word))
            baby->GotWhatICurrentlyWant();
        baby->SetCryingStage(-1, eWordConcept_None);
    }
    // 1. Taken away (or gone) ends the drink.
    if (item == nullptr || toy == nullptr || toy->GetHandDistFromChrzMouth(baby) > cHandReach ||
        !baby->IsSpriteBeingHeldByCursor1(item)) {
        FeedReport(*baby, ePlanStatus_StepFailed);
        return;
    }
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    if ((flags & 1) != 0) {
        if (item->GetAdjValue(eAdjMedicine) < 1) {
            // Every second suck feeds: those starting at counts 0, 2 and 4 do, 1 and 3 do not.
            if (sucks % 2 == 0)
                baby->BabyJustAteSomething(item);
            // Fullness is read after this suck's food was added. A full baby stops on a 20% draw
            // when the trait value is 30 or more, otherwise on 5%, and not before the count has
            // passed cEnoughSucks.
            const bool enough = baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Fullness) >= cFull &&
                                baby->percentChance(baby->GetTraitValue2(baby, 0) >= 30 ? 20 : 5);
            ++sucks;
            if (enough && sucks > cEnoughSucks) {
                FeedReport(*baby, ePlanStatus_StepSucceeded);
                return;
            }
            if (baby->percentChance(20))
                baby->EyesClosed(baby->GetTiredLevel());
            else
                baby->EyesNormal(baby->GetTiredLevel());
        }
        auto* dropper = dynamic_cast<Sprite_Dropper*>(item);
        // The dropper's dose is taken away as it is counted, so one filling raises Medicined once.
        // The step succeeds when the level reaches 100; below that the baby waits for another
        // dose.
        if (item->GetAdjValue(eAdjVoda) == Sprite_Dropper::cItemType && dropper != nullptr && dropper->GetMedicine()) {
            baby->IncrementBabyBiorhythm3(baby, BabyBiorhythm::Medicined, cMedicinePerSuck);
            dropper->SetMedicine(false);
            if (baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Medicined) >= 100)
                FeedReport(*baby, ePlanStatus_StepSucceeded);
            return;
        }
        // The other script is entered on 5% of turns and left on 75%, which makes it about one
        // suck in sixteen over time.
        if (baby->m_stateParameter == cOtherSuck)
            baby->m_stateParameter = baby->percentChance(75) ? cSuck : cOtherSuck;
        else
            baby->m_stateParameter = baby->percentChance(95) ? cSuck : cOtherSuck;
        baby->PushScript(baby->m_stateParameter);
        if (baby->PopScript(&flags))
            return;
    }
    // Does nothing for a baby that drinks outside the feeding chair.
    SeatBabyInFeedingChair(*baby);
}
