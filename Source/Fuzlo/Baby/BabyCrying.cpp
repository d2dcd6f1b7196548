// The baby's crying: a cycle of its own (whimper, cry, sob with tears,
// pause, calming down) over whatever the body does, the words for what it
// cries for, the tears welling up and rolling down, and the soothing that
// calms it. Also its current want and what comforts it.
//
// Counts and amounts from callers saturate; every die is drawn only when the
// step that names it is reached.
#include "Baby/BabySprite.h"

#include <algorithm>
#include <iterator>

#include "Characters/EmotionManager.h"
#include "Characters/Sprite_Tears.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

namespace {

// The phases of the cycle.
constexpr int32_t cCryWhimper = 0;
constexpr int32_t cCryCry = 1;
constexpr int32_t cCrySob = 2;
constexpr int32_t cCryPause = 3;
constexpr int32_t cCryCalmDown = 4;
// The voice scripts: the whimper and cry, and the sobs (105 and 107 with
// falling tears).
constexpr int cCryVoice = 112;
constexpr int cCrySobTears = 105;
constexpr int cCrySobQuiet = 106;
constexpr int cCrySobTearsLong = 107;
// The soothed count from which the baby calms down.
constexpr int32_t cCrySoothedEnough = 10;
// The crying sadness.
constexpr int32_t cCrySadness = 1;
constexpr EmotionPriority cCrySadnessPriority = 100;
constexpr int cCrySadnessStrength = 50;
constexpr EmotionDecayType cCryNeverCountedDown = 2;
// Seconds: between crying words, of the whimper, of a tickle's effect, of
// a soothing's effect, before sobbing may calm down.
constexpr int cCryWordGap = 3;
constexpr int cCryWhimperSeconds = 4;
constexpr int cCryTickleSeconds = 2;
constexpr int cCrySoothedSeconds = 3;
constexpr int cCryLongSeconds = 20;
// The drama variables: a word said, a want set.
constexpr DramaVariableIndex cCryWordDrama = static_cast<DramaVariableIndex>(1);
constexpr DramaVariableIndex cCryWantDrama = static_cast<DramaVariableIndex>(4);
// The welling tears: added balls 12..17, their weights, the step per call.
constexpr int32_t cCryFirstTearBall = 12;
constexpr int cCryTearWeights[] = {10, 12, 8, 8, 12, 10};
constexpr int32_t cCryTearBalls = static_cast<int32_t>(std::size(cCryTearWeights));
constexpr int32_t cCryWellStep = 10;
constexpr int32_t cCryWellFull = 100;
// The added-ball groups of the two eyes' tears, driven by the fudgers
// addOrbelExclamation4 and addOrbelLightBulbOff5.
constexpr int cCryLeftTearGroup = 4;
constexpr int cCryRightTearGroup = 5;
// The universal balls of the eyes.
constexpr UBall cCryLeftEye = 11;
constexpr UBall cCryRightEye = 12;
// Wants: the user's name, the fullness below which food may be wanted, a
// want the baby picks itself.
constexpr WordConceptIndex cCryUserName = static_cast<WordConceptIndex>(31);
constexpr int cCryHungryBelow = 70;
constexpr int cCryOwnWantStrength = 50;
// Comfort: adjectives and hunger.
constexpr int cCryVeryHungryBelow = 10;
constexpr int cCryRatherHungryBelow = 30;

int32_t CryNow()
{
    return CurrentFrameTick();
}

int32_t CrySaturatedAdd(int32_t value, int64_t amount)
{
    return ClampToInt(int64_t{value} + amount);
}

bool CryInScreenSaver()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
}

} // namespace

