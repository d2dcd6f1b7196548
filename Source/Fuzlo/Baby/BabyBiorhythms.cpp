// The baby's body over time: the nine biorhythm values set up on load and
// stepped every frame, the needs pass every 141 frames (sickness, hunger,
// the next dirty diaper, crying about it, wants, goal search, hiccups and
// babbling), the cost of effort and the tiredness derived from energy.
//
// Values come from saved records of other players and older files: each is
// brought into 0..100 before any rule reads it, and a time of the last save
// or of a dirty diaper that lies in the future counts as no time passed.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cBioEnergy = static_cast<int>(BabyBiorhythm::Energy);
constexpr int cBioFullness = static_cast<int>(BabyBiorhythm::Fullness);
constexpr int cBioFatness = static_cast<int>(BabyBiorhythm::Fatness);
constexpr int cBioSickness = static_cast<int>(BabyBiorhythm::Sickness);
constexpr int cBioMedicined = static_cast<int>(BabyBiorhythm::Medicined);
constexpr int cBioFever = static_cast<int>(BabyBiorhythm::Fever);
constexpr int cBioChickenPox = static_cast<int>(BabyBiorhythm::ChickenPox);
constexpr int cBioAge = static_cast<int>(BabyBiorhythm::Age);

// The energy a resting hold keeps the baby at: exhausted, so its own goal
// search chooses sleep first, and too low for the sleep to end.
constexpr int cRestHoldEnergy = 5;

// The kinds set on every load, in this order; the centring values drift to
// 0 one unit every 30 periods.
struct BabyBrainKind {
    int index;
    BrainType type;
};
constexpr BabyBrainKind cBabyBrainKinds[] = {
    {0, eBrainCentering}, {1, eBrainCentering}, {2, eBrainHold}, {3, eBrainHold}, {5, eBrainHold},
    {6, eBrainHold}, {4, eBrainCentering}, {7, eBrainHold}, {8, eBrainHold},
};
constexpr int cBabyCentringRate = 30;

// Away longer than this many whole minutes re-rolls the values on load.
constexpr int64_t cBabyAwayLongMinutes = 180;
// The pox spots of a record that has chosen them all.
constexpr int32_t cBabyAllPoxSpots = 17;

// A day of game time in frames; the age step it brings.
constexpr int32_t cBabyAgeDayFrames = 1'209'600;
constexpr int cBabyAgeStep = 6;
// Frames between two needs passes (the pass runs on the 141st).
constexpr int32_t cBabyNeedsPassPeriod = 140;

// Word concepts the needs pass wants said.
constexpr int cBabyWordPoop = 33;
constexpr int cBabyWordBabble1 = 35;
constexpr int cBabyWordBabble2 = 36;
constexpr int cBabyWordFirstToy = 88;
constexpr int cBabyWordLastFood = 116;

// The drama variable of wanting something.
constexpr int cBabyDramaWant = 4;

int64_t BabyBioNow()
{
    return plat::WallClockSeconds();
}

// Whole minutes from `then` to now; a time in the future counts as none.
int64_t BabyBioMinutesSince(int64_t then)
{
    const int64_t seconds = BabyBioNow() - then;
    return seconds > 0 ? seconds / 60 : 0;
}

bool BabyBioScreenSaver()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
}

// The figure's fatness for a biorhythm value: neutral over 20..75, 100 at
// fatness 100 and 0 at fatness 0.
int BabyFigureFatness(int fatness)
{
    if (fatness > 75)
        return 50 + (fatness - 75) * 50 / 25;
    if (fatness < 20)
        return 50 - (20 - fatness) * 50 / 20;
    return 50;
}

// The record's nine values, or null for a baby without a whole record.
zqvector<XBrain>* BabyBrainsOf(FuzloInfo* record)
{
    if (record == nullptr || record->GetBiorhythms().GetSize() < BabySprite::cNumBiorhythms)
        return nullptr;
    return &record->GetBiorhythms();
}

} // namespace

