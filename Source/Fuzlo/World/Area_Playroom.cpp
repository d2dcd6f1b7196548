#include "World/Area_Playroom.h"

#include <iterator>

#include "Objects/SessionID.h"
#include "World/BuiltInRooms.h"
#include "World/Oberon.h"
#include "World/RoomClosets.h"
#include "World/RoomModuleEntries.h"
#include "World/Sprite_Dumb_Zura.h"
#include "World/Sprite_Window.h"

namespace {

// The fill follows the window the game opens with (it runs before the
// window is shown). In a small window the drum stands 100 pixels from the
// left side: the music plan keeps the point behind it a body width inside
// the sides and the docking leaves the seated figure in view. A ball that
// comes to rest in the band along a side is walked to as near as the
// figure stays in view, and the walk ends there.
constexpr builtinrooms::FillToy cPlayroomSmallFill[] = {
    {"Bouncestar", 215, 462}, {"Rattle", 553, 482}, {"Drum", 100, 407}};
constexpr builtinrooms::FillToy cPlayroomLargeFill[] = {{"Bouncestar", 217, 600}, {"Rattle", 385, 640},
    {"Floor Piano", 888, 517}, {"Drum", 705, 524}, {"Firetruck", 586, 615}, {"Big Teddy Bear", 800, 275}};
constexpr XPoint cPlayroomSillPoints[] = {XPoint(976, 192)};
constexpr int cPlayroomButtons[4] = {0, 0, 0, 0};

} // namespace

const int Area_Playroom::s_closet_left[] = {42, 102, 162, 42, 102, 162, 42, 102, 162, 42, 102, 162};
const int Area_Playroom::s_closet_top[] = {0, 0, 0, 88, 88, 88, 186, 183, 180, 274, 271, 268};
const int Area_Playroom::s_closet_right[] = {102, 162, 222, 102, 162, 222, 102, 162, 222, 102, 162, 222};
const int Area_Playroom::s_closet_bottom[] = {77, 77, 78, 170, 170, 170, 260, 257, 254, 338, 335, 332};

Area_Playroom::Area_Playroom()
{
    g_playroom_toy_closet = nullptr;
}

Area_Playroom::~Area_Playroom()
{
    if (m_Entered)
        KillTempZura();
}

void Area_Playroom::RunUpdate()
{
    DownloadArea::RunUpdate();
}

void Area_Playroom::RealFillOnce()
{
    if (builtinrooms::SmallShell())
        builtinrooms::FillToys(*this, cPlayroomSmallFill, int(std::size(cPlayroomSmallFill)));
    else
        builtinrooms::FillToys(*this, cPlayroomLargeFill, int(std::size(cPlayroomLargeFill)));
}

void Area_Playroom::correct_prop_offsets()
{
    if (g_playroom_toy_closet != nullptr)
        g_playroom_toy_closet->FixRects(true);
    builtinrooms::ShiftByPlayOffset(m_Window.Get());
    builtinrooms::ShiftByPlayOffset(m_StaticWindow.Get());
}

void Area_Playroom::SetAdjRegion()
{
    m_AdjRegions[11].RealAppend(XRect(0, 376, 935, 767));
    m_AdjRegions[11].RealAppend(XRect(935, 408, 1023, 767));
    m_AdjRegions[10].RealAppend(XRect(0, 0, 420, 336));
    m_AdjRegions[10].RealAppend(XRect(700, 0, 1023, 322));
    m_AdjRegions[3].RealAppend(XRect(267, 0, 424, 313));
    m_AdjRegions[3].RealAppend(XRect(685, 0, 835, 308));
}

void Area_Playroom::RealInitArea()
{
    DownloadArea::RealInitArea();
}

void Area_Playroom::InitTempZura()
{
    m_Entered = true;
    const XLibraryList* list = GetLibraryList();
    m_Window = builtinrooms::MakeWindow("Window", true, list, cWindowFilm, cWindowSounds);
    builtinrooms::PlaceWindowRecord(*this, m_WindowRecord, m_Window.Get(),
        builtinrooms::MakeWindowRecord(XRect(927, 47, 1075, 192), cPlayroomSillPoints,
            int(std::size(cPlayroomSillPoints)), XRect(964, 47, 1023, 192)));

    auto* still = new Sprite_Dumb_Zura(cStaticName);
    m_StaticWindow = still;
    still->Init(GetNewSessionID(1000), list, cStaticFilm);
    g_Oberon.MoveZuraToHere(*still, -1);

    m_Closet = g_playroom_toy_closet =
        new SpritePlayroomToyCloset(s_closet_left, s_closet_top, s_closet_right, s_closet_bottom);
    builtinrooms::SetUpCloset(*this, *g_playroom_toy_closet, list, cPlayroomButtons, cPlayroomButtons);
}

void Area_Playroom::KillTempZura()
{
    m_Entered = false;
    delete m_Window.Get();
    delete m_StaticWindow.Get();
    if (g_playroom_toy_closet == m_Closet.Get())
        g_playroom_toy_closet = nullptr;
    delete m_Closet.Get();
}

#ifdef CUBBIT_ROOM_MODULE
CUBBIT_ROOM_MODULE_ENTRIES(Area_Playroom)
#endif
