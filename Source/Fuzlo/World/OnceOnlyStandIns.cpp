// The start-up calls of the sprites the world makes once, while their
// classes are stand-ins: each sprite takes its session identifier and joins
// the world (which owns it from then on and keeps the identifiers that
// follow distinct); each call is recorded.

#include "Foundation/LoadInfo.h"
#include "Shell/StandInCalls.h"
#include "World/Oberon.h"
#include "World/RecordColorTable.h"
#include "World/Sprite_Hand.h"
#include "World/Sprite_Hart.h"

Sprite_Hart* g_Hart = nullptr;
Sprite_Hand* g_HandL = nullptr;
Sprite_Hand* g_HandR = nullptr;

namespace {

// An untouchable member of the world with a catalogue record of its own.
void JoinWorld(ZuraSprite& sprite, int16_t sessionId, const char* name, const char* call)
{
    sprite.InitZuraSprite(LoadInfo(sessionId, name), EType(5));
    sprite.SetGrabable(false);
    sprite.SetPhysical(false);
    sprite.SetSaveable(false);
    g_Oberon.AddZura(sprite);
    RecordStandInCall(call, sessionId);
}

} // namespace

Sprite_Hart::~Sprite_Hart()
{
    if (g_Hart == this)
        g_Hart = nullptr;
}

void Sprite_Hart::InitHart(int16_t sessionId)
{
    JoinWorld(*this, sessionId, "Hart", "Sprite_Hart::InitHart");
}

Sprite_Hand::~Sprite_Hand()
{
    if (g_HandL == this)
        g_HandL = nullptr;
    if (g_HandR == this)
        g_HandR = nullptr;
}

void Sprite_Hand::InitHand(int16_t sessionId)
{
    JoinWorld(*this, sessionId, "Hand", "Sprite_Hand::InitHand");
}

void RecordColorTable::Load()
{
    RecordStandInCall("RecordColorTable::Load");
}

void RecordColorTable::AddNewSongs()
{
    RecordStandInCall("RecordColorTable::AddNewSongs");
}

void RecordColorTable::Save()
{
    RecordStandInCall("RecordColorTable::Save");
}
