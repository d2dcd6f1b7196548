#include "World/PetModule.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/zqvector.h"
#include "Graphics/XStage.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Area_ScreenSaver.h"
#include "World/Area_Transitory.h"
#include "World/Oberon.h"

PetModule::~PetModule()
{
    delete g_Oberon;
    g_Oberon = nullptr;
}

void PetModule::InitPetModule()
{
    delete g_Oberon;
    g_Oberon = new Oberon;
    g_Oberon->AddArea(new Area("Playroom"));
    g_Oberon->AddArea(new Area_Fullscreen);
    g_Oberon->AddArea(new Area_ScreenSaver);
    // No area placement is saved yet: the world starts in the playroom.
    g_Oberon->SetRequestedArea(g_Oberon->GetArea("Playroom"));
    g_Oberon->RunTransitions();
}

void PetModule::DoDrawFrame()
{
    if (g_Oberon != nullptr && g_Oberon->RunTransitions())
        return;
    ++m_FramesDrawn;
    if (g_ShlGlobals != nullptr)
        ++g_ShlGlobals->m_frameTick;
    if (g_Stage == nullptr)
        return;
    // The sprites the current area holds, without those marked for
    // deletion.
    zqvector<ZuraSprite*> sprites;
    if (Area* here = g_Oberon != nullptr ? g_Oberon->GetCurrentArea() : nullptr)
        here->GetHostList(sprites, Match());
    g_Stage->DrawSprites(sprites);
}
