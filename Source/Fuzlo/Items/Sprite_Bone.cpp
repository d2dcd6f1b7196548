/*
 * Gives a second holder the end of the bone that the first leaves free, and draws the random turns
 * at which it comes to rest.
 */
#include "Items/Sprite_Bone.h"

#include "Objects/ToyModuleEntries.h"
#include "Platform/System/Random.h"

namespace {

int BoneDraw(int n)
{
    return (plat::NextRandom() >> 2) % n;
}

} // namespace

Sprite_Bone::Sprite_Bone()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_MouthBall = cMouthBall;
    m_HandBall = cHandBall;
}

Sprite_Bone::~Sprite_Bone() = default;

void Sprite_Bone::GetFreeBallToAttachTo(E3DToyAttach kind, int other, int* ball, int* turn)
{
    int b = cMiddleBall;
    int t = 0;
    if (kind == cEndAttach) {
        b = other == cHandBall ? cMouthBall : cHandBall;
        t = other == cHandBall ? 64 : -64;
    }
    if (ball != nullptr)
        *ball = b;
    if (turn != nullptr)
        *turn = t;
}

int Sprite_Bone::RestingTurn(bool now)
{
    if (now)
        return 0;
    if (BoneDraw(2) == 0)
        return BoneDraw(17) - 8;
    // The draw gives 120..136, and values past 128 wrap by a full turn of 256, so 136 becomes
    // -120.
    const int upsideDown = 120 + BoneDraw(17);
    return upsideDown > 128 ? upsideDown - 256 : upsideDown;
}

int Sprite_Bone::GetRestingX(bool now)
{
    return RestingTurn(now);
}

// Each axis makes its own draw, so a bone may be level on one and upside down on the other.
int Sprite_Bone::GetRestingY(bool now)
{
    return RestingTurn(now);
}

CUBBIT_ITEM_ENTRIES(Sprite_Bone)
