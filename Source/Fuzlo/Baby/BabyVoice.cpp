// What the baby's voice does until the baby talks: crying runs every frame
// unless a crying word is being said, and one pending vocalisation at a
// time plays on the voice track once that track is free. A word is said as
// one word-attempt action.
#include "Baby/BabySprite.h"

void BabySprite::HandleVocalization()
{
    HandleChewingVoice();
    if (m_cryingStage != eBabyCrying_None && !m_cryingWordPending)
        HandleCrying();
    if (!m_pendingVocalization.IsSet() || GetLayeredFramesRemaining(eBabyLayerChannel_Voice) != 0)
        return;
    if (!m_vocalizationPlaying) {
        PushLayeredScript(m_pendingVocalization.m_script, 1, eBabyLayerChannel_Voice);
        m_vocalizationPlaying = true;
        // An action the scripts lack plays nothing: it ends at once.
        if (GetLayeredFramesRemaining(eBabyLayerChannel_Voice) != 0)
            return;
    }
    m_lastVocalization = m_pendingVocalization;
    m_pendingVocalization.Clear();
    m_vocalizationPlaying = false;
    m_cryingWordPending = false;
}

void BabySprite::RequestBabyVocalization(WordConceptIndex word, int32_t tone, DramaVariableIndex drama)
{
    m_vocalizationRequests.push_back({static_cast<BabySoundType>(-1), drama, word, tone});
    if (m_pendingVocalization.IsSet())
        return;
    m_pendingVocalization.m_script = cWordAttemptAction;
    // Until the baby chooses its own word for a concept, the request carries
    // the concept's number in the word slot.
    m_pendingVocalization.m_word = static_cast<BabyTalkWordIndex>(word);
    m_pendingVocalization.m_tone = tone;
    m_dramaManager.SetJustOccured(drama);
}

void BabySprite::RequestBabyVocalization(int32_t script, DramaVariableIndex drama)
{
    if (m_pendingVocalization.IsSet() || script == -1)
        return;
    m_pendingVocalization.m_script = script;
    m_pendingVocalization.m_word = eBabyTalkWord_None;
    m_pendingVocalization.m_tone = 0;
    m_dramaManager.SetJustOccured(drama);
}
