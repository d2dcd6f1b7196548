// Questions about the baby's own figure: some answered by playing its
// animation ahead unseen (the figure's environment saved and put back on
// every way out), the draw-rectangle log, the action toward a core pose,
// footprints, and the tower or bucket the baby was dropped beside.
//
// Script steps run unseen may draw dice; putting the environment back does
// not undo the draws, so the generator is left alone.
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Block_X1.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cSimulationSteps = 100;      // the bound on a free run
constexpr int cSimulationCue = 3;          // the pick-up cue
constexpr int cSimulationNearMargin = 20;
constexpr int cSimulationStillAcuteness = 2500;
constexpr int cTowerNearX = 200;
constexpr int cTowerNearAbove = 200;
constexpr int cTowerNearBelow = 10;
constexpr int cTowerEdge = 200;
constexpr int cTowerReach = 100;
constexpr int cBucketNearX = 100;
constexpr int cBucketNearAbove = 200;
constexpr int cBucketNearBelow = 50;
constexpr int cVodaBlockKind = 6;
constexpr int cVodaBucketKind = 7;

// The figure's environment saved for the life of a simulation, with the
// head held still (no tracking, its three values 0); put back however the
// simulation ends, an engine error from a script step included.
class HiddenSimulation {
public:
    explicit HiddenSimulation(BabySprite& baby) : m_Baby(baby)
    {
        baby.SaveEnvironment(false);
        baby.SetHeadTracking(false, nullptr, static_cast<HeadTrackMode>(0), cSimulationStillAcuteness, false);
        ZeroHead();
    }
    ~HiddenSimulation() { m_Baby.RestoreEnvironment(); }
    HiddenSimulation(const HiddenSimulation&) = delete;
    HiddenSimulation& operator=(const HiddenSimulation&) = delete;

    void ZeroHead()
    {
        for (const FudgerType head : {headRotation, headTilt, headCock})
            m_Baby.GetFudger(head).SetFudgerNow(0);
        m_Baby.GetCurBallState().m_HeadTrack = BodypartTrackParams{0, 0, 0};
    }
    void Turn(int rotationValue)
    {
        m_Baby.GetFudger(rotation).SetFudgerNow(rotationValue);
        m_Baby.GetCurBallState().SetRotation(rotationValue);
    }
    // One step of the interpreter; true when the action stack ran out.
    bool Step() { return (m_Baby.ScriptSprite::PopScript() & 1) != 0; }

private:
    BabySprite& m_Baby;
};

XPoint SimulationBall(BabySprite& baby, int uBall)
{
    return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(uBall)));
}

// One row of the core-pose table: neutral positions and the two actions.
struct CorePoseRow {
    std::initializer_list<int> positions;
    int pose0;
    int pose1;
};

const CorePoseRow kCorePoseRows[] = {
    {{2, 10, 22, 29, 37, 38, 39}, 1, 54},
    {{4, 5, 8, 17, 18, 19, 20, 21, 28, 40}, 3, 18},
    {{7, 31, 59}, 262, 18},
    {{9, 11, 12, 14}, 36, 54},
    {{23, 26, 48, 49, 51, 61}, 283, 290},
    {{27, 41, 50, 58}, 356, 429},
    {{35}, 650, 17},
    {{42, 43, 44, 45, 46}, 433, 442},
    {{47, 64, 65, 66}, 473, 502},
    {{52}, 525, 17},
    {{53}, 516, 18},
    {{54}, 521, 54},
    {{55}, 529, 17},
};
constexpr int cCorePoseOther0 = 2;
constexpr int cCorePoseOther1 = 17;
constexpr int cCorePoseUnknown = 2;

bool SimulationInScreenSaver()
{
    return (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver) ||
           (g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode);
}

} // namespace

bool BabySprite::GetShouldIDoFootprints() const
{
    return !SimulationInScreenSaver() && !m_internals.m_behindPetDoor;
}

XTPoint<int> BabySprite::GetNosePointIfFacingForward()
{
    HiddenSimulation simulation(*this);
    ResetStack(static_cast<ResetType>(2), 5);
    SupressNextAutoTransition();
    simulation.Step();
    simulation.Step();
    return SimulationBall(*this, 10);
}

XTPoint<int> BabySprite::GetBallPointAfterSimulation(
    int ball, int firstAction, int secondAction, int rotationValue, XTPoint<int> anchorPoint, int anchorBall)
{
    HiddenSimulation simulation(*this);
    simulation.Turn(rotationValue);
    simulation.ZeroHead();
    const bool anchored = anchorBall != -1;
    ResetStack(static_cast<ResetType>(anchored ? 2 : 0), 5);
    if (anchored)
        SupressNextAutoTransition();
    if (firstAction != -1)
        PushStoredAction(firstAction, -1, false);
    if (secondAction != -1)
        PushStoredAction(secondAction, -1, false);
    if (anchored) {
        simulation.Step();
        simulation.Step();
    } else {
        for (int step = 0; step < cSimulationSteps; ++step)
            if (simulation.Step())
                break;
    }
    XPoint point = GetBallPoint(ball);
    if (anchored) {
        const XPoint q = GetBallPoint(anchorBall);
        point = XPoint(point.x + (anchorPoint.x - q.x), point.y + (anchorPoint.y - q.y));
    }
    return point;
}

