// One figure holding another, where the figure's balls are on the stage,
// the body turn as three angles, focus rectangles, and the two motions that
// scripts start: a throw with the cursor's last speed and an alignment that
// slides a ball onto a point over the coming frames.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

namespace {

// The align balls that name no ball: none, and the rectangle's centre.
constexpr int32_t cNoBall = -12;
constexpr int32_t cCentreBall = -11;

// The world's coordinate range: objects are kept within this many pixels
// of the origin (the physics' limit), so that sums of coordinates cannot
// overflow.
constexpr int64_t cScriptCoordLimit = int64_t{1} << 28;

// `want` cut so that both edges a and b moved by it stay within the int
// range; 0 when no move can.
int64_t MoveWithinRange(int64_t want, int64_t a, int64_t b)
{
    const int64_t low = std::max<int64_t>(INT32_MIN, int64_t{INT32_MIN} - std::min(a, b));
    const int64_t high = std::min<int64_t>(INT32_MAX, int64_t{INT32_MAX} - std::max(a, b));
    return low <= high ? std::clamp(want, low, high) : 0;
}

XPoint MidPoint(const XRect& r)
{
    return XPoint(ClampToInt((int64_t{r.left} + r.right) / 2), ClampToInt((int64_t{r.top} + r.bottom) / 2));
}

// The throw speed along one axis from the last three cursor positions,
// newest first: 0.4 of the last move and 0.1 of the one before, each
// truncated, the sum kept within -125..125.
int ThrowSpeed(int p0, int p1, int p2)
{
    const double v = std::trunc(0.4 * (static_cast<double>(p0) - p1)) + std::trunc(0.1 * (static_cast<double>(p1) - p2));
    return static_cast<int>(std::clamp(v, -125.0, 125.0));
}

} // namespace

// ---- control sprites ----

ScriptSprite* ScriptSprite::SetControlSprite(ScriptSprite* other, EShiftMode shift, EStackMode stack, int myBall,
    int otherBall)
{
    if (m_ControlSprite != nullptr)
        EndControlSprite();
    if (other == this) {
        CDxSound::dsprintf("###WARNING:  SetControlSprite: a sprite cannot hold itself\n");
        return other;
    }
    m_ControlSprite = other;
    if (other == nullptr)
        return other;

    if (shift == 0) {
        // The other sprite follows this one.
        other->m_ShiftLeader = this;
        other->m_ShiftBall = otherBall;
        m_ShiftSprite = other;
        m_ShiftBall = myBall;
        SetDirty(other->GetDrawRect(), false);
    } else if (shift == 1) {
        // This sprite follows the other.
        m_ShiftLeader = other;
        m_ShiftBall = myBall;
        other->m_ShiftSprite = this;
        other->m_ShiftBall = otherBall;
        other->SetDirty(GetDrawRect(), false);
    }

    if (m_Orbel != nullptr) {
        // A figure stacks on one of its balls (mode 0) only when it has it:
        // the figure's list of stacked sprites grows to the ball's number.
        if (stack == 0 && !IsFigureBall(myBall))
            CDxSound::dsprintf("###WARNING:  SetControlSprite: ball %d is not a ball of the figure; not stacked\n",
                myBall);
        else
            m_Orbel->SetStackedSprite(m_NextBallState, other, stack, myBall);
    }
    return other;
}

ScriptSprite* ScriptSprite::EndControlSprite()
{
    ScriptSprite* held = m_ControlSprite;
    if (m_Orbel != nullptr)
        m_Orbel->EndStackedSprite(m_NextBallState);
    m_ShiftSprite = nullptr;
    m_ShiftLeader = nullptr;
    m_ShiftBall = -1;
    if (held != nullptr) {
        held->m_ShiftSprite = nullptr;
        held->m_ShiftLeader = nullptr;
        held->m_ShiftBall = -1;
        m_ControlSprite = nullptr;
    }
    return held;
}

void ScriptSprite::UpdateShiftSprite()
{
    if (ScriptSprite* follower = m_ShiftSprite; follower != nullptr && m_ShiftBall >= 0)
        follower->Shift(GetHoldPoint());
    if (ScriptSprite* held = m_ControlSprite; held != nullptr) {
        // The held sprite's rectangle and dirt become part of the holder's.
        SetDirty(held->GetDrawRect(), false);
        SetDirty(held->GetDrawDirt(), false);
    }
}

void ScriptSprite::Shift(XPoint by)
{
    SetHoldPoint(by);
}

// ---- ball points ----

bool ScriptSprite::IsFigureBall(int ball) const
{
    return m_Orbel != nullptr && ball >= 0 && ball < m_Orbel->ActiveCount();
}

