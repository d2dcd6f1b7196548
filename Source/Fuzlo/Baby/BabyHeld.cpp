// The baby's body while the player carries it, lets it go or it sleeps:
// the two hands that hold it, the drag limits, the auto drop and its glide,
// the way back into view, the too-close test, and the sleep services (the
// sleep action cycle, the drowsy and sleeping emotions, snoring).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Objects/Match.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Hand.h"

namespace {

// The universal balls the hands grip and the glide carries.
constexpr UBall cHeldGripHead = 1;
constexpr UBall cHeldGripSeat = 17;

// The sleep action cycle.
enum HeldSleepAction : int32_t {
    eHeldSleepDriftOff = 566,
    eHeldSleepFallFirst = 568,
    eHeldSleepWakeFirst = 569,
    eHeldSleepFallSecond = 570,
    eHeldSleepWakeSecond = 571,
    eHeldSleepAwake = 572,
    eHeldSleepWakeTurn = 573,
    eHeldSleepAsleepFirst = 574,
    eHeldSleepAsleepSecond = 575
};
constexpr int cHeldOffscreenAction = 15;

// The emotions the sleep services add.
constexpr int cHeldEmotionDrowsy = 10;
constexpr int cHeldEmotionSleeping = 11;

// Obstacles pushed this far behind never make the baby land on them.
constexpr int cHeldFarBehind = -20000;
constexpr int cHeldSideShift = 150;

XRect HeldShellRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 0, 0);
}

// How far a landed figure is kept inside the play area: its outline changes
// with its pose from frame to frame, and the crawl that follows a drop
// reaches lower than the sitting figure.
constexpr int cLandingSideMargin = 20;
constexpr int cLandingBottomMargin = 40;

// The play area a landing figure is kept inside: the room's view above the
// banner strip, less the margins where the view is wide and deep enough.
XRect LandingView()
{
    XRect view = BabySprite::GetRoomViewArea();
    if (view.right - view.left > 4 * cLandingSideMargin) {
        view.left += cLandingSideMargin;
        view.right -= cLandingSideMargin;
    }
    if (view.bottom - view.top > 4 * cLandingBottomMargin)
        view.bottom -= cLandingBottomMargin;
    return view;
}

// The move that puts `r` inside `view`, kept within a range no glide target
// can overflow with.
XPoint HeldIntoView(const XRect& r, const XRect& view)
{
    const XPoint by = xrect::MoveInto(r, view);
    return XPoint(std::clamp(by.x, -(1 << 20), 1 << 20), std::clamp(by.y, -(1 << 20), 1 << 20));
}

// The rectangles share area (strict edges).
bool HeldOverlap(const XRect& a, const XRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

XPoint HeldMoved(const XPoint& p, const XPoint& by)
{
    return XPoint(p.x + by.x, p.y + by.y);
}

// The pointer's move along one axis, bounded: the mouse history may hold
// any values (a warped pointer, a resized window).
int HeldStep(int now, int before)
{
    constexpr int64_t cMaxStep = 1 << 16;
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(now) - before, -cMaxStep, cMaxStep));
}

XPoint HeldCentre(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The pointer moved by the game: this frame's mouse point becomes the new
// one, so that the next frame's step holds the player's movement only.
void HeldPlaceCursor(const XPoint& point)
{
    if (XCursor::theirCursor != nullptr && XCursor::theirCursor->SetCursorPosition(point) &&
        g_ShlGlobals != nullptr)
        g_ShlGlobals->m_mouseHistory[0] = point;
}

// A new emotion of the sleep services: no subject or object, priority 75,
// duration 1, decay type 2, only when first; its id, or -1 without a
// manager.
int HeldAddSleepEmotion(EmotionManager* emotions, int& slot, int emotion, int strength)
{
    if (emotions == nullptr)
        return slot;
    emotions->DeleteEmotionByID(slot);
    slot = emotions->AddEmotion(EmotionToken(emotion, g_EmptySprite, g_EmptySprite, 75, strength, 1, 2, true));
    return slot;
}

} // namespace

bool BabySprite::AmITooCloseToSprite(ZuraSprite* other)
{
    if (other == nullptr || other->GetInHostArea() == nullptr)
        return false;
    const XRect a = GetSpriteDrawRect1(this);
    const XRect b = GetSpriteDrawRect1(other);
    if (!HeldOverlap(a, b) || b.bottom - a.top <= 50)
        return false;
    const XRect shell = HeldShellRect();
    return xrect::Inside(HeldCentre(a), shell) || xrect::Inside(HeldCentre(b), shell);
}

