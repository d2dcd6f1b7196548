/*
 * Makes a baby choose an instrument, walk behind it and play it, or join another baby already
 * playing it. The goal's filter scores a candidate instrument, and the goal then hands over to one
 * plan whose outcome, good or bad, ends the goal. The plan is a step machine: a step either starts
 * an action and falls through to the common step ending, or jumps or finishes and returns at once.
 * The solo route and the joining route split in step 0, and both can end in step 16. Values needed
 * by later steps live in the plan token, not in the plan object.
 */
#include "Behaviours/Music.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/PickUpDrop.h"
#include "Behaviours/PlayWithItem.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cMusicNotedEvents[] = {4, 5, 6, 20, 21};
constexpr int cMusicUrgent = 98;
constexpr int cMusicTopStage = 7;
constexpr int cMoveOnChance = 90;
// Y grows downward here, so a place behind an instrument has a smaller y than the instrument.
constexpr int cBehindSide = 100;
constexpr int cBehindAbove = 100;
constexpr int cBehindNear = 75;
constexpr int cAboveHorizon = 20;
constexpr int cStraightOn = 32;
constexpr int cLowerBy = 10;

// With no current area the horizon counts as 0, so callers still get a usable lower limit for y.
int Horizon(XPoint at)
{
    return g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(at) : 0;
}

// The point beside an instrument, kept where the walk to it can end with
// the baby in view. A walk to a point arrives only with the baby's location
// more than half a body width inside the window's sides (and half a body
// height inside its top and bottom), while the point itself is only clamped
// into the window: the side point of an instrument standing near a side
// (the small playroom's drum, 100 pixels from its left wall, gives x = 0)
// could never be reached, and the baby circled it at the edge, half out of
// view, until something else ended the goal. The baby also arrives with its
// reach point (a hand) on the point and its figure drawn round it, so the
// point keeps a whole body width from the view's sides. It still lies
// behind the instrument, and the approach from above follows.
XPoint WhereTheWalkCanEnd(const BabyFields& fields, XPoint to)
{
    // In the screen saver, or before the globals exist, the point is returned unclamped.
    if (g_ShlGlobals == nullptr || g_ShlGlobals->m_inScreenSaver)
        return to;
    const XRect view = BabySprite::GetRoomViewArea();
    // The sums are made in 64 bits so that adding a margin cannot overflow an int. With a view
    // from 0 to 800 and a margin of 120, x is kept within 120 to 680, and an x of 0 becomes 120.
    const int64_t left = int64_t{view.left} + fields.m_edgeMargin;
    const int64_t right = int64_t{view.right} - fields.m_edgeMargin;
    const int64_t top = int64_t{view.top} + fields.m_edgeMarginY / 2;
    const int64_t bottom = int64_t{view.bottom} - fields.m_edgeMarginY / 2;
    // std::clamp needs its low bound not above its high one. In a view too narrow for both margins
    // the coordinate is therefore left as it is, and each axis is judged separately.
    if (left <= right)
        to.x = static_cast<int>(std::clamp<int64_t>(to.x, left, right));
    if (top <= bottom)
        to.y = static_cast<int>(std::clamp<int64_t>(to.y, top, bottom));
    return to;
}

} // namespace

// Returns the first other baby whose active goal is this one and whose action subject is the same
// instrument, or null. The filter uses it to look for a different instrument, and step 0 of the
// plan to join in.
BabySprite* BabyPlanPlayMusic::PlayingPartner(BabySprite& baby, ZuraSprite* instrument)
{
    zqvector<XTSmartPtr<CharacterSprite*>> others;
    baby.GetOtherChrzSprites(others, -1);
    for (int i = 0; i < others.GetSize(); ++i) {
        auto* other = dynamic_cast<BabySprite*>(others[i].Get());
        if (other == nullptr || other == &baby || other->GetGoalManager() == nullptr)
            continue;
        const GoalToken* active = other->GetGoalManager()->GetActiveGoalToken();
        if (active != nullptr && active->m_Index == eBabyGoal_PlayMusic &&
            BabyFields(*other).m_actionSubject.Get() == instrument)
            return other;
    }
    return nullptr;
}