XPoint ScriptSprite::GetBallPoint(int ball)
{
    const XRect& r = GetDrawRect();
    if (!IsFigureBall(ball)) {
        CDxSound::dsprintf("###WARNING:  ball %d is not a ball of the figure; the rectangle's centre is used\n", ball);
        return MidPoint(r);
    }
    // Ball offsets are 16-bit: a rectangle whose corner lies that close to
    // the end of the coordinate range has no ball points.
    constexpr int32_t cFar = INT32_MAX - 0x40000;
    if (r.left < -cFar || r.left > cFar || r.top < -cFar || r.top > cFar)
        return MidPoint(r);
    XPoint p;
    m_Orbel->GetBallOffset(p, m_NextBallState, r, ball);
    return p;
}

void ScriptSprite::ShiftRectWithinRange(XRect& rect, int64_t dx, int64_t dy)
{
    // The move stops where an edge reaches the world's coordinate range; a
    // rectangle already beyond it may only move back.
    const auto limited = [](int64_t want, int64_t a, int64_t b) {
        const int64_t low = std::min<int64_t>(0, -cScriptCoordLimit - std::min(a, b));
        const int64_t high = std::max<int64_t>(0, cScriptCoordLimit - std::max(a, b));
        return std::clamp(want, low, high);
    };
    const int64_t x = limited(dx, rect.left, rect.right);
    const int64_t y = limited(dy, rect.top, rect.bottom);
    rect.left = ClampToInt(rect.left + x);
    rect.right = ClampToInt(rect.right + x);
    rect.top = ClampToInt(rect.top + y);
    rect.bottom = ClampToInt(rect.bottom + y);
}

XPoint ScriptSprite::SetBallPoint(int ball, XPoint point)
{
    const XPoint at = GetBallPoint(ball);
    const XPoint draw = GetDrawPoint();
    const XRect& r = GetDrawRect();
    // The move that puts the ball on the point, kept so that the rectangle
    // stays within the coordinate range.
    const int64_t dx = MoveWithinRange(int64_t{point.x} - at.x, r.left, r.right);
    const int64_t dy = MoveWithinRange(int64_t{point.y} - at.y, r.top, r.bottom);
    SetDrawPoint(XPoint(ClampToInt(draw.x + dx), ClampToInt(draw.y + dy)));
    return point;
}

XPoint ScriptSprite::GetHoldPoint() const
{
    if (m_ShiftBall < 0)
        return MidPoint(GetDrawRect());
    // Expanding the frame fills the figure's cache; the sprite itself does
    // not change.
    return const_cast<ScriptSprite*>(this)->GetBallPoint(m_ShiftBall);
}

int ScriptSprite::PopScriptOnHoldPoint()
{
    if (m_Block.m_InitMode != eInitModeToy)
        return 0;
    const XPoint before = GetHoldPoint();
    // The hold point is made from the rectangle and the figure's pose, whose
    // step count places no ball: when the step moved neither, it is where
    // it was and is not worked out again (a toy at rest).
    const XRect rect = GetDrawRect();
    const BallStateKey cur = m_CurBallState.GetKey();
    const BallStateKey next = m_NextBallState.GetKey();
    PopScriptLight();
    if (GetDrawRect() == rect && SameKeyButStep(cur, m_CurBallState) && SameKeyButStep(next, m_CurBallState))
        return 0;
    if (const XPoint after = GetHoldPoint(); after.x != before.x || after.y != before.y)
        SetHoldPoint(before);
    return 0;
}

// ---- rotation as three angles ----

void ScriptSprite::SetXYZRotation(int x, int y, int z, bool now)
{
    const struct {
        int value;
        FudgerType fudger;
    } axes[] = {{x, tilt}, {y, rotation}, {z, roll}};
    for (const auto& a : axes) {
        if (a.value < -128 || a.value > 128)
            continue;
        Fudger& f = m_Block.m_Fudgers[a.fudger];
        if (now) {
            f.SetFudgerNow(a.value);
        } else {
            f.EnableAiming();
            f.SetAimTarget(a.value);
        }
    }
}

void ScriptSprite::GetXYZRotation(int* x, int* y, int* z) const
{
    if (x != nullptr)
        *x = m_Block.m_Fudgers[tilt].GetCurVal();
    if (y != nullptr)
        *y = m_Block.m_Fudgers[rotation].GetCurVal();
    if (z != nullptr)
        *z = m_Block.m_Fudgers[roll].GetCurVal();
}

// ---- focus rectangles ----

void ScriptSprite::MakeFocusRect(XRect* out, XPoint* centre, int w, int h, int d)
{
    if (out == nullptr || centre == nullptr)
        return;
    // A divisor of 0 or less (a script's value) counts as 1.
    const int64_t div = d > 0 ? d : 1;
    const int t = NormalizeAngleFunc(m_NextBallState.GetTilt());
    const int r = NormalizeAngleFunc(m_NextBallState.GetRotation());
    const double diagonal = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
    const int64_t dist = static_cast<int64_t>(std::trunc(diagonal)) / div;
    // The rectangle lies out from the centre along the figure's turn.
    const int64_t ox = dist * theCosTable[t + 128] * theSinTable[r + 128] / 65536;
    const int64_t oy = dist * theSinTable[t + 128] / 256;
    const int64_t cx = centre->x - ox;
    const int64_t cy = centre->y - oy;
    *out = XRect(ClampToInt(cx - w / 2), ClampToInt(cy - h / 2), ClampToInt(cx + w / 2), ClampToInt(cy + h / 2));
}

