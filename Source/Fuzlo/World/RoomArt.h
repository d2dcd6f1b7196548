#pragma once
// What the room-art sprites (buttons and decorations) share. Names room
// modules give their art (decoration and button names, group names, film and
// sound paths) are handled within their fields: a text that does not fit is
// cut and traced; a frame name that does not fit is left empty, and an empty
// frame name finds no frame.

#include <cstddef>
#include <cstdint>

#include "Foundation/XTRect.h"

class Filmstrip;
struct LoadInfo;
class XLibraryList;
class ZuraSprite;

namespace roomart {

// Room art is sprite type 5, behind the player's objects by its added depth.
constexpr int32_t cRoomArtType = 5;
constexpr int32_t cRoomArtAddY = -50000;

// The point by which room art moves to stay on the background when the
// current area's view is shifted: the negated clip offset of the shell.
XPoint NegatedClipOffset();

// Left <= x < right and top <= y < bottom.
using xrect::Inside;

// Clears the flags that let the player pick the sprite up, the camera take
// it, physics move it and its area save it, and the automatic offset.
void MakeUntouchable(ZuraSprite& sprite);

// Copies `src` (null: "") into the field of `size` characters. False (with a
// trace naming `what`) when it had to be cut.
bool CopyName(char* dst, size_t size, const char* src, const char* what);

// "<first><second>" into the field; false and empty (with a trace) when it
// does not fit.
bool JoinName(char* dst, size_t size, const char* first, const char* second);

// The frame whose comment is `name`; -1 without a film strip or for an
// empty name.
int FindFrame(const Filmstrip* strip, const char* name);

// The sprite holds a copy of `list` from now on (none for null), in place of
// the list it held.
void TakeLibraryCopy(ZuraSprite& sprite, const XLibraryList* list);

// A new film strip on `list` loaded from `path`; null (with a trace, the
// error state cleared) when the path is empty or the file is missing or
// damaged.
Filmstrip* LoadStrip(const XLibraryList* list, const char* path);

// Gives the sprite the film strip at `path` (on its own library list),
// jump-cut to the group `group` when the strip has it, with its draw point
// at `point`; false, the sprite left alone, when the strip does not load.
bool ShowStrip(ZuraSprite& sprite, const char* path, const char* group, const XPoint& point);

// The picture of a catalogued item (its module's film strip); null (with a
// trace, the error state cleared) when the module gives none or fails.
Filmstrip* LoadItemPicture(const LoadInfo& item);

// The offset that takes the bounds of the sprite's current frame to its draw
// rectangle (top-left corner to top-left corner); false without a strip.
bool CurrentFrameOffset(const ZuraSprite& sprite, XPoint& offset);

// The start of a FixRects that works only after a move: false unless the
// sprite has moved or `force` is set; then the moved flag is cleared and the
// answer is CurrentFrameOffset's.
bool TakeMovedFrameOffset(ZuraSprite& sprite, bool force, XPoint& offset);

// The bounds of `frame` moved by `offset`; empty for a frame below 0.
XRect MovedFrameBounds(const Filmstrip& strip, int frame, const XPoint& offset);

} // namespace roomart
