#pragma once
// What the house's own rooms (the playroom, the nursery and the attic) share:
// their windows and the window records, the first-fill toys, their closets
// and the shift of their decorations by the play offset.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "World/WindowFrameAndSill.h"

class Area;
class Host;
class Sprite_Window;
class SpriteCloset;
class XLibraryList;
class ZuraSprite;

namespace builtinrooms {

// A first-fill toy: its module's name and the point it is centred on.
struct FillToy {
    const char* name;
    int x;
    int y;
};

// The shell rectangle from which the large first fill is laid out.
constexpr int32_t cLargeShellWidth = 1001;
constexpr int32_t cLargeShellHeight = 681;

// The shell rectangle is narrower than 1001 or lower than 681.
bool SmallShell();

// Each toy made with InitFillVoda (variant 0) into the host; a toy that is
// not installed is skipped.
void FillToys(Host& host, const FillToy* toys, int count);

// A clickable window that saves its state, made, initialised from the film
// under "\Art\Sprites\Area\" and the sound list, given that list and moved
// into the current area; null when the name is null.
Sprite_Window* MakeWindow(const char* name, bool animated, const XLibraryList* list, const char* film,
    const char* soundList);

// The room's one record of a window: appended the first time (its index
// kept in `recordIndex`), refilled with `values` on later entries (a record
// the room no longer holds is appended anew). Its index goes into the
// window when there is one, and its flag is the window's state (1 open).
void PlaceWindowRecord(Area& room, int32_t& recordIndex, Sprite_Window* window, const WindowFrameAndSill& values);

// A record of the frame, the points and the sill, flag clear.
WindowFrameAndSill MakeWindowRecord(const XRect& frame, const XPoint* points, int count, const XRect& sill);

// A closet initialised with a new session id and the list, put into the
// room (the room's own MoveZuraInside) and given its buttons (the default
// callbacks, the up button's numbers then the down button's).
void SetUpCloset(Area& room, SpriteCloset& closet, const XLibraryList* list, const int (&up)[4],
    const int (&down)[4]);

// A decoration kept on the background: its frame moved by the negated play
// offset. Nothing for null.
void ShiftByPlayOffset(ZuraSprite* decoration);

} // namespace builtinrooms
