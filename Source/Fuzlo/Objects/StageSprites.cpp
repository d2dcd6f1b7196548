// The stage draws the world's objects as the sprites they are: their list is
// taken into the stage's own list of sprites, which the engine draws.

#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"

namespace {

void AsSprites(const zqvector<ZuraSprite*>& objects, zqvector<XSprite*>& sprites)
{
    const int count = objects.GetSize();
    sprites.SetSize(count);
    for (int i = 0; i < count; ++i)
        sprites[i] = objects[i];
}

} // namespace

void XStage::DrawSprites(const zqvector<ZuraSprite*>& sprites)
{
    AsSprites(sprites, m_Sprites);
    DrawSprites(m_Sprites);
}

void* XStage::DrawPicture(const zqvector<ZuraSprite*>& sprites, const XRect& rect, const bool& fromScreen)
{
    AsSprites(sprites, m_Sprites);
    return DrawPicture(m_Sprites, rect, fromScreen);
}
