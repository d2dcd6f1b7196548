#include "Speech/VoiceRec.h"

#include "Shell/StandInCalls.h"

VoiceRec* VoiceRec::s_Self = nullptr;

void VoiceRec::VRecDoDispatch(intptr_t notification)
{
    RecordStandInCall("VoiceRec::VRecDoDispatch", static_cast<int32_t>(notification));
}

int32_t VoiceRec::DefinePetNameVocabulary()
{
    RecordStandInCall("VoiceRec::DefinePetNameVocabulary");
    return 0;
}