// Returns 0 to refuse the goal, otherwise a score. On the way it may replace the subject and
// object and it sets the priority, so the tests after a replacement work on the new item.
int BabyGoalPlayMusic::Filter(CharacterSprite& character, GoalSearchContext context, EventName event,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr || (context != eSearch_Event && context != eSearch_Idle))
        return 0;
    ZuraSprite* item = subject.Get();
    if (!IsBabyBehaviourSprite(item) || item->GetAdjValue(eAdjNiceNoisy) < 1)
        return 0;
    if (goals->GetActiveGoalToken()->m_Index == eBabyGoal_PlayMusic)
        return 0;
    bool cryingForIt = false;
    if (baby->FilterCryingForIt(subject, cryingForIt))
        return 0;
    if ((g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver) || !baby->AmIOKToDoStuff())
        return 0;
    // Read again because FilterCryingForIt was handed the subject, and the checks below must apply
    // to what it holds now.
    item = subject.Get();
    if (!IsBabyBehaviourSprite(item))
        return 0;
    const int type = item->GetAdjValue(eAdjType);
    if (type == cBabyExcludedType1 || type == cBabyExcludedType2)
        return 0;
    if (baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy) < cLeastEnergy)
        return 0;
    // At the top stage a baby usually leaves a taken instrument to its player and looks for
    // another nearby. If none is found the item stays, and the plan will join the player instead.
    if (baby->GetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(2)) == cMusicTopStage &&
        BabyPlanPlayMusic::PlayingPartner(*baby, item) != nullptr && baby->percentChance(cMoveOnChance)) {
        ZuraSprite* other = baby->GetMusicalInstrumentNearby();
        if (IsBabyBehaviourSprite(other) && other != item)
            subject = item = other;
    }
    if (baby->IsSpriteInStrongContainer1(item) || !baby->IFeelOKAbout(item))
        return 0;
    const int liking = BabyGoalPlayWithSprite::PlayScore(*baby, item, false, true) - BabyGoalPlayWithSprite::cCryingBonus;
    if (!IsBabyBehaviourSprite(object.Get()))
        object = g_EmptySprite;
    bool noted = false;
    for (int e : cMusicNotedEvents)
        noted |= static_cast<int>(event) == e;
    // An event outside the noted list gets the low priority 25. Noted events and idle searches get
    // 75, or 98 when the object is the cursor.
    if (context == eSearch_Event && !noted)
        priority = 25;
    else
        priority = object.Get() == g_CursorSprite ? cMusicUrgent : 75;
    const bool struck = static_cast<int>(event) == cStruckEvent;
    if (struck)
        priority = cMusicUrgent;
    // Crying is tested first, so a baby crying for an instrument that was just struck gets 200,
    // not 500. The 500 also needs an event search, while the raised priority above does not.
    const int bonus = cryingForIt ? 200 : (struck && context == eSearch_Event ? 500 : 100);
    return bonus + liking;
}

void BabyGoalPlayMusic::Execute(CharacterSprite&, GoalToken& token)
{
    switch (token.m_Status) {
    case eGoalStatus_New: {
        GoalFields fields(token);
        fields.m_abandonOnInterrupt = true;
        fields.m_ignoresOtherBabies = true;
        token.m_PlanToken.m_Index = eBabyPlan_PlayMusic;
        return;
    }
    case eGoalStatus_PlanSucceeded:
    case eGoalStatus_PlanFailed:
        token.m_Status = eGoalStatus_Done;
        return;
    default:
        return;
    }
}

