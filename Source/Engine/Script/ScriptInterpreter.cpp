// The script interpreter: one animation step of a script sprite (PopScript),
// its blocks and layered tracks, the light step of a held sprite, the
// look-ahead scans, and the stack list that nested actions play on.
//
// Script words come from files, add-ons and random elements, so every value
// a word supplies is checked where it is used: a frame the figure does not
// have is not shown, a track outside the sprite's tracks is not touched, a
// block nested deeper than the counters reach is skipped, and a step reads
// at most cMaxVerbsPerStep words, so no script can make one step run forever.

#include <algorithm>
#include <climits>
#include <vector>

#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

namespace {

// A block count that never runs down (listening and waiting blocks, endless
// loops).
constexpr int32_t cEndlessCount = 999;
// Alignment differences up to this many 256ths of a turn need no turn.
constexpr int cAlignmentThreshold = 6;

bool IsBlockStart(int32_t word)
{
    return word == VerbWord(ScriptVerb::startBlockLoop1) || word == VerbWord(ScriptVerb::startBlockCallback2)
        || word == VerbWord(ScriptVerb::startBlockChance1) || word == VerbWord(ScriptVerb::startBlockDialogSynch0)
        || word == VerbWord(ScriptVerb::startBlockElse0) || word == VerbWord(ScriptVerb::startBlockListen0);
}

bool IsBlockEnd(int32_t word)
{
    return word == VerbWord(ScriptVerb::endBlock0) || word == VerbWord(ScriptVerb::endBlockAlign0);
}

// Skips the arguments of a verb just read (nothing for a frame word).
void SkipArguments(Stack& stack, int32_t word)
{
    if (IsVerbWord(word))
        stack.Skip(VerbArgCount(word));
}

// A verb whose arguments ran past the end of the words read them as 0; the
// read position is brought back to the end.
void ClampReadPosition(Stack& stack)
{
    if (stack.GetStackPtr() > stack.GetStackSize())
        stack.SetStackPtr(std::max(stack.GetStackSize(), 0));
}

// The 15-bit generator shifted right by 2, as chance blocks draw it.
int DrawChance()
{
    return plat::NextRandom() >> 2;
}

int SideOf(const XSprite& self, const XSprite& other)
{
    if (self.GetIsBehind(&other))
        return 1;
    if (self.GetIsBefore(&other))
        return -1;
    return 0;
}

} // namespace

// ---- one step ----

int ScriptSprite::PopScript()
{
    CloneBlock& b = m_Block;
    XRect rect = GetDrawRect();
    m_Step = StepState{};
    if (!b.m_BallStateAdvanced)
        AdvanceToNextBallState(true);
    b.m_BallStateAdvanced = false;
    b.m_CueBits = 0;
    b.m_LayerCueBits = 0;

    ReadStepWords(rect);
    EndStep(rect);
    return m_Step.m_Result;
}

void ScriptSprite::ReadStepWords(XRect& rect)
{
    CloneBlock& b = m_Block;
    for (int read = 0;; ++read) {
        if (m_CurStack == nullptr)
            return;
        if (m_CurStack->IsStackEmpty()) {
            const int depth = b.m_StackListDepth;
            if (depth > 0) {
                PopStackList();
                if (b.m_StackListDepth < depth)
                    continue;
            }
            return;
        }
        if (read >= cMaxVerbsPerStep) {
            CDxSound::dsprintf("###WARNING:  %d script words read in one step without a frame; the step ends here",
                cMaxVerbsPerStep);
            return;
        }
        Stack& stack = *m_CurStack;
        const int32_t word = stack.Pop();
        if (!IsVerbWord(word)) {
            if (!IsShowableFrame(word)) {
                CDxSound::dsprintf("###WARNING:  script frame %d is not in the figure; not shown", word);
                // The step keeps its pace: an unknown frame ends it like a
                // frame, leaving the figure in its pose.
                if (!b.m_AlignNextFrame)
                    return;
                continue;
            }
            if (!b.m_AlignNextFrame) {
                m_NextBallState.m_Frame = word;
                return;
            }
            b.m_AlignNextFrame = false;
            SnapToFrame(rect, word);
            continue;
        }
        if (DoBlockVerb(word, stack)) {
            ClampReadPosition(stack);
            continue;
        }
        if (DoScriptVerb(word, stack)) {
            ClampReadPosition(stack);
            if (word == VerbWord(ScriptVerb::blendToFrame3))
                return;
            continue;
        }
        if (HandleSoundVerb(word, stack)) {
            ClampReadPosition(stack);
            continue;
        }
        CDxSound::dsprintf("verb %d not recognized", word);
    }
}

