// Fever and chicken pox: the sickness step of the needs pass, and the pox
// spots shown as hidden paint balls of the figure made visible.
#include <algorithm>
#include <cstdlib>

#include "Baby/BabySprite.h"

#include "Figure/Clothing.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Records/FuzloInfo.h"

namespace {

constexpr int cSicknessFeverFrames = 100800; // two hours of play
constexpr int cSicknessFeverTop = 100;
constexpr int cSicknessPoxTop = 100;
constexpr int cSicknessPoxMiddle = 50;
// A spot size from a saved record beyond this is damage, not a spot.
constexpr int32_t cSicknessMaxSpotSize = 4096;

int SicknessBio(FuzloInfo& record, BabyBiorhythm which)
{
    return record.GetBiorhythmValue(static_cast<int>(which));
}

void SicknessSetBio(FuzloInfo& record, BabyBiorhythm which, int value)
{
    record.SetBiorhythmValue(static_cast<int>(which), value);
}

// The strength of the illness: the distance from 0 or from 100.
int SicknessPoxStrength(int level)
{
    return level > cSicknessPoxMiddle ? cSicknessPoxTop - level : level;
}

void SicknessClearSpots(FuzloInfo& record)
{
    record.m_PoxSpotSizes.RemoveAll();
    record.m_PoxSpotBalls.RemoveAll();
}

// Spot lists are used only when both have the full length, every size is a
// plausible diameter and every ball is a paint ball of this figure.
bool SicknessSpotsFit(const FuzloInfo& record, const XOrbel* figure)
{
    const int32_t n = BabySprite::cNumPoxSpots;
    if (record.m_PoxSpotSizes.GetSize() != n || record.m_PoxSpotBalls.GetSize() != n)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t size = record.m_PoxSpotSizes[i];
        if (size == 0 || size < -cSicknessMaxSpotSize || size > cSicknessMaxSpotSize)
            return false;
        const int32_t ball = record.m_PoxSpotBalls[i];
        if (ball < 0 || (figure != nullptr && figure->GetPaintBallDiam(ball) == 0))
            return false;
    }
    return true;
}

bool SicknessWearsMoreThanADiaper(const Clothing& clothes)
{
    for (int32_t kind = eClothType_Coveralls; kind <= eClothType_Bubble3; ++kind)
        if (clothes.IsBeingWorn(kind, false))
            return true;
    return false;
}

} // namespace

int BabySprite::PoxShownTarget(int level)
{
    level = std::clamp(level, 0, cSicknessPoxTop);
    const int strength = SicknessPoxStrength(level);
    return (2 * strength * 3 / 4) * cNumPoxSpots / 100;
}

void BabySprite::HandleSickness()
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr || record->GetBiorhythms().GetSize() < FuzloInfo::c_NumBiorhythms)
        return;
    // 1. A fever starts after two hours unheld, in a dirty diaper or starving.
    int fever = SicknessBio(*record, BabyBiorhythm::Fever);
    if (fever == 0 && (m_internals.m_unheldFrames > cSicknessFeverFrames ||
                          m_internals.m_dirtyDiaperFrames > cSicknessFeverFrames ||
                          m_internals.m_hungryFrames > cSicknessFeverFrames)) {
        fever = 1;
        record->m_FeverRising = true;
    }
    // 2. It climbs while rising and below the top, else falls.
    if (fever > 0) {
        fever = record->m_FeverRising && fever < cSicknessFeverTop ? fever + 1 : fever - 1;
        SicknessSetBio(*record, BabyBiorhythm::Fever, fever);
    }
    // 3. Chicken pox steps except at its three resting values.
    int pox = SicknessBio(*record, BabyBiorhythm::ChickenPox);
    if (pox != 0 && pox != cSicknessPoxMiddle && pox != cSicknessPoxTop)
        ++pox;
    SetChickenPoxLevel(pox);
    // 4. The pass counts the stepped value even when the level stayed.
    int sickness = std::max(std::abs(fever), 2 * SicknessPoxStrength(pox));
    const int medicine = SicknessBio(*record, BabyBiorhythm::Medicined);
    if (medicine > 0)
        sickness = std::max(0, sickness - medicine / 2);
    SicknessSetBio(*record, BabyBiorhythm::Sickness, sickness);
    // 5. Tiredness already sees the new sickness.
    const int cap = 100 - GetTiredLevel();
    if (SicknessBio(*record, BabyBiorhythm::Energy) > cap)
        SicknessSetBio(*record, BabyBiorhythm::Energy, cap);
}

