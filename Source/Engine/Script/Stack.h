#pragma once
// The script word stack: a run of 32-bit script words appended at one end
// and read from the other through a read position. Script sprites queue an
// action's words on it and the interpreter consumes them a frame at a time;
// film strips and the cursor keep their frame sequences on it.
//
// Words are opaque except for the random-choice element: the word
// cRandomChoiceWord followed by two words, low and high, is read as one
// element, a random number from low to high.
//
// The buffer is allocated once by InitStack. Writes and reads are kept inside
// it: a push into a full buffer is refused (Push answers false), a read
// beyond it gives 0, and the saved positions and states stay within their
// ten slots. Keeping 0 <= read position <= size is the callers' part; they
// test IsStackEmpty or StackRemaining before reading.

#include <cstdint>

// An empty base that marks classes carrying debug information.
class DebugStackInfo {
};

class Stack : public DebugStackInfo {
public:
    // The random-choice word (script verb 50).
    static constexpr int32_t cRandomChoiceWord = 0x40000032;
    // Slots of saved states and of saved read positions. Slot 0 of the read
    // positions is never used, so at most cMaxSaved - 1 positions are saved.
    static constexpr int cMaxSaved = 10;

    Stack() = default;
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
    // Frees the states still saved and the words.
    virtual ~Stack();

    // Allocates `count` zero-filled words (through the one allocator) and
    // makes that the allotted count. Called once, right after construction;
    // size and read position stay as they are.
    void InitStack(int count);

    // ---- appending and reading ----

    // Appends a word; false (nothing changes) when the buffer is full.
    bool Push(int32_t word)
    {
        if (m_state.size < 0 || m_state.size >= m_allocated)
            return false;
        m_state.words[m_state.size++] = word;
        return true;
    }
    // The next element: a random-choice element is resolved, any other word
    // is returned as it is; the read position moves past it.
    int32_t Pop()
    {
        if (WordAt(m_state.readPos) == cRandomChoiceWord)
            return ResolveRand();
        return WordAt(m_state.readPos++);
    }
    // Empties the stack: read position and size 0. Saved positions, the
    // current action and the neutral position stay.
    void Reset()
    {
        m_state.readPos = 0;
        m_state.size = 0;
    }
    bool IsStackEmpty() const { return m_state.size <= m_state.readPos; }
    int StackRemaining() const { return m_state.size - m_state.readPos; }

    int GetStackSize() const { return m_state.size; }
    // Sets the size; a larger size also raises the allotted count.
    void SetStackSize(int n)
    {
        m_state.size = n;
        if (n > m_state.allotted)
            m_state.allotted = n;
    }
    // The word count given to InitStack (or raised by SetStackSize).
    int GetAllottedCount() const { return m_state.allotted; }
    // The words the buffer really holds.
    int GetAllocatedCount() const { return m_allocated; }

    int GetStackPtr() const { return m_state.readPos; }
    void SetStackPtr(int pos) { m_state.readPos = pos; }
    int32_t* GetStackMemPtr() const { return m_state.words; }
    // Word `index`; 0 outside the buffer.
    int32_t GetStackVal(int index) const { return WordAt(index); }
    void SetStackVal(int index, int32_t word)
    {
        if (index >= 0 && index < m_allocated)
            m_state.words[index] = word;
    }
    void SetStackValOffset(int offset, int32_t word) { SetStackVal(m_state.readPos + offset, word); }

    // A small stack of read positions.
    void SavePtr()
    {
        if (m_state.savedPtrCount + 1 < cMaxSaved)
            m_state.savedPtrs[++m_state.savedPtrCount] = m_state.readPos;
    }
    void RestorePtr()
    {
        if (m_state.savedPtrCount > 0)
            m_state.readPos = m_state.savedPtrs[m_state.savedPtrCount--];
    }
    void UndoSavePtr()
    {
        if (m_state.savedPtrCount > 0)
            --m_state.savedPtrCount;
    }
    int GetSavedPtrCount() const { return m_state.savedPtrCount; }

    // Kept for the script sprite; -1 when none.
    int32_t GetCurAction() const { return m_state.curAction; }
    void SetCurAction(int32_t action) { m_state.curAction = action; }
    int32_t GetLastPushedNeutralPos() const { return m_state.lastPushedNeutralPos; }
    void SetLastPushedNeutralPos(int32_t pos) { m_state.lastPushedNeutralPos = pos; }

    // ---- out-of-line operations ----

    // Moves past n elements (a random-choice element counts as one).
    void Skip(int n);
    // Reads the random-choice element at the read position (the marker, low
    // and high) and moves past it: low + ((rand() >> 2) mod (high - low + 1)),
    // so equal bounds give low. With high < low - 1 the result is
    // high + ((rand() >> 2) mod (low - high - 1)). A bound missing at the end
    // of the words counts as 0.
    int32_t ResolveRand();
    // Moves the unread words to the front: size drops by the read position,
    // which becomes 0. Saved read positions are not adjusted.
    void Compress();
    // Saves the whole state and a copy of the words; RestoreState brings
    // back the latest. They nest like brackets, at most cMaxSaved deep; a
    // save beyond that, or a restore with nothing saved, changes nothing.
    void SaveState();
    void RestoreState();
    int GetSavedStateCount() const { return m_savedStateCount; }
    // Inserts a word before `index` (0..size); refused when the buffer is
    // full or the index is outside.
    bool InsertElement(int32_t word, int index);

private:
    // The fields that SaveState copies, in order.
    struct State {
        int32_t savedPtrs[cMaxSaved] = {};
        int32_t savedPtrCount = 0;
        int32_t lastPushedNeutralPos = -1;
        int32_t curAction = -1;
        int32_t size = 0;
        int32_t allotted = 0;
        int32_t readPos = 0;
        int32_t* words = nullptr;
    };

    int32_t WordAt(int index) const { return index >= 0 && index < m_allocated ? m_state.words[index] : 0; }

    int32_t m_savedStateCount = 0;
    State* m_savedStates[cMaxSaved] = {};
    int32_t* m_savedWords[cMaxSaved] = {};
    State m_state;
    // The words the buffer holds; SetStackSize never changes it.
    int32_t m_allocated = 0;
};
