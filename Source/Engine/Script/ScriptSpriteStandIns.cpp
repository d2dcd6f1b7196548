// Operations of the script sprite that the interpreter, transitions and
// layered actions, tracking and control of other sprites will fill in. They
// hold their places in the virtual table now and do nothing yet: no effect,
// and false, 0, null or the unchanged point where a result is due.

#include "Script/ScriptSprite.h"


void ScriptSprite::SetTargetLocation(XPoint*) {}
void ScriptSprite::SetHeadTarget(XPoint*, int) {}
void ScriptSprite::SetEyesTarget(XPoint*) {}
void ScriptSprite::SetArmLTarget(XPoint*, int) {}
void ScriptSprite::SetArmRTarget(XPoint*, int) {}
void ScriptSprite::SetTorsoTarget(XPoint*, int) {}
void ScriptSprite::LookForward() {}
void ScriptSprite::LookAtUser() {}
void ScriptSprite::LookAtUserEarCock() {}
void ScriptSprite::LookAtRandomPoint() {}
void ScriptSprite::ArmLForward() {}
void ScriptSprite::ArmRForward() {}
void ScriptSprite::TorsoForward() {}
void ScriptSprite::ResetEyelids() {}
void ScriptSprite::EyesNormal(int) {}
void ScriptSprite::EyesClosed(int) {}
void ScriptSprite::EyesWideOpen(int) {}
void ScriptSprite::EyesSad(int) {}
void ScriptSprite::EyesMean(int) {}
void ScriptSprite::EyesPleased(int) {}
void ScriptSprite::EyesLookAtUserImmediate() {}
void ScriptSprite::MakeFocusRect(XRect*, XPoint*, int, int, int) {}
void ScriptSprite::MakeFocusRectBall(XRect*, int, int, int, int) {}
void ScriptSprite::SetHeadTracking(bool, XSprite*, HeadTrackMode, int, bool) {}
void ScriptSprite::SetEyesTracking(XSprite*) {}
void ScriptSprite::SetArmLTracking(bool, XSprite*, int) {}
void ScriptSprite::SetArmRTracking(bool, XSprite*, int) {}
void ScriptSprite::SetTorsoTracking(bool, XSprite*, int) {}
void ScriptSprite::DoLocationClipping(XRect*) {}

bool ScriptSprite::GetIfPawIsInAir(EBFF)
{
    return false;
}

void ScriptSprite::CheckForFootstepCues(uint32_t) {}

bool ScriptSprite::HandleSoundVerb(int, Stack&)
{
    return false;
}

void ScriptSprite::InitializeThrowRequest(XRect*) {}
void ScriptSprite::InitializeAlignRequest(XRect*) {}
void ScriptSprite::ProcessAlignRequest(XRect*) {}

XPoint ScriptSprite::SetBallPoint(int, XPoint point)
{
    return point;
}

XPoint ScriptSprite::GetBallPoint(int)
{
    return XPoint();
}

ScriptSprite* ScriptSprite::SetControlSprite(ScriptSprite* other, EShiftMode, EStackMode, int, int)
{
    return other;
}

ScriptSprite* ScriptSprite::EndControlSprite()
{
    return nullptr;
}

void ScriptSprite::UpdateShiftSprite() {}
void ScriptSprite::Shift(XPoint) {}
void ScriptSprite::SetXYZRotation(int, int, int, bool) {}

void ScriptSprite::GetXYZRotation(int*, int*, int*) const {}

void ScriptSprite::UpdateFudgers() {}
void ScriptSprite::UpdateSwing() {}
