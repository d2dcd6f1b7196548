#include "Speech/CustomDictionary.h"

#include "Objects/ZuraSprite.h"
#include "Shell/StandInCalls.h"

CustomDictionary g_Dictionary;

void CustomDictionary::InitBabyTalkWordMemory(ZuraSprite* baby)
{
    RecordStandInCall("CustomDictionary::InitBabyTalkWordMemory", baby != nullptr ? baby->GetSessionID() : -1,
        baby != nullptr);
}
