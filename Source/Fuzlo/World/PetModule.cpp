#include "World/PetModule.h"

#include "Foundation/zqvector.h"
#include "Graphics/XStage.h"

void PetModule::InitPetModule()
{
}

void PetModule::DoDrawFrame()
{
    ++m_FramesDrawn;
    if (g_Stage != nullptr)
        g_Stage->DrawSprites(zqvector<ZuraSprite*>());
}
