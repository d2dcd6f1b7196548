// The script sprite's word handling: pushing words and actions' scripts
// onto its stacks, reading elements from word lists, and returning the
// sprite to a neutral position (ResetStack, ResetParams).

#include <algorithm>

#include "Figure/XOrbel.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

namespace {

// Turns word lists into stack contents and rewinds the sprite's script state. PushScript expands
// sequences into single frame words and copies other words as they are, so a random choice stays
// on the stack as three words unless it is an argument of a sequence. The scanning helpers walk
// that layout from the stack pointer without consuming anything, and ResetStack uses them to find
// where the running action ends or which frames it has left. An interrupting reset must therefore
// read the stack before emptying it, and push its own words last.
constexpr int32_t cRandomWord = Stack::cRandomChoiceWord;

} // namespace

// ---- reading and pushing words ----

int32_t ScriptSprite::ReadNextScriptNumber(const int32_t** cursor, const int32_t* end)
{
    // A reference to the caller's cursor, so each read here also advances the caller's position.
    const int32_t*& p = *cursor;
    if (p >= end)
        return 0;
    const int32_t word = *p++;
    if (word != cRandomWord)
        return word;
    // A random choice is three words: the marker, then the low and high bounds, both inclusive.
    // Bounds 3 and 6 give a span of 4, so the remainder 0 to 3 yields 3 to 6. A reversed pair
    // gives a span of 1 and so always low; a bound cut off by the end of the list reads as 0. The
    // 64-bit arithmetic keeps high - low + 1 from overflowing.
    const int64_t low = p < end ? *p++ : 0;
    const int64_t high = p < end ? *p++ : 0;
    const int64_t span = std::max<int64_t>(high - low + 1, 1);
    return static_cast<int32_t>(low + ScriptRand() % span);
}

// Pushes each frame before testing it, so the flagged frame is included. False means only that the
// stack is full; a sequence that stops for want of a figure, a valid frame or the flag still
// returns true, and PushScript goes on with the next word.
bool ScriptSprite::PushFramesToFlag(Stack& stack, int32_t first, int step, uint16_t flag)
{
    XOrbel* figure = m_Orbel;
    for (int64_t frame = first;; frame += step) {
        if (!stack.Push(static_cast<int32_t>(frame))) {
            CDxSound::dsprintf("###WARNING:  script stack full while expanding a sequence at frame %lld\n",
                static_cast<long long>(frame));
            return false;
        }
        if (figure == nullptr || !figure->IsOKFrameNum(static_cast<int32_t>(frame)))
            return true;
        if (figure->GetBallFrameFlags(static_cast<int32_t>(frame)) & flag)
            return true;
        // The frame data ends without the flag: stop at its last (or first)
        // frame.
        const int64_t next = frame + step;
        // The range test comes first because next is 64-bit and the cast for IsOKFrameNum would
        // otherwise change its value.
        if (next < INT32_MIN || next > INT32_MAX || !figure->IsOKFrameNum(static_cast<int32_t>(next))) {
            CDxSound::dsprintf("###WARNING:  sequence from frame %d ends at frame %lld without its flag\n", first,
                static_cast<long long>(frame));
            return true;
        }
    }
}

void ScriptSprite::PushScript(const int32_t* words, int count, Stack* stack, int32_t wordCount)
{
    if (stack == nullptr || words == nullptr)
        return;
    stack->Compress();
    const int32_t* p = words;
    const int32_t* const end = words + std::max(wordCount, 0);
    auto push = [&](int32_t word) {
        if (stack->Push(word))
            return true;
        CDxSound::dsprintf("###WARNING:  script stack full; the rest of the words are dropped\n");
        return false;
    };
    // The count limits items, not words: a sequence with its arguments is one item, while a random
    // marker and its two bounds, copied singly, use up three. Zero or less lifts that limit,
    // leaving wordCount and endPos to stop the loop.
    for (int items = 0; p < end && (count <= 0 || items < count); ++items) {
        const int32_t word = *p++;
        if (word == VerbWord(ScriptVerb::endPos))
            return;
        if (word == VerbWord(ScriptVerb::sequence2)) {
            const int64_t from = ReadNextScriptNumber(&p, end);
            const int64_t to = ReadNextScriptNumber(&p, end);
            const int64_t step = from <= to ? 1 : -1;
            // Both ends are pushed, in either direction: 7 to 4 gives 7, 6, 5, 4, and equal ends
            // give one frame.
            for (int64_t f = from;; f += step) {
                if (!push(static_cast<int32_t>(f)))
                    return;
                if (f == to)
                    break;
            }
        } else if (word == VerbWord(ScriptVerb::sequenceToEnd1)) {
            if (!PushFramesToFlag(*stack, ReadNextScriptNumber(&p, end), 1, eBFF_SequenceEnd))
                return;
        } else if (word == VerbWord(ScriptVerb::sequenceToStart1)) {
            if (!PushFramesToFlag(*stack, ReadNextScriptNumber(&p, end), -1, eBFF_SequenceStart))
                return;
        } else if (!push(word)) {
            return;
        }
    }
}