bool ScriptSprite::IsShowableFrame(int32_t frame) const
{
    XOrbel* figure = m_Orbel;
    return figure == nullptr || figure->IsOKFrameNum(frame);
}

bool ScriptSprite::CanPlaceFigure() const
{
    XOrbel* figure = m_Orbel;
    return figure != nullptr && figure->IsOKFrameNum(m_NextBallState.m_Frame)
        && figure->IsOKFrameNum(m_CurBallState.m_Frame);
}

void ScriptSprite::CorrectRotation()
{
    XOrbel* figure = m_Orbel;
    if (!CanPlaceFigure())
        return;
    const int a = figure->CheckAlignment(m_NextBallState.m_Frame, m_CurBallState.m_Frame);
    if (a <= cAlignmentThreshold && a >= -cAlignmentThreshold)
        return;
    m_NextBallState.SetRotation(NormalizeAngleFunc(m_NextBallState.GetRotation() + a));
    if (m_Step.m_LookAtUserRead)
        m_Block.m_Fudgers[headRotation].SetAimTarget(-m_NextBallState.GetRotation());
}

void ScriptSprite::SnapToFrame(XRect& rect, int32_t frame)
{
    XOrbel* figure = m_Orbel;
    if (CanPlaceFigure())
        figure->MoveFrameRect(rect, m_NextBallState, m_CurBallState);
    m_NextBallState.m_Frame = frame;
    CorrectRotation();
    if (CanPlaceFigure())
        figure->MoveFrameRectBall(rect, m_NextBallState, m_CurBallState, GetGlueBall(-1));
    AdvanceToNextBallState(false);
}

void ScriptSprite::EndStep(XRect& rect)
{
    CloneBlock& b = m_Block;
    BallState& next = m_NextBallState;

    // 1., 2. Frame counter, pivot ball, and the end of the words.
    ++b.m_FramesInAction;
    next.m_AnchorBall = b.m_RotationPivotBall;
    if (m_CurStack == nullptr || m_CurStack->IsStackEmpty()) {
        b.m_CurNeutralPos = b.m_PosAfterAction;
        m_Step.m_Result |= 1;
    }

    // 3. The target sprite and the focus rectangle.
    if (XSprite* target = m_TargetSprite; target != nullptr) {
        XPoint at = target->GetDrawPoint();
        SetTargetLocation(&at);
        const Linez* linez = GetLinez();
        XRect focus;
        MakeFocusRectBall(&focus, linez != nullptr ? linez->KeyBall(eKeyBall_Head) : 0, b.m_FocusW, b.m_FocusH,
            b.m_FocusD);
        // The focus work may have moved the target: read its point again.
        if (XSprite* still = m_TargetSprite; still != nullptr) {
            const XPoint p = still->GetDrawPoint();
            if (focus.left <= p.x && p.x < focus.right && focus.top <= p.y && p.y < focus.bottom)
                m_Step.m_Result |= 2;
        }
    }

    // 4. Motion scale.
    if (b.m_MotionScalePercent != 0) {
        next.m_BlendFrame = b.m_MotionScaleFrame;
        next.m_BlendPercent = b.m_MotionScalePercent;
    }

    // 5. Trailing-frame blend.
    StepTrailingBlend();

    // 6. Look-at sprites.
    if (XSprite* head = m_HeadSprite; head != nullptr) {
        XPoint p = head->GetDrawPoint();
        if (b.m_EyesOnly)
            SetEyesTarget(&p);
        else
            SetHeadTarget(&p, SideOf(*this, *head));
    }
    if (XSprite* arm = m_ArmLSprite; arm != nullptr) {
        XPoint p = arm->GetDrawPoint();
        SetArmLTarget(&p, SideOf(*this, *arm));
    }
    if (XSprite* arm = m_ArmRSprite; arm != nullptr) {
        XPoint p = arm->GetDrawPoint();
        SetArmRTarget(&p, SideOf(*this, *arm));
    }
    if (XSprite* torso = m_TorsoSprite; torso != nullptr) {
        XPoint p = torso->GetDrawPoint();
        SetTorsoTarget(&p, SideOf(*this, *torso));
    }

    // 7., 8., 9. Swing, layered tracks, their rotation flags.
    if (m_SwingSprite != nullptr)
        UpdateSwing();
    StepLayeredTracks();
    for (int t = 0; t < cMaxTracks && t < cNumDiffLayers; ++t)
        next.m_LayerNoRotate[t] = b.m_TrackRotationSuspended[t];

    // 10. Fudgers; the rotation of this finished step is kept.
    UpdateFudgers();
    next.m_ReferenceRotation = next.m_Rotation;

    // 11. Placement: by the step's glue ball, or as the figure places itself.
    XOrbel* figure = m_Orbel;
    const int glue = m_Step.m_GlueBall;
    if (glue >= 0 && glue < GlueBallLimit()) {
        CorrectRotation();
        if (CanPlaceFigure())
            figure->MoveFrameRectBall(rect, next, m_CurBallState, glue);
    } else if (CanPlaceFigure()) {
        figure->MoveFrameRect(rect, next, m_CurBallState);
    }

    // 12. A running align request.
    if (b.m_AlignRequestActive)
        ProcessAlignRequest(&rect);

    // 13. The shift fudgers, stepped from 0.
    ShiftRectWithinRange(rect, b.m_Fudgers[XTrans].Update(0), b.m_Fudgers[YTrans].Update(0));

    // 14. to 16. Previous draw point, clipping and footsteps (not while
    // simulating steps), the new rectangle.
    const XPoint before = GetDrawPoint();
    b.m_PrevDrawPointX = before.x;
    b.m_PrevDrawPointY = before.y;
    if (!IsSaved()) {
        DoLocationClipping(&rect);
        CheckForFootstepCues(b.m_CueBits);
    }
    // When nothing else marks the sprite before the stage draws, the stage
    // asks whether this step's dirt is needed (SettleDirt).
    const bool wasClean = !m_Dirty && !m_BlitFull && GetDrawDirt().GetN() == 0;
    SetDrawRect(rect);
    m_DirtMayBeMoot = wasClean && s_KeepUnchangedClean;
    m_StepDirtMarks = m_DirtMarks;

    // 17. Whatever is pushed next starts aligned to the pose this ends in.
    if (m_Step.m_Result & 1)
        PushScriptElements({VerbWord(ScriptVerb::alignScripts0), VerbWord(ScriptVerb::endPos)});

    // 18. Requests fired in this step.
    if (m_Step.m_AlignGo)
        InitializeAlignRequest(&rect);
    if (m_Step.m_Throw)
        InitializeThrowRequest(&rect);
}

