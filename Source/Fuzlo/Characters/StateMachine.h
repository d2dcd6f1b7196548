#pragma once
// Runs exactly one behaviour state at a time for a character (and for a few
// animated toys). It remembers the current state, the state being switched
// to, the last ten states entered and the game tick at which the current one
// was entered, and calls Dispatch with two flags that tell the state whether
// it is being entered, left or run for another frame. What a state does is
// the character's business: its Dispatch override runs the registered state
// through SBehaviorRegistry::DispatchState.
//
// State numbers are not checked here: a character passes registered numbers,
// and the registry's dispatch treats any other as an empty entry.
//
// The virtual operations follow a fixed slot order because add-on modules
// derive from the characters that carry this class; new ones go at the end.
//
// State-name tables ("STBL" resources of the program's modules): a run of
// names, each ended by a zero byte, the first naming state 0 (no state),
// the run ended by an empty name (a lone zero byte). The names are
// diagnostic labels only. The reader never leaves the resource: a name
// without its zero, a missing closing name or fewer names than the count
// end the scan at the resource's end, and the later offsets stay 0 (state
// 0's name); a table longer than the count is simply not read further.
// Written by the resource compiler's STATETABLE statement.

#include <cstdint>
#include <string_view>

class XMemory;

class StateMachine {
public:
    static constexpr int cHistorySize = 10;

    StateMachine() = default;
    // Both table blocks belong to the machine; a copy would free them twice,
    // and nothing copies a state machine.
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Frees the two table blocks.
    virtual ~StateMachine();
    // Runs the current state; the base does nothing.
    virtual void Dispatch(bool entering, bool leaving);
    virtual int GetCurState() { return m_CurState; }
    virtual int GetNextState() { return m_NextState; }
    // Once per frame: Dispatch with the two flags as they stand (both false
    // outside a change).
    virtual void UpdateState();
    // Leaves the current state and enters `state`. Called from a state's
    // entering code, the state being entered is left at once and the entry
    // time is not renewed.
    virtual void BaseNewState(int state);
    // Loads the "STBL" table `resource` of the program's modules with
    // `count` entries. A missing or unreadable table leaves no names and no
    // error pending.
    virtual void LoadStateNames(int resource, int count);
    // Forces the machine out of a stuck change: the next UpdateState is a
    // plain frame.
    virtual void ClearTransitioningFlags();

    // Entry i of the history: 0 the current state, 9 the oldest.
    int GetHistory(int i) const { return i >= 0 && i < cHistorySize ? m_History[i] : 0; }
    // The game tick (plat::GameTicks) at which the current state was entered.
    uint32_t GetEntryTime() const { return m_EntryTime; }
    bool IsEntering() const { return m_Entering; }
    bool IsLeaving() const { return m_Leaving; }
    bool HasStateNames() const { return m_NameOffsets != nullptr; }
    // The diagnostic name of a state from the loaded table; empty without a
    // table or for a state outside it. Never reaches past the resource.
    std::string_view GetStateName(int state) const;

protected:
    int32_t m_CurState = 0;
    int32_t m_NextState = 0;
    int32_t m_History[cHistorySize] = {};
    uint32_t m_EntryTime = 0;
    XMemory* m_StateNames = nullptr;  // owned; the "STBL" resource
    XMemory* m_NameOffsets = nullptr; // owned; int32 byte offset per state
    bool m_Entering = false;
    bool m_Leaving = false;

private:
    void PushHistory(int state);
};
