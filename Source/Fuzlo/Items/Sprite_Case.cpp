#include "Items/Sprite_Case.h"

#include "Foundation/PathUtil.h"
#include "Shell/StandInCalls.h"

// g_Case is defined beside the world manager (World/Oberon.cpp), whose
// constructor clears it: the two must be constructed in that order.

char Sprite_Case::s_CurrentTypeName[cLoadInfoNameSize] = {};

Sprite_Case::~Sprite_Case() = default;

void Sprite_Case::SetCurrentTypeName(const char* name)
{
    SafeStringCopy(s_CurrentTypeName, name != nullptr ? name : "", sizeof s_CurrentTypeName);
}

void Sprite_Case::CleanUpPlaypen(bool all)
{
    RecordStandInCall("Sprite_Case::CleanUpPlaypen", all ? 1 : 0);
}

void Sprite_Case::DestroyAllToys()
{
    RecordStandInCall("Sprite_Case::DestroyAllToys");
}

void Sprite_Case::on_draw_case_closed(XRect*, XRect*, XDrawPort*, EStackDraw) {}