void ScriptSprite::StepTrailingBlend()
{
    CloneBlock& b = m_Block;
    BallState& next = m_NextBallState;
    b.m_TrailCount = std::clamp(b.m_TrailCount, 0, cMaxTrailingFrames);
    if (b.m_TrailIndex < 0)
        b.m_TrailIndex = 0;
    if (b.m_TrailIndex != 0 && b.m_TrailIndex == b.m_TrailCount) {
        m_Step.m_GlueBall = GetGlueBall(b.m_TrailGlueBall);
        ++b.m_TrailIndex;
        next.m_BlendFrame = -1;
        next.m_BlendPercent = 0;
        return;
    }
    if (b.m_TrailIndex >= b.m_TrailCount)
        return;
    next.m_BlendFrame = b.m_TrailFrames[b.m_TrailIndex++];
    if (b.m_TrailIndex == 1) {
        XOrbel* figure = m_Orbel;
        if (figure != nullptr && figure->IsOKFrameNum(next.m_Frame) && figure->IsOKFrameNum(next.m_BlendFrame)) {
            const XLongVector3 offset =
                figure->GetRawOffset(next.m_Frame, next.m_BlendFrame, GetGlueBall(b.m_TrailGlueBall));
            next.m_BlendOffsetX = static_cast<int32_t>(offset.x);
            next.m_BlendOffsetY = static_cast<int32_t>(offset.y);
            next.m_BlendOffsetZ = static_cast<int32_t>(offset.z);
        }
        // Fewer frames left in the action shorten the blend, but never below
        // the entry just shown: the step after the last entry ends the blend.
        const int remaining = GetNumFramesRemainingInCurAction();
        if (remaining < b.m_TrailCount)
            b.m_TrailCount = std::max(remaining, b.m_TrailIndex);
    }
    next.m_BlendPercent = b.m_TrailIndex * 100 / (b.m_TrailCount + 1);
}