bool BabySprite::IfOffscreenThenAnimateOnscreen()
{
    XRect r = GetSpriteDrawRect1(this);
    if (r.right - r.left > 20) {
        r.left += 10;
        r.right -= 10;
    }
    if (r.bottom - r.top > 20) {
        r.top += 10;
        r.bottom -= 10;
    }
    const XRect s = HeldShellRect();
    const bool onScreen = r.left < s.right && r.top < s.bottom && r.right > s.left && r.bottom > s.top;
    if (onScreen || m_stateOnce)
        return false;
    m_stateOnce = true;

    // Toward the play area, with the body width as the margin on every side.
    const XPoint location = GetSpriteLocation1(this);
    const int margin = m_internals.m_bodyWidth;
    XPoint target = location;
    if (r.right < s.left)
        target.x = s.left + margin;
    else if (r.left > s.right)
        target.x = s.right - margin;
    if (r.bottom < s.top)
        target.y = s.top + margin;
    else if (r.top > s.bottom)
        target.y = s.bottom - margin;
    int angle = PtToPtAngle(&location, &target);
    if (angle == cNoAngle)
        angle = 0;
    GetFudger(rotation).SetCurVal(angle);
    GetFudger(rotation).SetFudgerNow(angle);
    CDxSound::dsprintf("Baby %d IS OFFSCREEN; ARTIFICIALLY ROTATING IT to angle %d", GetSessionID(), angle);

    ResetStack(eResetInterruptNow, 5);
    SupressNextAutoTransition();
    if (AreWeAsleep()) {
        XPoint p = GetDrawPoint();
        EyesClosed(GetTiredLevel());
        const int w = m_internals.m_bodyWidth / 2;
        const int h = m_internals.m_bodyHeight / 2;
        if (r.right - 10 < s.left) {
            p.x -= w;
        } else if (r.left + 10 > s.right) {
            p.x += w;
            p.y += w;
        }
        if (r.bottom - 10 < s.top) {
            p.x -= h;
            p.y -= h;
        } else if (r.top + 10 > s.bottom) {
            p.x += h;
            p.y += h;
        }
        SetDrawPoint(p);
    }
    PushScript(cHeldOffscreenAction);
    return true;
}

void BabySprite::ResumeAfterHeld(bool resumeGoals)
{
    if (m_goalManager == nullptr)
        return;
    if (resumeGoals && !m_goalManager->GetGoalProcessing())
        m_goalManager->SetGoalProcessing(true);
    else
        m_goalManager->SetPlanStepStatus(ePlanStatus_StepSucceeded);
}

