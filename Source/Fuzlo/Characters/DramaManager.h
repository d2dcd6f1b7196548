#pragma once
// The pacing of a character's recurring dramatic moments (crying, babbling,
// wanting, trying to stand...). Each kind of moment is a drama variable: it
// remembers the frames at which its moment happened and, from those and a
// target range of occurrences per period, tells how urgent the moment is
// now (0 to 100). Behaviours ask for the urgency when they weigh such a
// moment and report it with SetJustOccured when it happens.
//
// Time is the shell's frame counter (CShlGlobals::m_frameTick, 14 frames a
// second). Nothing here is saved: a loaded character starts with empty
// histories.

#include <cstdint>

#include "Foundation/zqvector.h"

// A drama variable's index; the owner's table holds variable i at
// position i.
enum DramaVariableIndex : int32_t {
    eDramaNone = -1
};

class DramaVariableToken {
public:
    static constexpr int32_t cDefaultPeriod = 60;

    DramaVariableToken();
    // Copy the index, the history and the period; the target range stays
    // this token's own.
    DramaVariableToken(const DramaVariableToken& other);
    DramaVariableToken& operator=(const DramaVariableToken& other);
    virtual ~DramaVariableToken();

    // Index, history and period are equal; the targets are not compared.
    bool operator==(const DramaVariableToken& other) const;

    // The history entries less than one period of frames old (the signed
    // difference from the frame counter).
    int GetNumTimesOccuredInLastPeriod() const;
    // Whether the frame is more than two periods old.
    bool TooOldToCareAnymore(long frame) const;
    // The newest entry; -1 for an empty history.
    long GetMostRecentOccurance() const;
    // 100 when the moment never happened. Otherwise a target is drawn
    // (rand2) between the two targets on every call: 0 when the occurrences
    // of the last period reach it, else (target - n) x 100 / target.
    int GetUrgencyOfOccuring() const;
    // Records an occurrence now, newest first: the history grows while its
    // oldest entry is still of interest, then slides with its length kept.
    void SetJustOccured();
    // Index -1, empty history, default period; the targets stay.
    void Clear();

    DramaVariableIndex m_Index;
    zqvector<int32_t> m_History; // frame counts, newest first
    int32_t m_Period;            // seconds
    int32_t m_MinTarget;
    int32_t m_MaxTarget;

private:
    // The period in frames, wide.
    int64_t PeriodFrames() const;
};

class DramaManager {
public:
    DramaManager() = default;
    DramaManager(const DramaManager& other) = default;
    DramaManager& operator=(const DramaManager& other) = default;
    ~DramaManager() = default;

    int GetN() const { return m_Tokens.GetSize(); }
    // The caller passes a position of the table.
    DramaVariableToken& operator[](int i) { return m_Tokens[i]; }
    const DramaVariableToken& operator[](int i) const { return m_Tokens[i]; }
    // Copies the variable into `out` (by the token's copy): false, with
    // `out` unchanged, for an index outside the table.
    bool GetDramaVariableToken(DramaVariableIndex index, DramaVariableToken& out) const;
    // The variable's urgency; 0 for an index outside the table.
    int GetUrgencyOfOccuring(DramaVariableIndex index) const;
    // Records the variable's occurrence now; nothing outside the table.
    void SetJustOccured(DramaVariableIndex index);

    zqvector<DramaVariableToken> m_Tokens;

private:
    bool InTable(DramaVariableIndex index) const { return index >= 0 && index < GetN(); }
};