// ---- blocks ----

bool ScriptSprite::DoBlockVerb(int32_t word, Stack& stack)
{
    CloneBlock& b = m_Block;
    const int index = VerbIndexOfWord(word);
    const auto verb = static_cast<ScriptVerb>(index);
    const bool isBlockVerb = index >= 0
        && ((verb >= ScriptVerb::startBlockLoop1 && verb <= ScriptVerb::startBlockListen0)
            || verb == ScriptVerb::endBlock0 || verb == ScriptVerb::endBlockAlign0);
    if (!isBlockVerb)
        return false;
    // A block verb cut short by the end of the words opens nothing: what
    // lies past the end is left over from an earlier, longer run.
    int32_t a[cMaxVerbArgs] = {};
    if (!PopVerbArguments(word, stack, a))
        return true;
    switch (verb) {
    case ScriptVerb::startBlockLoop1:
        StartBlock(stack, a[0]);
        return true;
    case ScriptVerb::startBlockCallback2:
        StartBlock(stack, HandleCallbacks(static_cast<CallbackType>(a[0]), a[1]));
        return true;
    case ScriptVerb::startBlockChance1:
        StartBlock(stack, DrawChance() % 100 < a[0] ? 1 : 0);
        return true;
    case ScriptVerb::startBlockElse0:
        StartBlock(stack, BlockResultAtDepth() == 0 ? 1 : 0);
        return true;
    case ScriptVerb::startBlockListen0:
        GetOtherPetPtr_NoNull();
        b.m_DialogSynchState = 2;
        WriteWaitExit(stack);
        StartBlock(stack, cEndlessCount);
        return true;
    case ScriptVerb::startBlockDialogSynch0: {
        ScriptSprite* other = GetOtherPetPtr_NoNull();
        const int32_t otherState = other != nullptr ? other->m_Block.m_DialogSynchState : 0;
        if (otherState == 3 || otherState == 4) {
            other->StopWaitingForOtherPet(this);
            if (b.m_DialogSynchState == 3)
                b.m_DialogSynchState = 1;
            else if (b.m_DialogSynchState == 4)
                b.m_DialogSynchState = 2;
            StartBlock(stack, 0);
        } else {
            WriteWaitExit(stack);
            StartBlock(stack, cEndlessCount);
        }
        return true;
    }
    case ScriptVerb::endBlock0:
        EndBlock(stack, false);
        return true;
    case ScriptVerb::endBlockAlign0:
        EndBlock(stack, true);
        return true;
    default:
        return true;
    }
}

int32_t ScriptSprite::BlockResultAtDepth() const
{
    const int depth = m_Block.m_BlockDepth;
    return depth >= 0 && depth < cMaxBlockDepth ? m_Block.m_BlockResult[depth] : 0;
}

void ScriptSprite::StartBlock(Stack& stack, int32_t count)
{
    CloneBlock& b = m_Block;
    const int depth = b.m_BlockDepth;
    if (depth >= 0 && depth < cMaxBlockDepth)
        b.m_BlockResult[depth] = count;
    if (count == 0) {
        SkipToEndOfLoop(stack);
        return;
    }
    // Counters and start positions hold depths 1 to 9.
    if (depth < 0 || depth + 1 >= cMaxBlockDepth) {
        CDxSound::dsprintf("###ERROR:loop nesting overflow!");
        SkipToEndOfLoop(stack);
        return;
    }
    b.m_BlockDepth = depth + 1;
    b.m_BlockCounter[depth + 1] = count;
    b.m_BlockStart[depth + 1] = stack.GetStackPtr();
}

void ScriptSprite::EndBlock(Stack& stack, bool align)
{
    CloneBlock& b = m_Block;
    const int depth = b.m_BlockDepth;
    if (depth <= 0)
        return;
    if (depth >= cMaxBlockDepth) {
        b.m_BlockDepth = 0;
        return;
    }
    int32_t& counter = b.m_BlockCounter[depth];
    if (counter != cEndlessCount) {
        // Written so that no count, however low, can overflow.
        if (counter <= 1) {
            counter = 0;
            b.m_BlockDepth = depth - 1;
            return;
        }
        --counter;
    }
    stack.SetStackPtr(b.m_BlockStart[depth]);
    if (align)
        m_Step.m_GlueBall = GetGlueBall(-1);
}

