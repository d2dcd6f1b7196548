// Feeding: the mouth opening as food comes near, eating noises and words,
// the bite that turns a spoonful or a piece of food into a chewed food
// blob, spoon food held in the mouth, spitting the blob out or deciding to
// throw it, the spoon put back in order, the chewed sprite, what eating
// does to the body, and finding something to eat. While hand-fed the state
// scratch fields mean: A mouth open, B spoon food in the mouth, C the food
// is hated, D spitting; counter frames to the next noise, value 1 frames
// the spoon food may stay, value 2 frames fed without chewing.
#include <cmath>

#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Spoon.h"
#include "Objects/Match.h"
#include "Objects/ToySprite3D.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

// The factory sits in a replaceable function object, so MakeFoodBlob depends only on what it
// returns. An empty function is allowed and counts as no blob.
std::function<XDownload*()> BabySprite::s_foodBlobMaker = [] {
    return XDownload::DLLNew(eLoadType_Voda, Sprite_FoodBlob::cModule, 0);
};

namespace {

// Item kinds and scripts of feeding.
constexpr int cFeedingChairKind = 30;
// While the state parameter holds either turn-away script, PossiblyOpenMouthForFood keeps the
// mouth shut.
constexpr int cTurnAwayScript = 347;
constexpr int cTurnAwayChairScript = 463;
// Both ends are included, so balls 5 to 18 are hidden at the bite and shown again by RestoreSpoon.
// A figure needs at least 19 balls before the range may be touched.
constexpr int cFeedingFirstUtensilBall = 5;
constexpr int cFeedingLastUtensilBall = 18;

int BabyFeedingTick()
{
    // Without the shell globals the tick stays 0, and as 0 is a multiple of everything, the "every
    // 14th tick" tests below then pass on each call and only the dice hold them back.
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

bool BabyFeedingInChair(const BabySprite& baby)
{
    const ZuraSprite* seat = baby.m_seatSprite.Get();
    return seat != nullptr && seat->GetAdjValue(eAdjVoda) == cFeedingChairKind;
}

// A feeding emotion: from the hand, about nothing, priority 75, strength
// 25, one frame, decay 2, only if first. Its unique id.
int BabyFeedingEmotion(BabySprite& baby, int emotion)
{
    // The -1 given without an emotion manager is the same value m_stateEmotionID uses for "no
    // emotion", so callers can store the result unchecked.
    EmotionManager* emotions = baby.GetEmotionManager();
    if (emotions == nullptr)
        return -1;
    return emotions->AddEmotion(EmotionToken(emotion, g_CursorSprite, g_EmptySprite, 75, 25, 1, 2, true));
}

void BabyFeedingDropEmotion(BabySprite& baby)
{
    // The id is forgotten even when there is no manager to delete from, which leaves the slot free
    // for the next feeding emotion.
    if (baby.m_stateEmotionID != -1 && baby.GetEmotionManager() != nullptr)
        baby.GetEmotionManager()->DeleteEmotionByID(baby.m_stateEmotionID);
    baby.m_stateEmotionID = -1;
}

// The utensil's steps of a bite: each only for a utensil of that class and
// a figure with those balls, otherwise skipped with a trace.
void BabyFeedingTakeUtensil(BabySprite& baby, ZuraSprite& utensil)
{
    // Tugging, attach mode, hidden balls and z-fix are all undone by RestoreSpoon, so a change to
    // one side needs its match there. The cleared food is not given back.
    auto* toy = dynamic_cast<ToySprite3D*>(&utensil);
    if (toy != nullptr) {
        toy->SetTugging(&baby);
        toy->Set3DAttachMode(static_cast<E3DAttachMode>(3));
    } else {
        CDxSound::dsprintf("#### baby: utensil %d is no figure toy", utensil.GetSessionID());
    }
    XOrbel* figure = utensil.GetOrbel();
    if (figure != nullptr && figure->TotalCount() > cFeedingLastUtensilBall) {
        for (int ball = cFeedingFirstUtensilBall; ball <= cFeedingLastUtensilBall; ++ball)
            figure->ShowOrHideBall(ball, false);
    } else {
        CDxSound::dsprintf("#### baby: utensil %d has no food balls", utensil.GetSessionID());
    }
    if (auto* spoon = dynamic_cast<Sprite_Spoon*>(&utensil))
        spoon->ClearFood();
    else
        CDxSound::dsprintf("#### baby: utensil %d is no spoon", utensil.GetSessionID());
    utensil.SetZFix(&baby, static_cast<EZFix>(2));
}

} // namespace

// Returns an initialised blob or null, and callers must cope with null. The bite has already
// started by then, so a failure costs only the chewed sprite.
Sprite_FoodBlob* BabySprite::MakeFoodBlob()
{
    XDownload* made = nullptr;
    try {
        made = s_foodBlobMaker ? s_foodBlobMaker() : nullptr;
    } catch (ErrorType code) {
        // A module whose factory fails (its files damaged) raised and traced
        // the error; the bite goes on without a blob.
        CDxSound::dsprintf("#### baby: \"%s\" failed (error %d)", Sprite_FoodBlob::cModule, static_cast<int>(code));
        return nullptr;
    }
    if (made == nullptr) {
        CDxSound::dsprintf("#### baby: no food blob from \"%s\"", Sprite_FoodBlob::cModule);
        return nullptr;
    }
    // The factory promises no more than an XDownload. An object of another class has no other
    // owner yet, so it is deleted here before null is returned.
    auto* blob = dynamic_cast<Sprite_FoodBlob*>(made);
    if (blob == nullptr) {
        CDxSound::dsprintf("#### baby: \"%s\" made no food blob", Sprite_FoodBlob::cModule);
        delete made;
        return nullptr;
    }
    blob->InitToy(true, nullptr);
    return blob;
}

void BabySprite::GiveFoodToBlob(Sprite_FoodBlob& blob, const ZuraSprite& food)
{
    // Lent textures paint the blob in the colour: only a colour on the
    // ramps may paint. Without textures nothing is painted and the number
    // is only kept.
    const int colour = food.m_FoodColor;
    const bool textures = food.m_LentTextures.GetSize() > 0;
    const bool onRamps = colour >= cFirstRampIndex && colour <= cLastRampIndex;
    // With textures and a colour off the ramps, the blob keeps its own textures and colour, but
    // flavour and word are still handed over.
    const bool look = !textures || onRamps;
    const EFlavor flavour = food.GetAdjValue(eAdjFlavor);
    const WordConceptIndex word = food.GetWordConceptIndex();
    // Each value is replaced on its own: a negative flavour, or a word below eWordConcept_None,
    // leaves the blob's present one in place.
    blob.SetFood(look ? food.m_LentTextures : blob.m_LentTextures, look ? colour : blob.m_FoodColor,
        flavour >= 0 ? flavour : blob.GetAdjValue(eAdjFlavor), word >= eWordConcept_None ? word : blob.GetWordConceptIndex());
    // The blob takes a colour only with textures; the baby keeps the number
    // of food without them.
    if (!textures)
        blob.m_FoodColor = colour;
}

XPoint BabySprite::GetMouthPoint()
{
    // Without a figure the point stays (0, 0); otherwise it is ball 19's place in the current pose
    // and draw rectangle.
    XPoint mouth(0, 0);
    if (XOrbel* figure = GetOrbel())
        figure->GetBallOffset(mouth, GetCurBallState(), GetDrawRect(), MapFromUBall(19));
    return mouth;
}

// Opens the mouth at most once per approach: flag A blocks a second opening until a bite or
// DoSpoonFoodInMouth clears it. A baby still chewing does not open either.
void BabySprite::PossiblyOpenMouthForFood(BabySprite& baby, bool hasFood, int foodDistance, bool full)
{
    if (!hasFood || baby.m_chewCount > 0 || baby.m_stateFlagA || foodDistance >= 100)
        return;
    const bool hated = baby.m_stateFlagC;
    // Hated food, or any food when full, gets a 10 percent roll on every 14th tick only. The tick
    // test comes first, so no dice are used on the other 13.
    if ((hated || full) && (BabyFeedingTick() % 14 != 0 || !percentChance(10)))
        return;
    if (baby.m_stateParameter == cTurnAwayScript || baby.m_stateParameter == cTurnAwayChairScript)
        return;
    // The mouth layers are started from these three neutral positions only; in any other pose the
    // call does nothing and a later one may succeed.
    const int position = baby.GetCurNeutralPos();
    if (position != 3 && position != 24 && position != 42)
        return;
    // The disgust emotion started by DoEatingTalkingAndSound ends here, and its id is cleared so
    // that it can be started again.
    BabyFeedingDropEmotion(baby);
    baby.SetAnimLayer(18);
    baby.SetAnimLayer(hated ? 1 : 3);
    baby.SetAnimLayer(hated ? 23 : 19);
    baby.m_facialExpression.Clear();
    baby.m_stateFlagA = true;
}

void BabySprite::DoEatingTalkingAndSound(BabySprite& baby)
{
    // The counter stands still while the mouth is open or holds spoon food, so the wait resumes
    // afterwards where it stopped.
    if (baby.m_stateFlagA || baby.m_stateFlagB)
        return;
    if (--baby.m_stateCounter > 0)
        return;
    const bool hated = baby.m_stateFlagC;
    // The stored id keeps the emotion from being added again at every noise.
    if (hated && baby.m_stateEmotionID == -1)
        baby.m_stateEmotionID = BabyFeedingEmotion(baby, 2);
    const auto drama = static_cast<DramaVariableIndex>(1);
    ZuraSprite* food = baby.m_targetSprite.Get();
    // After a bite from the hand the target is the cursor, so this branch also serves a baby
    // chewing food that is no longer in the hand.
    if (food == nullptr || food == g_CursorSprite) {
        baby.RequestBabyVocalization(static_cast<BabySoundType>(PickFrom3(4, 10, 10)), drama);
    } else if (baby.IsUnsureOfWordForConcept(food->GetWordConceptIndex()) || (hated && percentChance(50))) {
        const int sound = hated ? PickFrom4(6, 21, 1, 8) : PickFrom2(4, 8);
        baby.RequestBabyVocalization(static_cast<BabySoundType>(sound), drama);
    } else {
        VocalizationToken token;
        const FuzloInfo* record = baby.GetFuzloInfo();
        const auto favourite = static_cast<WordConceptIndex>(record != nullptr ? record->m_favoriteFood : -1);
        // For hated food whose word the baby knows, half the cases have already gone to a plain
        // sound. This roll splits the rest: about 25 percent name the favourite food while looking
        // at the user, if that word is known too, and about 25 percent speak of the food itself.
        if (hated && percentChance(50) && !baby.IsUnsureOfWordForConcept(favourite)) {
            baby.LookAtUser();
            baby.GetABabyVocalization(token, favourite, 3, false, false);
        } else {
            baby.GetABabyVocalization(token, food, 100, hated ? 2 : PickFrom2(0, 4));
        }
        baby.RequestBabyVocalization(token, static_cast<DramaVariableIndex>(-1));
    }
    // A draw of 2 gives 28, so 27 calls stay silent and the 28th makes the next noise; a draw of 5
    // gives 70.
    baby.m_stateCounter = rand2(2, 5) * 14;
}

// Runs only with the mouth already open and food nearer than 10, so PossiblyOpenMouthForFood has
// to succeed first. The chew count it sets is at least 4, which blocks a new opening and is high
// enough for PossiblyVomitOrThrowFood to act.
void BabySprite::PossiblyChompDownOnFood(BabySprite& baby, bool hasFood, int foodDistance)
{
    if (!hasFood || !baby.m_stateFlagA || foodDistance >= 10)
        return;
    const bool chair = BabyFeedingInChair(baby);
    // 1.
    baby.ResetStack(eResetInterruptNow, 5);
    baby.PushScript(chair ? 443 : 279);
    baby.PushScript(chair ? 464 : 346);
    // 2.
    ZuraSprite* utensil = baby.m_mouthUtensil.Get();
    // A spoon's emptying sets its flavour to the empty one: the bite keeps
    // the food's.
    const EFlavor utensilFlavour = utensil != nullptr ? utensil->GetAdjValue(eAdjFlavor) : -1;
    if (utensil != nullptr)
        BabyFeedingTakeUtensil(baby, *utensil);
    // 3.
    baby.m_chewCount = rand2(3, 7) + 1;
    baby.SetAnimLayer(17);
    baby.m_facialExpression.Clear();
    if (utensil != nullptr) {
        // 4. The utensil's food becomes the blob. Its food was cleared in
        // step 2; the look, flavour and word stay with the utensil.
        baby.PushLayeredScript(343, 1, 4);
        if (Sprite_FoodBlob* blob = MakeFoodBlob()) {
            GiveFoodToBlob(*blob, *utensil);
            // GiveFoodToBlob reads the utensil after it was emptied, so the flavour saved before
            // step 2 has to be written over its result.
            if (utensilFlavour >= 0)
                blob->SetAdjValue(eAdjFlavor, utensilFlavour);
            baby.SetChewingSprite(blob);
        }
    } else {
        // 5. Food from the hand.
        baby.PushLayeredScript(344, 1, 4);
        ZuraSprite* food = baby.m_targetSprite.Get();
        if (food != nullptr && food != g_CursorSprite) {
            // Food that is already a blob is chewed as it is. It must not be marked for deletion
            // like other food, because it is now the chewing sprite itself.
            if (food->GetAdjValue(eAdjVoda) == Sprite_FoodBlob::cItemType) {
                baby.SetChewingSprite(food);
            } else if (Sprite_FoodBlob* blob = MakeFoodBlob()) {
                GiveFoodToBlob(*blob, *food);
                baby.SetChewingSprite(blob);
                // Reached only once a replacement blob exists; if none could be made, the food
                // itself is left undeleted.
                food->SetShouldIBeDeleted(true);
            }
        }
        baby.m_mousePressUsed = true;
        if (XCursor* cursor = XCursor::theirCursor)
            cursor->PushTransitionToNeutral(0);
        ZuraSprite::SetUserGrab(nullptr);
        // The food has left the hand, so target, goal subject and plan subject are all pointed at
        // the cursor. Any one left behind would still refer to food that is being chewed or
        // deleted.
        baby.m_targetSprite = g_CursorSprite;
        if (GoalManager* goals = baby.GetGoalManager()) {
            if (GoalToken* active = goals->GetActiveGoalToken()) {
                active->m_Subject = g_CursorSprite;
                active->m_PlanToken.m_Subject = g_CursorSprite;
            }
        }
    }
    // 6.
    if (percentChance(80))
        baby.EyesClosed(baby.GetTiredLevel());
    // 7.
    baby.m_stateFlagA = false;
    // Set for food from the hand as well. With no utensil, the flag simply runs out in
    // DoSpoonFoodInMouth and there is nothing to restore.
    baby.m_stateFlagB = true;
    baby.m_stateValue2 = 0;
    baby.m_stateValue1 = 15;
}

void BabySprite::DoSpoonFoodInMouth(BabySprite& baby, int foodDistance, int handDistance)
{
    ZuraSprite* utensil = baby.m_mouthUtensil.Get();
    // Starting from 15, the food is released on the 15th call. RestoreSpoon accepts null, so no
    // utensil check is needed.
    if (baby.m_stateFlagB && --baby.m_stateValue1 <= 0) {
        baby.RestoreSpoon(utensil);
        baby.m_stateFlagB = false;
    }
    // Taking the spoon away ends the hold early. The flag is tested again because the countdown
    // above may have just restored the spoon.
    if (utensil != nullptr && baby.m_stateFlagB &&
        (handDistance > 200 || !baby.IsSpriteBeingHeldByCursor1(utensil))) {
        baby.RestoreSpoon(utensil);
        baby.m_stateFlagB = false;
    }
    if (!baby.m_stateFlagA)
        return;
    // The mouth opens below 100 but closes only above 200, so food hovering at 150 changes nothing
    // and the mouth does not flutter.
    bool close = foodDistance > 200;
    if (!close && baby.m_stateFlagC)
        close = BabyFeedingTick() % 14 == 0 && percentChance(10);
    if (close) {
        baby.SetAnimLayer(11);
        baby.m_facialExpression.Clear();
        baby.m_stateFlagA = false;
    }
}

// Returns true only on the call that decides to throw. Spitting spans several calls: flag D is set
// at the decision and stays set until the releaseObject cue, when the blob leaves the mouth.
bool BabySprite::PossiblyVomitOrThrowFood(BabySprite& baby, bool full)
{
    bool throwing = false;
    if (baby.m_chewCount >= 2 && !baby.m_stateFlagD && BabyFeedingTick() % 15 == 0) {
        const bool hungry = GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness) < 30;
        // Hunger overrides dislike: below 30 fullness even hated food gets the low chances.
        const bool reluctant = (baby.m_stateFlagC || full) && !hungry;
        // The throw is rolled only when the spit roll fails. A reluctant baby with able hands
        // therefore spits in 20 percent of these checks and throws in 24 (30 percent of the
        // remaining 80); otherwise it is 5 and 4.75.
        if (percentChance(reluctant ? 20 : 5)) {
            baby.ResetStack(eResetFinishAction, 5);
            baby.PushScript(BabyFeedingInChair(baby) ? 465 : 352);
            baby.LookForward();
            baby.m_stateFlagD = true;
            baby.m_chewCount = 0;
            baby.SetAnimLayer(11);
            // The old emotion goes first, since storing the new id over it would leave it with no
            // way to be deleted.
            BabyFeedingDropEmotion(baby);
            baby.m_stateEmotionID = BabyFeedingEmotion(baby, 1);
        } else if (baby.GetDevelopmentStageForSkill(eDevelopment_Hands) >= 4 && percentChance(reluctant ? 30 : 5)) {
            baby.m_chewCount = 15;
            baby.m_stateResult = 2;
            if (GoalManager* goals = baby.GetGoalManager())
                goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
            throwing = true;
        }
    }
    if (!baby.m_stateFlagD)
        return throwing;
    if (baby.IsCued(introDone)) {
        baby.ResetLayeredAction(0);
        baby.PushLayeredScript(351, 1, 0);
    }
    if (baby.IsCued(releaseObject)) {
        baby.m_stateFlagD = false;
        ZuraSprite* blob = baby.m_chewingSprite.Get();
        if (blob != nullptr && blob->GetAdjValue(eAdjVoda) == Sprite_FoodBlob::cItemType) {
            // SetChewingSprite parked the blob in Limbo, so it has to come back to the current
            // area before it can be placed at the mouth.
            if (g_Oberon.HasHere())
                g_Oberon.MoveZuraToHere(*blob, -1);
            blob->SetDrawPoint(baby.GetMouthPoint());
            const int facing =
                NormalizeAngleFunc(baby.GetSpriteRotation1(&baby) + baby.GetFudger(headRotation).GetCurVal());
            // The blob flies where the head points, turned by up to 20 either way, at a speed of
            // 20 to 40.
            const int direction = NormalizeAngleFunc(facing + rand2(-20, 20));
            XPoint velocity(0, 0);
            ProjectPoint(velocity, direction, rand2(20, 40));
            blob->SetVelocity(XTPoint<int>(velocity.x, velocity.y));
            if (blob->GetAdjValue(eAdjType) == 6)
                blob->m_ThrowTimerA = 4;
            ZuraSprite* tie = BabyFeedingInChair(baby) ? baby.m_seatSprite.Get() : &baby;
            // A facing of -50 gives z-fix 3 and one of 90 gives 0, tied to the chair when the baby
            // sits in it, otherwise to the baby.
            blob->SetZFix(tie, static_cast<EZFix>(std::abs(facing) <= 64 ? 3 : 0));
            blob->SetZFixToDo(true);
            // The spat blob stays in the room.
            baby.m_chewingSprite = nullptr;
            baby.m_chewCount = 0;
        }
    }
    return false;
}