// The instrument is checked on every call because it can disappear between steps. Steps without a
// case of their own only run the common ending.
void BabyPlanPlayMusic::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    StartBabyPlanCall(token);
    PlanFields temps(token);
    BabyFields fields(*baby);
    ZuraSprite* instrument = token.m_Subject.Get();
    if (!IsBabyBehaviourSprite(instrument)) {
        // The instrument is gone.
        goals->PlanFailure();
        return;
    }
    switch (token.m_Step) {
    case 0: {
        // An instrument already in hand, or set as the drop target, needs no walk, so playing
        // starts directly.
        if (BabyHolds(*baby, instrument) || baby->m_dropTarget.Get() == instrument) {
            goals->SetupGoToStep(token, 12);
            return;
        }
        if (BabySprite* partner = PlayingPartner(*baby, instrument)) {
            // Kept in the token because step 72 plays along with this partner.
            token.m_Object = partner;
            goals->SetupGoToStep(token, cJoinStep);
            return;
        }
        const XPoint at = baby->GetSpriteLocation1(instrument);
        XPoint to = at;
        const XPoint me = baby->GetDrawPoint();
        // A baby not yet well behind the instrument aims for the side it stands on. With the
        // instrument at (400, 300) and the baby at (350, 320), 320 is above 225, so x becomes 300;
        // y becomes 200, or 240 if the horizon there is 220.
        if (me.y > at.y - cBehindNear)
            to.x += me.x >= to.x ? cBehindSide : -cBehindSide;
        to.y = std::max(at.y - cBehindAbove, Horizon(to) + cAboveHorizon);
        to = WhereTheWalkCanEnd(fields, to);
        temps.Data(1) = to.x;
        temps.Data(2) = to.y;
        // The reset comes before the fields are set, as it would otherwise wipe them.
        baby->ResetLocomoteVariables0();
        fields.m_locoLookAtSprite = instrument;
        fields.m_locoMode = 9;
        baby->LocomoteToPoint2(to.x, to.y);
        break;
    }
    case 4: {
        const XPoint at = baby->GetSpriteLocation1(instrument);
        // Fails when there is less than 100 of floor between the horizon and the instrument: at y
        // 300 with the horizon at 220, 200 is less than 220.
        if (at.y - cBehindAbove < Horizon(at)) {
            goals->PlanFailure();
            return;
        }
        baby->ResetLocomoteVariables0();
        fields.m_locoMode = 4;
        fields.m_locoAimTolerance = 32;
        fields.m_locoReach = 2 * fields.m_edgeMargin / 3;
        baby->LocomoteToSprite1(instrument);
        break;
    }
    case 5:
        // The baby must have ended level with the instrument or behind it; in front of it the plan
        // fails.
        if (baby->GetDrawPoint().y > instrument->GetDrawPoint().y) {
            goals->PlanFailure();
            return;
        }
        break;
    case 6:
        if (instrument->GetAdjValue(eAdjVoda) == cDrumKind) {
            goals->SetupGoToStep(token, 8);
            return;
        }
        // Playing needs a rotation from -32 to 32 and feet at most 10 lower than the instrument's
        // bottom edge: with that edge at 400, 410 passes and 411 does not. Otherwise step 16 ends
        // the plan as a success without playing.
        if (std::abs(baby->GetSpriteRotation1(baby)) <= cStraightOn &&
            baby->GetDrawRect().bottom <= instrument->GetDrawRect().bottom + cLowerBy)
            goals->SetupGoToStep(token, 12);
        else
            goals->SetupGoToStep(token, 16);
        return;
    case 8:
        // A drum that some sprite is holding cannot be docked to, so the plan fails.
        if (baby->GetSpriteHoldingSprite1(instrument) != nullptr) {
            goals->PlanFailure();
            return;
        }
        baby->DockToDrum1(instrument);
        break;
    case 12:
        baby->PlayMusic2(instrument, g_EmptySprite);
        break;
    case 16:
        RewardBabyAndSucceed(*baby);
        return;
    case 68:
        baby->SetFreeToAutoTalk(false);
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        baby->ResetLocomoteVariables0();
        // Someone joining in need not stand as exactly as a player, so the aim tolerance is 64
        // instead of 32.
        fields.m_locoAimTolerance = 64;
        fields.m_locoReach = 200;
        baby->LocomoteToSprite1(instrument);
        break;
    case 70:
        // Drawn once, before the listening loop, so each round passes the same value to the
        // watching action.
        temps.m_temp1 = PickFrom3(3, 2, 1);
        goals->SetupGoToStep(token, cListenStep);
        return;
    case 72: {
        const int stage = baby->GetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(2));
        ZuraSprite* partner = token.m_Object.Get();
        // Stage 0 never plays along, stages from 1 up do so half the time, and the top stage 95
        // percent of the time (50, plus 90 percent of the other 50). If the partner is gone by
        // then, the baby watches instead.
        const bool along = stage >= 1 && (baby->percentChance(50) || (stage == cMusicTopStage && baby->percentChance(90)));
        if (along && IsBabyBehaviourSprite(partner)) {
            baby->PlayMusic2(g_EmptySprite, partner);
        } else if (baby->percentChance(50)) {
            baby->WaitAndWatchSprite2(instrument, temps.m_temp1);
        } else {
            // Watches whoever holds the instrument, or the instrument itself when nobody does.
            ZuraSprite* holder = baby->GetSpriteHoldingSprite1(instrument);
            baby->WaitAndWatchSprite2(holder != nullptr ? holder : instrument, temps.m_temp1);
        }
        break;
    }
    case 74:
        // Either listens for another round or goes to the rewarded ending, so the number of rounds
        // is left to chance.
        goals->SetupGoToStep(token, baby->percentChance(cAgainChance) ? cListenStep : 16);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_PlayMusic);
}

void BabyPlanPlayMusic::CleanUp(CharacterSprite& character, PlanToken&)
{
    // Cleared with the plan so that a jam type does not carry over into what the baby does next.
    if (auto* baby = dynamic_cast<BabySprite*>(&character))
        BabyFields(*baby).m_jamType = 0;
}
