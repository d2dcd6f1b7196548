/*
 * Makes a baby fuss for the thing it currently wants and look for it. The filter decides whether a
 * wish is worth a seek, the plan turns the baby to the player, loops through asking, fussing and
 * crawling, and searches for a match as it goes. A match travels back in the plan token's subject,
 * from which the goal starts a play goal; giving up or losing the wish fails the plan and ends the
 * goal. The plan's counters, mood flags and chosen action live in its token and are set up on its
 * first call.
 */
#include "Behaviours/Seeking.h"

#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Records/FuzloInfo.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cSeekFacing = 50;
constexpr int cSeekTurnedEnough = 60;
// A turn aims for within 30 either way, inside both limits above. A baby at 55 needs no turn,
// being under 60, but cannot ask yet, which takes less than 50.
constexpr int cSeekFacingWindow = 30;
constexpr int cSeekTurnMode = 11;
constexpr int cSeekEmotionHappy = 0;
constexpr int cSeekEmotionSad = 1;
constexpr int cSeekEmotionAngry = 2;
constexpr int cSeekFoodFirst = 108;
constexpr int cSeekFoodLast = 116;
constexpr int cSeekStarvingFullness = 10;
constexpr int cSeekHungryFullness = 30;
constexpr int cSeekNotHungryFullness = 11;
constexpr int cSeekFussDrama = 1;
constexpr int cSeekFussFrames = 28;
constexpr BabySoundType cSeekAngrySound = static_cast<BabySoundType>(21);
constexpr BabySoundType cSeekSadSound = static_cast<BabySoundType>(20);

// The limit itself is excluded and the side does not matter: with 50, a rotation of -49 counts as
// facing and 50 does not.
bool seekFacing(BabySprite& baby, int within)
{
    return std::abs(baby.GetSpriteRotation1(&baby)) < within;
}

DramaVariableIndex seekDrama(int index)
{
    return static_cast<DramaVariableIndex>(index);
}

// The tone of the wanted word: pleased, cross or sad as the plan's mood.
int seekFussTone(const PlanFields& temps)
{
    // m_bool3 is tested first because the setup can leave m_bool2 set as well when the wish is for
    // the player; the pleased mood then wins.
    if (temps.m_bool3)
        return PickFrom2(1, 4);
    return temps.m_bool2 ? PickFrom3(1, 4, 2) : PickFrom3(1, 4, 3);
}

// Changes only the tone; the word itself was put into m_wordVocalization by the plan's setup,
// which has to run first.
void seekSayWish(BabySprite& baby, PlanFields& temps)
{
    baby.m_wordVocalization.m_Tone = seekFussTone(temps);
    baby.RequestBabyVocalization(baby.m_wordVocalization, seekDrama(cSeekFussDrama));
}

} // namespace

// Returns 100 to offer the goal and 0 to decline. The cheap state tests come first, the urgency
// and the dice last.
int BabyGoalWantAndSeekSprite::Filter(CharacterSprite& character, GoalSearchContext context, EventName,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr || (context != eSearch_Event && context != eSearch_Idle))
        return 0;
    if (baby->m_cryingStage != -1 || baby->AreWeAsleep())
        return 0;
    BabyFields fields(*baby);
    DramaManager& drama = baby->GetDramaManager();
    // A baby without a wish may get one for the player here. This is a side effect of the search:
    // it is not undone when a later test declines the goal.
    if (fields.m_whatICurrentlyWant == -1 && drama.GetUrgencyOfOccuring(seekDrama(cPlayerWishDrama)) == 100) {
        const int loads = rand2(5, 10);
        const FuzloInfo* info = baby->GetFuzloInfo();
        // A load count up to 4 is below any roll and one of 10 or more never is, so the early
        // eagerness fades out over the loads between instead of stopping at one.
        const bool young =
            fields.m_ticksSinceInit < cNewBabyFrames && info != nullptr && info->m_LoadCount < loads;
        if (young || baby->percentChance(10))
            baby->SetWhatICurrentlyWant(static_cast<WordConceptIndex>(cPlayerConcept), 50);
    }
    const int wish = fields.m_whatICurrentlyWant;
    if (wish == -1)
        return 0;
    const GoalToken* active = goals->GetActiveGoalToken();
    if (active != nullptr) {
        // Three cases where the running goal wins: it carries m_Flag4, its subject already is what
        // the baby wants, or the wish is for blocks and the baby is playing with them.
        if (active->m_Flag4)
            return 0;
        const ZuraSprite* busyWith = active->m_Subject.Get();
        if (IsBabyBehaviourSprite(busyWith) && busyWith->GetWordConceptIndex() == wish)
            return 0;
        if (wish == cBlocksConcept && active->m_Index == eBabyGoal_PlayBlocks)
            return 0;
    }
    // Playing music keeps the baby from seeking only at a fullness of 11 or more; at 10 or less it
    // seeks all the same.
    if (baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Fullness) >= cSeekNotHungryFullness &&
        baby->FindPlayingRecordPlayer() != nullptr)
        return 0;
    if (active != nullptr && (active->m_Index == eBabyGoal_Poop || active->m_Index == eBabyGoal_FaceToFace))
        return 0;
    if (!BabyKeepsWindowMargin(*baby))
        return 0;
    // The plan calls SetJustOccured on this same drama when it finds something or gives up, which
    // ties the next seek to the last one.
    if (drama.GetUrgencyOfOccuring(seekDrama(cSeekDrama)) < 100)
        return 0;
    // The roll declines, so an idle search gets through half the time and an event only one time
    // in ten.
    if (baby->percentChance(context == eSearch_Idle ? 50 : 90))
        return 0;
    // The goal starts without a subject; the plan fills one in when its search finds a match.
    subject = g_EmptySprite;
    object = g_EmptySprite;
    priority = 99;
    return 100;
}

