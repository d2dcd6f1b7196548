#pragma once
// Hanging on a wall, shared by the picture frame and the wall clock. An
// item dropped gently onto the hanging stretch of a room's wall (the area's
// adjacency region 3), clear of other sprites, stays where it is: not
// physical, behind every other sprite (its added height), showing
// "HangingA". Otherwise it stands and falls like any toy. Whether it hangs
// is kept as the instance value "<name> <id>'s Physical".

#include "Foundation/XTRect.h"

class Host;
class ToySprite;

namespace hanging {

constexpr int cAddY = -40000;
// The region of an area that holds the hanging stretches of its walls.
constexpr int cWallRegion = 3;
constexpr double cMaxSpeed = 1.0;
constexpr int cHangFoley = 5;

// Not physical, behind everything, placed at once; "HangingA" pushed when
// `pushGroup` and the strip has it.
void Hang(ToySprite& item, bool pushGroup);

// Whether a drop with test rectangle `test` hangs the item: no sprite of
// the current area but the item and the hand, and of a type other than 4
// and 5, overlaps it; the item's speed is at most 1.0; and, unless
// `skipWall`, the rectangle lies wholly on the wall region of the area
// that holds the item (the wall's rectangles are in the room's art, moved
// by the room's scroll, the shell's clip offset, onto the window).
bool HangsAfterDrop(const ToySprite& item, const XRect& test, bool skipWall);

// The drop: hangs (foley 5, "MountedA" then "HangingA") or stands with
// the caller's groups.
void Dropped(ToySprite& item, bool hangs, const char* dropped, const char* resting);

// Leaving a host: the hanging groups while the item is not physical.
void LeaveHost(ToySprite& item, Host& host);

// The stored Physical flag; false when absent or not 0 or 1 (only a
// damaged file holds another byte): such an item hangs.
bool RestoredPhysical(const ToySprite& item);
// The flag written or its key deleted by the toys' save rule.
void SavePhysical(const ToySprite& item);

// The frame `after` frames past `frame` of the item's strip, moved as
// `frame`'s bounds are moved onto the item's draw rectangle; empty when the
// strip lacks that frame (art without the marker frames).
XRect MarkerRect(const ToySprite& item, int frame, int after);

} // namespace hanging