void ScriptSprite::WriteWaitExit(Stack& stack)
{
    const int saved = stack.GetStackPtr();
    SkipToEndOfLoop(stack);
    m_Block.m_WaitExit[0] = m_Block.m_StackListDepth;
    m_Block.m_WaitExit[1] = std::min(stack.GetStackPtr(), stack.GetStackSize());
    m_Block.m_WaitExit[2] = m_Block.m_PosAfterAction;
    m_Block.m_WaitExitBlockDepth = m_Block.m_BlockDepth;
    stack.SetStackPtr(saved);
}

// ---- layered tracks ----

void ScriptSprite::StepLayeredTracks()
{
    for (int t = 0; t < m_Block.m_NumTracks && t < cMaxTracks; ++t)
        if (m_Block.m_TrackBaseFrame[t] != -1 && m_TrackStacks[t] != nullptr)
            StepLayeredTrack(t);
}

void ScriptSprite::StepLayeredTrack(int t)
{
    CloneBlock& b = m_Block;
    Stack& stack = *m_TrackStacks[t];
    const bool wasEmpty = stack.IsStackEmpty();
    while (!stack.IsStackEmpty()) {
        const int32_t word = stack.Pop();
        if (!IsVerbWord(word)) {
            m_NextBallState.m_LayerFrameA[t] = b.m_TrackBaseFrame[t];
            m_NextBallState.m_LayerFrameB[t] = word;
            return;
        }
        DoTrackVerb(t, word, stack);
        ClampReadPosition(stack);
    }

    // The track's words have run out.
    int32_t& count = b.m_TrackPlayCount[t];
    if (count <= 1) {
        count = 0;
        m_NextBallState.m_LayerFrameA[t] = -1;
        m_NextBallState.m_LayerFrameB[t] = -1;
        b.m_TrackBaseFrame[t] = -1;
        b.m_TrackAction[t] = -1;
        if (wasEmpty)
            b.m_TrackRotationSuspended[t] = false;
        return;
    }
    --count;
    if (count == cEndlessCount - 1)
        count = cEndlessCount;
    PushLayeredAction(b.m_TrackAction[t], -1, count, t, -1);
}

void ScriptSprite::DoTrackVerb(int t, int32_t word, Stack& stack)
{
    CloneBlock& b = m_Block;
    const int index = VerbIndexOfWord(word);
    const auto verb = static_cast<ScriptVerb>(index);
    const bool ownVerb = verb == ScriptVerb::cueCode1 || verb == ScriptVerb::suspendLayerRotation1
        || verb == ScriptVerb::resumeLayerRotation1 || verb == ScriptVerb::setLayeredBaseFrame2
        || verb == ScriptVerb::startBlockCallback2 || verb == ScriptVerb::startBlockElse0;
    if (index < 0 || !ownVerb) {
        // Other blocks and the end words are run through once on a track.
        if (!HandleSoundVerb(word, stack))
            SkipArguments(stack, word);
        return;
    }
    int32_t a[cMaxVerbArgs] = {};
    if (!PopVerbArguments(word, stack, a))
        return;
    switch (verb) {
    case ScriptVerb::cueCode1:
        b.m_LayerCueBits |= 1u << (static_cast<uint32_t>(a[0]) % 32);
        return;
    case ScriptVerb::suspendLayerRotation1:
    case ScriptVerb::resumeLayerRotation1: {
        const bool suspend = verb == ScriptVerb::suspendLayerRotation1;
        const int32_t n = a[0];
        const int track = n == -1 ? t : n;
        if (IsTrack(track))
            b.m_TrackRotationSuspended[track] = suspend;
        else
            CDxSound::dsprintf("###WARNING:  layer rotation verb for track %d, which does not exist; ignored", n);
        return;
    }
    case ScriptVerb::setLayeredBaseFrame2: {
        int32_t frame = a[0];
        const int32_t n = a[1];
        const int track = n == -1 ? t : n;
        if (!IsTrack(track) || m_TrackStacks[track] == nullptr) {
            CDxSound::dsprintf("###WARNING:  setLayeredBaseFrame2 for track %d, which does not exist; ignored", n);
            return;
        }
        if (frame == -1)
            frame = FirstFrameAhead(*m_TrackStacks[track]);
        b.m_TrackBaseFrame[track] = frame;
        return;
    }
    case ScriptVerb::startBlockCallback2:
        b.m_TrackCallbackResult[t] = HandleCallbacks(static_cast<CallbackType>(a[0]), a[1]);
        if (b.m_TrackCallbackResult[t] == 0)
            SkipToEndOfLoop(stack);
        return;
    case ScriptVerb::startBlockElse0:
        if (b.m_TrackCallbackResult[t] != 0)
            SkipToEndOfLoop(stack);
        return;
    default:
        return;
    }
}

