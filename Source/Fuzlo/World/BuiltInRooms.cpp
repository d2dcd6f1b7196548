/*
 * Helpers a room calls to build its windows, toys, closet and decorations. A window is made before
 * its record is placed, because the record takes its flag from the window and the window is then
 * told the record's index. The caller keeps that index between calls; nothing is remembered here.
 */
#include "World/BuiltInRooms.h"

#include "Foundation/CShlGlobals.h"
#include "Objects/Host.h"
#include "Objects/SessionID.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/SpriteCloset.h"
#include "World/Sprite_Dumb_Zura.h"
#include "World/Sprite_Window.h"

namespace builtinrooms {

namespace {
constexpr int16_t cFirstDecorationID = 1000;
}

// One short side is enough: 1001 by 680 is small, 1001 by 681 is not. Without the globals there is
// no rectangle to measure, and the answer is small.
bool SmallShell()
{
    if (g_ShlGlobals == nullptr)
        return true;
    const XRect& shell = g_ShlGlobals->GetShlRect();
    return shell.right - shell.left < cLargeShellWidth || shell.bottom - shell.top < cLargeShellHeight;
}

void FillToys(Host& host, const FillToy* toys, int count)
{
    for (int i = 0; i < count; ++i)
        host.InitFillVoda(toys[i].name, 0, XPoint(toys[i].x, toys[i].y));
}

Sprite_Window* MakeWindow(const char* name, bool animated, const XLibraryList* list, const char* film,
    const char* soundList)
{
    if (name == nullptr)
        return nullptr;
    auto* window = new Sprite_Window(name, nullptr, nullptr, animated, true, true);
    window->Init(GetNewSessionID(cFirstDecorationID), list, film, soundList);
    window->XSoundInit(soundList);
    // The window joins whichever area is current at this moment, so its room must already be
    // current.
    g_Oberon.MoveZuraToHere(*window, -1);
    return window;
}

void PlaceWindowRecord(Area& room, int32_t& recordIndex, Sprite_Window* window, const WindowFrameAndSill& values)
{
    // The flag follows the window's restored state (1 open), as a click keeps
    // it afterwards: a record rebuilt as closed would chase a perched
    // butterfly off an open sill on every entry.
    WindowFrameAndSill record = values;
    // Without a window the flag passed in `values` stands.
    if (window != nullptr)
        record.m_Flag = window->GetState() == e_bi_state_zura_non_default ? 1 : 0;
    zqvector<WindowFrameAndSill>& records = room.GetWindowFrames();
    // A negative index appends: -1 with no records becomes 0, and the next call refills slot 0.
    // Index 2 with one record is past the end, so it appends and becomes 1.
    if (recordIndex >= 0 && recordIndex < records.GetSize()) {
        records[recordIndex] = record;
    } else {
        records.Append(record);
        recordIndex = records.GetSize() - 1;
    }
    if (window != nullptr)
        window->SetWindowRecordIndex(recordIndex);
}

WindowFrameAndSill MakeWindowRecord(const XRect& frame, const XPoint* points, int count, const XRect& sill)
{
    WindowFrameAndSill record;
    record.m_Frame = frame;
    record.m_Flag = 0;
    for (int i = 0; i < count; ++i)
        record.m_Points.Append(points[i]);
    record.m_Sill = sill;
    return record;
}

// The array references make the compiler insist on exactly four numbers per button.
void SetUpCloset(Area& room, SpriteCloset& closet, const XLibraryList* list, const int (&up)[4],
    const int (&down)[4])
{
    closet.initialize_container(GetNewSessionID(cFirstDecorationID), list);
    room.MoveZuraInside(closet, nullptr);
    closet.initialize_buttons(nullptr, nullptr, up[0], up[1], up[2], up[3], down[0], down[1], down[2], down[3]);
}

void ShiftByPlayOffset(ZuraSprite* decoration)
{
    const XPoint offset = roomart::NegatedClipOffset();
    // A null or any other kind of sprite fails both casts and stays put. With a play offset of (0,
    // 168), a 768-high room in a 600-high window, the frame moves by (0, -168).
    if (auto* still = dynamic_cast<Sprite_Dumb_Zura*>(decoration))
        still->correct_draw_offset(offset);
    else if (auto* twoState = dynamic_cast<Sprite_Bi_State_Zura*>(decoration))
        twoState->correct_draw_offset(offset);
}

} // namespace builtinrooms
