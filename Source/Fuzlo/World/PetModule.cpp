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
    g_Oberon.KillOberon();
}

void PetModule::InitPetModule()
{
    // The world is built on a freshly constructed world manager: what an
    // earlier module left goes first.
    g_Oberon.KillOberon();
    g_Oberon.InitOberon();
}

void PetModule::DoDrawFrame()
{
    if (g_Oberon.RunTransitions())
        return;
    // The hand stands at this frame's mouse before anything looks at it,
    // in the current room, whose update pass runs its detectors.
    if (auto* cursor = dynamic_cast<CursorSprite*>(g_CursorSprite); cursor != nullptr && g_ShlGlobals != nullptr) {
        if (g_Oberon.HasHere() && cursor->GetInHost() != &g_Oberon.GetHere())
            g_Oberon.MoveZuraToHere(*cursor, -1);
        cursor->SetDrawPointForSpriteOnly(g_ShlGlobals->m_mouseHistory[0]);
    }
    ++m_FramesDrawn;
    if (g_ShlGlobals != nullptr)
        ++g_ShlGlobals->m_frameTick;
    if (g_Oberon.HasHere())
        g_Oberon.Run();
    // A pointer reset asked for since the last frame: the normal cursor.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_cursorResetRequested) {
        g_ShlGlobals->m_cursorResetRequested = false;
        if (XCursor* cursor = XCursor::theirCursor)
            cursor->JumpCutToCursor(0, true);
    }
}