void BabySprite::SetCryingStage(int32_t stage, WordConceptIndex word)
{
    // 1.
    if (stage != eBabyCrying_None && stage != eBabyCrying_Crying)
        return;
    // 2. Asleep or in screen-saver mode the baby does not cry; a bout that
    // ends here ends with its sadness, as any other.
    if (CryInScreenSaver() || AreWeAsleep()) {
        if (m_cryingStage != eBabyCrying_None && m_emotionManager != nullptr && m_cryingEmotionId != -1)
            m_emotionManager->DeleteEmotionByID(m_cryingEmotionId);
        if (m_cryingStage != eBabyCrying_None)
            m_cryingEmotionId = -1;
        m_cryingStage = eBabyCrying_None;
        return;
    }
    // 3.
    if (stage == eBabyCrying_Crying && m_cryingStage == eBabyCrying_None) {
        m_cryingStage = eBabyCrying_Crying;
        m_cryingPhase = cCryWhimper;
        m_cryingFor = word;
        m_cryingStartTick = CryNow();
        m_cryingStepChance = 100;
        m_sobScript = -1;
        m_cryingScriptCount = 0;
        m_tearsFalling = false;
        m_tearsWelling = false;
        m_cryingEyesClosed = false;
        m_cryingWordPending = false;
        m_tearWellTarget = 0;
        m_tearWellLevel = 0;
        m_cryingWordTick = 0;
        m_soothedCount = 0;
        m_cryingEmotionId = -1;
        if (m_emotionManager != nullptr) {
            const XTSmartPtr<ZuraSprite*> none(g_EmptySprite);
            m_cryingEmotionId = m_emotionManager->AddEmotion(EmotionToken(cCrySadness, none, none,
                cCrySadnessPriority, cCrySadnessStrength, 1, cCryNeverCountedDown, true));
        }
        return;
    }
    // 4.
    if (stage == eBabyCrying_None && m_cryingStage != eBabyCrying_None) {
        m_cryingStage = eBabyCrying_None;
        if (m_cryingEmotionId != -1 && m_emotionManager != nullptr)
            m_emotionManager->DeleteEmotionByID(m_cryingEmotionId);
        m_cryingEmotionId = -1;
    }
    // 5. Otherwise nothing: a bout keeps its concept.
}

void BabySprite::HandleCrying()
{
    const int32_t now = CryNow();
    // 1. to 3.
    if (m_soothedCount >= cCrySoothedEnough && m_cryingPhase != cCryCalmDown)
        m_cryingPhase = cCryCalmDown;
    if (m_tearsFalling)
        ShedTears(true);
    if (m_tearsWelling) {
        if (!m_tearsFalling && percentChance(2))
            TearsWellUp(false);
        else
            TearsWellUp(m_tearWellTarget == cCryWellFull);
    }
    // 4. The crying eyes stand over the face's eyelids every frame.
    if (m_cryingEyesClosed)
        EyesClosed(GetTiredLevel());
    else
        EyesSad(GetTiredLevel());
    // 5. A step only once the voice has finished.
    if (GetLayeredFramesRemaining(eBabyLayerChannel_Voice) != 0)
        return;
    if (m_tearsFalling)
        ShedTears(false);
    if (!(percentChance(m_cryingStepChance) && GetSecondsSinceFrame(m_cryingWordTick) >= cCryWordGap))
        return;
    int script = -1;
    int closedChance = 25;
    const bool tickled = GetSecondsSinceFrame(m_lastTickledTick) <= cCryTickleSeconds;
    switch (m_cryingPhase) {
    case cCryWhimper:
        if (m_cryingScriptCount == 0) {
            PushLayeredScript(cCryVoice, 1, eBabyLayerChannel_Voice);
            m_cryingScriptCount = CrySaturatedAdd(m_cryingScriptCount, 1);
        }
        if (GetSecondsSinceFrame(m_cryingStartTick) >= cCryWhimperSeconds || tickled) {
            m_cryingPhase = cCryCry;
            m_cryingScriptCount = 0;
        }
        break;
    case cCryCry:
        script = cCryVoice;
        m_cryingStepChance = 10;
        if ((m_cryingScriptCount >= 2 && percentChance(50)) || tickled) {
            m_cryingPhase = cCrySob;
            m_sobScript = cCrySobTears;
            m_cryingScriptCount = 0;
            closedChance = 100;
            TearsWellUp(true);
        }
        break;
    case cCrySob:
        // 1., 2.
        if ((m_sobScript == cCrySobTears || m_sobScript == cCrySobTearsLong) && percentChance(75)) {
            m_sobScript = cCrySobQuiet;
            m_cryingScriptCount = 0;
            closedChance = 50;
        } else if ((m_cryingScriptCount >= 2 && percentChance(50)) || tickled) {
            m_sobScript = percentChance(80) ? cCrySobTears : cCrySobTearsLong;
            m_cryingScriptCount = 0;
            closedChance = 100;
            ShedTears(true);
            TearsWellUp(true);
        }
        // 3., 4.
        if (m_sobScript != cCrySobTears && m_sobScript != cCrySobTearsLong)
            m_sobScript = percentChance(80) ? cCrySobQuiet : cCryVoice;
        script = m_sobScript;
        m_cryingStepChance = 25;
        // 5. A soothing lately gives a pause.
        if (m_soothedCount > 0 && GetSecondsSinceFrame(m_lastSoothedTick) <= cCrySoothedSeconds) {
            m_cryingPhase = cCryPause;
            m_cryingScriptCount = 0;
        } else if (percentChance(5)) {
            m_cryingPhase = percentChance(50) ? cCryPause : cCryCry;
            m_cryingScriptCount = 0;
        }
        // 6.
        if (GetSecondsSinceFrame(m_cryingStartTick) >= cCryLongSeconds && percentChance(5))
            m_cryingPhase = cCryCalmDown;
        break;
    case cCryPause:
        if (percentChance(1) || tickled) {
            m_cryingPhase = percentChance(75) ? cCrySob : cCryCry;
            m_cryingScriptCount = 0;
        }
        break;
    case cCryCalmDown:
        script = cCryVoice;
        m_cryingStepChance = 15;
        if (percentChance(30) || (m_soothedCount >= cCrySoothedEnough && percentChance(90))) {
            SetCryingStage(eBabyCrying_None, eWordConcept_None);
            if (m_tearWellTarget == cCryWellFull)
                TearsWellUp(false);
        }
        break;
    default:
        break;
    }
    // e. The voice, or now and then the word for what it cries for.
    if (m_sobScript == cCrySobTears || m_sobScript == cCrySobTearsLong || m_cryingFor == eWordConcept_None ||
        !percentChance(20)) {
        if (script != -1) {
            PushLayeredScript(script, 1, eBabyLayerChannel_Voice);
            m_cryingScriptCount = CrySaturatedAdd(m_cryingScriptCount, 1);
        }
    } else {
        m_CurrentVocalization.Clear();
        RequestBabyVocalization(static_cast<WordConceptIndex>(m_cryingFor), -1, cCryWordDrama);
        m_cryingWordTick = now;
        m_cryingWordPending = true;
    }
    // f.
    m_cryingEyesClosed = percentChance(closedChance);
}

