#pragma once
// Shared set-up of the draw port tests: palette files written into a
// sandboxed program folder, the shell settings, a headless main window with
// the screen port on it, and small helpers to set and read port pixels.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/BmpBuilder.h"
#include "support/PortPixels.h"
#include "support/ScreenPort.h"
#include "support/TestSandbox.h"

using TestPaletteColors = std::array<plat::ColorQuad, 256>;

// 256 colours on the 4-bit grid of the inverse table with distinct keys:
// entry i is ((i mod 16) * 17, (i / 16) * 17, (5i mod 16) * 17), so a
// lookup of an entry's own colour finds that entry.
// FNV-1a over every byte of a port's bitmap: every stored row, bottom-up,
// with its padding (testsupport::ChecksumRows::StoredWithPadding). The
// golden values of 8-bit drawing.
inline uint32_t PortBitsChecksum(XDrawPort& port)
{
    return testsupport::PortChecksum(port, testsupport::ChecksumRows::StoredWithPadding);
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

// Appends the low `bytes` bytes of `v`, least significant first.
inline void PutLE(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

// A 4 x 4 palette bitmap file: file header, information header (whose size
// field says `headerSize`), the 256 colours with their fourth bytes, then
// `pixelBytes` zero pixel bytes; the pixels always start at byte 1078.
inline std::string PaletteBitmapBytes(const TestPaletteColors& colors, uint16_t bitCount = 8,
                                      uint32_t headerSize = 40, uint32_t colorsUsed = 0, size_t pixelBytes = 16)
{
    testsupport::BmpBuilder bmp;
    bmp.width = 4;
    bmp.height = 4;
    bmp.bitCount = bitCount;
    bmp.headerSizeField = headerSize;
    bmp.colors.assign(colors.begin(), colors.end());
    bmp.writeReserved = true;
    bmp.colorsUsed = colorsUsed;
    bmp.sizeImage = uint32_t(pixelBytes);
    bmp.fileSize = uint32_t(1078 + pixelBytes);
    bmp.truncateTo = 1078 + pixelBytes;
    return bmp.Build();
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

    // The screen port and window of the test; the palette, tables, settings
    // objects and backend are put back by the shared reset.
    void TearDown() override
    {
        if (XDrawPort::theirScreenDC != nullptr)
            XDrawPort::CloseScreenDrawPort();
        delete screen;
        screen = nullptr;
        if (window != nullptr)
            plat::DestroyMainWindow(window);
    }

    static void ReleasePaletteState() { testsupport::ReleasePaletteState(); }

    void WritePaletteBitmap(const TestPaletteColors& colors) const
    {
        sandbox.Write("Art/palette.bmp", PaletteBitmapBytes(colors));
    }

    // A main window of the given size with the screen port set up on it.
    void OpenScreen(int width = 64, int height = 48)
    {
        window = testsupport::OpenShellWindow("test", width, height);
        ASSERT_NE(window, nullptr);
        screen = testsupport::MakeScreenPort().release();
    }

    // The starter program folder's art, resources and figures (from
    // `starter`, the build's bin/) copied into the sandbox's program folder,
    // and a main window of the given size as the shell's, as a demo runs.
    void OpenStarterWindow(const std::filesystem::path& starter, const char* title, int width, int height)
    {
        for (const char* folder : {"Art", "Resource", "FzlFiles"})
            std::filesystem::copy(starter / folder, sandbox.Program() / folder, std::filesystem::copy_options::recursive);
        window = testsupport::OpenShellWindow(title, width, height);
        ASSERT_NE(window, nullptr);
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

    static unsigned char& Pixel(XDrawPort& port, int x, int y) { return testsupport::PortPixel(port, x, y); }

    static plat::ColorQuad Entry(int index) { return XAbstractDraw::theirIdealBitmap.bmiColors[index]; }

    TestSandbox sandbox{"drawport"};
    plat::HeadlessBackend* backend = nullptr;
    plat::WindowHandle window = nullptr;
    XDrawPort* screen = nullptr;
};
