#include "Items/Sprite_Case.h"

#include "Foundation/PathUtil.h"
#include "Shell/StandInCalls.h"

Sprite_Case* g_Case = nullptr;

char Sprite_Case::s_CurrentTypeName[cLoadInfoNameSize] = {};

Sprite_Case::~Sprite_Case() = default;

void Sprite_Case::DoInitDownload(const LoadInfo& info, XLibraryList* list)
{
    ZuraSprite::DoInitDownload(info, list);
    m_LoadInfo = info;
}

void Sprite_Case::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw)
{
}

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
