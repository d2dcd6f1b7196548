#include "World/Sprite_Adpt.h"

#include "Shell/StandInCalls.h"

Sprite_Adpt* g_Adpt = nullptr;

Sprite_Adpt::~Sprite_Adpt() = default;

void Sprite_Adpt::RunAdoptCertificate()
{
    RecordStandInCall("Sprite_Adpt::RunAdoptCertificate");
}