void BabySprite::DoHandCursorsHoldingBaby(bool handsStayPut, bool placeCursor)
{
    const CShlGlobals* shell = g_ShlGlobals;
    if (shell == nullptr)
        return;
    const XPoint mouse = shell->m_mouseHistory[0];
    // Carried, the baby moves from the point where the hand last held it,
    // not from the pointer's last point: a step lost to the limits or to a
    // frame without placing is made up as soon as the pointer allows. The
    // held state sets the press point on entry; without one the carry
    // starts with this frame's mouse step.
    if (!handsStayPut && !m_heldHandSet) {
        m_heldHandPoint = shell->m_mouseHistory[1];
        m_heldHandSet = true;
    }
    const XPoint from = handsStayPut ? shell->m_mouseHistory[1] : m_heldHandPoint;
    const XPoint step(HeldStep(mouse.x, from.x), HeldStep(mouse.y, from.y));
    bool facingLeft = GetSpriteRotation1(this) > 0;
    if (GetCurState() == eBabyState_GrandmaGo)
        facingLeft = true;
    else if (GetCurState() == eBabyState_GrandmaReturn)
        facingLeft = false;

    XPoint left = HeldMoved(GetBallPoint(MapFromUBall(facingLeft ? cHeldGripSeat : cHeldGripHead)),
        XPoint(facingLeft ? 0 : -20, facingLeft ? 35 : 40));
    XPoint right = HeldMoved(GetBallPoint(MapFromUBall(facingLeft ? cHeldGripHead : cHeldGripSeat)),
        XPoint(facingLeft ? 20 : 0, facingLeft ? 40 : 30));
    if (!handsStayPut) {
        left = HeldMoved(left, step);
        right = HeldMoved(right, step);
    } else if (facingLeft) {
        left.y -= 2 * m_stateFrames;
    } else {
        left.x += 2 * m_stateFrames;
    }
    if (g_HandL != nullptr)
        g_HandL->SetDrawPoint(left);
    if (g_HandR != nullptr)
        g_HandR->SetDrawPoint(right);

    const XRect s = shell->GetShlRect();
    if (!handsStayPut) {
        // The baby follows the mouse up to the limits round the play area;
        // past one, the pointer goes back by as much.
        XRect r = GetDrawRect();
        r.Offset(step);
        XPoint back(0, 0);
        if (r.top < s.top - 100) {
            back.y = s.top - 100 - r.top;
            r.Offset(XPoint(0, back.y));
        }
        if (r.left < s.left - 75) {
            back.x = s.left - 75 - r.left;
            r.Offset(XPoint(back.x, 0));
        }
        if (r.right > s.right + 75) {
            const int by = r.right - (s.right + 75);
            back.x -= by;
            r.Offset(XPoint(-by, 0));
        }
        if (r.bottom > s.bottom + 75) {
            const int by = r.bottom - (s.bottom + 75);
            back.y -= by;
            r.Offset(XPoint(0, -by));
        }
        // The point the hand now holds the baby at; the pointer is put back
        // there when it went past a limit.
        const auto held = [](int start, int by, int pushed) {
            return static_cast<int>(std::clamp<int64_t>(int64_t{start} + by + pushed, INT32_MIN, INT32_MAX));
        };
        m_heldHandPoint = XPoint(held(from.x, step.x, back.x), held(from.y, step.y, back.y));
        if (back.x != 0 || back.y != 0) {
            HeldPlaceCursor(m_heldHandPoint);
            placeCursor = false;
        }
        SetDrawRect(r);
        HandleBubbleSuit();
    }
    if (placeCursor && g_HandR != nullptr && g_HandR->GetHasCursor() && xrect::Inside(right, s))
        HeldPlaceCursor(right);
}

XPoint BabySprite::TakeHeldHandStep()
{
    const CShlGlobals* shell = g_ShlGlobals;
    if (shell == nullptr)
        return XPoint(0, 0);
    const XPoint mouse = shell->m_mouseHistory[0];
    const XPoint from = m_heldHandSet ? m_heldHandPoint : shell->m_mouseHistory[1];
    m_heldHandSet = false;
    return XPoint(HeldStep(mouse.x, from.x), HeldStep(mouse.y, from.y));
}

void BabySprite::HandleSleepCues(int wakeRotation)
{
    if (IsCued(introDone)) {
        switch (m_stateParameter) {
        case eHeldSleepDriftOff:
            HeldAddSleepEmotion(m_emotionManager, m_stateCounter, cHeldEmotionDrowsy, 50);
            break;
        case eHeldSleepAwake:
            if (m_emotionManager != nullptr)
                m_emotionManager->DeleteEmotionByID(m_stateCounter);
            break;
        case eHeldSleepFallFirst:
        case eHeldSleepFallSecond:
            m_stateValue1 = rand2(25, 35);
            break;
        case eHeldSleepWakeFirst:
        case eHeldSleepWakeSecond:
            m_stateValue1 = wakeRotation;
            break;
        default:
            break;
        }
    }
    if (IsCued(snoreActive)) {
        // The phase: 0 not snoring, 1 breathing in next, 2 breathing out.
        const bool started = m_stateResult == 0 && percentChance(10);
        if (started)
            m_stateResult = 1;
        else if (percentChance(5))
            m_stateResult = 0;
        if (m_stateResult > 0) {
            RequestBabyVocalization(m_stateResult == 1 ? eBabySound_SnoreIn : eBabySound_SnoreOut,
                static_cast<DramaVariableIndex>(1));
            m_stateResult = m_stateResult == 1 ? 2 : 1;
        }
    }
}

