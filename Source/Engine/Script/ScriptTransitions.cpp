// Queuing numbered actions on a script sprite: the search of the transition
// matrix for a chain of transition actions between two neutral positions,
// stored actions with their automatic transition, layered actions on the
// tracks, and the look-ahead queries that tell how much of an action is
// left to play.
//
// Action, variant and track numbers reach these operations from script
// words and from behaviour code alike, so each is checked before anything
// is queued: an invalid one queues nothing, prints a debug message and
// answers as a sprite without scripts does.

#include <algorithm>
#include <span>
#include <vector>

#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

namespace {

// The positions in search order: built-in ones, then downloaded ones.
std::vector<int32_t> SearchOrder(const TransitionMatrix& m)
{
    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(std::max(m.GetBuiltInCount(), 0) + std::max(m.GetDownloadedCount(), 0)));
    for (int32_t p = 0; p < m.GetBuiltInCount(); ++p)
        order.push_back(p);
    for (int32_t p = 0; p < m.GetDownloadedCount(); ++p)
        order.push_back(cFirstDownloadedPosition + p);
    return order;
}

// The links among all positions as a dense table in search order, so the
// deep searches index an array instead of locating each entry's block.
struct DenseLinks {
    explicit DenseLinks(const TransitionMatrix& m, const std::vector<int32_t>& order)
        : count(order.size()), links(count * count)
    {
        for (size_t i = 0; i < count; ++i)
            for (size_t j = 0; j < count; ++j)
                links[i * count + j] = m.Lookup(order[i], order[j]);
    }
    int32_t At(size_t i, size_t j) const { return links[i * count + j]; }

    size_t count;
    std::vector<int32_t> links;
};

} // namespace

// ---- the transition search ----

bool ScriptSprite::BuildTransition(int32_t* path, int from, int to)
{
    if (path == nullptr)
        return false;
    const TransitionMatrix& m = m_Scripts.m_Transitions;

    // 1. The direct link.
    if (const int32_t direct = m.Lookup(from, to); direct != 0) {
        path[0] = direct;
        return true;
    }
    const std::vector<int32_t> order = SearchOrder(m);

    // 2. One position between.
    for (int32_t i : order) {
        const int32_t first = m.Lookup(from, i);
        const int32_t last = first != 0 ? m.Lookup(i, to) : 0;
        if (last != 0) {
            path[0] = first;
            path[1] = last;
            return true;
        }
    }

    // The deeper searches run on a dense copy, with the links out of `from`
    // and into `to` listed once. Without either kind no chain exists: the
    // searches are skipped, their messages are not.
    const size_t n = order.size();
    std::vector<int32_t> out(n), in(n);
    for (size_t i = 0; i < n; ++i) {
        out[i] = m.Lookup(from, order[i]);
        in[i] = m.Lookup(order[i], to);
    }
    const auto linked = [](int32_t action) { return action != 0; };
    if (std::none_of(out.begin(), out.end(), linked) || std::none_of(in.begin(), in.end(), linked)) {
        CDxSound::dsprintf("###OPTIMIZATION:  Just did a 3-deep search\n");
        CDxSound::dsprintf("###OPTIMIZATION:  Just did a 4-deep search\n");
        CDxSound::dsprintf("###OPTIMIZATION:  Failed to find transition\n");
        return false;
    }
    const DenseLinks d(m, order);

    // 3. Two positions between: from -> i -> j -> to.
    for (size_t i = 0; i < n; ++i) {
        if (out[i] == 0)
            continue;
        for (size_t j = 0; j < n; ++j) {
            if (in[j] == 0 || d.At(i, j) == 0)
                continue;
            path[0] = out[i];
            path[1] = d.At(i, j);
            path[2] = in[j];
            return true;
        }
    }

    // 4. Three: from -> i -> j -> k -> to, the last position (k) before the
    // middle one (j).
    CDxSound::dsprintf("###OPTIMIZATION:  Just did a 3-deep search\n");
    for (size_t i = 0; i < n; ++i) {
        if (out[i] == 0)
            continue;
        for (size_t k = 0; k < n; ++k) {
            if (in[k] == 0)
                continue;
            for (size_t j = 0; j < n; ++j) {
                if (d.At(i, j) == 0 || d.At(j, k) == 0)
                    continue;
                path[0] = out[i];
                path[1] = d.At(i, j);
                path[2] = d.At(j, k);
                path[3] = in[k];
                return true;
            }
        }
    }

    // 5. Four: from -> a -> b -> c -> dd -> to, in the order a, dd, b, c.
    CDxSound::dsprintf("###OPTIMIZATION:  Just did a 4-deep search\n");
    for (size_t a = 0; a < n; ++a) {
        if (out[a] == 0)
            continue;
        for (size_t dd = 0; dd < n; ++dd) {
            if (in[dd] == 0)
                continue;
            for (size_t b = 0; b < n; ++b) {
                if (d.At(a, b) == 0)
                    continue;
                for (size_t c = 0; c < n; ++c) {
                    if (d.At(b, c) == 0 || d.At(c, dd) == 0)
                        continue;
                    path[0] = out[a];
                    path[1] = d.At(a, b);
                    path[2] = d.At(b, c);
                    path[3] = d.At(c, dd);
                    path[4] = in[dd];
                    return true;
                }
            }
        }
    }

    CDxSound::dsprintf("###OPTIMIZATION:  Failed to find transition\n");
    return false;
}

