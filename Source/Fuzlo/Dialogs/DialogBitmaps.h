#pragma once
// Pictures and text in dialogs: a module's bitmap resource as a packed DIB
// in a movable block; a packed DIB or a device bitmap painted into a dialog
// item's rectangle (or any rectangle) by one of four placement rules; text
// drawn into an item or a rectangle with a given font. All run inside the
// caller's paint handling, with its context.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Handles.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Memory.h"

// How a picture of bw x bh is placed into a target of rw x rh.
enum EStretchType : int {
    eStretchCenter = 0,  // natural size, centred; a larger picture shows its middle part
    eStretchFill = 1,    // stretched over the whole target
    eStretchFit = 2,     // scaled to fit with its proportions kept, centred
    eStretchAuto = 3,    // eStretchCenter when it fits, else eStretchFit
};

// A copy of the module's bitmap resource (type 2; by the low 16 bits of id,
// or by name) as a packed DIB: header, colour table, pixels. A resource
// stored as a BMP file loses its 14-byte file header. The caller frees the
// block (plat::FreeMemory).
// - Not found, or found and without bytes: null when throwIfMissing is
//   clear; otherwise error 4 (not found) or 5 (did not load) is raised with
//   the id ("%ld") or the name (at most 1023 characters).
// - No memory for the copy: error 1 with the size, whatever throwIfMissing.
// - The block cannot be locked: error 3.
plat::MemoryHandle GetDIBHandleForBitmapResource(plat::ModuleHandle module, int32_t id, bool throwIfMissing);
plat::MemoryHandle GetDIBHandleForBitmapResource(plat::ModuleHandle module, const char* name, bool throwIfMissing);

// Paints the packed DIB into the rectangle of the dialog's item (client
// coordinates), shrunk by 2 pixels on every side when inset is set, erased
// white first when erase is set, placed by the stretch type; with
// transparent set, the picture's pixels of colour (red, green, blue) (each
// cut to 8 bits) are left unpainted. Answers the rectangle painted. A null
// or damaged DIB (one whose header, colour table or pixels do not fit its
// block), a picture without width or height, or an item that does not
// exist paints nothing and answers the empty rectangle. The DIB stays the
// caller's.
XTRect<int, long> PaintDIBToDlgItemHANDLE(plat::MemoryHandle dib, plat::WindowHandle dialog, plat::DcHandle dc,
                                          int item, int erase, EStretchType stretch, bool transparent, bool inset,
                                          int red, int green, int blue);

// The same for an explicit rectangle of dc. With eStretchCenter the picture
// is centred only when `centre` is set; without it, its top-left part is
// copied at the rectangle's top-left corner, clipped to the rectangle.
void PaintDIBToRectHANDLE(plat::MemoryHandle dib, int left, int top, int right, int bottom, plat::DcHandle dc,
                          int erase, EStretchType stretch, bool transparent, bool inset, bool centre, int red,
                          int green, int blue);

// A device bitmap into the item's rectangle, always inset by 2 pixels.
// Nothing for a null bitmap; the bitmap stays the caller's.
void PaintBitmapToDlgItem(plat::BitmapHandle bitmap, plat::WindowHandle dialog, plat::DcHandle dc, int item,
                          int erase, EStretchType stretch);

// A dialog's own picture: the program's bitmap resource in the game's
// palette, replacing (and destroying) whatever the slot held.
void ReloadDialogPicture(plat::BitmapHandle& slot, int resource);

// The whole paint of a dialog that shows one picture in one item, centred;
// answers what a paint message returns.
intptr_t PaintDialogPicture(plat::WindowHandle dialog, plat::BitmapHandle bitmap, int item);

// One line of text in the item: mode 0 at its left edge, mode 1 centred
// across it (a text wider than the item starts at its left edge); in both,
// centred down it when lower than the item.
void DrawTextLineInDlgItem(plat::FontHandle font, const char* text, plat::WindowHandle dialog, plat::DcHandle dc,
                           int item, int mode, int backgroundMode);
// The whole text into the item's rectangle or the given one, with the
// caller's format bits (plat::textformat), and besides them cWordBreak
// (lines broken at blanks to the rectangle's width) and cBottom (a single
// line at the rectangle's bottom).
constexpr uint32_t cBottom = 0x8;
constexpr uint32_t cWordBreak = 0x10;
void DrawTextInDlgItem(plat::FontHandle font, const char* text, plat::WindowHandle dialog, plat::DcHandle dc,
                       int item, uint32_t format, int backgroundMode);
void DrawTextInRect(plat::FontHandle font, const char* text, plat::DcHandle dc, int left, int top, int right,
                    int bottom, uint32_t format, int backgroundMode);
// The text functions draw nothing for a null font; each gives the context
// its font and background mode back.

// The rectangle of a dialog's item in the dialog's client coordinates;
// false when there is no such item.
bool GetDlgItemClientRect(plat::WindowHandle dialog, int item, XTRect<int, long>& rect);

// The placement rule alone: the destination rectangle for a picture of
// pictureWidth x pictureHeight in the target, and the part of the picture
// shown (source). `centre` clear keeps eStretchCenter at the top-left.
void PlaceStretchedPicture(EStretchType stretch, int pictureWidth, int pictureHeight, XTRect<int, long>& destination,
                           XTRect<int, long>& source, bool centre = true);