bool BabySprite::HandleSleepScripts(bool mayStart)
{
    zqvector<XBrain>& biorhythms = GetBiorhythms();
    const int energyIndex = static_cast<int>(BabyBiorhythm::Energy);
    const bool hasEnergy = energyIndex < biorhythms.GetSize();
    const int energy = hasEnergy ? biorhythms[energyIndex].GetVal() : 0;
    if (!m_stateFlagA) {
        switch (m_stateParameter) {
        case eHeldSleepDriftOff:
            if (percentChance(66)) {
                m_stateParameter = eHeldSleepFallFirst;
            } else {
                m_stateParameter = eHeldSleepFallSecond;
                HeldAddSleepEmotion(m_emotionManager, m_stateCounter, cHeldEmotionSleeping, 100);
            }
            break;
        case eHeldSleepFallFirst:
            m_stateParameter = eHeldSleepAsleepFirst;
            m_stateFlagA = true;
            HeldAddSleepEmotion(m_emotionManager, m_stateCounter, cHeldEmotionSleeping, 100);
            break;
        case eHeldSleepFallSecond:
            m_stateParameter = eHeldSleepAsleepSecond;
            m_stateFlagA = true;
            break;
        case eHeldSleepWakeFirst:
        case eHeldSleepWakeSecond:
            m_stateParameter = eHeldSleepAwake;
            break;
        case eHeldSleepAwake:
            return false;
        default:
            if (mayStart)
                m_stateParameter = eHeldSleepDriftOff;
            break;
        }
        return true;
    }
    if (hasEnergy)
        biorhythms[energyIndex].SetVal(std::min(energy + 2, 100));
    const bool wakes = energy > 95 || (energy > 85 && percentChance(10));
    if (wakes) {
        if (m_stateParameter == eHeldSleepAsleepSecond) {
            PushScript(eHeldSleepWakeTurn);
            m_stateParameter = eHeldSleepWakeSecond;
        } else {
            m_stateParameter = eHeldSleepWakeFirst;
        }
        m_stateFlagA = false;
    } else if (percentChance(50)) {
        HeldAddSleepEmotion(m_emotionManager, m_stateCounter, cHeldEmotionSleeping, 100);
    }
    return true;
}

void BabySprite::DoHeldAsleepPose()
{
    HeldAddSleepEmotion(m_emotionManager, m_stateResult, cHeldEmotionDrowsy, 100);
    Fudger& cock = GetFudger(headCock);
    cock.EnableAiming();
    cock.SetAimRate(100);
    cock.SetAimTarget(GetSpriteRotation1(this) > 0 ? -20 : 20);
}

bool BabySprite::DoAutoDropCollisionTest(XRect mine, XRect other)
{
    return other.left < mine.right && mine.left < other.right && other.top < mine.bottom &&
           mine.bottom < other.bottom;
}