void BabySprite::SetChickenPoxLevel(int level)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr || record->GetBiorhythms().GetSize() < FuzloInfo::c_NumBiorhythms)
        return;
    level = std::clamp(level, 0, cSicknessPoxTop);
    // 1.
    const int target = PoxShownTarget(level);
    XOrbel* figure = GetOrbel();
    Clothing& clothes = record->GetClothing();
    // Lists that do not fit this figure are forgotten and chosen again.
    if ((record->m_PoxSpotSizes.GetSize() > 0 || record->m_PoxSpotBalls.GetSize() > 0) &&
        !SicknessSpotsFit(*record, figure))
        SicknessClearSpots(*record);
    // 2. Choosing the spots.
    if (record->m_PoxSpotSizes.GetSize() < cNumPoxSpots) {
        if (record->m_LoadCount < 2 || figure == nullptr || SicknessWearsMoreThanADiaper(clothes))
            return;
        zqvector<int32_t> balls;
        for (int ball = 0;; ++ball) {
            const int diameter = figure->GetPaintBallDiam(ball);
            if (diameter == 0)
                break;
            if (diameter < 0)
                balls.Append(ball);
        }
        if (balls.GetSize() < cNumPoxSpots)
            return;
        SicknessClearSpots(*record);
        for (int32_t i = 0; i < cNumPoxSpots; ++i) {
            record->m_PoxSpotBalls.Append(balls[i]);
            record->m_PoxSpotSizes.Append(-std::abs(figure->GetPaintBallDiam(balls[i])));
        }
    }
    // 3. A jumper hides the skin: nothing changes.
    if (clothes.IsBeingWorn(eClothType_Jumper, false))
        return;
    // 4.
    zqvector<int> shown;
    zqvector<int> hidden;
    for (int i = 0; i < cNumPoxSpots; ++i) {
        if (record->m_PoxSpotSizes[i] > 0)
            shown.Append(i);
        else
            hidden.Append(i);
    }
    // 5.
    zqvector<int32_t>& sizes = record->m_PoxSpotSizes;
    if (target > shown.GetSize()) {
        PoxToggle(shown, target);
        for (int32_t k = 0; k < shown.GetSize(); ++k)
            sizes[shown[k]] = std::abs(sizes[shown[k]]);
    } else if (target < shown.GetSize()) {
        PoxToggle(hidden, cNumPoxSpots - target);
        for (int32_t k = 0; k < hidden.GetSize(); ++k)
            sizes[hidden[k]] = -std::abs(sizes[hidden[k]]);
    }
    // 6.
    if (figure != nullptr)
        for (int i = 0; i < cNumPoxSpots; ++i)
            figure->SetPaintBallDiam(record->m_PoxSpotBalls[i], sizes[i]);
    // 7.
    SicknessSetBio(*record, BabyBiorhythm::ChickenPox, level);
}

void BabySprite::PoxToggle(zqvector<int>& spots, int count)
{
    for (int n = count - spots.GetSize(); n > 0; --n) {
        int candidates[cNumPoxSpots];
        int found = 0;
        for (int spot = 0; spot < cNumPoxSpots; ++spot) {
            bool listed = false;
            for (int32_t k = 0; k < spots.GetSize() && !listed; ++k)
                listed = spots[k] == spot;
            if (!listed)
                candidates[found++] = spot;
        }
        if (found == 0)
            return;
        spots.Append(candidates[RandomDraw() % found]);
    }
}