void ScriptSprite::MakeFocusRectBall(XRect* out, int ball, int w, int h, int d)
{
    XPoint centre = GetBallPoint(ball);
    MakeFocusRect(out, &centre, w, h, d);
}

// ---- throw request ----

void ScriptSprite::InitializeThrowRequest(XRect*)
{
    Fudger* f = m_Block.m_Fudgers;
    m_SwingSprite = nullptr;

    // Tilt and roll straighten over the frames the action has left.
    const int n = GetNumFramesRemainingInCurAction() - 1;
    if (n < 1) {
        f[tilt].Reset();
        f[roll].Reset();
    } else {
        for (FudgerType t : {tilt, roll}) {
            f[t].SetupAlign(0);
            f[t].AlignOverStepsGo(n);
        }
    }

    XPoint p[3];
    if (g_ShlGlobals != nullptr)
        std::copy_n(g_ShlGlobals->m_mouseHistory, 3, p);
    const int vx = ThrowSpeed(p[0].x, p[1].x, p[2].x);
    const int vy = ThrowSpeed(p[0].y, p[1].y, p[2].y);

    // The sprite moves on with that speed, losing the heft each frame, and
    // sinks 20 pixels a frame.
    f[XTrans].SetDriftTarget(0);
    f[YTrans].SetDriftTarget(20);
    f[XTrans].DecayToTarget(0, vx, m_Block.m_Heft);
    f[YTrans].DecayToTarget(0, vy, m_Block.m_Heft);
}

// ---- align request ----

int ScriptSprite::CountAlignFrames() const
{
    if (m_CurStack == nullptr)
        return 0;
    const Stack& s = *m_CurStack;
    int frames = 0;
    for (int pos = s.GetStackPtr(); pos < s.GetStackSize();) {
        const int32_t word = s.GetStackVal(pos);
        if (word == VerbWord(ScriptVerb::alignBallToPtStop0) || word == VerbWord(ScriptVerb::actionDone0) ||
            word == VerbWord(ScriptVerb::actionStart1))
            break;
        pos = SkipElement(s, pos);
        if (!IsVerbWord(word))
            ++frames;
    }
    return frames;
}

void ScriptSprite::InitializeAlignRequest(XRect*)
{
    CloneBlock& b = m_Block;
    const int n = CountAlignFrames();
    if (n <= 0)
        return;
    // The fudgers armed by the align verbs start their alignments.
    for (Fudger& f : b.m_Fudgers)
        f.AlignOverStepsGo(n);

    int ball = b.m_AlignBall;
    if (ball < 0 && ball != cCentreBall)
        ball = cNoBall;
    if (ball == cNoBall)
        return;

    XPoint p;
    if (IsSaved()) {
        // Already being simulated: no simulation inside a simulation; the
        // plan starts from where the ball is now.
        p = ball == cCentreBall ? MidPoint(GetDrawRect()) : GetBallPoint(ball);
    } else {
        // Where the ball will be after the n frames: the sprite plays them
        // and is put back. Every stack is saved whole, so words pushed while
        // simulating (which compress a stack) cannot disturb what is
        // restored. The step's own state is kept aside as well.
        const StepState step = m_Step;
        const bool prevSafe = m_PrevActionSafe;
        SaveEnvironment(false);
        for (int i = 0; i < n; ++i)
            PopScript();
        p = ball == cCentreBall ? MidPoint(GetDrawRect()) : GetBallPoint(ball);
        RestoreEnvironment();
        m_Step = step;
        m_PrevActionSafe = prevSafe;
    }

    b.m_AlignRequestActive = true;
    b.m_AlignSumX = 0;
    b.m_AlignSumY = 0;
    b.m_AlignStepsDone = 0;
    b.m_AlignStepCount = n;
    b.m_AlignStepX = static_cast<float>((static_cast<double>(b.m_AlignTargetX) - p.x) / n);
    b.m_AlignStepY = static_cast<float>((static_cast<double>(b.m_AlignTargetY) - p.y) / n);
}

void ScriptSprite::ProcessAlignRequest(XRect* rect)
{
    CloneBlock& b = m_Block;
    if (!b.m_AlignRequestActive)
        return;
    // Whole pixels of the accumulated sums, so the moves add up to the plan.
    const float a = std::trunc(b.m_AlignSumX);
    const float c = std::trunc(b.m_AlignSumY);
    b.m_AlignSumX += b.m_AlignStepX;
    b.m_AlignSumY += b.m_AlignStepY;
    const int dx = TruncToInt(b.m_AlignSumX - a);
    const int dy = TruncToInt(b.m_AlignSumY - c);
    if (rect != nullptr)
        ShiftRectWithinRange(*rect, dx, dy);
    if (++b.m_AlignStepsDone >= b.m_AlignStepCount)
        b.m_AlignRequestActive = false;
}