bool BabySprite::DoWeNeedToAutoDrop(int& landingY)
{
    const XRect r = GetDrawRect();
    const XPoint p = GetDrawPoint();
    const int height = r.bottom - r.top;
    int shift = 0;
    bool landing = false;
    Area* here = g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;

    // High against the wall: down to below the horizon.
    const int horizon = here != nullptr ? here->GetHorizonAt(p) : p.y;
    if (here != nullptr && horizon - p.y > height / 2) {
        landingY = horizon + 25;
        landing = true;
    } else {
        // The obstacles in order: large toys, the toy chest, the other
        // characters standing in the room.
        zqvector<XTSmartPtr<ZuraSprite*>> toys;
        GetAllToys(false, nullptr, toys, false, false);
        AdjMatch(eAdjSize, eTest_Equal, 100).ScreenList(toys, false);
        zqvector<ZuraSprite*> obstacles;
        for (int32_t i = 0; i < toys.GetSize(); ++i)
            if (toys[i].Get() != nullptr)
                obstacles.Append(toys[i].Get());
        if (g_Case.Get() != nullptr)
            obstacles.Append(g_Case.Get());
        if (here != nullptr) {
            zqvector<ZuraSprite*> characters;
            here->GetHostList(characters, ChrzMatch(), 0);
            for (int32_t i = 0; i < characters.GetSize(); ++i)
                if (characters[i] != nullptr && characters[i] != this)
                    obstacles.Append(characters[i]);
        }
        const XRect s = HeldShellRect();
        // The lowest landing that keeps the figure above the bottom of the
        // play area: below an obstacle at the front of the floor the figure
        // would land under the banner strip or past the window's bottom, so
        // it lands level with the obstacle's front and slides aside instead.
        const int seatBelow = r.bottom - GetBallPoint(MapFromUBall(cHeldGripSeat)).y;
        const int lowestShown = GetRoomViewArea().bottom - seatBelow;
        const int lowestLanding = LandingView().bottom - seatBelow;
        for (int32_t i = 0; i < obstacles.GetSize() && !landing; ++i) {
            ZuraSprite* obstacle = obstacles[i];
            if (!DoAutoDropCollisionTest(r, obstacle->GetDrawRect()) || obstacle->GetAddY() < cHeldFarBehind)
                continue;
            landing = true;
            landingY = obstacle->GetDrawRect().bottom + 20;
            if (landingY > lowestShown)
                landingY = std::min(landingY, std::max(lowestLanding, p.y));
            const int dy = landingY - p.y;
            const XRect place(r.left, r.bottom - 100 + dy, r.right, r.bottom + dy);
            XRect leftSide = place;
            leftSide.Offset(XPoint(-cHeldSideShift, 0));
            XRect rightSide = place;
            rightSide.Offset(XPoint(cHeldSideShift, 0));
            bool leftFree = leftSide.left > s.left;
            bool rightFree = rightSide.right < s.right;
            bool blocked = false;
            for (int32_t j = 0; j < obstacles.GetSize(); ++j) {
                const XRect other = obstacles[j]->GetDrawRect();
                leftFree = leftFree && !HeldOverlap(other, leftSide);
                rightFree = rightFree && !HeldOverlap(other, rightSide);
                blocked = blocked || (HeldOverlap(other, place) && obstacles[j]->GetAddY() >= cHeldFarBehind);
            }
            if (blocked && leftFree && rightFree)
                shift = PickFrom2(cHeldSideShift, -cHeldSideShift);
            else if (blocked && leftFree)
                shift = -cHeldSideShift;
            else if (blocked && rightFree)
                shift = cHeldSideShift;
        }
    }
    if (!landing)
        return false;
    m_glideTarget = XTPoint<int>(p.x + shift, landingY);
    m_glideBall = MapFromUBall(cHeldGripSeat);
    m_glideStart = GetBallPoint(m_glideBall);
    m_glideProgress = 0.0;
    m_glideFrame = 0;
    KeepGlideInView();
    landingY = m_glideTarget.y;
    m_glideFrames = (landingY - p.y) / 10;
    // A landing held level by the play area's bottom still takes a glide
    // as long as its sideways slide.
    if (m_glideFrames < 2)
        m_glideFrames = std::max(std::abs(m_glideTarget.x - m_glideStart.x) / 10, 2);
    return true;
}

void BabySprite::KeepGlideInView()
{
    const XPoint ball = GetBallPoint(m_glideBall);
    XRect landed = GetDrawRect();
    landed.Offset(XPoint(m_glideTarget.x - ball.x, m_glideTarget.y - ball.y));
    // A landing the play area shows whole stays as it is; one it cuts comes
    // in with the margins.
    const XRect view = GetRoomViewArea();
    if (landed.left >= view.left && landed.right <= view.right && landed.top >= view.top &&
        landed.bottom <= view.bottom)
        return;
    const XPoint by = HeldIntoView(landed, LandingView());
    m_glideTarget = XTPoint<int>(m_glideTarget.x + by.x, m_glideTarget.y + by.y);
}

void BabySprite::AdvanceGlide()
{
    if (m_glideFrame < 0)
        return;
    XPoint target;
    if (m_glideFrames < 1) {
        // A glide armed without frames puts the ball on its target at once.
        target = m_glideTarget;
        m_glideFrame = m_glideFrames;
    } else {
        ++m_glideFrame;
        const double t = static_cast<double>(m_glideFrame) / m_glideFrames;
        // The sine of angle k (0..128, half a turn) is at index k + 128.
        const int k = std::clamp(static_cast<int>(t * 128), 0, 128);
        const double s = theSinTable[k + 128] / 256.0;
        m_glideProgress += s / (2 * std::numbers::pi) / (m_glideFrames / 10.0);
        m_glideProgress = std::clamp(m_glideProgress, 0.0, 1.0);
        target.x = m_glideStart.x + static_cast<int>((m_glideTarget.x - m_glideStart.x) * m_glideProgress);
        target.y = m_glideStart.y + static_cast<int>((m_glideTarget.y - m_glideStart.y) * m_glideProgress);
    }
    const XPoint ball = GetBallPoint(m_glideBall);
    XRect r = GetSpriteDrawRect1(this);
    r.Offset(XPoint(target.x - ball.x, target.y - ball.y));
    SetDrawRect(r);
    if (m_glideFrame >= m_glideFrames)
        m_glideFrame = -1;
}
