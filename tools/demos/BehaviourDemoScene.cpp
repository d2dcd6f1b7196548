/*
 * Builds a room with three toys and one character, registers two goals, two plans and four states,
 * and runs them a frame at a time. A dropped toy is announced to the characters as an event; a
 * goal's Filter scores that event, its Execute hands over a plan index, and the plan then switches
 * states step by step. States and plans meet in the goal manager, where a state reports the end of
 * its step and the plan moves on or finishes. The state indexes sit in one struct shared by the
 * plans and the scene, so registration has to come before the first state switch.
 */
#include "BehaviourDemoScene.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>

#include "Characters/BehaviorPrototypes.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "DemoCharacter.h"
#include "DemoCharacterRoom.h"
#include "DemoWorld.h"
#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/Vertex4List.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "Shell/DiagnosticWindows.h"
#include "World/Oberon.h"
#include "support/FixtureWorld.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cBehaviourDemoToys[BehaviourDemoScene::cToyCount] = {
    "\\Resource\\Voda\\Plinkbell.toy", "\\Resource\\Voda\\Chirpet.toy", "\\Resource\\Voda\\Nubbin.toy"};
// Toys and character share this y. Crawling changes x only, and distances are measured along x
// only.
constexpr int cBehaviourDemoFloorY = 330;
constexpr int cBehaviourDemoStartX = 200;
// Where the toys lie before they are dropped, and where the script drops
// them.
constexpr int cBehaviourDemoShelfX[BehaviourDemoScene::cToyCount] = {470, 540, 610};
// The character starts at x 200, so the first drop is 130 away and within reach of a goal, while
// the second is 400 away and is turned down. If the first crawl has ended at x 281, the third drop
// at 90 is 191 away and counts again.
constexpr int cBehaviourDemoDropX[BehaviourDemoScene::cToyCount] = {330, 600, 90};
// A toy this near the character (pixels) is worth a goal.
constexpr int cBehaviourDemoNear = 200;
// Pixels the character crawls a frame, and how near to the toy it stops.
constexpr int cBehaviourDemoCrawlStep = 3;
// Larger than half a crawl step, so the character cannot jump over the stopping zone from one
// frame to the next.
constexpr int cBehaviourDemoReach = 50;

// A light wall over a carpet.
constexpr int cBehaviourDemoWall = cFirstRampIndex + cShadesPerRamp * 20 + 2;
// A colour index is the first ramp plus whole ramps plus a shade within the ramp: here ramp 9,
// shade 4.
constexpr int cBehaviourDemoFloor = cFirstRampIndex + cShadesPerRamp * 9 + 4;

// The starter script's actions (docs/content.md).
constexpr int32_t cBehaviourDemoSitIdle = 0;
constexpr int32_t cBehaviourDemoSitToFours = 5;
constexpr int32_t cBehaviourDemoFoursToSit = 6;
constexpr int32_t cBehaviourDemoCrawl = 7;

// ---- states: each plays one action and reports after its seconds ----