void BabySprite::GetShortestAttachDistanceSimulation(ZuraSprite* sprite, int ball, int& bestStep, int& bestDistance)
{
    bestStep = -1;
    if (sprite == nullptr)
        return;
    HiddenSimulation simulation(*this);
    // A looping action neither ends nor cues: the free run's bound holds it.
    for (int step = 0; step < cSimulationSteps; ++step) {
        const bool ended = simulation.Step();
        if (IsCued(static_cast<CueType>(cSimulationCue)))
            break;
        int d = GetDistanceFromSpriteToBall(sprite, ball);
        if (IsPointNearRect(GetBallPoint(ball), cSimulationNearMargin, GetSpriteDrawRect1(sprite)))
            d = 0;
        if (bestStep == -1 || d < bestDistance) {
            bestDistance = d;
            bestStep = step;
        }
        if (ended)
            break;
    }
}

XRect BabySprite::GetSpriteDrawRectLog(ZuraSprite* sprite, int entry)
{
    if (sprite == nullptr)
        return XRect(0, 0, 0, 0);
    const ZuraSprite::DrawRectLog& log = sprite->GetDrawRectLog();
    if (entry >= 0 && entry < log.GetSize())
        return log[entry];
    return sprite->GetDrawRect();
}

XTPoint<int> BabySprite::GetSpriteDrawPointLog(ZuraSprite* sprite, int entry)
{
    if (sprite == nullptr)
        return XPoint(0, 0);
    const ZuraSprite::DrawRectLog& log = sprite->GetDrawRectLog();
    if (entry >= 0 && entry < log.GetSize()) {
        const XRect& r = log[entry];
        return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    return sprite->GetDrawPoint();
}

int BabySprite::GetNearestActionForCorePose(int pose)
{
    if (pose != 0 && pose != 1)
        return cCorePoseUnknown;
    const int n = GetCurNeutralPos();
    for (const CorePoseRow& row : kCorePoseRows)
        for (const int position : row.positions)
            if (position == n)
                return pose == 0 ? row.pose0 : row.pose1;
    return pose == 0 ? cCorePoseOther0 : cCorePoseOther1;
}

ZuraSprite* BabySprite::GetSideTowerBlockBaseNearby(bool& leftSide, bool mustBeNear)
{
    if (!g_Oberon.HasHere())
        return nullptr;
    const Area& here = g_Oberon.GetHere();
    // 1.
    const XPoint l = GetSpriteLocation1(this);
    zqvector<XTSmartPtr<ZuraSprite*>> contents;
    here.GetHostList(contents, 0);
    // 2. The first block that carries something (near the baby, when asked).
    Sprite_Block_X1* tower = nullptr;
    for (int i = 0; i < contents.GetSize() && tower == nullptr; ++i) {
        auto* block = dynamic_cast<Sprite_Block_X1*>(contents[i].Get());
        if (block == nullptr || block->GetAdjValue(eAdjVoda) != cVodaBlockKind ||
            block->GetHostContents().GetSize() == 0)
            continue;
        const XPoint p = block->GetDrawPoint();
        if (mustBeNear && !(l.x >= p.x - cTowerNearX && l.x < p.x + cTowerNearX && l.y >= p.y - cTowerNearAbove &&
                              l.y < p.y + cTowerNearBelow))
            continue;
        tower = block;
    }
    // 3., 4.
    if (tower != nullptr) {
        const int f = GetSpriteRotation1(this);
        const XRect shell = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
        ZuraSprite* a = tower->GetSidemostBlockBase(true);
        ZuraSprite* b = tower->GetSidemostBlockBase(false);
        const bool leftOpen = a != nullptr && a->GetDrawPoint().x > shell.left + cTowerEdge &&
                              std::abs(a->GetDrawPoint().x - l.x) < cTowerReach && f < 0;
        const bool rightOpen = b != nullptr && b->GetDrawPoint().x < shell.right - cTowerEdge &&
                               std::abs(b->GetDrawPoint().x - l.x) < cTowerReach && f > 0;
        if (leftOpen || rightOpen) {
            const bool left = leftOpen && rightOpen ? percentChance(50) : leftOpen;
            leftSide = left;
            return left ? a : b;
        }
    }
    // 5. A bucket the baby stands at, only when nearness is asked.
    if (!mustBeNear)
        return nullptr;
    for (int i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* bucket = contents[i].Get();
        if (bucket == nullptr || bucket->GetAdjValue(eAdjVoda) != cVodaBucketKind)
            continue;
        const XPoint p = bucket->GetDrawPoint();
        if (l.x >= p.x - cBucketNearX && l.x < p.x + cBucketNearX && l.y >= p.y - cBucketNearAbove &&
            l.y < p.y - cBucketNearBelow)
            return bucket;
    }
    return nullptr;
}
