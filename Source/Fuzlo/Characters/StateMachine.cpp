/*
 * Runs a state machine whose behaviour lives in an overridden Dispatch, and looks up readable
 * state names from a resource. A change of state dispatches the old state as leaving, records the
 * new one, then dispatches that as entering; UpdateState dispatches with whatever flags are set.
 * The names are optional: without them the machine still runs and GetStateName answers an empty
 * view.
 */
#include "Characters/StateMachine.h"

#include <cstring>
#include <limits>

#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Platform/System/Clock.h"
#include "Sound/CDxSound.h"

StateMachine::~StateMachine()
{
    delete m_StateNames;
    delete m_NameOffsets;
}

void StateMachine::Dispatch(bool, bool)
{
}

void StateMachine::UpdateState()
{
    Dispatch(m_Entering, m_Leaving);
}

void StateMachine::PushHistory(int state)
{
    // Copied from the oldest end down, so no value is overwritten before it has moved. The newest
    // state is at 0 and the oldest drops out.
    for (int i = cHistorySize - 1; i > 0; --i)
        m_History[i] = m_History[i - 1];
    m_History[0] = state;
}

void StateMachine::BaseNewState(int state)
{
    if (!m_Entering) {
        m_Leaving = true;
        m_NextState = state;
        // During this call m_CurState still holds the old state and m_NextState the new one, so
        // leaving code can see both.
        Dispatch(false, true);
        m_Leaving = false;
        PushHistory(state);
        m_EntryTime = plat::GameTicks();
        m_CurState = state;
        m_Entering = true;
        Dispatch(true, false);
        m_Entering = false;
        return;
    }
    // Called from the entering code of the state being entered: that state
    // is left at once; the entry time stays that of the interrupted entry.
    m_Entering = false;
    m_Leaving = true;
    m_NextState = state;
    Dispatch(false, true);
    m_Leaving = false;
    // Set again before the dispatch so that this entry can be interrupted in its turn. If entering
    // 3 switches to 5, the history begins 5, 3, and the outer call only clears its flag on return.
    m_Entering = true;
    PushHistory(state);
    m_CurState = state;
    Dispatch(true, false);
    m_Entering = false;
}

void StateMachine::ClearTransitioningFlags()
{
    m_Entering = false;
    m_Leaving = false;
}

void StateMachine::LoadStateNames(int resource, int count)
{
    delete m_StateNames;
    m_StateNames = nullptr;
    delete m_NameOffsets;
    m_NameOffsets = nullptr;

    // Bound to no add-on module: the lookup searches the program's own.
    m_StateNames = new XMemory(nullptr);
    const char* names = nullptr;
    try {
        m_StateNames->XLoadResource("STBL", resource, 0, true);
        names = static_cast<const char*>(m_StateNames->XLock(false, false));
        if (names == nullptr)
            RaiseEngineError(eErrResourceDidntLoad);
    } catch (ErrorType) {
        // A missing table is not fatal: the error is cleared and both pointers stay null, which
        // GetStateName checks for.
        XApex::ClearError();
        delete m_StateNames;
        m_StateNames = nullptr;
        CDxSound::dsprintf(">>>NOTE: State tables not loaded\n");
        return;
    }

    if (count < 0)
        count = 0;
    // Keeps count * 4 within a 32-bit integer.
    if (count > std::numeric_limits<int32_t>::max() / 4)
        count = std::numeric_limits<int32_t>::max() / 4;
    m_NameOffsets = new XMemory(nullptr);
    m_NameOffsets->XAllocate(count * 4, XMemory::cZeroInit);
    auto* offsets = static_cast<int32_t*>(m_NameOffsets->XLock(false, false));

    // Each name is measured inside the resource: a name that runs to the
    // end without its zero ends the scan like an empty name.
    const size_t size = static_cast<size_t>(m_StateNames->GetSize());
    if (count > 0)
        offsets[0] = 0;
    // Each offset follows from the one before: "Idle" at 0 has length 4, so the next name starts
    // at 0 + 4 + 1 = 5. When the scan ends early, the remaining offsets keep the zero they were
    // allocated with.
    for (int i = 1; i < count; ++i) {
        const size_t at = static_cast<size_t>(offsets[i - 1]);
        if (at >= size)
            break;
        const void* end = std::memchr(names + at, 0, size - at);
        if (end == nullptr)
            break;
        const size_t length = static_cast<size_t>(static_cast<const char*>(end) - (names + at));
        const size_t next = at + length + 1;
        if (length == 0 || next >= size)
            break;
        offsets[i] = static_cast<int32_t>(next);
    }
    m_StateNames->XUnlock();
    m_NameOffsets->XUnlock();
}

std::string_view StateMachine::GetStateName(int state) const
{
    // The number of states is taken from the size of the offset table, four bytes each: 12 bytes
    // allow states 0 to 2.
    if (m_StateNames == nullptr || m_NameOffsets == nullptr || state < 0 ||
        state >= m_NameOffsets->GetSize() / 4)
        return {};
    auto* offsets = static_cast<const int32_t*>(m_NameOffsets->XLock(false, false));
    auto* names = static_cast<const char*>(m_StateNames->XLock(false, false));
    std::string_view name;
    const size_t size = static_cast<size_t>(m_StateNames->GetSize());
    if (offsets != nullptr && names != nullptr) {
        const size_t at = static_cast<size_t>(offsets[state]);
        if (at < size) {
            const void* end = std::memchr(names + at, 0, size - at);
            // A last name without its closing zero is cut at the end of the resource.
            const size_t length =
                end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - (names + at)) : size - at;
            name = std::string_view(names + at, length);
        }
    }
    if (names != nullptr)
        m_StateNames->XUnlock();
    if (offsets != nullptr)
        m_NameOffsets->XUnlock();
    return name;
}