void ScriptSprite::PushScriptElements(std::initializer_list<int32_t> words)
{
    // Counts the words up to and including endPos, capped at cMaxElements. PushScript stops at
    // endPos without pushing it.
    int32_t taken = 0;
    for (int32_t word : words) {
        if (taken == cMaxElements)
            break;
        ++taken;
        if (word == VerbWord(ScriptVerb::endPos))
            break;
    }
    PushScript(words.begin(), 0, m_CurStack, taken);
}

// ---- scanning a stack ----

int ScriptSprite::SkipElement(const Stack& stack, int pos)
{
    const int32_t word = stack.GetStackVal(pos);
    if (word == cRandomWord)
        return pos + 3;
    ++pos;
    for (int args = VerbArgCount(word); args > 0 && pos < stack.GetStackSize(); --args)
        pos += stack.GetStackVal(pos) == cRandomWord ? 3 : 1;
    return pos;
}

int ScriptSprite::FindActionEnd(const Stack& stack)
{
    for (int pos = stack.GetStackPtr(); pos < stack.GetStackSize();) {
        const int32_t word = stack.GetStackVal(pos);
        pos = SkipElement(stack, pos);
        if (word == VerbWord(ScriptVerb::actionDone0) || word == VerbWord(ScriptVerb::interruptionsEnable0))
            return pos;
    }
    // No end word lies ahead; ResetStack then leaves the stack uncut.
    return -1;
}

int ScriptSprite::CollectActionFrames(const Stack& stack, int32_t* frames, int max, int& total) const
{
    int kept = 0;
    total = 0;
    for (int pos = stack.GetStackPtr(); pos < stack.GetStackSize();) {
        const int32_t word = stack.GetStackVal(pos);
        pos = SkipElement(stack, pos);
        if (word == VerbWord(ScriptVerb::actionDone0) || word == VerbWord(ScriptVerb::interruptionsEnable0))
            break;
        if (IsVerbWord(word))
            continue;
        // Counts past max too, so the caller learns the true number left: with max 2 and three
        // frames, two are stored and total is 3.
        ++total;
        if (kept < max)
            frames[kept++] = word;
    }
    return kept;
}

// ---- returning to a neutral position ----