int32_t ScriptSprite::FirstFrameAhead(Stack& stack)
{
    const int saved = stack.GetStackPtr();
    int32_t frame = 0;
    while (!stack.IsStackEmpty()) {
        const int32_t word = stack.Pop();
        if (!IsVerbWord(word)) {
            frame = word;
            break;
        }
        SkipArguments(stack, word);
    }
    stack.SetStackPtr(saved);
    return frame;
}

// ---- scans ----

int ScriptSprite::WalkFramesBackwards(Stack& stack, int n)
{
    if (n < 1)
        return 0;
    const int saved = stack.GetStackPtr();
    // The position behind every frame word; the answer is the n-th from the
    // end. Kept whole rather than as a window of n, so a huge n costs nothing.
    std::vector<int> behindFrames;
    stack.SetStackPtr(0);
    while (!stack.IsStackEmpty()) {
        const int32_t word = stack.Pop();
        if (IsVerbWord(word))
            SkipArguments(stack, word);
        else
            behindFrames.push_back(stack.GetStackPtr());
    }
    stack.SetStackPtr(saved);
    const size_t count = behindFrames.size();
    return count < static_cast<size_t>(n) ? 0 : behindFrames[count - static_cast<size_t>(n)];
}

void ScriptSprite::SkipToEndOfLoop(Stack& stack)
{
    int nesting = 0;
    while (!stack.IsStackEmpty()) {
        const int32_t word = stack.Pop();
        if (IsBlockEnd(word)) {
            if (nesting == 0)
                return;
            --nesting;
        } else if (IsBlockStart(word)) {
            ++nesting;
        }
        SkipArguments(stack, word);
    }
    ClampReadPosition(stack);
}

void ScriptSprite::GetFirstAndLastFrames(int* first, int* last) const
{
    if (first != nullptr)
        *first = -1;
    Stack* stack = m_CurStack;
    if (stack == nullptr)
        return;
    const int saved = stack->GetStackPtr();
    while (!stack->IsStackEmpty()) {
        const int32_t word = stack->Pop();
        if (word == VerbWord(ScriptVerb::actionDone0))
            break;
        if (IsVerbWord(word)) {
            SkipArguments(*stack, word);
            continue;
        }
        if (first != nullptr && *first < 0)
            *first = word;
        if (last != nullptr)
            *last = word;
    }
    stack->SetStackPtr(saved);
}

void ScriptSprite::PlaceDoneTalking(Stack& stack, int k)
{
    const int saved = stack.GetStackPtr();
    stack.SetStackPtr(0);
    bool found = false;
    while (!stack.IsStackEmpty()) {
        const int32_t word = stack.Pop();
        if (!IsVerbWord(word)) {
            found = true;
            break;
        }
        SkipArguments(stack, word);
    }
    if (!found || stack.IsStackEmpty()) {
        CDxSound::dsprintf("*****************************************************");
        CDxSound::dsprintf("**                                                 **");
        CDxSound::dsprintf("**  WARNING:  doneTalking1 IGNORED\t\t\t\t    **");
        CDxSound::dsprintf("**  It's been converted into regular doneTalking0  **");
        CDxSound::dsprintf("**                                                 **");
        CDxSound::dsprintf("*****************************************************");
        stack.SetStackPtr(saved);
        const int32_t words[] = {VerbWord(ScriptVerb::doneTalking0), VerbWord(ScriptVerb::endPos)};
        PushScript(words, 0, &stack, 2);
        return;
    }
    const int lowest = stack.GetStackPtr() + 1;
    stack.SetStackPtr(saved);
    // A count below 1 names no frame: the word goes behind the last one.
    int pos = k >= 1 ? WalkFramesBackwards(stack, k) : stack.GetStackSize();
    if (pos < lowest) {
        CDxSound::dsprintf(
            "###WARNING:  Starting doneTalking1 too many frames prior (over by %d).  LIMITING", lowest - pos);
        pos = lowest;
    }
    if (!stack.InsertElement(VerbWord(ScriptVerb::doneTalking0), pos))
        CDxSound::dsprintf("###WARNING:  script stack full; doneTalking0 not placed");
}

