#include "World/PetModule.h"

#include "Foundation/CShlGlobals.h"
#include "Foundation/zqvector.h"
#include "Graphics/XCursor.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Area_Limbo.h"
#include "World/Area_ScreenSaver.h"
#include "World/Area_Transitory.h"
#include "World/DownloadArea.h"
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
    g_Oberon->InitOberon();
    // Each area registers itself with the world as it is set up; "Limbo"
    // holds the objects marked for deletion until the frame ends. The
    // playroom is a room without a module.
    auto* playroom = new DownloadArea;
    playroom->SetAreaName("Playroom");
    playroom->RealInitArea();
    (new Area_Fullscreen)->InitArea();
    (new Area_ScreenSaver)->InitArea();
    (new Area_Limbo)->InitArea();
    // No area placement is saved yet: the world starts in the playroom.
    g_Oberon->SetRequestedArea(g_Oberon->GetArea("Playroom"));
    g_Oberon->RunTransitions();
}

void PetModule::DoDrawFrame()
{
    if (g_Oberon != nullptr && g_Oberon->RunTransitions())
        return;
    // The hand stands at this frame's mouse before anything looks at it,
    // in the current room, whose update pass runs its detectors.
    if (auto* cursor = dynamic_cast<CursorSprite*>(g_CursorSprite); cursor != nullptr && g_ShlGlobals != nullptr) {
        Area* here = g_Oberon != nullptr ? g_Oberon->GetCurrentArea() : nullptr;
        if (here != nullptr && cursor->GetInHost() != here)
            g_Oberon->MoveZuraToHere(*cursor, -1);
        cursor->SetDrawPointForSpriteOnly(g_ShlGlobals->m_mouseHistory[0]);
    }
    ++m_FramesDrawn;
    if (g_ShlGlobals != nullptr)
        ++g_ShlGlobals->m_frameTick;
    if (g_Oberon != nullptr)
        g_Oberon->Run();
    if (g_Stage != nullptr) {
        // The objects the current room holds directly, back to front,
        // without those marked for deletion; nested objects are their
        // holders' to draw.
        zqvector<ZuraSprite*> sprites;
        if (Area* here = g_Oberon != nullptr ? g_Oberon->GetCurrentArea() : nullptr)
            here->GetHostList(sprites, Match());
        g_Stage->DrawSprites(sprites);
    }
    if (g_Oberon != nullptr)
        g_Oberon->DeleteMarkedSprites();
    // A pointer reset asked for since the last frame: the normal cursor.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_cursorResetRequested) {
        g_ShlGlobals->m_cursorResetRequested = false;
        if (XCursor* cursor = XCursor::theirCursor)
            cursor->JumpCutToCursor(0, true);
    }
}
