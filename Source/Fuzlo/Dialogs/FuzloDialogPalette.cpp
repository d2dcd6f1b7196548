/*
 * Runs one paint cycle for a dialog and, in between, realises the game's palette if there is one.
 */
#include "Dialogs/FuzloDialogPalette.h"

#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/WindowSystem/WindowState.h"

void InitFuzloDialogPalette(plat::WindowHandle dialog)
{
    plat::PaintInfo paint;
    plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
    const plat::PaletteHandle palette = XDrawPort::theirPalette;
    if (dc != nullptr && palette != nullptr) {
        // A foreground palette: the dialog's pictures take the game's colours.
        const plat::PaletteHandle old = plat::UsePalette(dc, palette, false);
        plat::ActivatePalette(dc);
        plat::UsePalette(dc, old, false);
    }
    // Reached even without a context or palette, so each begin has its end.
    plat::EndWindowPaint(dialog, paint);
}
