#include "Items/Sprite_Pict.h"

#include "Shell/FuzloApp.h"

Sprite_Pict::~Sprite_Pict() = default;

void Sprite_Pict::OnClick()
{
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_LoadPicture, this));
}
