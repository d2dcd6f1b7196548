#include "Characters/CharacterSprite.h"

#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Objects/ToySprite3D.h"
#include "World/Oberon.h"

CharacterSprite::~CharacterSprite() = default;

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
