/*
 * Builds by hand the global window, port and palette state that drawing code reads.
 * OpenShellWindow comes before MakeScreenPort, which sets the port up on the window recorded
 * there; ReleasePaletteState clears what would otherwise outlive a test.
 */
#include "support/ScreenPort.h"

#include <cstdint>

#include "Foundation/CShlGlobals.h"
#include "Graphics/XAbstractDraw.h"
#include "Foundation/XMemory.h"
#include "Platform/WindowSystem/Window.h"

namespace testsupport {

plat::WindowHandle OpenShellWindow(const char* title, int width, int height)
{
    plat::WindowHandle window = plat::CreateMainWindow(title, width, height);
    if (window == nullptr)
        return nullptr;
    g_ShlGlobals->mHwndCurrent = window;
    g_ShlGlobals->m_hMainWindow = window;
    g_ShlGlobals->SetShlRect(XRect(0, 0, width, height));
    return window;
}

std::unique_ptr<XDrawPort> MakeScreenPort()
{
    auto screen = std::make_unique<XDrawPort>();
    // The static only borrows the pointer; the returned unique_ptr owns the port. It is registered
    // before XInitScreenPort, so code reached from there can already find it.
    XDrawPort::theirScreenDrawPort = screen.get();
    screen->XInitScreenPort();
    return screen;
}

void SetGamePalette(plat::ColorQuad (*colour)(int index))
{
    plat::PaletteEntry entries[256];
    for (int i = 0; i < 256; ++i) {
        const plat::ColorQuad c = colour(i);
        XAbstractDraw::theirIdealBitmap.bmiColors[i] = c;
        entries[i] = plat::PaletteEntry{c.red, c.green, c.blue, 0};
    }
    if (XDrawPort::theirPalette != nullptr)
        plat::DestroyPalette(XDrawPort::theirPalette);
    XDrawPort::theirPalette = plat::MakePalette(entries, 256);
}

void ReleasePaletteState()
{
    if (XDrawPort::theirPalette != nullptr) {
        plat::DestroyPalette(XDrawPort::theirPalette);
        XDrawPort::theirPalette = nullptr;
    }
    if (XDrawPort::sITableMemory != nullptr) {
        // Unlocked before it is deleted; sITable is cleared in the same step so that the pair
        // stays consistent.
        XDrawPort::sITableMemory->XUnlock();
        delete XDrawPort::sITableMemory;
        XDrawPort::sITableMemory = nullptr;
        XDrawPort::sITable = nullptr;
    }
    XDrawPort::s_ITableRamp.SetSize(0);
}

plat::ColorQuad DistinctColour(int index)
{
    // The casts wrap modulo 256: entry 100 has blue 700 - 512 = 188, green 155, red 100. Red alone
    // already tells the entries apart.
    return plat::ColorQuad{uint8_t(index * 7), uint8_t(255 - index), uint8_t(index), 0};
}

} // namespace testsupport
