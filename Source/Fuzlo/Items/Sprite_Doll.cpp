/*
 * Runs a doll as a two-state machine on top of the figure toy. RunUpdate lets the base move the
 * figure, enters the held state when the user grabs the doll, and then has UpdateState run the
 * current state. The states share m_PoseAction: it is chosen before a state is entered, because
 * entering the resting state pushes whatever action it names. m_ActionDone stops the resting
 * script once it has played out.
 */
#include "Items/Sprite_Doll.h"

#include "Objects/ZuraInfo.h"

#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Sound/CDxSound.h"

namespace {

constexpr int cDollAlignSteps = 5;

} // namespace

Sprite_Doll::Sprite_Doll()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_GrabCurs = 5;
    m_MouthBall = cMouthBall;
    m_HandBall = cHandBall;
    m_PreRotationAims[cOrientationSlots - 1] = 0;
}

// ---- set-up ----

void Sprite_Doll::InitDollLnzAndScp(const char* name, unsigned int seed)
{
    SetAdjValue(eAdj3D, cFigureToy);
    char lnz[cPathSize];
    char dir[cPathSize];
    char scp[cPathSize];
    char unused[cPathSize];
    // Two calls because the figure takes the doll's own name while the script is shared; each call
    // drops the paths it does not need into the spare buffer. If either fails, nothing is loaded
    // and InitToyExtraCode later removes the doll.
    if (!MakeFigurePaths(name, cDollFolder, lnz, dir, unused)
        || !MakeFigurePaths(cDollScript, cDollFolder, unused, unused, scp)) {
        CDxSound::dsprintf("Sprite_Doll::InitDollLnzAndScp() - the figure \"%.64s\" leaves the doll folder or its "
                           "paths do not fit; no figure",
            name != nullptr ? name : "");
        return;
    }
    LoadFigureFiles("Sprite_Doll::InitDollLnzAndScp()", lnz, dir, cDollScript, seed, scp);
}

void Sprite_Doll::InitToyExtraCode(bool, Host*)
{
    if (GetOrbel() == nullptr) {
        // A doll without its figure is not added: it leaves at the frame's
        // end.
        CDxSound::dsprintf("Sprite_Doll::InitToyExtraCode() - no figure; the doll is removed");
        SetShouldIBeDeleted(true);
        return;
    }
    m_ScriptSetupFlags[0] = true;
    m_ScriptSetupFlags[1] = true;
    GetFudger(rotation).SetDefaultAimRate(300, 2, 90, 0);
    GetOrbel()->MorphAddedOrbel(1, 100, true);
    NewState(eDollState_Resting);
}

// ---- states ----

void Sprite_Doll::NewState(int state)
{
    BaseNewState(state);
    // In the hand the doll may hang at a slant, so only the other states straighten it.
    if (state == eDollState_Held || state == eDollState_Unused)
        return;
    int tiltNow = 0;
    int rollNow = 0;
    GetXYZRotation(&tiltNow, nullptr, &rollNow);
    if (rollNow == 0 && tiltNow == 0)
        return;
    CDxSound::dsprintf("%s", cResetNote);
    SetTargetSprite(nullptr);
    if (rollNow != 0) {
        GetFudger(roll).SetupAlign(0);
        GetFudger(roll).AlignOverStepsGo(cDollAlignSteps);
    }
    if (tiltNow != 0) {
        GetFudger(tilt).SetupAlign(0);
        GetFudger(tilt).AlignOverStepsGo(cDollAlignSteps);
    }
}

void Sprite_Doll::Dispatch(bool entering, bool leaving)
{
    if (m_CurState == eDollState_Held)
        StateDollHeld(entering, leaving);
    else if (m_CurState == eDollState_Resting)
        StateDollResting(entering, leaving);
}

void Sprite_Doll::save_registry_information(ZuraInfo& info)
{
    ToySprite3D::save_registry_information(info);
    info.m_Extra[0] = m_PoseAction;
}

void Sprite_Doll::receive_registry_information(ZuraInfo* info)
{
    ToySprite3D::receive_registry_information(info);
    // Without a record the current pose stands in, which makes the test below return with nothing
    // changed.
    const int32_t pose = info != nullptr ? info->m_Extra[0] : m_PoseAction;
    // Only resting poses are taken back: a doll saved while carried (16) or held (7) keeps the
    // pose it has now.
    if (pose == m_PoseAction || (pose != cRestPoseA && pose != cRestPoseB && pose != cRestPoseC))
        return;
    ResetStack(eResetInterruptNow, 5);
    m_PoseAction = pose;
    NewState(eDollState_Resting);
}

