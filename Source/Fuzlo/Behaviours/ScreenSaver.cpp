/*
 * Keeps the baby drifting by looping through three layers: the goal applies its row, the plan's
 * step 0 enters the state, and the state moves the baby frame by frame until PassIsOver marks the
 * step as succeeded. The plan's step 4 then rewards the baby, and the goal puts itself back to New
 * for another round. The state helpers pass data to each other through the baby's working fields,
 * so EnterPass, with ChoosePath inside it, has to fill those before PlaceOnPath, Look and
 * ChangeMood read them.
 */
#include "Behaviours/ScreenSaver.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "World/Oberon.h"

namespace babysaver {
namespace {

constexpr int cFramesPerSecond = 14;
// A look change is due on a whole second with this chance.
constexpr int cLookChangeChance = 10;
// The mood changes with this chance a frame; a new one is added with the
// second; of those, the first share are the happy or curious kinds; the last
// chance makes it a faint sadness instead.
constexpr int cMoodChangeChance = 1;
constexpr int cMoodAddChance = 75;
constexpr int cMoodGladChance = 80;
constexpr int cMoodSadChance = 15;
constexpr int cMoodPriority = 75;
// A baby that shares the area starts moving with this chance a frame.
constexpr int cStartMovingChance = 1;
// The diagonal script is followed by its rare action with this chance.
constexpr int cDiagonalRareChance = 10;
// EnterPass rolls a mode from the first to the last of these values, so they must stay
// consecutive.
enum LookModeOfPass { eLookPlayer = 1, eLookForward = 2, eLookAround = 3 };

// Counts the babies in the current area. Without an area the answer is 0, which EnterPass treats
// like a lone baby, so the pass moves at once.
int BabiesHere()
{
    if (!g_Oberon.HasHere())
        return 0;
    zqvector<ZuraSprite*> babies;
    return g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
}

// The pass's path, start corner and velocity; returns the starting rotation
// (the diagonal script keeps the one of its path).
int ChoosePath(BabySprite& baby, const XRect& w, int rotation)
{
    BabyFields fields(baby);
    XTPoint<int>& corner = baby.m_statePoint1;
    XTPoint<int>& velocity = baby.m_statePoint2;
    const int v = cDriftSpeed;
    // Half the passes are diagonal, and half of those take the diagonal script with the fixed
    // rotation of their path. The others keep the script and random rotation EnterPass rolled,
    // which is why both rotations are carried to the return.
    if (RollPercent(50)) {
        if (RollPercent(50))
            fields.m_currentScript = cDriftDiagonal;
        fields.m_stateValue2 = rand2(1, 4);
        int diagonalRotation = rotation;
        switch (fields.m_stateValue2) {
        // With a right edge at 640 the corner starts at x 645 and goes 3 left and 3 down a frame.
        // The corner is the rectangle's left side here, so the baby begins just out of view.
        case 1:
            corner = XTPoint<int>(w.right + cStartBeyond, w.top + cFromCorner);
            velocity = XTPoint<int>(-v, v);
            diagonalRotation = 32;
            break;
        case 2:
            corner = RollPercent(50) ? XTPoint<int>(w.left + cFromCorner, w.top - cStartBeyond)
                                     : XTPoint<int>(w.left - cStartBeyond, w.top + cFromCorner);
            velocity = XTPoint<int>(v, v);
            diagonalRotation = -32;
            break;
        case 3:
            corner = XTPoint<int>(w.left - cStartBeyond, w.bottom - cFromCorner);
            velocity = XTPoint<int>(v, -v);
            diagonalRotation = -96;
            break;
        default:
            corner = RollPercent(50) ? XTPoint<int>(w.right - cFromCorner, w.bottom + cStartBeyond)
                                     : XTPoint<int>(w.right + cStartBeyond, w.bottom - cFromCorner);
            velocity = XTPoint<int>(-v, -v);
            diagonalRotation = 96;
            break;
        }
        return fields.m_currentScript == cDriftDiagonal ? diagonalRotation : rotation;
    }
    // The straight paths reuse the numbers 1 to 4 (from the right, left, top and bottom) because
    // PlaceOnPath picks the moving corner by number alone. Renumbering either set would start some
    // passes with the baby already inside the window.
    fields.m_stateValue2 = rand2(1, 4);
    switch (fields.m_stateValue2) {
    case 1:
        // In a window from 0 to 480 this rolls a height between 100 and 380. The bounds would
        // cross in a window less than 200 high.
        corner = XTPoint<int>(w.right + cStartBeyond, rand2(w.top + cFromCorner, w.bottom - cFromCorner));
        velocity = XTPoint<int>(-v, 0);
        break;
    case 2:
        corner = XTPoint<int>(w.left - cStartBeyond, rand2(w.top + cFromCorner, w.bottom - cFromCorner));
        velocity = XTPoint<int>(v, 0);
        break;
    case 3:
        corner = XTPoint<int>(rand2(w.left + cFromCorner, w.right - cFromCorner), w.top - cStartBeyond);
        velocity = XTPoint<int>(0, v);
        break;
    default:
        corner = XTPoint<int>(rand2(w.left + cFromCorner, w.right - cFromCorner), w.bottom + cStartBeyond);
        velocity = XTPoint<int>(0, -v);
        break;
    }
    // Paths 3 and 4 are the vertical ones, so only they can swap to the vertical script.
    if (fields.m_stateValue2 >= 3 && RollPercent(50))
        fields.m_currentScript = cDriftVertical;
    return rotation;
}

void EnterPass(BabySprite& baby, const XRect& window)
{
    BabyFields fields(baby);
    baby.ResetStack(eResetInterruptNow, 5);
    baby.SupressNextAutoTransition();
    int rotation = NormalizeAngleFunc(rand2(-120, 120));
    // Alone, the baby moves from this very call; otherwise it waits at its start corner until the
    // state's roll sets the flag.
    fields.m_stateFlag3 = BabiesHere() <= 1;
    // This choice has to come before ChoosePath, which may replace the script with the diagonal or
    // vertical one and tests the result to decide the rotation.
    fields.m_currentScript =
        RollPercent(50) ? cDriftLooking : PickFrom3(cDriftWaving, cDriftTurning, cDriftDreaming);
    fields.m_stateValue1 = PickFrom4(-2, -1, 1, 2);
    fields.m_stateValue3 = rand2(eLookPlayer, eLookAround);
    // -1 means that this pass has added no mood yet.
    fields.m_stateValue4 = -1;
    rotation = ChoosePath(baby, window, rotation);
    baby.GetFudger(FudgerType::rotation).SetFudgerNow(rotation);
    baby.LookForward();
    baby.PushScript(fields.m_currentScript);
}

// Wholly past the far edge in the direction of travel.
bool PassIsOver(BabySprite& baby, const XRect& w)
{
    const XRect d = baby.GetSpriteDrawRect1(&baby);
    const XTPoint<int>& velocity = baby.m_statePoint2;
    // Only axes with a velocity count, and on a diagonal either one is enough: going left and
    // down, the pass ends past the left edge or below the bottom, whichever comes first.
    return (velocity.x > 0 && d.left >= w.right) || (velocity.y > 0 && d.top >= w.bottom) ||
           (velocity.x < 0 && d.right <= w.left) || (velocity.y < 0 && d.bottom <= w.top);
}

void PlaceOnPath(BabySprite& baby)
{
    // The size is read again on each call while the path lives in m_statePoint1, so a rectangle
    // that changes size still has its leading corner exactly on the path.
    const XRect d = baby.GetDrawRect();
    const int width = d.right - d.left;
    const int height = d.bottom - d.top;
    const XTPoint<int>& corner = baby.m_statePoint1;
    const int path = BabyFields(baby).m_stateValue2;
    // Paths 1 and 4 move the top-left corner, 2 and 3 the bottom-right one:
    // either way the baby starts wholly outside the window.
    if (path == 1 || path == 4)
        baby.SetDrawRect(XRect(corner.x, corner.y, corner.x + width, corner.y + height));
    else
        baby.SetDrawRect(XRect(corner.x - width, corner.y - height, corner.x, corner.y));
}

// Steers the gaze for the three scripts that allow it; during the others the look mode stays as it
// was rolled.
void Look(BabySprite& baby)
{
    BabyFields fields(baby);
    const int script = fields.m_currentScript;
    if (script != cDriftLooking && script != cDriftWaving && script != cDriftVertical)
        return;
    const int tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
    // The tick is a multiple of 14 once in 14 frames, and one in ten of those changes the mode, so
    // a look lasts about 140 frames on average.
    const bool due = tick % cFramesPerSecond == 0 && RollPercent(cLookChangeChance);
    int& mode = fields.m_stateValue3;
    const int before = mode;
    if (mode == eLookPlayer) {
        // The player is looked at anew each frame, while the other modes get one call when they
        // begin. A switch to the player therefore makes no call below and takes effect on the next
        // frame.
        baby.LookAtUser();
        if (due)
            mode = PickFrom2(eLookForward, eLookAround);
    } else if (due) {
        mode = mode == eLookForward ? PickFrom2(eLookPlayer, eLookAround) : PickFrom2(eLookPlayer, eLookForward);
    }
    if (mode == before)
        return;
    if (mode == eLookForward)
        baby.LookForward();
    else if (mode == eLookAround)
        baby.LookAtRandomPoint();
}

void ChangeMood(BabySprite& baby)
{
    if (baby.m_emotionManager == nullptr || !RollPercent(cMoodChangeChance))
        return;
    BabyFields fields(baby);
    // The old mood goes before the roll for a new one, so a quarter of the changes leave the baby
    // with no mood from here.
    baby.m_emotionManager->DeleteEmotionByID(fields.m_stateValue4);
    fields.m_stateValue4 = -1;
    if (!RollPercent(cMoodAddChance))
        return;
    // Emotion 0 fills three of the four slots: of the added moods 80 % come from this first group,
    // and 60 % are emotion 0 before the sadness roll below replaces 15 % of them all.
    int emotion = RollPercent(cMoodGladChance) ? PickFrom4(0, 0, 0, 4) : PickFrom5(3, 5, 6, 8, 9);
    int strength = rand2(1, 100);
    if (RollPercent(cMoodSadChance)) {
        emotion = 1;
        strength = 1;
    }
    fields.m_stateValue4 = baby.m_emotionManager->AddEmotion(
        EmotionToken(emotion, g_EmptySprite, g_EmptySprite, cMoodPriority, strength, 1, 2, true));
}


void ExecuteScreenSaverGoal(CharacterSprite& character, GoalToken& token)
{
    if (token.m_Status == eGoalStatus_New) {
        ApplyBabyGoalRow(eBabyGoal_ScreenSaver, token);
        return;
    }
    // A failed plan is handled like a successful one, so neither outcome ends the goal.
    if (token.m_Status != eGoalStatus_PlanSucceeded && token.m_Status != eGoalStatus_PlanFailed)
        return;
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    // The restart goes through the active goal's token and not the one passed in, so this goal
    // must be the active one when its plan ends.
    goals->GetActiveGoalToken()->m_Status = eGoalStatus_New;
    goals->UpdateGoals();
}

void ExecuteScreenSaverPlan(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || baby->GetGoalManager() == nullptr)
        return;
    StartBabyPlanCall(token);
    if (token.m_Step == 0) {
        baby->ScreenSaver0();
    } else if (token.m_Step == 4) {
        // Success is reported here, so the call must not go on to the ordinary end of a step.
        RewardBabyAndSucceed(*baby);
        return;
    }
    EndBabyPlanStep(character, token, eBabyPlan_ScreenSaver);
}

void ExecuteScreenSaverState(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    const XRect window = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
    BabyFields fields(*baby);
    if (entering) {
        EnterPass(*baby, window);
    } else if (PassIsOver(*baby, window)) {
        // The entering call has placed the pass but not tested its end: a
        // new pass is drawn at its start before it can end.
        if (GoalManager* goals = baby->GetGoalManager())
            goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
        return;
    }
    // The entering call also gets here, so a lone baby's corner set at 645 is first placed at 642
    // and reaches 639, inside an edge at 640, on the next frame.
    if (fields.m_stateFlag3) {
        baby->m_statePoint1.x += baby->m_statePoint2.x;
        baby->m_statePoint1.y += baby->m_statePoint2.y;
    } else if (RollPercent(cStartMovingChance)) {
        // The flag only takes effect on the next frame. At 1 % a frame the wait averages about 100
        // frames, spent just outside the window.
        fields.m_stateFlag3 = true;
    }
    PlaceOnPath(*baby);
    // The diagonal script keeps the rotation its path gave it; the others add the turn of -2, -1,
    // 1 or 2 rolled for the pass.
    if (fields.m_currentScript != cDriftDiagonal)
        baby->GetFudger(FudgerType::rotation)
            .SetFudgerNow(NormalizeAngleFunc(baby->GetSpriteRotation1(baby) + fields.m_stateValue1));
    const bool looksFree = fields.m_currentScript == cDriftLooking || fields.m_currentScript == cDriftVertical;
    baby->SetFreeToAutoLook(static_cast<LookMode>(looksFree ? 2 : 0));
    Look(*baby);
    ChangeMood(*baby);
    int cues = 0;
    // Nothing is queued unless this returns false and bit 0 of the cues is set. Pushing without
    // that test would add a script on every frame.
    if (baby->PopScript(&cues))
        return;
    if ((cues & 1) == 0)
        return;
    // The rare action is pushed without being stored in m_currentScript, so the fixed rotation
    // still holds and the diagonal script can follow it.
    const bool rare = fields.m_currentScript == cDriftDiagonal && RollPercent(cDiagonalRareChance);
    baby->PushScript(rare ? cDriftDiagonalRare : fields.m_currentScript);
    baby->PopScript();
}

} // namespace
} // namespace babysaver

void BabyGoalScreenSaver::Execute(CharacterSprite& character, GoalToken& token)
{
    babysaver::ExecuteScreenSaverGoal(character, token);
}

void BabyPlanScreenSaver::Execute(CharacterSprite& character, PlanToken& token)
{
    babysaver::ExecuteScreenSaverPlan(character, token);
}

void BabyStateScreenSaver::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    babysaver::ExecuteScreenSaverState(character, entering, leaving);
}
