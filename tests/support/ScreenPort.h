#pragma once
// The screen port as the game sets it up, for tests, benchmarks and demos:
// the shell's window, the game palette set straight, and the screen port.

#include <memory>

#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Handles.h"

namespace testsupport {

// A main window of the given size on the current backend, made the shell's
// current and main window, with the shell rectangle as large. The settings
// objects must exist (NewGlobals).
plat::WindowHandle OpenShellWindow(const char* title, int width, int height);

// The screen port: made, registered as XDrawPort::theirScreenDrawPort and
// set up on the shell's current window. Deleting it unregisters it.
std::unique_ptr<XDrawPort> MakeScreenPort();

// Sets the game palette without a palette file: XAbstractDraw's ideal
// bitmap gets colour(i) for entry i, and XDrawPort's palette is made from it
// (a palette there already is destroyed first).
void SetGamePalette(plat::ColorQuad (*colour)(int index));

// Destroys the palette and the lookup tables made without a screen port to
// own them.
void ReleasePaletteState();

// Entry i is (blue 7i, green 255 - i, red i): 256 distinct colours.
plat::ColorQuad DistinctColour(int index);

} // namespace testsupport
