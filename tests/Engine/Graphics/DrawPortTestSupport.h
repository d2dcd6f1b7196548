#pragma once
// Shared set-up of the draw port tests: palette files written into a
// sandboxed program folder, the shell settings, a headless main window with
// the screen port on it, and small helpers to set and read port pixels.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Platform/Gdi.h"
#include "Platform/Module.h"
#include "Platform/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"

using TestPaletteColors = std::array<plat::ColorQuad, 256>;

// 256 colours on the 4-bit grid of the inverse table with distinct keys:
// entry i is ((i mod 16) * 17, (i / 16) * 17, (5i mod 16) * 17), so a
// lookup of an entry's own colour finds that entry.
// FNV-1a over every byte of a port's bitmap, rows bottom-up as stored and
// their padding included: golden values of 8-bit drawing.
inline uint32_t PortBitsChecksum(XDrawPort& port)
{
    uint32_t h = 2166136261u;
    const unsigned char* p = port.GetBits();
    for (int32_t i = 0; i < port.GetByteSize(); ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

inline TestPaletteColors GridPalette()
{
    TestPaletteColors p{};
    for (int i = 0; i < 256; ++i) {
        p[size_t(i)] = plat::ColorQuad{uint8_t(((5 * i) & 15) * 17), uint8_t((i >> 4) * 17), uint8_t((i & 15) * 17),
                                       0};
    }
    return p;
}

inline void PutLE(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

// A palette bitmap file: file header, information header, the colour
// table, then `pixelBytes` zero pixel bytes.
inline std::string PaletteBitmapBytes(const TestPaletteColors& colors, uint16_t bitCount = 8,
                                      uint32_t headerSize = 40, uint32_t colorsUsed = 0, size_t pixelBytes = 16)
{
    std::string s = "BM";
    PutLE(s, uint32_t(1078 + pixelBytes), 4);
    PutLE(s, 0, 4);
    PutLE(s, 1078, 4);
    PutLE(s, headerSize, 4);
    PutLE(s, 4, 4);
    PutLE(s, 4, 4);
    PutLE(s, 1, 2);
    PutLE(s, bitCount, 2);
    PutLE(s, 0, 4);
    PutLE(s, uint32_t(pixelBytes), 4);
    PutLE(s, 0, 4);
    PutLE(s, 0, 4);
    PutLE(s, colorsUsed, 4);
    PutLE(s, 0, 4);
    for (const plat::ColorQuad& c : colors) {
        s.push_back(char(c.blue));
        s.push_back(char(c.green));
        s.push_back(char(c.red));
        s.push_back(char(c.reserved));
    }
    s.append(pixelBytes, '\0');
    return s;
}

// A pal.out text: three heading lines and `entries` entry lines.
inline std::string PalOutText(const TestPaletteColors& colors, int entries = 256)
{
    std::string s = "palette\r\nfor the tests\r\n\r\n";
    char line[32];
    for (int i = 0; i < entries; ++i) {
        const plat::ColorQuad& c = colors[size_t(i)];
        std::snprintf(line, sizeof line, "%02x: %x %x %x\r\n", i, c.red, c.green, c.blue);
        s += line;
    }
    return s;
}

class DrawPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, sandbox.Program().string().c_str(),
                       sizeof g_ShlGlobals->m_programFolder);
        XApex::theirError = eErrNone;
    }

    void TearDown() override
    {
        if (XDrawPort::theirScreenDC != nullptr)
            XDrawPort::CloseScreenDrawPort();
        delete screen;
        screen = nullptr;
        ReleasePaletteState();
        if (window != nullptr)
            plat::DestroyMainWindow(window);
        DeleteGlobals();
        plat::InstallHeadlessBackend();
    }

    // The palette and lookup tables made without a screen port to own them.
    static void ReleasePaletteState()
    {
        if (XDrawPort::theirPalette != nullptr) {
            plat::DestroyPalette(XDrawPort::theirPalette);
            XDrawPort::theirPalette = nullptr;
        }
        if (XDrawPort::sITableMemory != nullptr) {
            XDrawPort::sITableMemory->XUnlock();
            delete XDrawPort::sITableMemory;
            XDrawPort::sITableMemory = nullptr;
            XDrawPort::sITable = nullptr;
        }
        XDrawPort::s_ITableRamp.SetSize(0);
    }

    void WritePaletteBitmap(const TestPaletteColors& colors) const
    {
        sandbox.Write("Art/palette.bmp", PaletteBitmapBytes(colors));
    }

    // A main window of the given size with the screen port set up on it.
    void OpenScreen(int width = 64, int height = 48)
    {
        window = plat::CreateMainWindow("test", width, height);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, width, height));
        screen = new XDrawPort;
        XDrawPort::theirScreenDrawPort = screen;
        screen->XInitScreenPort();
    }

    // An 8-bit port with addressable pixels, all set to `fill`.
    static std::unique_ptr<XDrawPort> MakePort(int width, int height, int fill = 1, bool twin = false)
    {
        auto port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, width, height);
        port->XInitPort(&r, 8, false, true, twin);
        std::memset(port->GetBits(), fill, size_t(port->GetByteSize()));
        return port;
    }

    static unsigned char& Pixel(XDrawPort& port, int x, int y)
    {
        return port.GetBits()[(port.GetBounds().bottom - 1 - y) * port.GetRowBytes() + x];
    }

    static plat::ColorQuad Entry(int index) { return XAbstractDraw::theirIdealBitmap.bmiColors[index]; }

    TestSandbox sandbox{"drawport"};
    plat::HeadlessBackend* backend = nullptr;
    plat::WindowHandle window = nullptr;
    XDrawPort* screen = nullptr;
};
