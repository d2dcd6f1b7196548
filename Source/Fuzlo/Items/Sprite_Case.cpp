#include "Items/Sprite_Case.h"

#include "Foundation/PathUtil.h"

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