// A state that plays an action when entered and, after `seconds` of game
// time, reports the step's end to the goal manager (-1: never reports).
class BehaviourDemoState : public State {
public:
    // With negative seconds the state never ends its own step, so the plan that uses it has to do
    // so, as CrawlToToyPlan does for crawling.
    BehaviourDemoState(int16_t classID, int32_t action, int seconds)
        : State(classID, BehaviourDemoScene::cCallerTag), m_Action(action), m_Seconds(seconds)
    {
    }
    // The copy carries the action and the seconds with it. It is made with new, so the caller
    // takes over a raw pointer.
    State* Clone() const override { return new BehaviourDemoState(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override
    {
        // A cast to a reference throws std::bad_cast for any other kind of character, so these
        // states can be played by a DemoCharacter only.
        auto& demo = dynamic_cast<DemoCharacter&>(character);
        if (entering) {
            demo.PushTransitionToAction(m_Action);
            return;
        }
        // A state that is being left reports nothing, or it could mark a step as done that was in
        // fact broken off.
        if (leaving || m_Seconds < 0)
            return;
        // Tested for equality, so the report is made at one tick and not again on each later
        // frame. A state of 2 seconds reports when exactly 2 * cFramesPerSecond ticks have passed
        // since it started.
        if (CurrentFrameTick() - demo.GetStateStartTick() == m_Seconds * CharacterSprite::cFramesPerSecond)
            demo.GetGoalManager().SetPlanStepStatus(ePlanStatus_StepSucceeded);
    }

private:
    int32_t m_Action;
    int m_Seconds;
};

// The demo's state indexes, filled at registration.
struct BehaviourDemoStates {
    // Each index stays -1 until RegisterBehaviourDemoBehaviours stores what the registry returned.
    int sit = -1;
    int crawl = -1;
    int turn = -1;
    int turnBack = -1;
};
BehaviourDemoStates g_BehaviourDemoStates;

// ---- plans ----

// Crawls to the goal's toy, then sits up by it.
class CrawlToToyPlan : public Plan {
public:
    CrawlToToyPlan() : Plan(-1, "crawlToToy", BehaviourDemoScene::cCallerTag) {}
    Plan* Clone() const override { return new CrawlToToyPlan(*this); }
    void Execute(CharacterSprite& character, PlanToken& plan) override
    {
        auto& demo = dynamic_cast<DemoCharacter&>(character);
        GoalManager& goals = demo.GetGoalManager();
        // Only a new token is changed here. On later calls the status set by a state or by this
        // plan has to stay as it is.
        if (plan.m_StepStatus == ePlanStatus_New)
            plan.m_StepStatus = ePlanStatus_Running;
        // Four steps make a group: steps 0 to 3 are group 0 (crawl), steps 4 to 7 are group 1 (sit
        // up).
        const int group = plan.m_Step / 4;
        switch (GoalManager::PhaseOf(plan.m_Step)) {
        case 0:
            demo.BaseNewState(group == 0 ? g_BehaviourDemoStates.crawl : g_BehaviourDemoStates.sit);
            break;
        case 1:
            // Only the crawl needs work while it runs, since its state never reports. The sit
            // state ends its own step after one second.
            if (group == 0) {
                ZuraSprite* toy = plan.m_Subject.Get();
                // The null test has to come before the toy's position is read, as the toy may
                // vanish during the crawl. The limit of 8 seconds keeps a toy that is never
                // reached from holding the plan for good.
                if (toy == nullptr || plan.m_SecondsInStep >= 8) {
                    goals.PlanFailure(); // the toy is gone or out of reach
                    return;
                }
                const XPoint at = demo.GetDrawPoint();
                const int dx = toy->GetDrawPoint().x - at.x;
                if (std::abs(dx) <= cBehaviourDemoReach) {
                    goals.SetPlanStepStatus(ePlanStatus_StepSucceeded);
                    return;
                }
                // Moves one step towards the toy and keeps y. From x 200 towards a toy at 330, 27
                // steps lead to 281, where the distance of 49 is within reach and the next call
                // ends the step.
                demo.SetDrawPoint(XPoint(at.x + (dx > 0 ? cBehaviourDemoCrawlStep : -cBehaviourDemoCrawlStep), at.y));
            }
            break;
        case 2:
            if (group == 0) {
                // The token is marked before it goes to UpdatePlan, which takes the plan on to the
                // group that sits up. In group 1 there is nothing left to do, so the plan
                // succeeds.
                plan.m_StepStatus = ePlanStatus_Advance;
                goals.UpdatePlan(plan);
            } else {
                goals.PlanSuccess();
            }
            break;
        // A step that reaches the remaining phase has not succeeded, so the whole plan is given
        // up.
        default:
            goals.PlanFailure();
            break;
        }
    }
};

// Turns onto all fours and back; ends in success or failure by chance.
class LookAroundPlan : public Plan {
public:
    LookAroundPlan() : Plan(-1, "lookAround", BehaviourDemoScene::cCallerTag) {}
    Plan* Clone() const override { return new LookAroundPlan(*this); }
    void Execute(CharacterSprite& character, PlanToken& plan) override
    {
        auto& demo = dynamic_cast<DemoCharacter&>(character);
        GoalManager& goals = demo.GetGoalManager();
        if (plan.m_StepStatus == ePlanStatus_New)
            plan.m_StepStatus = ePlanStatus_Running;
        const int group = plan.m_Step / 4;
        switch (GoalManager::PhaseOf(plan.m_Step)) {
        case 0:
            demo.BaseNewState(group == 0 ? g_BehaviourDemoStates.turn : g_BehaviourDemoStates.turnBack);
            break;
        case 2:
            // The first group leads on to turning back. The second ends the plan by a draw from
            // the seeded random generator, where 0 means success.
            if (group == 0) {
                plan.m_StepStatus = ePlanStatus_Advance;
                goals.UpdatePlan(plan);
            } else if (rand2(0, 1) == 0) {
                goals.PlanSuccess();
            } else {
                goals.PlanFailure();
            }
            break;
        case 3:
            goals.PlanFailure();
            break;
        // Nothing to do while a step runs: both states used here report by themselves after 2 game
        // seconds.
        default:
            break;
        }
    }
};

// ---- goals ----

// A goal that chooses its plan when it starts and is done when the plan
// ended, well or badly.
class BehaviourDemoGoal : public Goal {
public:
    BehaviourDemoGoal(int16_t classID, const char* label) : Goal(classID, label, false, BehaviourDemoScene::cCallerTag)
    {
    }
    void Execute(CharacterSprite&, GoalToken& token) override
    {
        // A new goal names its plan here. Once the plan has ended either way the goal is marked
        // done; other statuses pass through unchanged.
        if (token.m_Status == eGoalStatus_New)
            token.m_PlanToken.m_Index = m_Plan;
        else if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed)
            token.m_Status = eGoalStatus_Done;
    }
    // Has to be set before the goal is registered, since Clone copies it along with the goal.
    int32_t m_Plan = -1;
};

// Answers event searches only, and only for a toy put down or thrown within 200 pixels. Filter
// declines by returning 0.
class NoticeDroppedToyGoal : public BehaviourDemoGoal {
public:
    NoticeDroppedToyGoal() : BehaviourDemoGoal(30001, "noticeDroppedToy") {}
    Goal* Clone() const override { return new NoticeDroppedToyGoal(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>&, int&, int&, int&) override
    {
        ZuraSprite* toy = subject.Get();
        // A missing subject can be null or the shared empty sprite. Both are ruled out before the
        // toy's position is asked for.
        if (context != eSearch_Event || (event != eEvent_PutDown && event != eEvent_Thrown) || toy == nullptr ||
            toy == g_EmptySprite)
            return 0;
        // Measured along x only; a toy exactly 200 pixels away still counts.
        if (std::abs(toy->GetDrawPoint().x - character.GetDrawPoint().x) > cBehaviourDemoNear)
            return 0;
        // Both the priority and the returned score lie above those of LookAboutGoal (60 against
        // 20, 10 against 3).
        priority = 60;
        return 10;
    }
};

// Answers the idle search only, so it takes no part when an event such as a dropped toy is being
// scored.
class LookAboutGoal : public BehaviourDemoGoal {
public:
    LookAboutGoal() : BehaviourDemoGoal(30002, "lookAbout") {}
    Goal* Clone() const override { return new LookAboutGoal(*this); }
    int Filter(CharacterSprite&, GoalSearchContext context, EventName, int& priority, XTSmartPtr<ZuraSprite*>&,
        XTSmartPtr<ZuraSprite*>&, int&, int&, int&) override
    {
        if (context != eSearch_Idle)
            return 0;
        priority = 20;
        return 3;
    }
};

// Registers from the bottom up. The plans read the state indexes from the shared struct when they
// run, but a goal holds its plan's index as a value and so needs it before its own registration.
void RegisterBehaviourDemoBehaviours()
{
    g_BehaviourDemoStates.sit =
        SBehaviorRegistry::RegisterState(BehaviourDemoState(26001, cBehaviourDemoSitIdle, 1), nullptr);
    g_BehaviourDemoStates.crawl =
        SBehaviorRegistry::RegisterState(BehaviourDemoState(26002, cBehaviourDemoCrawl, -1), nullptr);
    g_BehaviourDemoStates.turn =
        SBehaviorRegistry::RegisterState(BehaviourDemoState(26003, cBehaviourDemoSitToFours, 2), nullptr);
    g_BehaviourDemoStates.turnBack =
        SBehaviorRegistry::RegisterState(BehaviourDemoState(26004, cBehaviourDemoFoursToSit, 2), nullptr);
    NoticeDroppedToyGoal notice;
    notice.m_Plan = SBehaviorRegistry::RegisterPlan(CrawlToToyPlan(), nullptr);
    SBehaviorRegistry::RegisterGoal(notice, nullptr);
    LookAboutGoal look;
    look.m_Plan = SBehaviorRegistry::RegisterPlan(LookAroundPlan(), nullptr);
    SBehaviorRegistry::RegisterGoal(look, nullptr);
}

} // namespace

BehaviourDemoScene::BehaviourDemoScene(bool scripted, uint32_t seed) : m_Scripted(scripted)
{
    XPoint toyPoints[cToyCount];
    for (int i = 0; i < cToyCount; ++i)
        toyPoints[i] = XPoint(cBehaviourDemoShelfX[i], cBehaviourDemoFloorY);
    // Path and point belong together by index, and the toys come back in m_Toys in that order. The
    // screen, stage, background and room are filled in by this call as well.
    demoworld::OpenCharacterRoom({m_Screen, m_Stage, m_Background, m_Room}, cBehaviourDemoFloor, cBehaviourDemoWall,
        cBehaviourDemoToys, toyPoints, cToyCount, m_Toys);
    // Has to come before BaseNewState below, which would otherwise be given the index -1.
    RegisterBehaviourDemoBehaviours();

    // The character is built on this figure, so the scene keeps it until the world's objects are
    // gone: they go in the destructor's body, the figure only after it.
    m_Figure = std::make_unique<Linez>(nullptr);
    m_Character = DemoCharacter::MakeStarterBaby(*m_Figure, XPoint(cBehaviourDemoStartX, cBehaviourDemoFloorY), 100);
    m_Room->FixZOrder(true);
    m_Watch = std::make_unique<WatchWindow>();
    m_Watch->InitWatchWindow(1, 40);
    m_Character->SetGoalWatchWindow(m_Watch.get());
    m_Character->BaseNewState(g_BehaviourDemoStates.sit);
    GoalManager& goals = m_Character->GetGoalManager();
    goals.InitGoalManager(m_Character);
    Vertex4List::ForgetRaggedShifts();
    // Seeded after everything has been made, so random numbers drawn during the setup do not
    // change what a given seed leads to.
    plat::SeedRandom(seed);
    // Switched on last, when the goal manager knows its character and the generator is seeded.
    goals.SetGoalProcessing(true);
}

BehaviourDemoScene::~BehaviourDemoScene()
{
    // Goals and watch window are taken from the character while it still exists. It belongs to the
    // world, so m_Character and m_Toys must not be used after KillOberon.
    if (m_Character != nullptr) {
        m_Character->GetGoalManager().SetGoalProcessing(false);
        m_Character->SetGoalWatchWindow(nullptr);
    }
    g_Oberon.KillOberon();
    DownloadInfo::GetToyInfo().RemoveAll();
    // No character refers to the window any more at this point, so it can go.
    m_Watch.reset();
    SBehaviorRegistry::Finalize();
    // The global is cleared only if it still names this scene's stage; another stage set since
    // then is left alone.
    if (g_Stage == m_Stage.get())
        g_Stage = nullptr;
    // Reset by hand because the members' own order, the reverse of their declaration, would
    // destroy the background before the stage.
    m_Stage.reset();
    m_Background.reset();
    m_Screen.reset();
}

void BehaviourDemoScene::DropToy(int toy, int x)
{
    // An unknown toy number is ignored; x is taken as given, without a limit.
    if (toy < 0 || toy >= cToyCount)
        return;
    // The toy has to be moved before the event goes out, as the goal's Filter measures from its
    // current place. Still on the shelf at 470, it would be 270 away from a character at 200 and
    // be turned down.
    m_Toys[toy]->SetDrawPoint(XPoint(x, cBehaviourDemoFloorY));
    PushEventToAllChrz(eEvent_PutDown, m_Toys[toy], nullptr, nullptr);
}

void BehaviourDemoScene::DropToyNear(int toy)
{
    const int x = m_Character->GetDrawPoint().x;
    // Drops towards the middle of the room, so the toy stays inside: from x 200 it lands at 330,
    // from x 400 at 270. At 130 pixels it is near enough for a goal and too far to be reached
    // without crawling.
    DropToy(toy, x + (x < cBehaviourDemoWidth / 2 ? 130 : -130));
}

void BehaviourDemoScene::Step()
{
    // Counted before the script looks at it, so the first call is frame 1 and a drop set for frame
    // 10 happens in the tenth call.
    ++m_Frame;
    if (m_Scripted) {
        // The place in the table of frames is also the toy's number, so that table and the drop
        // points must keep the same order and length.
        for (int i = 0; i < static_cast<int>(std::size(cScriptDrops)); ++i) {
            if (cScriptDrops[i] == m_Frame)
                DropToy(i, cBehaviourDemoDropX[i]);
        }
    }
    demoworld::RunFrameWithMouse(XPoint(cBehaviourDemoWidth - 1, 0), false);
}

bool BehaviourDemoScene::ShowFrame()
{
    return demoworld::ShowRoom(*m_Room, *m_Stage);
}