int Sprite_Doll::ChooseRestingPose()
{
    // The second draw happens only when the first fails, so the real odds are 25% for 3, about 19%
    // for 9 (a quarter of the remaining 75%) and about 56% for 4.
    if (percentChance(25))
        return cRestPoseA;
    if (percentChance(25))
        return cRestPoseB;
    return cRestPoseC;
}

int Sprite_Doll::RestingTurn(bool now)
{
    if (now)
        return 0;
    // Half the time this gives -8 to 8, nearly upright; otherwise 120 to 136, within 8 of the half
    // turn at 128, before normalizing.
    if (RandomDraw() % 2 == 0)
        return RandomDraw() % 17 - 8;
    return NormalizeAngleFunc(120 + RandomDraw() % 17);
}

void Sprite_Doll::StateDollResting(bool entering, bool leaving)
{
    if (entering) {
        PushStoredAction(m_PoseAction, -1, false);
        m_ActionDone = false;
        return;
    }
    if (leaving || m_ActionDone || GetOrbel() == nullptr)
        return;
    // Bit 0 of the result marks the action as played out; from then on the script is not stepped
    // and the doll stays in its last pose.
    if ((PopScript() & 1) != 0)
        m_ActionDone = true;
}

void Sprite_Doll::PutBallUnderMouse(int ball)
{
    if (GetOrbel() == nullptr || !IsFigureBall(ball) || g_ShlGlobals == nullptr)
        return;
    const XPoint at = GetOrbel()->GetBallPoint(GetNextBallState(), GetDrawRect(), ball);
    const XPoint mouse = g_ShlGlobals->m_mouseHistory[0];
    XRect r = GetDrawRect();
    // Shifts the whole rectangle by the gap between ball and pointer. With the ball at (100, 50)
    // and the mouse at (130, 45) the doll moves by (30, -5), which puts the ball exactly on the
    // pointer.
    r.Offset(XPoint(mouse.x - at.x, mouse.y - at.y));
    SetDrawRect(r);
}

void Sprite_Doll::StateDollHeld(bool entering, bool leaving)
{
    Fudger& turn = GetFudger(rotation);
    if (entering) {
        ResetStack(eResetInterruptNow, 5);
        m_PoseAction = m_HangFlag ? cHangPose : cHeldPose;
        PushStoredAction(m_PoseAction, -1, false);
        m_ActionDone = false;
        if (!m_HangFlag) {
            // It turns toward the new aim gradually instead of jumping.
            turn.SetAimTarget(NormalizeAngleFunc(turn.GetCurVal() + rand2(-64, 64)));
            turn.EnableAiming();
        }
        return;
    }
    if (leaving) {
        // The turn now aims close to 0 again, at most 20 to either side, undoing the swing of up
        // to 64 given on entering. With the hang flag set neither aim is touched.
        if (!m_HangFlag) {
            turn.EnableAiming();
            turn.SetAimTarget(rand2(-20, 20));
        }
        return;
    }
    if (GetUserGrab() == this) {
        // A finished pose is pushed again and stepped at once, so the held action loops without an
        // idle frame.
        if (GetOrbel() != nullptr && (PopScript() & 1) != 0) {
            PushStoredAction(m_PoseAction, -1, false);
            PopScript();
            m_ActionDone = false;
        }
        PutBallUnderMouse(m_HangFlag ? cHangBall : cHoldBall);
        return;
    }
    // Let go.
    ResetStack(eResetInterruptNow, 5);
    // Must be set before the state changes, since the resting state plays this action on entry.
    m_PoseAction = ChooseRestingPose();
    NewState(eDollState_Resting);
}

// ---- the frame ----

void Sprite_Doll::RunUpdate()
{
    ToySprite3D::RunUpdate();
    if (GetGrabbing() == nullptr && GetSpeed() < cStraightenSpeed) {
        GetFudger(roll).SetAimTarget(0);
        GetFudger(tilt).SetAimTarget(0);
    }
    if (GetUserGrab() == this && GetCurState() != eDollState_Held) {
        NewState(eDollState_Held);
    } else {
        ZuraSprite* holder = GetSpriteHoldingThis(this);
        if (holder != nullptr && holder->GetIsChrz())
            m_PoseAction = cCarriedPose;
        else if (holder == nullptr && m_PoseAction == cCarriedPose)
            m_PoseAction = ChooseRestingPose();
    }
    UpdateState();
}
