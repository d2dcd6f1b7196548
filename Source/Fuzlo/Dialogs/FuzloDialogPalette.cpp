#include "Dialogs/FuzloDialogPalette.h"

// Dialogs are drawn in 32-bit colour by the platform layer, and the game
// palette does not exist yet: there is nothing to select.
void InitFuzloDialogPalette(plat::WindowHandle) {}