void BabySprite::LoadBabyBiorhythms()
{
    FuzloInfo* record = m_fuzloInfo.Get();
    zqvector<XBrain>* brains = BabyBrainsOf(record);
    if (brains == nullptr)
        return;
    zqvector<XBrain>& b = *brains;
    // Damaged values into range before any rule reads them.
    for (int i = 0; i < cNumBiorhythms; ++i)
        b[i].SetVal(b[i].GetVal());
    // 1. The kinds; the values stay.
    for (const BabyBrainKind& kind : cBabyBrainKinds) {
        b[kind.index].InitBrain(kind.type, kind.index);
        if (kind.type == eBrainCentering) {
            b[kind.index].SetCenterVal(0);
            b[kind.index].SetCenteringRate(cBabyCentringRate);
        }
    }
    // 2. A record never saved (time 0) counts as away long.
    const bool awayLong = record->m_SaveTime == 0 || BabyBioMinutesSince(record->m_SaveTime) > cBabyAwayLongMinutes;
    const bool screenSaver = BabyBioScreenSaver();
    // 3. to 8. The re-roll.
    if (screenSaver || awayLong) {
        b[cBioEnergy].SetVal(100);
        if (screenSaver)
            b[cBioFullness].SetVal(50);
        b[cBioMedicined].SetVal(0);
        if (screenSaver)
            record->m_DiaperWet = false;
        record->m_DiaperTimer = (percentChance(20) ? rand2(2, 5) : rand2(2, 30)) * cTicksPerMinute;
        // The fever: its cause is drawn only when a fever could start.
        if (b[cBioFever].GetVal() == 0) {
            const auto cause = [&] {
                if (!awayLong)
                    return false;
                if (b[cBioFullness].GetVal() < 10 && percentChance(25))
                    return true;
                return record->m_DiaperWet && percentChance(25);
            };
            if (percentChance(1) || cause()) {
                b[cBioFever].SetVal(1);
                record->m_FeverRising = true;
            }
        } else {
            if (record->m_FeverRising) {
                if (percentChance(95))
                    record->m_FeverRising = false;
            } else {
                b[cBioFever].SetVal(0);
            }
            b[cBioFullness].SetVal(50);
        }
        // Chicken pox by its course.
        const int pox = b[cBioChickenPox].GetVal();
        if (pox == 0) {
            if (record->GetPoxSpotsChosen() >= cBabyAllPoxSpots && percentChance(1))
                b[cBioChickenPox].SetVal(1);
        } else if (pox < 50) {
            b[cBioChickenPox].SetVal(50);
        } else if (pox == 50) {
            if (percentChance(95))
                b[cBioChickenPox].SetVal(51);
        } else {
            b[cBioChickenPox].SetVal(percentChance(75) ? 100 : std::min(pox + 25, 100));
        }
    }
    // 9.
    m_internals.m_lastAge = -1;
    SetDiaperStatus(EDiaperStatus(record->m_DiaperWet ? 1 : 0));
    if (record->m_LoadCount < INT32_MAX)
        record->m_LoadCount = std::max(record->m_LoadCount, int32_t{0}) + 1;
}

void BabySprite::HandleBiorhythms()
{
    FuzloInfo* record = m_fuzloInfo.Get();
    zqvector<XBrain>* brains = BabyBrainsOf(record);
    if (brains == nullptr)
        return;
    zqvector<XBrain>& b = *brains;
    // 1.
    for (int i = 0; i < cNumBiorhythms; ++i)
        b[i].Update();
    // A resting hold (measurements of the idle program) keeps the baby
    // exhausted: its goals choose sleep and the sleep never wakes it.
    if (s_idleHold == IdleHold::Rest && b[cBioEnergy].GetVal() > cRestHoldEnergy)
        b[cBioEnergy].SetVal(cRestHoldEnergy);
    // 2. Only an uninterrupted day of play ages the baby (the count is not
    // saved).
    if (++m_internals.m_ageFrameCount >= cBabyAgeDayFrames) {
        m_internals.m_ageFrameCount = 0;
        b[cBioAge].Increment(cBabyAgeStep);
    }
    // 3.
    const int age = b[cBioAge].GetVal();
    if (age != m_internals.m_lastAge) {
        m_internals.m_lastAge = age;
        UpdateLinezFileStuff();
    }
    // 4.
    const int fatness = b[cBioFatness].GetVal();
    if (fatness != m_internals.m_lastFatness) {
        m_internals.m_lastFatness = fatness;
        if (GetOrbel() != nullptr)
            GetOrbel()->SetFatness(BabyFigureFatness(fatness), false);
    }
    // 5.
    if (record->m_DiaperTimer > 0)
        --record->m_DiaperTimer;
    else
        record->m_DiaperTimer = 0;
    // 6.
    if (m_internals.m_biorhythmPassCountdown > 0) {
        --m_internals.m_biorhythmPassCountdown;
        return;
    }
    m_internals.m_biorhythmPassCountdown = cBabyNeedsPassPeriod;
    RunNeedsPass();
}

