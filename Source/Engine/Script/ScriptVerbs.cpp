// The script verbs as the interpreter reads them from a sprite's main stack:
// the main verb switch, action framing, frames and blending, alignment and
// gluing, blocks, dialog synchronisation and cues. Nested and layered
// actions are in ScriptVerbsActions.cpp, fudgers, look-at targets, swing
// and throw in ScriptVerbsTracking.cpp.
//
// Every number a word supplies is outside input (script files, add-ons,
// random elements): a verb checks the values it uses and, when one is
// invalid, does nothing but print a debug message, so the step goes on.

#include <algorithm>

#include "Figure/XOrbel.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

namespace {

// The C library's generator as the scripts use it: 15 bits shifted by 2.
int ScriptRandomDraw()
{
    return plat::NextRandom() >> 2;
}

// Verbs that the main switch leaves to others: the block verbs are the
// interpreter's, the sound verbs go to HandleSoundVerb, the two
// interruption verbs are unknown to the interpreter, and `rand2` is always
// read as a random element.
bool IsHandledElsewhere(ScriptVerb verb)
{
    auto within = [verb](ScriptVerb first, ScriptVerb last) { return verb >= first && verb <= last; };
    return within(ScriptVerb::soundEmptyQueue0, ScriptVerb::soundStop0)
        || within(ScriptVerb::startBlockLoop1, ScriptVerb::startBlockListen0)
        || within(ScriptVerb::endBlock0, ScriptVerb::endBlockAlign0)
        || within(ScriptVerb::interruptionsDisable0, ScriptVerb::interruptionsEnable0) || verb == ScriptVerb::rand2;
}

} // namespace

bool ScriptSprite::PopVerbArguments(int32_t word, Stack& stack, int32_t (&args)[cMaxVerbArgs])
{
    // Every verb consumes exactly its table's argument count, read in order
    // (a random element counts as one). A verb cut short by the end of the
    // stack consumes what there is and does nothing.
    const int index = VerbIndexOfWord(word);
    const int argCount = index >= 0 ? std::min<int>(theVerbInfo[index].argCount, cMaxVerbArgs) : 0;
    for (int i = 0; i < argCount; ++i) {
        if (stack.IsStackEmpty()) {
            CDxSound::dsprintf("###WARNING:  verb %d cut short: %d of its %d arguments on the stack\n", word, i,
                argCount);
            return false;
        }
        args[i] = stack.Pop();
    }
    return true;
}

