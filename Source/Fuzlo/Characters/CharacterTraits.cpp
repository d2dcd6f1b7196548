// CharacterSprite: trait and biorhythm mapping, and blinking with the baby's
// hiccups, burps and closed-eye sounds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Baby/BabySprite.h"
#include "Characters/CharacterSprite.h"
#include "Characters/Personality.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Heredity/DataValue.h"
#include "Platform/System/Random.h"

namespace {

// Scaled results are limited to this before truncation: far beyond any
// 32-bit answer, and well inside the 64-bit range.
constexpr double cTraitScaledLimit = 4611686018427387904.0; // 2^62

// Saturates instead of wrapping: a sum past either end of the int32_t range comes back as that
// end.
int32_t TraitClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Truncates toward zero, limited first so that the conversion is always
// defined.
int64_t TraitTrunc(double scaled)
{
    // std::clamp passes a NaN straight through, and converting a NaN to an integer is undefined,
    // so it is turned into 0 first.
    if (std::isnan(scaled))
        return 0;
    return static_cast<int64_t>(std::clamp(scaled, -cTraitScaledLimit, cTraitScaledLimit));
}

// Takes value as a percentage of the way from a to b. With 25 over 10 to 20, 2.5 truncates to 2
// and gives 12; with the ends given as 20 and 10, f becomes 0.75 and gives 17. Values outside 0 to
// 100 run on past the ends.
int32_t TraitMapWide(int64_t value, int a, int b)
{
    const bool reversed = b <= a;
    const int64_t lo = reversed ? b : a;
    const int64_t hi = reversed ? a : b;
    double f = static_cast<double>(value) / 100.0;
    if (reversed)
        f = 1.0 - f;
    return TraitClampToInt32(TraitTrunc(f * static_cast<double>(hi - lo)) + lo);
}

// The trait of the personality: its behavioural attitude brought up to
// date, the allele value plus the faded offset, summed wide. A missing
// personality gives the neutral 50.
int64_t TraitValueOf(const Personality* personality, int trait)
{
    if (personality == nullptr)
        return DataValue::cMidDataValueValue;
    DataValue value;
    personality->GetBehavioralAttitude(trait, value);
    value.Update();
    return static_cast<int64_t>(value.Allele::Center()) + value.GetOffset();
}

// n is a divisor and must not be 0.
int BlinkRand(int n)
{
    return (plat::NextRandom() >> 2) % n;
}

} // namespace

int CharacterSprite::Map0To100ToRange(int value, int a, int b)
{
    return TraitMapWide(value, a, b);
}

// The inverse of Map0To100ToRange, up to truncation: 15 in 10 to 20 gives 50, and 12 in 20 to 10
// gives 80. A value outside the range gives a result below 0 or above 100.
int CharacterSprite::MapValueTo0To100Range(int value, int a, int b)
{
    const bool reversed = b <= a;
    const int64_t lo = reversed ? b : a;
    const int64_t hi = reversed ? a : b;
    // Equal ends leave no span to divide by.
    if (hi == lo)
        return 0;
    // (value - lo) / (hi - lo), flipped when reversed, times 100; the
    // distance is scaled before the division so that whole percentages come
    // out exact.
    const int64_t distance = reversed ? hi - value : value - lo;
    return TraitClampToInt32(TraitTrunc(static_cast<double>(distance) * 100.0 / static_cast<double>(hi - lo)));
}

int CharacterSprite::MapTraitToRange(int trait, int a, int b)
{
    return TraitMapWide(TraitValueOf(GetPersonality(), trait), a, b);
}

int CharacterSprite::GetTraitValue2(CharacterSprite* character, int trait)
{
    return TraitClampToInt32(TraitValueOf(character != nullptr ? character->GetPersonality() : nullptr, trait));
}

// Anything but a baby gets 0, even when 0 lies outside a to b.
int CharacterSprite::MapBiorhythmToRange(int biorhythm, int a, int b)
{
    if (!GetIsBaby())
        return 0;
    const auto* baby = dynamic_cast<const BabySprite*>(this);
    if (baby == nullptr)
        return 0;
    return Map0To100ToRange(baby->GetBabyBiorhythm2(this, static_cast<BabyBiorhythm>(biorhythm)), a, b);
}

void CharacterSprite::InitBlinking()
{
    m_BlinkCountdown = 0;
    m_EyesClosed = false;
    m_SavedEyelid = 0;
}

// Ends the current wait, so the next call of HandleBlinkingHiccupingBurping closes open eyes or
// reopens closed ones.
void CharacterSprite::EyesBlink()
{
    m_BlinkCountdown = 0;
}

// Switches between open and closed eyes, each switch setting the number of calls to wait before
// the next. Sounds of closed eyes come with the closing, burps and hiccups with the reopening.
void CharacterSprite::HandleBlinkingHiccupingBurping()
{
    if (m_BlinkCountdown >= 1) {
        --m_BlinkCountdown;
        return;
    }
    constexpr int32_t cClosed = 100;
    constexpr DramaVariableIndex cBlinkDrama = static_cast<DramaVariableIndex>(1);
    BallState& eyes = GetNextBallState();
    BabySprite* baby = GetIsBaby() ? dynamic_cast<BabySprite*>(this) : nullptr;
    if (!m_EyesClosed) {
        // Only the left height is kept, and reopening gives it to both eyes.
        m_SavedEyelid = eyes.m_LeftEyelidHeight;
        eyes.m_RightEyelidHeight = cClosed;
        eyes.m_LeftEyelidHeight = cClosed;
        // A short blink by default; the sickness branch below overwrites this wait with a longer
        // one.
        m_BlinkCountdown = BlinkRand(2) + 2;
        m_EyesClosed = true;
        if (baby == nullptr || baby->AreWeAsleep())
            return;
        const bool screenSaver = g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
        // The chance is drawn before the screen saver is considered, so the draw happens in both
        // cases.
        if (percentChance(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Sickness)) && !screenSaver) {
            // One time in five the eyes stay shut for seconds, hence the factor of frames per
            // second; otherwise the wait is a plain 10 to 30 calls.
            if (!percentChance(80)) {
                baby->RequestBabyVocalization(eBabySound_EyesClosedLong, cBlinkDrama);
                m_BlinkCountdown = rand2(2, 4) * cFramesPerSecond;
            } else {
                baby->RequestBabyVocalization(eBabySound_EyesClosed, cBlinkDrama);
                m_BlinkCountdown = rand2(10, 30);
            }
        }
        return;
    }
    eyes.m_RightEyelidHeight = m_SavedEyelid;
    eyes.m_LeftEyelidHeight = m_SavedEyelid;
    m_BlinkCountdown = BlinkRand(100) + 30;
    m_EyesClosed = false;
    if (baby == nullptr)
        return;
    if (!baby->m_internals.m_hiccuping) {
        if (baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Fullness) > 97 && percentChance(10) && !baby->AreWeAsleep())
            baby->RequestBabyVocalization(eBabySound_Burp, cBlinkDrama);
        return;
    }
    baby->RequestBabyVocalization(eBabySound_Hiccup, cBlinkDrama);
    // Half of the hiccups double the wait just drawn, so 60 calls become 120 and the rhythm stays
    // uneven.
    if (percentChance(50))
        m_BlinkCountdown *= 2;
    // Tested after the request, so the hiccup that ends the bout is still asked for.
    if (percentChance(5) || baby->AreWeAsleep())
        baby->m_internals.m_hiccuping = false;
}
