#include "Objects/ToySprite.h"

#include "World/Oberon.h"

ToySprite::~ToySprite() = default;

void ToySprite::InitToy(bool fresh, Host* host)
{
    g_Oberon.AddZura(*this);
    SetAddY(0);
    SetZNow(true);
    InitToyExtraCode(fresh, host);
}
