// The baby's development stages (one per skill, kept in its record) and the
// set-up of its drama manager.
#include "Baby/BabySprite.h"

#include "Foundation/FuzloMath.h"
#include "Records/FuzloInfo.h"

namespace {

// One row of the daily advance: a skill at a stage moves to the next stage
// once the days of play reach a threshold drawn from lo..hi.
struct DevelopmentRow {
    int32_t skill, stage, lo, hi, next;
};
constexpr DevelopmentRow cDevelopmentRows[] = {
    {eDevelopment_Moving, 0, 2, 3, 1},
    {eDevelopment_Moving, 1, 8, 10, 4},
    {eDevelopment_Talking, 0, 2, 3, 1},
    {eDevelopment_Talking, 1, 4, 5, 4},
    {eDevelopment_Talking, 4, 6, 7, 7},
    {eDevelopment_Hands, 0, 1, 1, 1},
    {eDevelopment_Hands, 1, 2, 2, 4},
    {eDevelopment_Hands, 4, 3, 3, 7},
};
constexpr int32_t cDevelopmentAdvanced[] = {eDevelopment_Moving, eDevelopment_Talking, eDevelopment_Hands};

} // namespace

void BabySprite::InitDevelopment()
{
    if (FuzloInfo* record = m_fuzloInfo.Get()) {
        for (int32_t& stage : record->m_DevelopmentStages)
            stage = 0;
    }
}

DevelopmentStage BabySprite::GetDevelopmentStageForSkill(DevelopmentSkill skill)
{
    const FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr || skill < 0 || skill >= FuzloInfo::c_NumDevelopmentSkills)
        return DevelopmentStage(0);
    return DevelopmentStage(record->m_DevelopmentStages[skill]);
}

void BabySprite::SetDevelopmentStageForSkill(DevelopmentSkill skill, DevelopmentStage stage)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr || skill < 0 || skill >= FuzloInfo::c_NumDevelopmentSkills || stage < 0 ||
        stage > cMaxDevelopmentStage)
        return;
    record->m_DevelopmentStages[skill] = stage;
}

bool BabySprite::ShouldWeFumbleGrasp()
{
    const int stage = GetDevelopmentStageForSkill(eDevelopment_Hands);
    if (stage >= 1 && stage <= 3)
        return percentChance(50);
    if (stage >= 4 && stage <= 6)
        return percentChance(20);
    return !(stage >= 7 && stage <= cMaxDevelopmentStage);
}

bool BabySprite::AreWeAbleToCrawl()
{
    return GetDevelopmentStageForSkill(eDevelopment_Moving) > 0;
}

void BabySprite::AdvanceDevelopment()
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return;
    const int32_t days = record->m_DevelopmentCount;
    for (int32_t skill : cDevelopmentAdvanced) {
        // A stored stage outside the table has no row and stays.
        const int32_t stage = record->m_DevelopmentStages[skill];
        for (const DevelopmentRow& row : cDevelopmentRows) {
            if (row.skill != skill || row.stage != stage)
                continue;
            if (rand2(row.lo, row.hi) <= days)
                record->m_DevelopmentStages[skill] = row.next;
            break;
        }
    }
}

void BabySprite::InitDramaManager()
{
    struct Variable {
        int32_t period, minTarget, maxTarget;
    };
    static constexpr Variable cVariables[cNumDramaVariables] = {
        {30, 1, 4}, {240, 5, 8}, {60, 0, 1}, {30, 1, 2}, {600, 1, 2}, {120, 1, 2}, {30, 1, 2}, {120, 1, 1}, {30, 1, 1}};
    // Sized once before the targets are set: relocating a token (by its
    // assignment) would not carry them.
    m_dramaManager.m_Tokens.RemoveAll();
    m_dramaManager.m_Tokens.SetSize(cNumDramaVariables);
    for (int i = 0; i < cNumDramaVariables; ++i) {
        DramaVariableToken& token = m_dramaManager[i];
        token.Clear();
        token.m_Index = static_cast<DramaVariableIndex>(i);
        token.m_Period = cVariables[i].period;
        token.m_MinTarget = cVariables[i].minTarget;
        token.m_MaxTarget = cVariables[i].maxTarget;
    }
}