bool ScriptSprite::PushTransitionToNeutralPos(int position)
{
    CloneBlock& b = m_Block;
    const ScriptHeaderValues& header = m_Scripts.m_Header;
    const int32_t current = b.m_CurNeutralPos;
    if (position == current || b.m_SuppressAutoTransition || position == header.keepPos ||
        current == header.keepPos)
        return false;
    if (position == header.freePos || current == header.freePos) {
        b.m_CurNeutralPos = header.freePos;
        return false;
    }

    int32_t path[cMaxTransitionPath];
    std::fill(std::begin(path), std::end(path), -1);
    if (!BuildTransition(path, current, position)) {
        CDxSound::dsprintf("############################################\n");
        CDxSound::dsprintf("#                                          #\n");
        CDxSound::dsprintf("###WARNING:  no transition for %d to %d\n", current, position);
        CDxSound::dsprintf("#                                          #\n");
        CDxSound::dsprintf("############################################\n");
    }
    for (int32_t link : path) {
        if (link < 0)
            break;
        // Each link starts where the one before ended; a link that does not
        // (a matrix not filled from the records) would recurse through its
        // own automatic transition, so the chain stops there.
        const ScriptActionRecord* record = m_Scripts.GetActionRecord(link);
        if (record == nullptr || record->startPos != b.m_CurNeutralPos) {
            CDxSound::dsprintf("###WARNING:  transition action %d does not start in position %d\n", link,
                b.m_CurNeutralPos);
            break;
        }
        PushStoredAction(link, -1, false);
    }
    return true;
}

bool ScriptSprite::PushTransitionToAction(int32_t action)
{
    const ScriptActionRecord* record = m_Scripts.GetActionRecord(action);
    if (record == nullptr) {
        CDxSound::dsprintf("###WARNING:  no transition to action %d: there is no such action\n", action);
        return false;
    }
    return PushTransitionToNeutralPos(record->startPos);
}

// ---- stored and layered actions ----

std::span<const int32_t> ScriptSprite::LocateVariant(int32_t action, int variant, int& chosen)
{
    chosen = -1;
    if (m_Scripts.m_Words.empty())
        return {};
    const ScriptActionRecord* record = m_Scripts.GetActionRecord(action);
    if (record == nullptr) {
        CDxSound::dsprintf("###WARNING:  action %d is not an action of this sprite\n", action);
        return {};
    }
    const int32_t count = record->variantCount;
    if (count <= 0) {
        CDxSound::dsprintf("###WARNING:  action %d has %d variants\n", action, count);
        return {};
    }
    const int64_t v = variant == -1 ? ScriptRand() : variant;
    const int32_t index = static_cast<int32_t>(((v % count) + count) % count);

    // Each variant starts with its length in words; the steps must stay
    // inside the word array, whatever the lengths say.
    const std::vector<int32_t>& words = record->wordsSource == 0 ? m_Scripts.m_Words : m_Scripts.m_DownloadedWords;
    const int64_t size = static_cast<int64_t>(words.size());
    int64_t pos = record->wordOffset;
    for (int32_t i = 0;; ++i) {
        const int64_t length = pos >= 0 && pos < size ? words[static_cast<size_t>(pos)] : 0;
        if (length < 1 || pos + length > size) {
            CDxSound::dsprintf("###WARNING:  variant %d of action %d lies outside its words\n", index, action);
            return {};
        }
        if (i == index) {
            chosen = index;
            return std::span<const int32_t>(words).subspan(static_cast<size_t>(pos), static_cast<size_t>(length));
        }
        pos += length;
    }
}