// ---- the light step ----

void ScriptSprite::PopScriptLight()
{
    XRect rect = GetDrawRect();
    const XRect old = rect;
    if (m_SwingSprite != nullptr)
        UpdateSwing();
    UpdateFudgers();
    if (CanPlaceFigure()) {
        XOrbel* figure = m_Orbel;
        figure->MoveFrameRect(rect, m_NextBallState, m_CurBallState);
    }
    m_CurBallState.m_Step = m_NextBallState.m_Step;
    const bool differ = !m_CurBallState.AreBallStatesEqual(m_NextBallState);
    if (!(rect == old) || differ)
        SetDrawRect(rect);
    m_Block.m_BallStateChanged = differ;
    m_CurBallState = m_NextBallState;
}

// ---- the stack list ----

bool ScriptSprite::CanPushStackList() const
{
    const int next = m_Block.m_StackListDepth + 1;
    return m_CurStack != nullptr && next >= 1 && next < m_Block.m_StackListLength && next < cMaxStackList
        && m_StackList[next] != nullptr;
}

void ScriptSprite::PushStackList()
{
    CloneBlock& b = m_Block;
    if (!CanPushStackList()) {
        CDxSound::dsprintf("###WARNING:  no stack left for a nested action (depth %d of %d); not played",
            b.m_StackListDepth, b.m_StackListLength);
        return;
    }
    m_CurStack->SetLastPushedNeutralPos(b.m_CurNeutralPos);
    m_CurStack->SetCurAction(b.m_CurAction);
    ++b.m_StackListDepth;
    m_CurStack = m_StackList[b.m_StackListDepth];
    m_CurStack->Reset();
    b.m_CurNeutralPos = b.m_PosAfterAction;
}

void ScriptSprite::PopStackList()
{
    CloneBlock& b = m_Block;
    const int depth = b.m_StackListDepth - 1;
    if (depth < 0 || depth >= cMaxStackList || m_StackList[depth] == nullptr)
        return;
    b.m_StackListDepth = depth;
    m_CurStack = m_StackList[depth];
    b.m_CurNeutralPos = m_CurStack->GetLastPushedNeutralPos();
    b.m_CurAction = m_CurStack->GetCurAction();
}

int ScriptSprite::GetStackRemaining() const
{
    return m_CurStack != nullptr ? m_CurStack->StackRemaining() : 0;
}

void ScriptSprite::StopWaitingForOtherPet(ScriptSprite*)
{
    CloneBlock& b = m_Block;
    const int depth = b.m_WaitExit[0] + 1;
    if (depth < 1 || depth >= b.m_StackListLength || depth >= cMaxStackList || m_StackList[depth] == nullptr)
        return;
    switch (b.m_DialogSynchState) {
    case 2:
    case 3:
        b.m_DialogSynchState = 1;
        break;
    case 4:
        b.m_DialogSynchState = 2;
        break;
    default:
        return;
    }
    if (b.m_CurAction >= 0 && m_CurStack != nullptr) {
        int total = 0;
        b.m_TrailIndex = 0;
        b.m_TrailCount = std::min(CollectActionFrames(*m_CurStack, b.m_TrailFrames, cMaxTrailingFrames, total), 5);
    }
    b.m_StackListDepth = depth;
    m_CurStack = m_StackList[depth];
    m_CurStack->Reset();
    b.m_CurAction = m_CurStack->GetCurAction();
    PushScriptElements({VerbWord(ScriptVerb::actionDone0), VerbWord(ScriptVerb::endPos)});
    PushScriptElements({VerbWord(ScriptVerb::glueScripts0), VerbWord(ScriptVerb::endPos)});
    // The waiting block is left: end words behind it close the blocks
    // around it, not the endless waiting block.
    b.m_BlockDepth = std::clamp(b.m_WaitExitBlockDepth, 0, cMaxBlockDepth - 1);
    Stack& below = *m_StackList[depth - 1];
    below.SetStackPtr(std::clamp(b.m_WaitExit[1], 0, std::max(below.GetStackSize(), 0)));
}

int32_t ScriptSprite::HandleCallbacks(CallbackType type, int32_t value)
{
    switch (type) {
    case percentChance:
        return DrawChance() % 100 < value ? 1 : 0;
    case ifSoundAdult:
        return DrawChance() & 1;
    default:
        return 0;
    }
}