void BabySprite::ShedTears(bool on)
{
    m_tearsFalling = on;
    Sprite_Tears* left = m_tearSprite1.Get();
    Sprite_Tears* right = m_tearSprite2.Get();
    if (!on || left == nullptr || right == nullptr)
        return;
    const int64_t turn = int64_t{GetSpriteRotation1(this)} + GetFudger(preRotation).GetCurVal();
    const int angle = NormalizeAngleFunc(static_cast<int>(std::clamp<int64_t>(turn, INT32_MIN, INT32_MAX)));
    // An eye the figure lacks gives no point: that tear stays where it is.
    const struct {
        Sprite_Tears* tear;
        UBall eye;
        bool leftSide;
    } eyes[] = {{left, cCryLeftEye, true}, {right, cCryRightEye, false}};
    for (const auto& eye : eyes) {
        const int ball = MapFromUBall(eye.eye);
        if (!IsFigureBall(ball)) {
            CDxSound::dsprintf("BabySprite: no eye ball %d for a tear", ball);
            continue;
        }
        eye.tear->Animate(GetBallPoint(ball), eye.leftSide, angle, this);
    }
}

void BabySprite::TearsWellUp(bool well)
{
    // 1.
    bool startedNow = false;
    if (well && m_tearWellTarget == 0) {
        m_tearWellTarget = cCryWellFull;
        startedNow = true;
    } else if (!well && m_tearWellTarget == cCryWellFull) {
        m_tearWellTarget = 0;
    }
    // 2.
    if (m_tearWellLevel < m_tearWellTarget)
        m_tearWellLevel = std::min(m_tearWellTarget, m_tearWellLevel + cCryWellStep);
    else if (m_tearWellLevel > m_tearWellTarget)
        m_tearWellLevel = std::max(m_tearWellTarget, m_tearWellLevel - cCryWellStep);
    // 3. Only the tear balls the description has: one from an add-on or
    // an exchanged baby may have fewer.
    if (FuzloInfo* record = m_fuzloInfo.Get()) {
        LnzInfo& figure = record->GetLnzInfo();
        const int32_t defined = figure.GetLinez().GetNumAddedOrbel();
        if (startedNow && defined < cCryFirstTearBall + cCryTearBalls)
            CDxSound::dsprintf("BabySprite: the figure has %d added balls; no welling tears beyond them",
                static_cast<int>(defined));
        for (int32_t i = 0; i < cCryTearBalls && cCryFirstTearBall + i < defined; ++i)
            figure.SetAddedOrbelSize(cCryFirstTearBall + i, m_tearWellLevel * cCryTearWeights[i] / 100);
        // The drawn figure takes an added ball's size when its group is
        // morphed: a group already showing is morphed again in place, so
        // the tears grow and shrink as they are drawn.
        if (XOrbel* orbel = GetOrbel()) {
            for (const int group : {cCryLeftTearGroup, cCryRightTearGroup}) {
                const int percent = orbel->GetMorphPercent(group);
                if (percent > 0)
                    orbel->MorphAddedOrbel(group, percent, true);
            }
        }
    }
    // 4. The tear groups show at once and go at once.
    if (startedNow) {
        GetFudger(addOrbelExclamation4).SetFudgerNow(100);
        GetFudger(addOrbelLightBulbOff5).SetFudgerNow(100);
        m_tearsWelling = true;
    } else if (m_tearWellLevel == 0) {
        GetFudger(addOrbelExclamation4).SetFudgerNow(0);
        GetFudger(addOrbelLightBulbOff5).SetFudgerNow(0);
        m_tearsWelling = false;
    }
}