void BabySprite::RunNeedsPass()
{
    FuzloInfo* record = m_fuzloInfo.Get();
    zqvector<XBrain>* brains = BabyBrainsOf(record);
    if (brains == nullptr)
        return;
    zqvector<XBrain>& b = *brains;
    // 1.
    HandleSickness();
    // 2. Hunger: fullness 10 itself neither starts nor ends starving.
    const int full = b[cBioFullness].GetVal();
    if (full < 10 || (full < 30 && percentChance(5))) {
        PickSomethingToWant(true);
        if (full < 10 && m_internals.m_hungryFrames == 0)
            m_internals.m_hungryFrames = 1;
    } else if (full > 10) {
        m_internals.m_hungryFrames = 0;
    }
    // 3. Poop timing over the babies of the current area.
    int64_t leastMinutes = 1000;
    int32_t leastCountdown = 10'000;
    if (g_Oberon.HasHere()) {
        zqvector<ZuraSprite*> babies;
        g_Oberon.GetHere().GetHostList(babies, BabyMatch());
        for (int32_t i = 0; i < babies.GetSize(); ++i) {
            auto* baby = dynamic_cast<BabySprite*>(babies[i]);
            const FuzloInfo* other = baby != nullptr ? baby->GetFuzloInfo() : nullptr;
            if (other == nullptr)
                continue;
            leastMinutes = std::min(leastMinutes, BabyBioMinutesSince(other->m_DiaperTime));
            leastCountdown = std::min(leastCountdown, other->m_DiaperTimer);
        }
    }
    const bool together = leastMinutes >= 11 && leastCountdown >= 1681 && percentChance(5);
    if ((full > 80 || together) && record->m_DiaperTimer > 1680 && m_internals.m_framesAlive > 2520 &&
        BabyBioMinutesSince(record->m_DiaperTime) > 30)
        record->m_DiaperTimer = rand2(15, 120) * 14;
    // 4. A dirty diaper: the word, then crying about it or its end.
    if (record->m_DiaperWet) {
        if (!WantsToSayAWord() && percentChance(5))
            SetCurrentWordIWantToSay(WordConceptIndex(cBabyWordPoop), true);
        if (BabyBioMinutesSince(record->m_DiaperTime) > 15 && percentChance(5))
            SetCryingStage(0, WordConceptIndex(cBabyWordPoop));
        else if (IsThisWhatIAmCryingAbout(WordConceptIndex(cBabyWordPoop)) && percentChance(10))
            SetCryingStage(-1, eWordConcept_None);
    }
    // 5. A want of ten seconds or more may pass.
    if (m_currentWant != -1 && GetSecondsSinceFrame(m_currentWantTick) >= 10) {
        const int64_t fading = (100 - static_cast<int64_t>(m_currentWantStrength)) / 2;
        if (percentChance(static_cast<int>(std::clamp<int64_t>(fading, 25, 100))))
            GotWhatICurrentlyWant();
    }
    // 6.
    if (m_goalManager != nullptr)
        m_goalManager->SearchAndAddGoal(eSearch_Biorhythm, eEvent_None, g_EmptySprite, g_EmptySprite, false);
    // 7.
    if (percentChance(BabyBioScreenSaver() ? 25 : 15))
        GenerateNewGoal();
    // 8.
    if (percentChance(1) && percentChance(30) && !AreWeAsleep())
        m_internals.m_hiccuping = true;
    // 9.
    if (!WantsToSayAWord() && percentChance(25)) {
        if (percentChance(50))
            SetCurrentWordIWantToSay(WordConceptIndex(PickFrom2(cBabyWordBabble1, cBabyWordBabble2)), true);
        else if (percentChance(10))
            SetCurrentWordIWantToSay(WordConceptIndex(rand2(cBabyWordFirstToy, cBabyWordLastFood)), true);
    }
    // 10.
    const int urgency = m_dramaManager.GetUrgencyOfOccuring(DramaVariableIndex(cBabyDramaWant));
    if (percentChance(urgency) && percentChance(20))
        PickSomethingToWant(false);
}

void BabySprite::PetGetsTiredAndHungry(int energyCost, int foodCost)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    zqvector<XBrain>* brains = BabyBrainsOf(record);
    if (brains == nullptr || percentChance(50))
        return;
    zqvector<XBrain>& b = *brains;
    if (percentChance(10))
        b[cBioEnergy].Decrement(energyCost);
    if (percentChance(foodCost == 1 ? 10 : 15)) {
        b[cBioFullness].Decrement(foodCost);
        // Effort never thins the baby to its birth fatness.
        if (percentChance(50)) {
            const int64_t floor = static_cast<int64_t>(record->m_BirthFatness) + 1;
            const int fatness = b[cBioFatness].GetVal();
            if (fatness > floor)
                b[cBioFatness].SetVal(static_cast<int>(std::max<int64_t>(floor, fatness - int64_t{foodCost})));
        }
    }
}

int BabySprite::GetTiredLevel()
{
    zqvector<XBrain>* brains = BabyBrainsOf(m_fuzloInfo.Get());
    if (brains == nullptr)
        return 0;
    const int energy = (*brains)[cBioEnergy].GetVal();
    return std::max(4 * std::max(0, 25 - energy), (*brains)[cBioSickness].GetVal());
}
