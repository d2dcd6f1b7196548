// The baby's figure files and growth, the horizon answers, the daily play
// test and the trip to rizeziz'a razur.
#include "Baby/BabySprite.h"

#include <algorithm>

#include "Characters/GoalManager.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Records/FuzloInfo.h"

namespace {

// The adopted record at an index of the tables, or null.
FuzloInfo* BabyAdoptedRecordAt(int i)
{
    if (i < 0 || i >= FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() || i >= FuzloInfo::s_AdoptedPetLoadInfo.GetSize())
        return nullptr;
    return FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
}

} // namespace

void BabySprite::LoadLinezFileStuff(const char* fileName)
{
    const int i = GetMyAdoptedPetIndex(true);
    FuzloInfo* adopted = BabyAdoptedRecordAt(i);
    // An adopted baby's figure is that of the record the link will take,
    // so that its saved clothes come back on it.
    FuzloInfo* record = adopted != nullptr ? adopted : m_fuzloInfo.Get();
    if (record == nullptr)
        return;
    const uint32_t seed = adopted != nullptr ? adopted->m_SavedSeed : m_internals.m_figureSeed;
    LnzInfo& figure = record->GetLnzInfo();
    figure.Load(this, fileName, seed);
    // The baby wears the record's own set: the saved clothes go into it the
    // first time the record is dressed, and from then on it is the set the
    // saves write.
    bool ok = true;
    if (!record->m_WearsOwnClothing) {
        if (adopted != nullptr && FuzloInfo::s_AdoptedPetLoadInfo[i].itsVersion > cOlderFileVersion)
            ok = record->GetClothing().LoadClothingSpec(figure.GetExtra().m_ClothingSpecs,
                figure.GetAdultLinez().GetSpecies());
        record->m_WearsOwnClothing = true;
    }
    UpdateLinezFileStuff(record);
    if (!ok)
        CreateHeadShot(static_cast<ColorTypes>(cHeadShotColors));
}

void BabySprite::UpdateLinezFileStuff()
{
    UpdateLinezFileStuff(m_fuzloInfo.Get());
}

void BabySprite::UpdateLinezFileStuff(FuzloInfo* record)
{
    if (record == nullptr)
        return;
    // A damaged record's age is taken at the nearer end.
    const int32_t age = std::clamp(record->GetAge(), 0, 100);
    LnzInfo& figure = record->GetLnzInfo();
    // The clothes paint the description they are worn on: they come off
    // the old one before it is remade, and go on the new one.
    record->GetClothing().TakeOffAll();
    figure.Average(100 - age);
    GetFudger(ballScale).SetFudgerNow(0);
    GetFudger(masterScale).SetFudgerNow(0);
    if (XOrbel* orbel = GetOrbel()) {
        orbel->ReloadLinezFile(&figure.GetLinez());
        // The record's clothes (the saved ones, just read, or those taken
        // off above) go on the new description, and the figure is told.
        record->GetClothing().PutOnAll(orbel, false);
        orbel->LoadChangedColors(record->m_SavedColors);
    }
    const Linez& working = figure.GetLinez();
    for (BallState* state : {&GetCurBallState(), &GetNextBallState()}) {
        state->m_Scale = working.m_DefaultScales[0];
        state->m_BallScale = working.m_DefaultScales[1];
    }
    // The record's base figure size follows the figure it describes: the
    // grab square and the head shot's pose are measured against it (left at
    // the record's plain default, a baby's grab square shrank to a third and
    // its thumbnail showed the torso).
    record->m_Scale = working.m_DefaultScales[0];
    record->m_Scale2 = working.m_DefaultScales[1];
}

bool BabySprite::GetShouldIDoHorizon() const
{
    const bool screenSaver = g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
    return !screenSaver && m_obeyHorizon && m_ledge.Get() == nullptr && m_seatSprite.Get() == nullptr;
}

bool BabySprite::OutForAtLeast10MinutesToday()
{
    const FuzloInfo* record = m_fuzloInfo.Get();
    return record != nullptr && record->m_OutTodayCount > cPlayPeriodsForOuting;
}

void BabySprite::FlyOffToGrandmasHouse()
{
    ResetCharacter();
    if (m_goalManager != nullptr)
        m_goalManager->SetGoalProcessing(false);
    NewState(eBabyState_GrandmaGo);
}
