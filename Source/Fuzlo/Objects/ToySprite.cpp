#include "Objects/ToySprite.h"

ToySprite::~ToySprite() = default;

void ToySprite::DoInitDownload(const LoadInfo& info, XLibraryList* list)
{
    ZuraSprite::DoInitDownload(info, list);
    m_LoadInfo = info;
}

void ToySprite::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw)
{
}