bool ScriptSprite::DoScriptVerb(int word, Stack& stack)
{
    const int index = VerbIndexOfWord(word);
    if (index < 0)
        return false;
    const ScriptVerb verb = static_cast<ScriptVerb>(index);
    if (IsHandledElsewhere(verb))
        return false;

    int32_t a[cMaxVerbArgs] = {};
    if (!PopVerbArguments(word, stack, a))
        return true;

    CloneBlock& b = m_Block;
    switch (verb) {
    case ScriptVerb::startPos:
    case ScriptVerb::endPos:
    case ScriptVerb::alignBallToPtStop0:
    case ScriptVerb::null0:
    case ScriptVerb::null1:
    case ScriptVerb::null2:
    case ScriptVerb::null3:
    case ScriptVerb::null4:
    case ScriptVerb::null5:
    case ScriptVerb::null6:
    case ScriptVerb::tailSetNeutral1:
    case ScriptVerb::tailSetRestoreNeutral1:
    case ScriptVerb::tailSetWag1:
        break;

    // ---- action framing ----
    case ScriptVerb::actionStart1:
        VerbActionStart(a[0]);
        break;
    case ScriptVerb::actionDone0:
        VerbActionDone();
        break;

    // ---- frames, sequences and blending ----
    case ScriptVerb::blendToFrame3:
        // Ends the step's reading like a frame word (the interpreter's part),
        // also when its frames are refused, so the step keeps its pace.
        if (!IsFigureFrame(a[0]) || !IsFigureFrame(a[1])) {
            CDxSound::dsprintf("###WARNING:  blendToFrame3: frames %d, %d not in the figure; ignored\n", a[0], a[1]);
            break;
        }
        m_NextBallState.m_Frame = a[0];
        m_NextBallState.m_BlendFrame = a[1];
        m_NextBallState.m_BlendPercent = a[2];
        break;
    case ScriptVerb::sequence2:
    case ScriptVerb::sequenceToEnd1:
    case ScriptVerb::sequenceToStart1:
        // Pushing expands these into frames; one pushed word by word is
        // read past without effect.
        CDxSound::dsprintf("###WARNING:  unexpanded sequence verb %d ignored\n", word);
        break;
    case ScriptVerb::setBlendOffset3:
        VerbSetBlendOffset(a[0], a[1], a[2]);
        break;
    case ScriptVerb::setMotionScale1:
        SetMotionScale(m_NextBallState.m_Frame, a[0]);
        break;
    case ScriptVerb::setMotionScale2:
        if (!IsFigureFrame(a[0])) {
            CDxSound::dsprintf("###WARNING:  setMotionScale2: frame %d not in the figure; ignored\n", a[0]);
            break;
        }
        SetMotionScale(a[0], a[1]);
        break;

    // ---- alignment and gluing ----
    case ScriptVerb::alignScripts0:
        b.m_AlignNextFrame = true;
        break;
    case ScriptVerb::glueScripts0:
        m_Step.m_GlueBall = GetGlueBall(-1);
        break;
    case ScriptVerb::glueScriptsBall1:
        m_Step.m_GlueBall = GetGlueBall(a[0]);
        break;
    case ScriptVerb::setRotationPivotBall1:
        // Kept as given; placement treats a ball outside the figure as none.
        b.m_RotationPivotBall = a[0];
        break;
    case ScriptVerb::alignBallToPtSetup3:
        if (!IsAlignBall(a[0])) {
            CDxSound::dsprintf("###WARNING:  alignBallToPtSetup3: ball %d not in the figure; ignored\n", a[0]);
            break;
        }
        b.m_AlignBall = a[0];
        b.m_AlignTargetX = a[1];
        b.m_AlignTargetY = a[2];
        b.m_AlignRequestArmed = true;
        m_Step.m_AlignGo = false;
        break;
    case ScriptVerb::alignBallToPtGo0:
        if (b.m_AlignRequestArmed) {
            b.m_AlignRequestArmed = false;
            m_Step.m_AlignGo = true;
        }
        break;

    // ---- dialog ----
    case ScriptVerb::startListening0:
        GetOtherPetPtr_NoNull();
        b.m_DialogSynchState = 2;
        break;
    case ScriptVerb::doneTalking0:
    case ScriptVerb::doneTalking1: // read as a word, its count is skipped
        VerbDoneTalking();
        break;

    // ---- nested and layered actions ----
    case ScriptVerb::playAction2:
    case ScriptVerb::playVocalAction2:
    case ScriptVerb::playActionRecall2:
    case ScriptVerb::playActionStore2:
        VerbPlayAction(verb, a[0], a[1], stack);
        break;
    case ScriptVerb::playTransitionToAction1:
        VerbPlayTransitionToAction(a[0]);
        break;
    case ScriptVerb::playLayeredAction3:
        VerbPlayLayered(a[0], a[1], a[2], -1);
        break;
    case ScriptVerb::playLayeredVocalAction3:
        if (GetCanIDoVocalScripts())
            VerbPlayLayered(a[0], a[1], a[2], -1);
        break;
    case ScriptVerb::playLayeredAction4:
        VerbPlayLayered(a[0], a[1], a[2], a[3]);
        break;
    case ScriptVerb::playLayeredActionCallback5:
    case ScriptVerb::playLayeredActionCallback6: {
        const int32_t chosen = HandleCallbacks(static_cast<CallbackType>(a[0]), 0) != 0 ? a[1] : a[2];
        VerbPlayLayered(chosen, a[3], a[4], verb == ScriptVerb::playLayeredActionCallback6 ? a[5] : -1);
        break;
    }
    case ScriptVerb::setLayeredBaseFrame2:
        VerbSetLayeredBaseFrame(a[0], a[1]);
        break;
    case ScriptVerb::suspendLayerRotation1:
        VerbLayerRotation(a[0], true);
        break;
    case ScriptVerb::resumeLayerRotation1:
        VerbLayerRotation(a[0], false);
        break;

    // ---- cues and debugging ----
    case ScriptVerb::cueCode1:
        b.m_CueBits |= 1u << (static_cast<uint32_t>(a[0]) % 32);
        break;
    case ScriptVerb::debugCode1:
        CDxSound::dsprintf("You got a debug code of %ld\n", static_cast<long>(a[0]));
        break;

    // ---- fudgers ----
    case ScriptVerb::setFudgerTarget2:
    case ScriptVerb::setFudgerNow2:
    case ScriptVerb::setFudgerDrift2:
    case ScriptVerb::setFudgerRate2:
    case ScriptVerb::setFudgeAimDefaults5:
    case ScriptVerb::resetFudger1:
    case ScriptVerb::suspendFudging1:
    case ScriptVerb::resumeFudging1:
    case ScriptVerb::stopFudging1:
    case ScriptVerb::disableFudgeAim1:
    case ScriptVerb::enableFudgeAim1:
    case ScriptVerb::alignFudgeBallToPtSetup2:
        VerbFudger(verb, a);
        break;

    // ---- look-at, target, swing and throw ----
    case ScriptVerb::lookAtLocation2:
    case ScriptVerb::lookAtLocationEyes2:
    case ScriptVerb::lookAtRandomPt0:
    case ScriptVerb::lookAtRandomPtEyes0:
    case ScriptVerb::lookAtSprite1:
    case ScriptVerb::lookAtSpriteEyes1:
    case ScriptVerb::lookAtUser0:
    case ScriptVerb::lookAtUserEarCock0:
    case ScriptVerb::lookForward0:
    case ScriptVerb::lookForwardEyes0:
    case ScriptVerb::setHeadTrackAcuteness1:
    case ScriptVerb::setHeadTrackMode1:
    case ScriptVerb::setReverseHeadTrack1:
        VerbLookAt(verb, a);
        break;
    case ScriptVerb::targetSprite4:
        if (a[0] == NONE) {
            m_TargetSprite = nullptr;
            break;
        }
        m_TargetSprite = ResolveToken(a[0]);
        b.m_FocusW = a[1];
        b.m_FocusH = a[2];
        b.m_FocusD = a[3];
        break;
    case ScriptVerb::enableSwing1:
        VerbEnableSwing(a[0]);
        break;
    case ScriptVerb::disableSwing0:
        m_SwingSprite = nullptr;
        break;
    case ScriptVerb::throwMe0:
        b.m_Fudgers[roll].DeactivateFudger();
        b.m_Fudgers[tilt].DeactivateFudger();
        m_Step.m_Throw = true;
        break;

    default:
        return false;
    }
    return true;
}

