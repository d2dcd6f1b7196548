#pragma once
// Shared set-up of the film strip tests: the draw port fixture (palette,
// shell settings, screen port, sandboxed program folder), film strips
// written into the program folder with the film strip writer, 8-bit BMP
// files built in code, and a catcher for engine errors.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DrawPortTestSupport.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "filmstrip/FilmstripWriter.h"
#include "support/BmpBuilder.h"

// The engine error a call raises, or eErrNone; the error state is cleared
// afterwards so the next case starts clean.
inline ErrorType ErrorOf(const std::function<void()>& call)
{
    ErrorType raised = eErrNone;
    try {
        call();
    } catch (ErrorType e) {
        raised = e;
    }
    XApex::theirError = eErrNone;
    return raised;
}

// A frame of the given canvas bounds whose pixels come from `value(column,
// row)` (column and row counted from the frame's top-left).
inline filmstrip_tool::Frame MakeFrame(XRect bounds, const std::function<uint8_t(int, int)>& value,
                                       const std::string& comment = "", int32_t flags = 0)
{
    filmstrip_tool::Frame f;
    f.left = bounds.left;
    f.top = bounds.top;
    f.right = bounds.right;
    f.bottom = bounds.bottom;
    f.comment = comment;
    f.flags = flags;
    const int w = bounds.right - bounds.left;
    const int h = bounds.bottom - bounds.top;
    const int rowBytes = filmstrip_format::RowBytes(w);
    f.rows.assign(size_t(rowBytes) * size_t(h), 0);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col)
            f.rows[size_t(h - 1 - row) * size_t(rowBytes) + size_t(col)] = value(col, row);
    }
    return f;
}

// An 8-bit BMP file: colour table `colors` (fewer than 256 entries allowed),
// pixels top-down from `value(x, y)`.
inline std::string Bmp8Bytes(int width, int height, const std::vector<plat::ColorQuad>& colors,
                             const testsupport::PixelFn& value, uint16_t bitCount = 8)
{
    testsupport::BmpBuilder bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bitCount;
    bmp.colors = colors;
    bmp.colorsUsed = bitCount == 8 ? uint32_t(colors.size()) : 0;
    bmp.pixel = value;
    return bmp.Build();
}

class FilmstripTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        WritePaletteBitmap(GridPalette());
        OpenScreen(64, 48);
        cacheAtStart = Filmstrip::GetHeaderCache().GetSize();
    }

    void TearDown() override
    {
        // Every strip of a test is gone by now: nothing stays listed.
        EXPECT_EQ(Filmstrip::GetHeaderCache().GetSize(), cacheAtStart);
        DrawPortTest::TearDown();
    }

    // Writes a strip's two files under the program folder; `name` is the
    // native relative path of the pixel file ("Art/Ball/Ball.flm").
    void WriteStrip(const std::string& name, const filmstrip_tool::Strip& strip) const
    {
        const filmstrip_tool::Files files = filmstrip_tool::Encode(strip);
        sandbox.Write(name, files.pixels);
        sandbox.Write(HeaderPath(name), files.header);
    }

    static std::string HeaderPath(const std::string& name) { return name.substr(0, name.rfind('.')) + ".flh"; }

    // The game's path for a native relative path ("Art/x.flm" gives
    // "\Art\x.flm").
    static std::string GamePath(std::string name)
    {
        for (char& c : name)
            if (c == '/')
                c = '\\';
        return "\\" + name;
    }

    // The frame's pixels as top-down rows of its width.
    static std::vector<std::string> FramePixels(Filmstrip& strip, int frame)
    {
        const XRect b = strip.GetBounds(frame);
        const int w = b.right - b.left, h = b.bottom - b.top;
        const unsigned char* bits = strip.GetBits(frame);
        std::vector<std::string> rows;
        for (int row = 0; row < h; ++row)
            rows.emplace_back(reinterpret_cast<const char*>(bits) + size_t(h - 1 - row) * size_t(strip.GetRowBytes(frame)),
                              size_t(w));
        strip.CloseBits();
        return rows;
    }

    int32_t cacheAtStart = 0;
};