void BabySprite::IncrementSoothed(int amount)
{
    if (amount <= 0)
        return;
    m_soothedCount = CrySaturatedAdd(m_soothedCount, amount);
    m_lastSoothedTick = CryNow();
}

void BabySprite::DecrementSoothed(int amount)
{
    if (amount <= 0)
        return;
    m_soothedCount = static_cast<int32_t>(std::max<int64_t>(0, int64_t{m_soothedCount} - amount));
    m_lastSoothedTick = 0;
}

bool BabySprite::IsThisWhatIAmCryingAbout(WordConceptIndex word)
{
    return m_cryingStage != eBabyCrying_None && m_cryingFor != eWordConcept_None && m_cryingFor == word;
}

void BabySprite::GotWhatIAmCryingAbout()
{
    if (m_cryingStage != eBabyCrying_None)
        m_cryingPhase = cCryCalmDown;
}

void BabySprite::PickSomethingToWant(bool food)
{
    int32_t want = eWordConcept_None;
    const bool asked = food;
    if (!food && percentChance(60))
        want = cCryUserName;
    if (!food && GetBabyBiorhythm2(this, BabyBiorhythm::Fullness) < cCryHungryBelow)
        food = percentChance(10);
    if (want == eWordConcept_None)
        want = GetAFavoriteConcept(!food, false);
    if (want == eWordConcept_None && food && !asked)
        want = GetAFavoriteConcept(true, false);
    if (want == eWordConcept_None || percentChance(20)) {
        if (food)
            PickNewFavoriteCurrentFood(true);
        else
            PickNewFavoriteCurrentToy(true);
        want = GetAFavoriteConcept(!food, false);
    }
    SetWhatICurrentlyWant(static_cast<WordConceptIndex>(want), cCryOwnWantStrength);
}

void BabySprite::SetWhatICurrentlyWant(WordConceptIndex word, int strength)
{
    m_currentWant = word;
    m_currentWantStrength = strength;
    m_currentWantTick = CryNow();
    m_dramaManager.SetJustOccured(cCryWantDrama);
}

bool BabySprite::IsThisWhatICurrentlyWant(WordConceptIndex word)
{
    return m_currentWant != eWordConcept_None && m_currentWant == word;
}

void BabySprite::GotWhatICurrentlyWant()
{
    m_currentWant = eWordConcept_None;
}

bool BabySprite::IsThisSpriteComforting(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    // All three tests run, dice included, whatever the first answers.
    const bool favourite = IsThisSpriteAFavorite(sprite);
    const bool comforting = percentChance(std::max(0, sprite->GetAdjValue(eAdjComforting)));
    const int fullness = GetBabyBiorhythm2(this, BabyBiorhythm::Fullness);
    const bool hungry = (sprite->GetAdjValue(eAdjEdible) > 0 && fullness < cCryVeryHungryBelow) ||
                        (fullness < cCryRatherHungryBelow && percentChance(10));
    return favourite || comforting || hungry;
}
