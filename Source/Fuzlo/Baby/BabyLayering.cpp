// The baby's face layers: which scripts make up each layer, the channel
// tokens that follow the wanted layer through lead-out, lead-in and hold,
// and the two ways the baby starts scripts at all.
#include "Baby/BabySprite.h"

#include <iterator>

namespace {

// One script layer: its channel and its lead-in, hold and lead-out.
struct BabyLayerRow {
    int32_t channel;
    int scripts[3];
};

// Types 0..18 in order; 11 and 17 are one script for all three parts.
constexpr BabyLayerRow c_BabyLayerRows[] = {
    {2, {297, 299, 298}}, // 0
    {2, {320, 321, 322}}, // 1
    {2, {244, 245, 246}}, // 2  resting face
    {2, {323, 324, 325}}, // 3
    {2, {300, 301, 302}}, // 4
    {2, {303, 304, 305}}, // 5
    {2, {326, 327, 328}}, // 6
    {1, {311, 313, 312}}, // 7
    {1, {314, 315, 316}}, // 8
    {1, {237, 296, 307}}, // 9
    {1, {308, 309, 310}}, // 10
    {1, {264, 264, 264}}, // 11 resting mouth
    {1, {317, 318, 319}}, // 12
    {1, {306, 238, 239}}, // 13
    {1, {329, 330, 331}}, // 14
    {1, {241, 242, 243}}, // 15
    {1, {332, 333, 334}}, // 16
    {1, {345, 345, 345}}, // 17 chewing
    {1, {338, 339, 340}}, // 18 mouth open for food
};
constexpr int32_t c_BabyScriptLayers = static_cast<int32_t>(std::size(c_BabyLayerRows));
static_assert(c_BabyScriptLayers == eBabyLayer_EyesNormal);

constexpr bool IsBabySingleScriptLayer(int32_t type)
{
    return type == eBabyLayer_RestingMouth || type == eBabyLayer_ChewingMouth;
}

// Where a script stands in the table: its layer and part; -1, -1 none.
struct BabyLayerPlace {
    int32_t type = -1;
    int32_t part = -1;
};

constexpr BabyLayerPlace FindBabyLayerPlace(int script)
{
    for (int32_t type = 0; type < c_BabyScriptLayers; ++type)
        for (int32_t part = 0; part < 3; ++part)
            if (c_BabyLayerRows[type].scripts[part] == script)
                return {type, part};
    return {};
}

} // namespace

int BabySprite::GetBabyLayerScript(int32_t type, int32_t part)
{
    if (type < 0 || type >= c_BabyScriptLayers)
        return -1;
    const int32_t p = part == eAnimLayerPart_LeadIn || part == eAnimLayerPart_LeadOut ? part : eAnimLayerPart_Hold;
    return c_BabyLayerRows[type].scripts[p];
}

int32_t BabySprite::GetBabyLayerPartForScript(int script)
{
    const BabyLayerPlace place = FindBabyLayerPlace(script);
    if (place.type == -1 || IsBabySingleScriptLayer(place.type))
        return eAnimLayerPart_Hold;
    return place.part;
}

int32_t BabySprite::GetBabyLayerTypeForScript(int script)
{
    return FindBabyLayerPlace(script).type;
}

void BabySprite::SetAnimLayer(int32_t type)
{
    if (type >= eBabyLayer_FirstFace && type < c_BabyScriptLayers) {
        const int32_t channel = c_BabyLayerRows[type].channel;
        if (channel < m_layerTokens.GetSize())
            m_layerTokens[channel].m_targetScript = GetBabyLayerScript(type, eAnimLayerPart_Hold);
        return;
    }
    switch (type) {
    case eBabyLayer_EyesNormal:
        EyesNormal(GetTiredLevel());
        break;
    case eBabyLayer_EyesClosed:
        EyesClosed(GetTiredLevel());
        break;
    case eBabyLayer_EyesWideOpen:
        EyesWideOpen(GetTiredLevel());
        break;
    case eBabyLayer_EyesSad:
        EyesSad(GetTiredLevel());
        break;
    case eBabyLayer_EyesMean:
        EyesMean(GetTiredLevel());
        break;
    case eBabyLayer_EyesFullyOpen:
        EyesNormal(100);
        break;
    default:
        break;
    }
}

void BabySprite::PerformAnimLayering()
{
    for (int i = 0; i < m_layerTokens.GetSize(); ++i) {
        BabyLayerToken& token = m_layerTokens[i];
        if (token.m_targetScript == -1 || token.m_currentScript == -1 ||
            GetLayeredFramesRemaining(token.m_channel) != 0)
            continue;
        if (token.m_currentScript != token.m_targetScript) {
            int32_t part = GetBabyLayerPartForScript(token.m_currentScript);
            const int32_t from = GetBabyLayerTypeForScript(token.m_currentScript);
            const int32_t to = GetBabyLayerTypeForScript(token.m_targetScript);
            // A single script has no lead-out: its hold ends the layer.
            if (IsBabySingleScriptLayer(from))
                part = part == eAnimLayerPart_Hold ? eAnimLayerPart_LeadOut : eAnimLayerPart_Hold;
            if (part == eAnimLayerPart_LeadIn) {
                token.m_currentScript = GetBabyLayerScript(to, eAnimLayerPart_Hold);
            } else if (part == eAnimLayerPart_Hold) {
                ResetLayeredAction(token.m_channel);
                token.m_currentScript = GetBabyLayerScript(from, eAnimLayerPart_LeadOut);
            } else {
                token.m_currentScript = GetBabyLayerScript(to, eAnimLayerPart_LeadIn);
            }
            // A script outside the table has no next part: the channel
            // goes straight to its target instead of stopping for good.
            if (token.m_currentScript == -1)
                token.m_currentScript = token.m_targetScript;
        }
        PushLayeredScript(token.m_currentScript, 1, token.m_channel);
    }
}

void BabySprite::HandleAnimLayering()
{
    HandleBlinkingHiccupingBurping();
    HandleFacialExpressions();
    PerformAnimLayering();
}

void BabySprite::PushLayeredScript(int action, int repeats, int channel)
{
    PushLayeredAction(action, -1, repeats, channel, -1);
}
