#include "Dialogs/FuzloDialogPalette.h"

// The game palette exists (XDrawPort::GetPalette), but dialogs are drawn in
// 32-bit colour by the platform layer, where selecting and realising a
// palette changes no pixel, and no dialog draws by palette index yet: there
// is nothing to do.
void InitFuzloDialogPalette(plat::WindowHandle) {}
