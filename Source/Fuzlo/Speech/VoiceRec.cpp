#include "Speech/VoiceRec.h"

#include "Shell/StandInCalls.h"
#include "World/Sprite_BBar_X1.h"

VoiceRec* VoiceRec::s_Self = nullptr;

void VoiceRec::VRecDoDispatch(intptr_t notification)
{
    RecordStandInCall("VoiceRec::VRecDoDispatch", static_cast<int32_t>(notification));
}

int32_t VoiceRec::DefinePetNameVocabulary()
{
    ++m_VocabularyCalls;
    RecordStandInCall("VoiceRec::DefinePetNameVocabulary");
    return 0;
}

void VoiceRec::RealMicLevelCB(int level)
{
    // The engine's range is 0 to 10; anything else is held to it.
    const int clamped = level < 0 ? 0 : (level > 10 ? 10 : level);
    const int scaled = (clamped * Sprite_BBar_X1::cMaxMikeLevel + 5) / 10;
    if (Sprite_BBar_X1* bar = g_BBar_X1.Get())
        bar->set_mike_level(scaled);
}
