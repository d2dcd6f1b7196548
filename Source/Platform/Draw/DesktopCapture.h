#pragma once
// Whether CaptureDesktopBitmap (Gdi.h) found no desktop picture since the
// last call (Wayland, a server that refuses the read, headless without a
// test's picture); the call clears it. The full-screen stage asks after its
// copy, so that a failed capture never leaves the window's own old pixels
// as the desktop.

namespace plat {

bool TakeDesktopCaptureFailed();

} // namespace plat