// ---- action framing ----

void ScriptSprite::VerbActionStart(int32_t action)
{
    const ScriptActionRecord* record = m_Scripts.GetActionRecord(action);
    if (record == nullptr) {
        CDxSound::dsprintf("###WARNING:  actionStart1: no action %d; ignored\n", action);
        return;
    }
    CloneBlock& b = m_Block;
    b.m_CurAction = action;
    b.m_FramesInAction = 0;
    b.m_AtNeutral = record->glueBall == cNeutralPoseGlueBall;
    if (record->startPos != m_Scripts.m_Header.keepPos)
        b.m_PosAfterAction = record->startPos;
    if (b.m_DialogSynchState != 0)
        return;
    switch (record->dialogMode) {
    case 0:
        b.m_DialogSynchState = 3;
        break;
    case 1:
        b.m_DialogSynchState = 4;
        break;
    case 2: {
        // The role opposite the other sprite's; either one when it is open.
        const ScriptSprite* other = GetOtherPetPtr_NoNull();
        const int32_t theirs = other != nullptr ? other->m_Block.m_DialogSynchState : 0;
        if (theirs == 3)
            b.m_DialogSynchState = 4;
        else if (theirs == 4)
            b.m_DialogSynchState = 3;
        else if (theirs == 5)
            b.m_DialogSynchState = ScriptRandomDraw() % 2 == 0 ? 3 : 4;
        break;
    }
    case 3:
        b.m_DialogSynchState = 0;
        break;
    default:
        break;
    }
}

