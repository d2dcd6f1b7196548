#include "Characters/CharacterSprite.h"

#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Characters/BehaviorTypes.h"
#include "Speech/VoiceRec.h"
#include "World/Oberon.h"

XTSmartPtr<CharacterSprite*> CharacterSprite::s_DistanceSortReference;

CharacterSprite::~CharacterSprite()
{
    m_Partner = nullptr;
}

int CharacterSprite::GetSecondsSinceFrame(int32_t frame)
{
    const int64_t frames = static_cast<int64_t>(CurrentFrameTick()) - frame;
    // Integer division truncates toward zero both ways.
    return static_cast<int>(frames / cFramesPerSecond);
}

bool CharacterSprite::IsMicOn()
{
    return VoiceRec::s_Self != nullptr && VoiceRec::s_Self->m_IsMicOn;
}

const XOrbelDataBase* CharacterSprite::GetAnimationData() const
{
    return GetOrbel();
}
