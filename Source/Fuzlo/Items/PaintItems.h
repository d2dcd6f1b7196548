#pragma once
// What the paint brush and the paint can share: the colour ramps, and
// painting the animal under a point of the current area.

#include "Foundation/XTRect.h"

class Filmstrip;
class ZuraSprite;

namespace paint {

// Colours are the game palette's 22 ramps; ramp r holds palette indices
// 10r + 10 .. 10r + 19. The items' art paints its coloured parts in ramp 7.
constexpr int cNumColors = 22;
constexpr int cArtColor = 7;
constexpr int cArtFirstIndex = 80;
constexpr int cRampSize = 10;
// Painting stops after this many frames without mouse movement, outside
// the screen saver.
constexpr int cIdleLimit = 5880;
constexpr int cPaintedFoley = 8;
constexpr int cHeadShotColor = 243;
// The mouse ball whose colour group takes the paint.
constexpr int cMouseBall = 9;

constexpr bool IsColor(int color) { return color >= 0 && color < cNumColors; }

// Both strips back to their loaded pixels, then ramp 7 as `color`.
void RecolorStrips(Filmstrip* strip, Filmstrip* away, int color);

// Paints the one character of the current area under `point` (the last
// one whose draw rectangle holds it): a pet's colour group under the point,
// a mouse's group of ball 9. Nothing for any other character, over the toy
// chest in front, or after the idle limit. True when something took the
// colour. `item` is the painting toy: its holder (or the hand) is the
// painter told to a pet.
bool PaintAt(ZuraSprite& item, const XPoint& point, int color);

// After a painting: the item's "UsedA" pushed once when it is held and its
// strip has nothing queued, and the painting's foley.
void AfterPainting(ZuraSprite& item);

} // namespace paint

namespace paint {

// The colour kept in "<name> <id>'s Paint Color" (4 bytes); the art's
// colour when absent, or when it is no ramp (only a damaged file holds one).
int RestoredColor(const ZuraSprite& item);
// The colour written or its key deleted by the toys' save rule.
void SaveColor(const ZuraSprite& item, int color);

} // namespace paint
