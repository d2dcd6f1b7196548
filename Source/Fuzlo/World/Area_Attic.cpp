/*
 * Furnishes a room on entry and clears it on leaving. InitTempZura makes the window and the
 * closet, correct_prop_offsets moves them when the play offset changes, and KillTempZura deletes
 * them. The closet is shared with other code through a global, so the room also remembers which
 * closet is its own.
 */
#include "World/Area_Attic.h"

#include <iterator>

#include "World/BuiltInRooms.h"
#include "World/Ledge.h"
#include "World/RoomClosets.h"
#include "World/RoomModuleEntries.h"
#include "World/Sprite_Window.h"

namespace {

constexpr builtinrooms::FillToy cAtticSmallFill[] = {{"Brown Rag Doll", 473, 448}};
constexpr builtinrooms::FillToy cAtticLargeFill[] = {
    {"Stuffed Man", 793, 607}, {"Brown Rag Doll", 562, 458}, {"Skycush", 641, 565}, {"Snowcush", 268, 616}};
constexpr XRect cAtticLedges[] = {
    XRect(158, 90, 313, 110), XRect(433, 161, 580, 181), XRect(818, 225, 867, 245)};
constexpr XPoint cAtticSillPoints[] = {XPoint(465, 176), XPoint(512, 176), XPoint(565, 176)};
constexpr int cAtticUpButton[4] = {0, 0, 0, 3};
constexpr int cAtticDownButton[4] = {0, 0, 3, 0};

} // namespace

const int Area_Attic::s_closet_left[] = {12, 59, 105, 14, 61, 107, 17, 63, 108};
// The four arrays run in parallel, row by row with three cells to a row: index 4 is the middle
// cell, from 61,88 to 106,164.
const int Area_Attic::s_closet_top[] = {4, 4, 4, 88, 88, 88, 173, 172, 171};
const int Area_Attic::s_closet_right[] = {58, 104, 149, 60, 106, 151, 62, 107, 152};
const int Area_Attic::s_closet_bottom[] = {81, 81, 81, 165, 164, 163, 239, 237, 235};

Area_Attic::Area_Attic()
{
    g_attic_storage_closet = nullptr;
}

Area_Attic::~Area_Attic()
{
    // A room destroyed while entered still has to clean up; after a normal leave the flag is false
    // and nothing is deleted twice.
    if (m_Entered)
        KillTempZura();
}

void Area_Attic::RunUpdate()
{
    DownloadArea::RunUpdate();
}

void Area_Attic::RealFillOnce()
{
    if (builtinrooms::SmallShell())
        builtinrooms::FillToys(*this, cAtticSmallFill, int(std::size(cAtticSmallFill)));
    else
        builtinrooms::FillToys(*this, cAtticLargeFill, int(std::size(cAtticLargeFill)));
}

void Area_Attic::correct_prop_offsets()
{
    if (g_attic_storage_closet != nullptr)
        g_attic_storage_closet->FixRects(true);
    builtinrooms::ShiftByPlayOffset(m_Window.Get());
}

void Area_Attic::SetAdjRegion()
{
    m_AdjRegions[11].RealAppend(XRect(35, 467, 970, 728));
}

void Area_Attic::RealInitArea()
{
    DownloadArea::RealInitArea();
    for (const XRect& bounds : cAtticLedges)
        AddLedge(new Ledge(bounds, true, false));
}

void Area_Attic::InitTempZura()
{
    m_Entered = true;
    const XLibraryList* list = GetLibraryList();
    m_Window = builtinrooms::MakeWindow("Window", true, list, cWindowFilm, cWindowSounds);
    // KillTempZura leaves m_WindowRecord alone, so a later entry hands on the index from the
    // earlier one.
    builtinrooms::PlaceWindowRecord(*this, m_WindowRecord, m_Window.Get(),
        builtinrooms::MakeWindowRecord(XRect(395, 18, 631, 180), cAtticSillPoints, int(std::size(cAtticSillPoints)),
            XRect(432, 18, 584, 180)));

    m_Closet = g_attic_storage_closet =
        new SpriteAtticStorageCloset(s_closet_left, s_closet_top, s_closet_right, s_closet_bottom);
    builtinrooms::SetUpCloset(*this, *g_attic_storage_closet, list, cAtticUpButton, cAtticDownButton);
}

void Area_Attic::KillTempZura()
{
    m_Entered = false;
    delete m_Window.Get();
    // The global is cleared only if it still holds this room's closet; one put there since by
    // other code stays.
    if (g_attic_storage_closet == m_Closet.Get())
        g_attic_storage_closet = nullptr;
    delete m_Closet.Get();
}

#ifdef CUBBIT_ROOM_MODULE
CUBBIT_ROOM_MODULE_ENTRIES(Area_Attic)
#endif
