/*
 * Holds queued script words in one buffer, appended at size and consumed at readPos. Two counts
 * describe it: m_allocated is the real capacity and bounds memory access, while m_state.allotted
 * may be raised beyond it. SaveState and RestoreState work as a last-in, first-out pile over two
 * parallel arrays indexed by m_savedStateCount. InitStack has to come first, since with a capacity
 * of 0 no word can be stored.
 */
#include "Script/Stack.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Foundation/FuzloNew.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"

Stack::~Stack()
{
    while (m_savedStateCount > 0) {
        --m_savedStateCount;
        DeleteAndClear(m_savedStates[m_savedStateCount]);
        DeleteAndClear(m_savedWords[m_savedStateCount]);
    }
    // Saved positions live inside m_state, so leftovers need no freeing; they only show that
    // SavePtr calls were left unmatched.
    if (m_state.savedPtrCount != 0) {
        CDxSound::dsprintf("###WARNING:  Deleting stack object with itsSavedPtrCount = %d (nonzero)",
            static_cast<int>(m_state.savedPtrCount));
    }
    DeleteAndClear(m_state.words);
}

void Stack::InitStack(int count)
{
    const int n = std::max(count, 0);
    // The new block is obtained before the old one goes, so a throwing allocation leaves the stack
    // as it was.
    auto* words = static_cast<int32_t*>(FuzloNew(static_cast<size_t>(n) * sizeof(int32_t)));
    DeleteAndClear(m_state.words);
    m_state.words = words;
    m_state.allotted = n;
    m_allocated = n;
}

void Stack::Skip(int n)
{
    // With marker, 5, 9, 7 at position 0, Skip(2) moves to 3 and then to 4.
    for (int i = 0; i < n; ++i) {
        if (WordAt(m_state.readPos++) == cRandomChoiceWord)
            m_state.readPos += 2;
    }
}

int32_t Stack::ResolveRand()
{
    int pos = m_state.readPos + 1;
    const int64_t low = pos < m_state.size ? WordAt(pos) : 0;
    ++pos;
    const int64_t high = pos < m_state.size ? WordAt(pos) : 0;
    // The move stops at size but passes at least the marker: a marker at 4 with size 5 leaves the
    // position at 5.
    m_state.readPos = std::min(m_state.readPos + 3, std::max(m_state.size, m_state.readPos + 1));

    // 64-bit arithmetic keeps the span from overflowing. With low 3, high 7 and r 12, the span is
    // 5 and the result 3 + 2 = 5.
    const int64_t r = plat::NextRandom() >> 2;
    int64_t span = high - low + 1;
    if (span >= 0) {
        if (span == 0)
            span = 1;
        return static_cast<int32_t>(low + r % span);
    }
    // Reversed bounds, high below low - 1.
    return static_cast<int32_t>(high + r % (low - high - 1));
}

void Stack::Compress()
{
    if (m_state.readPos <= 0)
        return;
    // SetStackSize can raise size beyond the buffer, so the move uses clamped bounds.
    const int from = std::min(m_state.readPos, m_allocated);
    const int end = std::min(m_state.size, m_allocated);
    const int count = std::max(end - from, 0);
    if (count > 0)
        std::memmove(m_state.words, m_state.words + from, static_cast<size_t>(count) * sizeof(int32_t));
    m_state.size = std::max(m_state.size - m_state.readPos, 0);
    m_state.readPos = 0;
}

void Stack::SaveState()
{
    if (m_savedStateCount >= cMaxSaved) {
        CDxSound::dsprintf("###WARNING:  Stack::SaveState beyond %d saved states", cMaxSaved);
        return;
    }
    const int words = std::clamp(m_state.size, 0, m_allocated);
    // Both blocks exist before a member changes, so a throw saves nothing.
    void* block = FuzloNew(sizeof(State));
    int32_t* copy = nullptr;
    try {
        copy = static_cast<int32_t*>(FuzloNew(static_cast<size_t>(words) * sizeof(int32_t)));
    } catch (...) {
        FuzloDelete(block);
        throw;
    }
    if (words > 0)
        std::memcpy(copy, m_state.words, static_cast<size_t>(words) * sizeof(int32_t));
    m_savedStates[m_savedStateCount] = new (block) State(m_state);
    m_savedWords[m_savedStateCount] = copy;
    ++m_savedStateCount;
}

void Stack::RestoreState()
{
    if (m_savedStateCount <= 0)
        return;
    --m_savedStateCount;
    State*& state = m_savedStates[m_savedStateCount];
    int32_t*& copy = m_savedWords[m_savedStateCount];
    // The buffer is allocated once; the live pointer is the one to keep.
    int32_t* const live = m_state.words;
    m_state = *state;
    m_state.words = live;
    const int words = std::clamp(m_state.size, 0, m_allocated);
    if (words > 0)
        std::memcpy(m_state.words, copy, static_cast<size_t>(words) * sizeof(int32_t));
    DeleteAndClear(state);
    DeleteAndClear(copy);
}

bool Stack::InsertElement(int32_t word, int index)
{
    if (index < 0 || index > m_state.size || m_state.size >= m_allocated)
        return false;
    std::memmove(m_state.words + index + 1, m_state.words + index,
        static_cast<size_t>(m_state.size - index) * sizeof(int32_t));
    m_state.words[index] = word;
    ++m_state.size;
    return true;
}
