// The baby's development stages (one per skill, kept in its record) and the
// set-up of its drama manager.
#include "Baby/BabySprite.h"

#include "Records/FuzloInfo.h"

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