void ScriptSprite::VerbActionDone()
{
    CloneBlock& b = m_Block;
    const int32_t action = b.m_CurAction;
    if (action != -1) {
        const ScriptActionRecord* record = m_Scripts.GetActionRecord(action);
        if (record != nullptr && record->endPos != m_Scripts.m_Header.keepPos)
            b.m_PosAfterAction = record->endPos;
        if (b.m_StackListDepth == 0) {
            b.m_DialogSynchState = 0;
            ScriptSprite* other = GetOtherPetPtr_CanReturnNull();
            if (other != nullptr && other->m_Block.m_DialogSynchState == 2)
                other->StopWaitingForOtherPet(this);
        }
    }
    b.m_AtNeutral = true;
    b.m_Fudgers[rotation].DisableAiming();
    b.m_RotationPivotBall = -2;
    CheckDownloadedActionEnd(action);
    b.m_CurAction = -1;
}

bool ScriptSprite::IsSafeActionEnd(int32_t action)
{
    if (action < 0 || action >= m_Scripts.m_ActionCount)
        return false;
    const ScriptActionRecord* record = m_Scripts.GetActionRecord(action);
    if (record == nullptr || record->wordsSource != 0)
        return false;
    XOrbel* figure = m_Orbel;
    return figure == nullptr
        || (!figure->IsDownloadedFrame(m_CurBallState.m_Frame) && !figure->IsDownloadedFrame(m_NextBallState.m_Frame));
}

void ScriptSprite::CheckDownloadedActionEnd(int32_t action)
{
    // Downloaded scripts are unloaded only between two actions that use
    // neither downloaded words nor downloaded frames, so no pose of theirs
    // is on screen or still to come from the words being read.
    if (!GetHasRemoveDownloadActionReqest() || IsSaved())
        return;
    const bool safe = IsSafeActionEnd(action);
    if (!safe || !m_Scripts.m_PreviousEndWasSafe) {
        m_Scripts.m_PreviousEndWasSafe = safe;
        return;
    }
    if (m_Block.m_StackListDepth == 0 && m_CurStack != nullptr && m_CurStack->IsStackEmpty()) {
        CDxSound::dsprintf("#NOTE: calling UnloadDownloadedScripts because of m_HasRemoveDownloadActionReqest\n");
        UnloadDownloadedScripts();
    } else {
        CDxSound::dsprintf("#NOTE: safe actions, but stack was not empty\n");
    }
}

// ---- frames and blending ----

void ScriptSprite::VerbSetBlendOffset(int32_t frameA, int32_t frameB, int32_t ball)
{
    XOrbel* figure = m_Orbel;
    if (figure == nullptr)
        return;
    if (!IsFigureFrame(frameA) || !IsFigureFrame(frameB)) {
        CDxSound::dsprintf("###WARNING:  setBlendOffset3: frames %d, %d not in the figure; ignored\n", frameA,
            frameB);
        return;
    }
    const XLongVector3 offset = figure->GetRawOffset(frameA, frameB, GetGlueBall(ball));
    m_NextBallState.m_BlendOffsetX = static_cast<int32_t>(offset.x);
    m_NextBallState.m_BlendOffsetY = static_cast<int32_t>(offset.y);
    m_NextBallState.m_BlendOffsetZ = static_cast<int32_t>(offset.z);
}

void ScriptSprite::SetMotionScale(int32_t frame, int32_t percent)
{
    m_Block.m_MotionScaleFrame = frame;
    m_Block.m_MotionScalePercent = percent;
    m_NextBallState.m_BlendOffsetX = 0;
    m_NextBallState.m_BlendOffsetY = 0;
    m_NextBallState.m_BlendOffsetZ = 0;
}

bool ScriptSprite::IsFigureFrame(int32_t frame) const
{
    XOrbel* figure = m_Orbel;
    return frame >= 0 && (figure == nullptr || figure->IsOKFrameNum(frame));
}

bool ScriptSprite::IsAlignBall(int32_t ball) const
{
    // -12 aligns by the fudgers alone, -11 the centre of the draw rectangle.
    return ball == -12 || ball == -11 || (ball >= 0 && (m_Orbel == nullptr || ball < GlueBallLimit()));
}

// ---- dialog ----

void ScriptSprite::VerbDoneTalking()
{
    m_Block.m_DialogSynchState = 0;
    auto* partner = dynamic_cast<ScriptSprite*>(ResolveToken(otherPet));
    if (partner != nullptr)
        partner->StopWaitingForOtherPet(this);
}

XSprite* ScriptSprite::ResolveToken(int32_t token) const
{
    return GetSpritePtrFromGenericType(static_cast<EScriptSpriteToken>(token));
}
