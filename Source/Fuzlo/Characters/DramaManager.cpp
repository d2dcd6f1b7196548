/*
 * Remembers when dramatic events happened and rates how much another one is due. The manager
 * checks an index against its table and hands the call to the token stored there. A token keeps
 * frame ticks with the newest first; recording an event shifts them back, and counting compares
 * them with the current tick over a period given in seconds. The rating starts at 100 with no
 * history and falls to 0 once the count reaches a target drawn between two limits.
 */
#include "Characters/DramaManager.h"

#include "Characters/BehaviorTypes.h"
#include "Characters/CharacterSprite.h"
#include "Foundation/FuzloMath.h"

namespace {

int64_t DramaFramesSince(int32_t frame)
{
    return static_cast<int64_t>(CurrentFrameTick()) - frame;
}

} // namespace

DramaVariableToken::DramaVariableToken()
    : m_Index(eDramaNone), m_Period(cDefaultPeriod), m_MinTarget(0), m_MaxTarget(0)
{
}

// The targets are not copied: a new copy starts with both at 0, while assignment leaves those of
// the receiving token as they were.
DramaVariableToken::DramaVariableToken(const DramaVariableToken& other)
    : m_Index(other.m_Index), m_History(other.m_History), m_Period(other.m_Period), m_MinTarget(0), m_MaxTarget(0)
{
}

DramaVariableToken& DramaVariableToken::operator=(const DramaVariableToken& other)
{
    m_Index = other.m_Index;
    m_History = other.m_History;
    m_Period = other.m_Period;
    return *this;
}

DramaVariableToken::~DramaVariableToken() = default;

bool DramaVariableToken::operator==(const DramaVariableToken& other) const
{
    if (m_Index != other.m_Index || m_Period != other.m_Period || m_History.GetSize() != other.m_History.GetSize())
        return false;
    for (int32_t i = 0; i < m_History.GetSize(); ++i) {
        if (m_History[i] != other.m_History[i])
            return false;
    }
    return true;
}

int64_t DramaVariableToken::PeriodFrames() const
{
    return static_cast<int64_t>(m_Period) * CharacterSprite::cFramesPerSecond;
}

int DramaVariableToken::GetNumTimesOccuredInLastPeriod() const
{
    int n = 0;
    for (int32_t i = 0; i < m_History.GetSize(); ++i) {
        if (DramaFramesSince(m_History[i]) < PeriodFrames())
            ++n;
    }
    return n;
}

// Too old means more than two full periods, so the history outlasts the single period that is
// counted.
bool DramaVariableToken::TooOldToCareAnymore(long frame) const
{
    return static_cast<int64_t>(CurrentFrameTick()) - frame > 2 * PeriodFrames();
}

long DramaVariableToken::GetMostRecentOccurance() const
{
    return m_History.GetSize() == 0 ? -1 : m_History[0];
}

int DramaVariableToken::GetUrgencyOfOccuring() const
{
    if (m_History.GetSize() == 0)
        return 100;
    const int64_t target = rand2(m_MinTarget, m_MaxTarget);
    const int64_t n = GetNumTimesOccuredInLastPeriod();
    // Leaving here for a target of 0 also keeps the division below from dividing by zero, as n is
    // never negative.
    if (n >= target)
        return 0;
    // The missing share of the target in percent: one occurrence against a target of 4 gives 3 *
    // 100 / 4 = 75.
    return static_cast<int>((target - n) * 100 / target);
}

void DramaVariableToken::SetJustOccured()
{
    const int32_t now = CurrentFrameTick();
    const int32_t count = m_History.GetSize();
    if (count == 0) {
        m_History.Append(now);
        return;
    }
    // Grow by one place at the old end unless the oldest entry is too old
    // to care about; then every entry moves one place towards the old end.
    const int32_t oldest = m_History[count - 1];
    if (!TooOldToCareAnymore(oldest))
        m_History.Append(oldest);
    // Runs from the old end so that no entry is overwritten before it has moved. Ticks 30, 20, 10
    // become now, 30, 20, 10 if 10 was still recent enough to be appended, or else now, 30, 20.
    for (int32_t i = count - 1; i > 0; --i)
        m_History[i] = m_History[i - 1];
    m_History[0] = now;
}

void DramaVariableToken::Clear()
{
    m_Index = eDramaNone;
    m_History.RemoveAll();
    m_Period = cDefaultPeriod;
}

bool DramaManager::GetDramaVariableToken(DramaVariableIndex index, DramaVariableToken& out) const
{
    // An index outside the table leaves out untouched.
    if (!InTable(index))
        return false;
    out = m_Tokens[index];
    return true;
}

int DramaManager::GetUrgencyOfOccuring(DramaVariableIndex index) const
{
    return InTable(index) ? m_Tokens[index].GetUrgencyOfOccuring() : 0;
}

void DramaManager::SetJustOccured(DramaVariableIndex index)
{
    if (InTable(index))
        m_Tokens[index].SetJustOccured();
}
