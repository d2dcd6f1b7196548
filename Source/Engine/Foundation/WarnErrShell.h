#pragma once
// What the error and warning messages ask of the game's shell, which
// defines these (Shell/WarnErrShell.cpp).

#include "Platform/Handles.h"

namespace warnshell {

// A box is opening: mouse buttons the shell holds down are let go.
void ReleaseMouseButtons();
// Whether the shell is drawing a frame (a box then waits for its end).
bool InDrawFrame();
// Whether the game is starting: its settings are loaded, its window not yet
// shown (a warning then waits for the first frame).
bool Starting();
// The shell shows the engine error, or the waiting warnings, once the frame
// has ended.
void RequestEngineError();
void RequestEngineWarning();
// The game's palette on a dialog being painted.
void PaintDialogPalette(plat::WindowHandle dialog);

} // namespace warnshell