// Undoes BabyFeedingTakeUtensil. Null is accepted, and a utensil of another class has just the
// steps that fit it undone.
void BabySprite::RestoreSpoon(ZuraSprite* spoon)
{
    if (spoon == nullptr)
        return;
    if (auto* toy = dynamic_cast<ToySprite3D*>(spoon)) {
        toy->SetTugging(nullptr);
        toy->Set3DAttachMode(static_cast<E3DAttachMode>(0));
    } else {
        CDxSound::dsprintf("#### baby: utensil %d is no figure toy", spoon->GetSessionID());
    }
    spoon->SetZFix(nullptr, static_cast<EZFix>(-1));
    XOrbel* figure = spoon->GetOrbel();
    if (figure != nullptr && figure->TotalCount() > cFeedingLastUtensilBall) {
        for (int ball = cFeedingFirstUtensilBall; ball <= cFeedingLastUtensilBall; ++ball)
            figure->ShowOrHideBall(ball, true);
    } else {
        CDxSound::dsprintf("#### baby: utensil %d has no food balls", spoon->GetSessionID());
    }
}

void BabySprite::SetChewingSprite(ZuraSprite* sprite)
{
    ZuraSprite* old = m_chewingSprite.Get();
    // Setting the same sprite again must not delete it; only a different predecessor is marked.
    if (old != nullptr && old != sprite)
        old->SetShouldIBeDeleted(true);
    m_chewingSprite = sprite;
    // Null also ends the chewing. Spitting clears the link directly instead, because this path
    // would mark the flying blob for deletion.
    if (sprite == nullptr) {
        m_chewCount = 0;
        return;
    }
    // The chewed sprite is kept out of the room while in the mouth. If there is no such area, it
    // stays where it is.
    if (Area* limbo = g_Oberon.GetArea("Limbo"))
        g_Oberon.MoveZuraToHost(*sprite, *limbo, -1);
}

void BabySprite::BabyJustAteSomething(ZuraSprite* sprite)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (sprite == nullptr || record == nullptr)
        return;
    zqvector<XBrain>& rhythms = record->GetBiorhythms();
    if (rhythms.GetSize() <= static_cast<int>(BabyBiorhythm::Fatness))
        return;
    rhythms[static_cast<int>(BabyBiorhythm::Fullness)].Increment(4);
    // Food of flavour 5 adds 1 to fatness half the time and 0 otherwise, against a flat 3 for
    // other food; fullness rises by 4 either way.
    if (sprite->GetAdjValue(eAdjFlavor) == 5)
        rhythms[static_cast<int>(BabyBiorhythm::Fatness)].Increment(percentChance(50) ? 1 : 0);
    else
        rhythms[static_cast<int>(BabyBiorhythm::Fatness)].Increment(3);
    record->m_LastFedTime = static_cast<int32_t>(plat::WallClockSeconds());
}

ZuraSprite* BabySprite::FindSomethingToEat()
{
    // The test is for equality, so food rated 99 is not found.
    return MyGet1ZuraByAdj(false, nullptr, eAdjEdible, eTest_Equal, 100, -1);
}

