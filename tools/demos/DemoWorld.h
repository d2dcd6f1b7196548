#pragma once
// What the demos that run a world share: the stage, a room made current
// with "Limbo" beside it, its background, the button bar, one world frame
// with the screen port open around it (also with the mouse as the shell
// feeds it), and a room's objects drawn through the stage.

#include <memory>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Characters/SBehaviorRegistry.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "World/Area.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_BBar_X1.h"

namespace demoworld {

// A world with the behaviour registry ended: the world emptied, the
// behaviours let go and the stage released.
inline void EndBehaviourWorld(std::unique_ptr<XStage>& stage)
{
    g_Oberon.KillOberon();
    SBehaviorRegistry::Finalize();
    if (g_Stage == stage.get())
        g_Stage = nullptr;
    stage.reset();
}

// A new stage, made the global one.
inline std::unique_ptr<XStage> MakeStage()
{
    auto stage = std::make_unique<XStage>();
    g_Stage = stage.get();
    stage->InitStage(true, true);
    return stage;
}

// Initialises the room (of a world just emptied), adds "Limbo", which holds
// what is marked for deletion until the sweep, and enters the room.
inline void EnterRoom(Area& room)
{
    room.RealInitArea();
    (new Area_Limbo)->InitArea();
    g_Oberon.SetHere(room);
    g_Oberon.RunTransitions();
}

// A world emptied and a plain "Playroom" of our own entered, built in code
// (no module); with a map, its floor answers come from it and it owns it.
inline DownloadArea* EnterNewPlayroom(SurfaceMap* map = nullptr)
{
    g_Oberon.KillOberon();
    auto* room = new DownloadArea;
    room->SetAreaName("Playroom");
    if (map != nullptr)
        room->SetSurfaceMap(map);
    EnterRoom(*room);
    return room;
}

// The picture as the stage's background, the whole stage filled with it.
inline void ShowBackground(XStage& stage, Filmstrip& picture)
{
    stage.LoadTilePort(picture, false);
    stage.FillStage(g_ShlGlobals->m_shlMode);
}

// The button bar made as the world makes it at start-up, in the current
// area, and made the world's.
inline Sprite_BBar_X1* MakeButtonBarHere()
{
    auto* bar = new Sprite_BBar_X1;
    g_BBar_X1 = bar;
    bar->InitBBar_X1(GetNewSessionID(1000));
    g_Oberon.MoveZuraToHere(*bar, -1);
    bar->FixRects(true);
    bar->Host::RunUpdate();
    bar->SetDirty(true);
    bar->set_draw_position();
    return bar;
}

// The world's frame draws and sweeps: the screen port is open around it.
inline void RunFrame()
{
    const bool open = !XDrawPort::OpenScreenDrawPort();
    g_Oberon.Run();
    if (open)
        XDrawPort::CloseScreenDrawPort();
}

// One world frame with the mouse at the point and the left button as given,
// as the shell feeds them: the mouse history shifted, the hand moved along
// (without warping the real pointer), the frame run and counted.
inline void RunFrameWithMouse(const XPoint& mouse, bool left)
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = mouse;
    shl.m_leftButtonHistory[0] = left;
    shl.m_rightButtonHistory[0] = false;
    if (auto* hand = static_cast<CursorSprite*>(g_CursorSprite))
        hand->SetDrawPointForSpriteOnly(mouse);
    RunFrame();
    ++shl.m_frameTick;
}

// Draws the room's objects over the stage's background. False when the
// screen port could not be opened.
inline bool ShowRoom(Area& room, XStage& stage)
{
    if (XDrawPort::OpenScreenDrawPort())
        return false;
    zqvector<ZuraSprite*> sprites;
    room.GetHostList(sprites, Match(), 0);
    stage.DrawSprites(sprites);
    XDrawPort::CloseScreenDrawPort();
    return true;
}

} // namespace demoworld