int ScriptSprite::PushStoredAction(int32_t action, int variant, bool)
{
    int chosen = -1;
    const std::span<const int32_t> words = LocateVariant(action, variant, chosen);
    if (words.empty())
        return -1;
    // The record is copied: the transition below queues other actions.
    const ScriptActionRecord record = *m_Scripts.GetActionRecord(action);

    PushTransitionToAction(action);
    PushScriptElements({VerbWord(ScriptVerb::actionStart1), action, VerbWord(ScriptVerb::endPos)});
    PushScript(words.data() + 1, 0, m_CurStack, static_cast<int32_t>(words.size() - 1));
    PushScriptElements({VerbWord(ScriptVerb::alignScripts0), VerbWord(ScriptVerb::actionDone0), VerbWord(ScriptVerb::endPos)});
    if (record.endPos != m_Scripts.m_Header.keepPos) {
        m_Block.m_SuppressAutoTransition = false;
        m_Block.m_CurNeutralPos = record.endPos;
    }
    return chosen;
}

void ScriptSprite::SupressNextAutoTransition()
{
    m_Block.m_SuppressAutoTransition = true;
}

void ScriptSprite::PushLayeredAction(int32_t action, int variant, int count, int track, int baseFrame)
{
    if (m_Scripts.m_Words.empty() || count == 0)
        return;
    if (!IsTrack(track)) {
        CDxSound::dsprintf("###WARNING:  layered action %d on track %d: there is no such track\n", action, track);
        return;
    }
    int chosen = -1;
    const std::span<const int32_t> words = LocateVariant(action, variant, chosen);
    if (words.empty())
        return;

    CloneBlock& b = m_Block;
    b.m_TrackPlayCount[track] = count;
    b.m_TrackAction[track] = action;
    Stack* trackStack = m_TrackStacks[track];

    // The base-frame verb goes on the track's stack through the current
    // stack, which is switched for the call.
    Stack* const current = m_CurStack;
    const int32_t depth = b.m_StackListDepth;
    m_CurStack = trackStack;
    PushScriptElements({VerbWord(ScriptVerb::setLayeredBaseFrame2), baseFrame, track, VerbWord(ScriptVerb::endPos)});
    m_CurStack = current;
    b.m_StackListDepth = depth;

    PushScript(words.data() + 1, 0, trackStack, static_cast<int32_t>(words.size() - 1));
    if (b.m_TrackBaseFrame[track] < 0)
        b.m_TrackBaseFrame[track] = 0;
}

void ScriptSprite::ResetLayeredAction(int track)
{
    if (!IsTrack(track)) {
        CDxSound::dsprintf("###WARNING:  reset of layered track %d: there is no such track\n", track);
        return;
    }
    CloneBlock& b = m_Block;
    m_TrackStacks[track]->Reset();
    b.m_TrackBaseFrame[track] = -1;
    m_NextBallState.m_LayerFrameA[track] = -1;
    b.m_TrackPlayCount[track] = 0;
    b.m_TrackRotationSuspended[track] = false;
}

void ScriptSprite::ResetAllLayeredActions()
{
    for (int t = 0; t < m_Block.m_NumTracks; ++t)
        ResetLayeredAction(t);
}

int ScriptSprite::GetNumDialogElements(int32_t action)
{
    const ScriptActionRecord* record = m_Scripts.GetActionRecord(action);
    return record != nullptr ? record->dialogElementCount : 0;
}

// ---- look-ahead ----

int ScriptSprite::CountFramesAhead(Stack* stack, bool stopAtActionEnd, bool stopAtFirst)
{
    if (stack == nullptr)
        return 0;
    // Read as the interpreter reads (random elements are resolved, verbs'
    // arguments skipped), then go back to where reading stood.
    const int start = stack->GetStackPtr();
    int frames = 0;
    while (!stack->IsStackEmpty()) {
        const int32_t word = stack->Pop();
        if (stopAtActionEnd && word == VerbWord(ScriptVerb::actionDone0))
            break;
        if (IsVerbWord(word)) {
            stack->Skip(VerbArgCount(word));
            continue;
        }
        ++frames;
        if (stopAtFirst)
            break;
    }
    stack->SetStackPtr(start);
    return frames;
}

int ScriptSprite::GetNumFramesRemainingInCurAction() const
{
    return CountFramesAhead(m_CurStack, true, false);
}

bool ScriptSprite::GetAreFramesRemaining() const
{
    return CountFramesAhead(m_CurStack, true, true) != 0;
}

int ScriptSprite::GetLayeredFramesRemaining(int track) const
{
    if (!IsTrack(track))
        return 0;
    return CountFramesAhead(m_TrackStacks[track], false, true);
}
