// The baby's face: its strongest emotion, or its mood when it has none,
// chooses an expression; each new expression chooses a second face layer, a
// mouth and eyelids, partly by chance, and a tired baby drifts toward tired
// mouths.
#include "Baby/BabySprite.h"

#include <algorithm>
#include <cstdio>

#include "Characters/EmotionManager.h"
#include "Foundation/FuzloMath.h"

namespace {

// Expression ids beyond the emotions: the even mood.
constexpr int32_t cFaceNeutral = 13;
// The emotions a baby that is unwell does not show.
constexpr int32_t cFaceHappy = 0;
constexpr int32_t cFaceSad = 1;
constexpr int32_t cFaceAngry = 2;
constexpr int32_t cFaceCurious = 4;
constexpr int32_t cFaceSurprised = 6;
// Below this fullness or energy the baby is unwell.
constexpr int cFaceUnwellBelow = 10;
// The mood bands.
constexpr int32_t cFaceMoodBand = 20;
constexpr int32_t cFaceMoodLimit = 100;
constexpr int32_t cFaceMoodAngryKind = 2;

// The shared text of GetEmotionStringName.
char s_babyEmotionName[16];

} // namespace

void BabySprite::HandleFacialExpressions()
{
    if (m_emotionManager == nullptr)
        return;
    const EmotionToken emotion = m_emotionManager->GetCurrentEmotion();
    const FacialExpressionToken expression = emotion.m_Index != -1
        ? GetFacialExpressionForEmotion(emotion)
        : GetFacialExpressionForMood(m_emotionManager->GetCurrentMood());
    if (expression == m_facialExpression)
        return;
    // Feeding holds the mouth: the face waits for the first free frame.
    if (InSpecialFacialExpression())
        return;
    m_facialExpression = expression;
    GetLayersForFacialExpression(expression, m_faceLayer, m_mouthLayer, m_eyelidLayer);
    SetAnimLayer(m_mouthLayer);
    SetAnimLayer(m_faceLayer);
    SetAnimLayer(m_eyelidLayer);
}

bool BabySprite::InSpecialFacialExpression()
{
    if (m_layerTokens.GetSize() <= eBabyLayerChannel_Mouth)
        return false;
    const int32_t target = m_layerTokens[eBabyLayerChannel_Mouth].m_targetScript;
    return target == GetBabyLayerScript(eBabyLayer_MouthOpenForFood, eAnimLayerPart_Hold) ||
           target == GetBabyLayerScript(eBabyLayer_ChewingMouth, eAnimLayerPart_Hold);
}

FacialExpressionToken BabySprite::GetFacialExpressionForEmotion(EmotionToken emotion)
{
    FacialExpressionToken expression(emotion.m_Index, emotion.m_Strength);
    const int32_t id = expression.m_expression;
    if (id != cFaceHappy && id != cFaceCurious && id != cFaceSurprised)
        return expression;
    const bool unwell = m_cryingStage != eBabyCrying_None ||
                        GetBabyBiorhythm2(this, BabyBiorhythm::Fullness) < cFaceUnwellBelow ||
                        GetBabyBiorhythm2(this, BabyBiorhythm::Energy) < cFaceUnwellBelow;
    return unwell ? FacialExpressionToken(cFaceSad, 1) : expression;
}

FacialExpressionToken BabySprite::GetFacialExpressionForMood(MoodToken mood)
{
    const int32_t v = mood.m_Level;
    int32_t expression = cFaceNeutral;
    if (v >= cFaceMoodBand && v <= cFaceMoodLimit)
        expression = cFaceHappy;
    else if (v >= -cFaceMoodLimit && v <= -cFaceMoodBand)
        expression = mood.m_Kind == cFaceMoodAngryKind ? cFaceAngry : cFaceSad;
    return FacialExpressionToken(expression, v);
}

// The layers by expression. Where a row has several random columns the dice
// are thrown in the order face, eyelids, mouth, and the tired chance last.
void BabySprite::GetLayersForFacialExpression(
    FacialExpressionToken expression, int32_t& face, int32_t& mouth, int32_t& eyelids)
{
    const int64_t tired = GetTiredLevel();
    const int tiredChance = static_cast<int>(std::clamp<int64_t>(2 * tired, 0, 100));
    const int32_t i = expression.m_intensity;
    // The mouth a tired baby gets instead; -1 for rows without the chance.
    int32_t tiredMouth = -1;
    switch (expression.m_expression) {
    case 0: // happy
        face = PickFrom2(2, 3);
        eyelids = 19;
        mouth = i < 50 ? PickFrom2(13, 14) : 15;
        tiredMouth = 11;
        break;
    case 1: // sad
        if (i < 30) {
            face = PickFrom3(3, 6, 2);
            mouth = 9;
            eyelids = 19;
        } else if (i < 60) {
            const bool chance = percentChance(50);
            face = chance ? PickFrom2(3, 4) : 4;
            mouth = chance ? 7 : 9;
            eyelids = 22;
        } else {
            face = 4;
            mouth = 8;
            eyelids = 22;
        }
        break;
    case 2: // angry
        if (i < 30) {
            face = PickFrom2(1, 5);
            mouth = 9;
            eyelids = 19;
        } else if (i < 90) {
            face = 0;
            eyelids = 23;
            mouth = PickFrom3(7, 10, 12);
        } else {
            face = 0;
            mouth = 8;
            eyelids = 23;
        }
        break;
    case 3: // disgust
        face = PickFrom2(1, 5);
        eyelids = 19;
        mouth = PickFrom3(9, 10, 12);
        break;
    case 4: // curious
        face = 3;
        eyelids = PickFrom2(19, 22);
        mouth = PickFrom3(11, 13, 16);
        tiredMouth = 9;
        break;
    case 5: // naughty
        face = 1;
        eyelids = 19;
        mouth = PickFrom2(11, 14);
        tiredMouth = 11;
        break;
    case 6: // surprised
        face = 6;
        eyelids = PickFrom2(21, 22);
        mouth = PickFrom2(11, 16);
        tiredMouth = 9;
        break;
    case 7: // discipline
        face = 6;
        eyelids = PickFrom2(21, 22);
        mouth = PickFrom2(9, 16);
        break;
    case 8: { // trying to stand
        const bool chance = percentChance(30);
        face = chance ? 5 : PickFrom2(5, 3);
        eyelids = 19;
        mouth = chance ? 11 : 9;
        break;
    }
    case 9: // pooping
        face = 6;
        mouth = 9;
        eyelids = 19;
        break;
    case 10: // drowsiness
        face = 6;
        mouth = i >= 50 ? 11 : 9;
        eyelids = i >= 100 ? 20 : 24;
        break;
    case 11: // sleeping
        face = 3;
        eyelids = 20;
        mouth = PickFrom3(9, 13, 11);
        break;
    case cFaceNeutral:
        face = PickFrom2(2, 3);
        eyelids = 19;
        mouth = 11;
        tiredMouth = 9;
        break;
    default:
        face = 2;
        mouth = 11;
        eyelids = 19;
        break;
    }
    if (tiredMouth != -1 && percentChance(tiredChance))
        mouth = tiredMouth;
}

const char* BabySprite::GetEmotionStringName(int emotion)
{
    std::snprintf(s_babyEmotionName, sizeof s_babyEmotionName, "%d", emotion);
    return s_babyEmotionName;
}
