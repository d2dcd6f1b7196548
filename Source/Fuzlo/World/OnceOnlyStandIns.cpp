// The start-up calls of the sprites the world makes once, while their
// classes are stand-ins: each sprite takes its session identifier and joins
// the world (which owns it from then on and keeps the identifiers that
// follow distinct); each call is recorded.

#include "Foundation/LoadInfo.h"
#include "Shell/StandInCalls.h"
#include "World/Oberon.h"
#include "World/RecordColorTable.h"
#include "World/Sprite_BBar_X1.h"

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

void Sprite_BBar_X1::InitBBar_X1(int16_t sessionId)
{
    JoinWorld(*this, sessionId, "BBar_X1", "Sprite_BBar_X1::InitBBar_X1");
}

void Sprite_BBar_X1::set_draw_position()
{
    RecordStandInCall("Sprite_BBar_X1::set_draw_position");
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