void BabyGoalWantAndSeekSprite::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr) {
        token.m_Status = eGoalStatus_Done;
        return;
    }
    switch (token.m_Status) {
    case eGoalStatus_New:
        GoalFields(token).m_abandonOnInterrupt = true;
        token.m_PlanToken.m_Index = eBabyPlan_WantAndSeekSprite;
        return;
    case eGoalStatus_PlanSucceeded: {
        ZuraSprite* found = token.m_PlanToken.m_Subject.Get();
        // A subject that fails this test starts no play goal, yet the seek is finished just the
        // same.
        if (IsBabyBehaviourSprite(found)) {
            // The other goals are cleared before the play goal is added; the other way round the
            // new goal could be cleared with them.
            goals->DeleteAllGoalsBeyondIndex(0, false);
            token.m_Priority = 100;
            baby->PushEvent(static_cast<EventName>(21), found, g_EmptySprite);
            if (found->GetAdjValue(eAdjNiceNoisy) >= 1)
                goals->AddGoal(GoalToken(eBabyGoal_PlayMusic, cFoundPriority, found, g_EmptySprite, -1, -1, -1));
            else
                goals->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, cFoundPriority, found, g_EmptySprite, 1, -1, -1));
        }
        token.m_Status = eGoalStatus_Done;
        return;
    }
    case eGoalStatus_PlanFailed:
        token.m_Status = eGoalStatus_Done;
        return;
    default:
        return;
    }
}

// Turns an offset in the baby's own frame into a display point and pulls it into the area where
// the baby may crawl.
XPoint BabyPlanWantAndSeekSprite::CrawlPoint(BabySprite& baby, int dx, int dy)
{
    const XPoint p = baby.ProjectPointGivenRotation(
        baby.GetDrawPoint(), baby.GetSpriteRotation1(&baby), XPoint(dx, dy), false);
    const XRect display = g_ShlGlobals != nullptr ? g_ShlGlobals->m_displayRect : XRect(0, 0, 640, 480);
    // x is clamped before the horizon is looked up, because the horizon depends on x and has to be
    // the one at the final point.
    int x = std::max(p.x, display.left + cDisplaySideMargin);
    x = std::min(x, display.right - cDisplaySideMargin);
    const int horizon = g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(XPoint(x, p.y)) : display.top;
    int y = std::max(p.y, horizon + cBelowHorizon);
    // The bottom margin is applied last, so it wins where the horizon leaves too little room.
    y = std::min(y, display.bottom - cDisplayBottomMargin);
    return XPoint(x, y);
}

void BabyPlanWantAndSeekSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields temps(token);
    BabyFields fields(*baby);
    // Reads the field on every use, so a wish that changes or is cleared during the plan shows in
    // the next test.
    const auto wish = [&] { return static_cast<WordConceptIndex>(fields.m_whatICurrentlyWant); };
    if (token.m_StepStatus == ePlanStatus_New) {
        // Set before anything else so that the setup below runs once and the counters survive from
        // step to step.
        token.m_StepStatus = ePlanStatus_Running;
        if (fields.m_whatICurrentlyWant == -1) {
            goals->PlanFailure();
            return;
        }
        const bool roll = baby->percentChance(50);
        // Data(17) holds the action to play. Asking takes a baby that faces the player; otherwise
        // it starts with the action nearest to its pose.
        temps.Data(17) = (roll || wish() == BabyGoalWantAndSeekSprite::cPlayerConcept) && seekFacing(*baby, cSeekFacing)
                             ? cAskAction
                             : baby->GetNearestActionForCorePose(0);
        baby->GetABabyVocalization(baby->m_wordVocalization, wish(), -1, false, false);
        temps.m_count2 = 0;
        // One plan in five is cross and the rest are sad, both at strength 10. A wish for the
        // player can turn either into a happy one further down.
        temps.m_bool2 = baby->percentChance(20);
        temps.m_bool3 = false;
        if (wish() == BabyGoalWantAndSeekSprite::cPlayerConcept)
            baby->GetDramaManager().SetJustOccured(seekDrama(BabyGoalWantAndSeekSprite::cPlayerWishDrama));
        int emotion = temps.m_bool2 ? cSeekEmotionAngry : cSeekEmotionSad;
        int strength = 10;
        if (wish() == BabyGoalWantAndSeekSprite::cPlayerConcept && baby->m_cryingStage == -1 &&
            baby->percentChance(75)) {
            emotion = cSeekEmotionHappy;
            strength = rand2(25, 100);
            temps.m_bool3 = true;
        }
        if (baby->m_emotionManager != nullptr)
            temps.m_temp1 = baby->m_emotionManager->AddEmotion(
                EmotionToken(emotion, g_EmptySprite, g_EmptySprite, 75, strength, 1, 2, true));
        temps.m_temp2 = 0;
        temps.m_temp3 = 0;
        temps.m_bool1 = baby->percentChance(50);
    }
    // Repeated on each call because the plan drives the voice and the gaze itself.
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(0));
    // Counts down the frames until the next sound on every call, whatever the step. It starts at
    // 0, so the first sound has no wait.
    temps.m_count2 -= 1;
    switch (token.m_Step) {
    case 0:
        if (seekFacing(*baby, cSeekTurnedEnough)) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        baby->ResetLocomoteVariables0();
        fields.m_locoMode = cSeekTurnMode;
        fields.m_locoFacingMin = -cSeekFacingWindow;
        fields.m_locoFacingMax = cSeekFacingWindow;
        baby->LocomoteToSprite1(g_CursorSprite);
        baby->LookAtUser();
        break;
    case 4:
        baby->PlayScript3(temps.Data(17), token.m_Subject.Get(), token.m_Object.Get());
        // m_temp2 counts the plays: the first (0) is silent, the second (1) says the word, the
        // third (2) is silent again.
        if (temps.m_temp2 % 2 == 1)
            seekSayWish(*baby, temps);
        temps.m_temp2 += 1;
        baby->LookAtUser();
        break;
    case 6:
        // At least two plays are made, then each further one has an even chance. The count returns
        // to 0 for the loop at step 8.
        if (temps.m_temp2 >= 2 && !baby->percentChance(50)) {
            temps.m_temp2 = 0;
            break;
        }
        goals->SetupGoToStep(token, 4);
        return;
    case 8: {
        // An unwanted offer is refused first, but not twice running: once Data(17) is the refusal,
        // the choice falls to asking, the pose's action or keeping the same one.
        const bool facing = seekFacing(*baby, cSeekFacing);
        ZuraSprite* offered = baby->m_offeredSprite.Get();
        if (facing && temps.Data(17) != cRefuseOfferAction && IsBabyBehaviourSprite(offered) &&
            !baby->IsThisWhatICurrentlyWant(offered->GetWordConceptIndex())) {
            temps.Data(17) = cRefuseOfferAction;
        } else if (temps.Data(17) != cAskAction &&
                   (baby->percentChance(20) || wish() == BabyGoalWantAndSeekSprite::cPlayerConcept) && facing) {
            temps.Data(17) = cAskAction;
        } else if (baby->percentChance(30)) {
            temps.Data(17) = baby->GetNearestActionForCorePose(0);
        }
        baby->PlayScript3(temps.Data(17), token.m_Subject.Get(), token.m_Object.Get());
        temps.m_temp2 += 1;
        break;
    }
    case 10:
        // The loop can end from the seventh play on, with a chance of one in ten each time. It
        // then gives up at step 16 or crawls elsewhere; a wish for the player gives up without
        // crawling.
        if (temps.m_temp2 > 6 && !baby->percentChance(90)) {
            if (baby->percentChance(50) || wish() == BabyGoalWantAndSeekSprite::cPlayerConcept) {
                goals->SetupGoToStep(token, 16);
                return;
            }
            break;
        }
        goals->SetupGoToStep(token, 8);
        return;
    case 12: {
        baby->ResetLocomoteVariables0();
        const int dx = rand2(-cCrawlSpread, cCrawlSpread);
        const int dy = rand2(-cCrawlSpread, cCrawlSpread);
        const XPoint to = CrawlPoint(*baby, dx, dy);
        baby->LocomoteToPoint2(to.x, to.y);
        break;
    }
    case 13:
        // A crawl gets about five seconds. Restarting the count at 3 asks for four more plays
        // before step 10 may leave again, against seven the first time.
        if (token.m_SecondsInStep > 5) {
            temps.m_temp2 = 3;
            goals->SetupGoToStep(token, 8);
            return;
        }
        break;
    case 14:
        temps.m_temp2 = 3;
        goals->SetupGoToStep(token, 8);
        return;
    case 16:
        baby->GetDramaManager().SetJustOccured(seekDrama(BabyGoalWantAndSeekSprite::cSeekDrama));
        goals->PlanFailure();
        return;
    default:
        break;
    }
    // The calls above may have changed the token; if it no longer holds this plan, the rest does
    // not apply to it.
    if (token.m_Index != eBabyPlan_WantAndSeekSprite)
        return;
    if (GoalManager::PhaseOf(token.m_Step) == 1) {
        if (fields.m_whatICurrentlyWant == -1) {
            goals->PlanFailure();
            return;
        }
        if (token.m_Step == 9 || token.m_Step == 13) {
            const int tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
            // A wish for the player is never searched for, so here such a plan ends by giving up
            // or by the wish being cleared.
            if (wish() != BabyGoalWantAndSeekSprite::cPlayerConcept && tick % cSearchEveryFrames == 0) {
                if (ZuraSprite* found = baby->GenericFindDesktopConceptMatch(wish())) {
                    // The subject has to be in place before success is reported, as the goal reads
                    // it from there to choose the play goal.
                    token.m_Subject = found;
                    baby->GetDramaManager().SetJustOccured(seekDrama(BabyGoalWantAndSeekSprite::cSeekDrama));
                    RewardBabyAndSucceed(*baby);
                    return;
                }
                if (wish() >= cSeekFoodFirst && wish() <= cSeekFoodLast) {
                    const int fullness = baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Fullness);
                    // For a food wish, a fullness of 8 starts the crying at once, 20 does so in
                    // one search out of ten, and 30 not at all.
                    if (fullness < cSeekStarvingFullness || (fullness < cSeekHungryFullness && baby->percentChance(10)))
                        baby->SetCryingStage(0, wish());
                }
            }
            // After the 28 frames are over, the 5 % roll adds about 20 more on average, so the
            // sounds do not come at a fixed beat.
            if (temps.m_count2 <= 0 && baby->percentChance(5)) {
                if (baby->percentChance(66) || temps.m_bool3)
                    seekSayWish(*baby, temps);
                else
                    baby->RequestBabyVocalization(temps.m_bool2 ? cSeekAngrySound : cSeekSadSound, seekDrama(cSeekFussDrama));
                temps.m_count2 = cSeekFussFrames;
            }
            // Glances are at least two seconds apart, measured from the plan second kept in
            // m_temp3.
            if (token.m_SecondsInPlan - temps.m_temp3 >= 2 && baby->percentChance(5)) {
                if (baby->percentChance(25) || wish() == BabyGoalWantAndSeekSprite::cPlayerConcept) {
                    baby->LookAtUser();
                } else {
                    baby->LookForward();
                    // Flipping the side makes the head swing left and right in turn, from the side
                    // rolled at the setup.
                    temps.m_bool1 = !temps.m_bool1;
                    baby->GetFudger(FudgerType::headRotation)
                        .SetAimTarget(temps.m_bool1 ? rand2(-40, -30) : rand2(30, 40));
                    baby->GetFudger(FudgerType::headTilt).SetAimTarget(rand2(0, 20));
                }
                temps.m_temp3 = token.m_SecondsInPlan;
            }
        }
    }
    EndBabyPlanStep(character, token, eBabyPlan_WantAndSeekSprite);
}
