#pragma once
// Pictures in dialogs: a module's bitmap resource as a packed DIB in a
// movable block, and a packed DIB painted into a dialog item's rectangle by
// one of four placement rules.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Platform/Draw/Gdi.h"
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

// The rectangle of a dialog's item in the dialog's client coordinates;
// false when there is no such item.
bool GetDlgItemClientRect(plat::WindowHandle dialog, int item, XTRect<int, long>& rect);

// The placement rule alone: the destination rectangle for a picture of
// pictureWidth x pictureHeight in the target, and the part of the picture
// shown (source).
void PlaceStretchedPicture(EStretchType stretch, int pictureWidth, int pictureHeight, XTRect<int, long>& destination,
                           XTRect<int, long>& source);