void ScriptSprite::ResetStack(ResetType type, int trailing)
{
    CloneBlock& b = m_Block;
    b.m_BlockDepth = 0;
    b.m_DialogSynchState = 0;
    const ScriptActionRecord* action = m_Scripts.GetActionRecord(b.m_CurAction);

    if (type == eResetInterruptible) {
        const bool interruptible = b.m_AtNeutral && (action == nullptr || action->transitionFlag == 0);
        // An action that may not be interrupted is left to finish, unless m_FramesInAction is
        // still 1 or less, in which case it is cut off like an interruptible one.
        if (!interruptible && b.m_FramesInAction > 1) {
            ResetStack(eResetFinishAction, 5);
            return;
        }
    }

    if (type == eResetFinishAction) {
        if (m_CurStack != nullptr) {
            // The cut falls just after the end word, so the current action stays whole and the
            // actions queued behind it are dropped.
            const int cut = FindActionEnd(*m_CurStack);
            if (cut >= 0)
                m_CurStack->SetStackSize(cut);
            m_CurStack->Compress();
        }
        if (b.m_StackListDepth != 0) {
            // The nested stack being read becomes the first of the list.
            Stack** current = std::find(std::begin(m_StackList), std::end(m_StackList), m_CurStack);
            // Swapping rather than overwriting keeps every stack pointer in the list.
            if (current != std::end(m_StackList))
                std::swap(m_StackList[0], *current);
            b.m_StackListDepth = 0;
            m_CurStack = m_StackList[0];
        }
        b.m_CurNeutralPos = action != nullptr ? action->endPos : b.m_PosAfterAction;
        PushScriptElements({VerbWord(ScriptVerb::disableFudgeAim1), 0, VerbWord(ScriptVerb::resumeLayerRotation1), -1,
            VerbWord(ScriptVerb::alignScripts0), VerbWord(ScriptVerb::endPos)});
        return;
    }
    if (type != eResetInterruptible && type != eResetInterruptNow)
        return;

    m_NextBallState.m_BlendFrame = -1;
    m_NextBallState.m_BlendPercent = 0;
    if (action == nullptr) {
        b.m_CurNeutralPos = b.m_PosAfterAction;
    } else {
        int remaining = 0;
        // Must run before EmptyFirstStack, which discards these frames.
        b.m_TrailCount = m_CurStack != nullptr
            ? CollectActionFrames(*m_CurStack, b.m_TrailFrames, cMaxTrailingFrames, remaining)
            : 0;
        b.m_TrailIndex = 0;
        // Picks the nearer end of the action: with 3 in m_FramesInAction and 10 frames remaining
        // it is startPos, with 10 and 3 it is endPos; a tie goes to endPos.
        const int32_t pos = b.m_FramesInAction < remaining ? action->startPos : action->endPos;
        b.m_CurNeutralPos = pos;
        b.m_PosAfterAction = pos;
        b.m_TrailCount = std::clamp(b.m_TrailCount, 0, std::max(trailing, 0));
        b.m_TrailGlueBall = GetGlueBall(action->glueBall);
        if (type == eResetInterruptNow) {
            b.m_TrailCount = 0;
            b.m_TrailIndex = 0;
        }
    }

    b.m_BlockDepth = 0;
    b.m_SuppressAutoTransition = false;
    EmptyFirstStack();
    b.m_AlignRequestActive = false;
    b.m_AlignRequestArmed = false;

    int glue = GetGlueBall(-1);
    if (action != nullptr) {
        PushScriptElements({VerbWord(ScriptVerb::actionDone0), VerbWord(ScriptVerb::endPos)});
        glue = GetGlueBall(action->glueBall);
    }
    // An action's ball outside 0 to GlueBallLimit() - 1 is replaced by the default lookup before
    // it goes onto the stack.
    if (glue < 0 || glue >= GlueBallLimit())
        glue = GetGlueBall(-1);
    PushScriptElements({VerbWord(ScriptVerb::disableFudgeAim1), 0, VerbWord(ScriptVerb::glueScriptsBall1), glue,
        VerbWord(ScriptVerb::endPos)});
    std::fill(std::begin(b.m_TrackRotationSuspended), std::end(b.m_TrackRotationSuspended), false);
}

void ScriptSprite::EmptyFirstStack()
{
    // Only the first stack is emptied; nested ones keep their words but drop out of use as the
    // depth returns to 0.
    m_Block.m_StackListDepth = 0;
    m_CurStack = m_StackList[0];
    if (m_CurStack != nullptr) {
        m_CurStack->SetStackPtr(0);
        m_CurStack->SetStackSize(0);
    }
}

// Unlike ResetStack, this pushes no words itself and leaves m_CurNeutralPos and m_PosAfterAction
// alone. The sprite pointers are only cleared, not deleted.
void ScriptSprite::ResetParams()
{
    CloneBlock& b = m_Block;
    b.m_BlockDepth = 0;
    m_TargetSprite = nullptr;
    m_HeadSprite = nullptr;
    m_ArmLSprite = nullptr;
    m_ArmRSprite = nullptr;
    m_TorsoSprite = nullptr;
    b.m_SuppressAutoTransition = false;

    EmptyFirstStack();

    ResetHeadEyes();
    b.m_AlignRequestActive = false;
    b.m_AlignRequestArmed = false;

    for (Fudger& f : b.m_Fudgers)
        f.Reset();

    b.m_FocusD = 4;
    b.m_AtNeutral = true;
    m_NextBallState.m_BlendFrame = -1;
    m_NextBallState.m_BlendPercent = 0;
    b.m_TrailCount = 0;
    b.m_TrailIndex = 0;
    b.m_TrailGlueBall = -1;
    b.m_MotionScaleFrame = -1;
    b.m_MotionScalePercent = 0;
    b.m_DialogSynchState = 0;
    b.m_RotationPivotBall = -2;
}
