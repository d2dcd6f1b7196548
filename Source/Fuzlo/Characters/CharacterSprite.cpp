#include "Characters/CharacterSprite.h"

#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Objects/ToySprite3D.h"
#include "Characters/BehaviorTypes.h"
#include "Speech/VoiceRec.h"
#include "World/Oberon.h"

XTSmartPtr<CharacterSprite*> CharacterSprite::s_DistanceSortReference;

CharacterSprite::~CharacterSprite()
{
    m_Partner = nullptr;
}

XSprite* CharacterSprite::GetSpritePtrFromGenericType(EScriptSpriteToken token) const
{
    return ZuraSprite::GetSpritePtrFromGenericType(token);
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

void CharacterSprite::AttachSprite(ToySprite3D& toy, E3DAttachMode mode)
{
    toy.Set3DAttachMode(mode);
}

void CharacterSprite::DetachSprites(int speed, int angle)
{
    auto* held = dynamic_cast<ZuraSprite*>(GetControlSprite());
    if (held == nullptr)
        return;
    EndControlSprite();
    if (held->GetGrabbing() == this)
        held->SetGrabbing(nullptr, nullptr);
    g_Oberon.MoveZuraToHere(*held, -1);
    if (speed >= 0)
        held->SpurtFromShelf(speed, angle == cRandomAngle ? rand2(-128, 127) : angle);
}
