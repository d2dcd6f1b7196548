#include "Speech/CustomDictionary.h"

#include "Objects/ZuraSprite.h"

CustomDictionary g_Dictionary;

void CustomDictionary::InitBabyTalkWordMemory(ZuraSprite* baby)
{
    m_WordMemoryBabies.push_back(baby != nullptr ? baby->GetSessionID() : int16_t(-1));
}
