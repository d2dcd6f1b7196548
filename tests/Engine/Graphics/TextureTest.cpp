// Textures: specs, the shared tiled copies and their cache, remapped shade
// copies, loading and tiling, and load failures.

#include <cstring>
#include <functional>
#include <string>

#include "DrawPortTestSupport.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/RenderBlock.h"
#include "Graphics/XTexture.h"
#include "support/BmpBuilder.h"

using testsupport::GamePaletteBitmap;
using testsupport::PixelFn;

namespace {


class TextureTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        // Bitmap loading builds the lookup tables once; built first, they
        // leave the identity translation below in place.
        XDrawPort::CreateITable();
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        // Every test starts with an empty cache.
        XTexture::XTiled::s_XTiledTextures.SetSize(0);
    }

    void WriteBitmap(const char* relative, int width, int height, const PixelFn& pixel) const
    {
        sandbox.Write(relative, GamePaletteBitmap(width, height, pixel));
    }

    // Pixel (x, y), y from the top, of a texture's current pixels.
    static uint8_t Texel(XTexture& t, int x, int y)
    {
        const unsigned char* bits = t.GetBits();
        const uint8_t v = bits[(t.GetBounds().bottom - 1 - y) * t.GetRowBytes() + x];
        t.CloseBits();
        return v;
    }

    static ErrorType LoadError(XTexture& t)
    {
        try {
            t.GetBits();
            t.CloseBits();
        } catch (ErrorType code) {
            return code;
        }
        return eErrNone;
    }

};

uint8_t Stripes(int x, int y)
{
    return uint8_t(20 + (x + 3 * y) % 50);
}

TEST_F(TextureTest, SpecsCompareNamesIgnoringCaseAndNeverOverrunTheirName)
{
    const XTextureSpec a("\\Art\\Fur.bmp", 37, 20, true, -1);
    EXPECT_EQ(XTextureSpec("\\ART\\fur.BMP", 37, 20, true, -1), a);
    EXPECT_FALSE(XTextureSpec("\\Art\\Fur2.bmp", 37, 20, true, -1) == a);
    EXPECT_FALSE(XTextureSpec("\\Art\\Fur.bmp", 38, 20, true, -1) == a);
    EXPECT_FALSE(XTextureSpec("\\Art\\Fur.bmp", 37, 21, true, -1) == a);
    EXPECT_FALSE(XTextureSpec("\\Art\\Fur.bmp", 37, 20, false, -1) == a);
    EXPECT_FALSE(XTextureSpec("\\Art\\Fur.bmp", 37, 20, true, 0) == a);

    // Row bytes round the width up to 4 and take no part in equality.
    XTexture t(nullptr, "\\Art\\Fur.bmp", 37, 20, true, -1);
    EXPECT_EQ(t.GetRowBytes(), 40);
    XTextureSpec b = a;
    b.SetRowBytes(64);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(t.IsRemapable());
    EXPECT_FALSE(t.IsComplexRemap());
    EXPECT_TRUE(XTextureSpec("x", 4, 4, true, 3).IsComplexRemap());

    // A name from a figure file longer than the buffer is cut, not copied
    // past it.
    const std::string huge(5000, 'q');
    const XTextureSpec longName(huge.c_str(), 8, 8, true, -1);
    EXPECT_EQ(std::strlen(longName.GetName()), size_t(cMaxPath - 1));
    XTextureSpec renamed = a;
    renamed.SetName(huge.c_str());
    EXPECT_EQ(std::strlen(renamed.GetName()), size_t(cMaxPath - 1));
}

TEST_F(TextureTest, NamesDifferingOnlyInCaseShareOneTiledCopy)
{
    WriteBitmap("Art/Fur.bmp", 16, 16, Stripes);
    auto* a = new XTexture(nullptr, "\\Art\\Fur.bmp", 64, 64, true, -1);
    auto* b = new XTexture(nullptr, "\\ART\\FUR.bmp", 64, 64, true, -1);
    EXPECT_EQ(&a->GetTiled(), &b->GetTiled());
    EXPECT_EQ(a->GetTiled().GetRefCount(), 2);
    EXPECT_EQ(XTexture::XTiled::s_XTiledTextures.GetSize(), 1);

    // One load serves both: with the bitmap gone the second still has its
    // pixels.
    ASSERT_TRUE(a->VerifyActualLoad());
    std::filesystem::remove(sandbox.Program() / "Art/Fur.bmp");
    ASSERT_TRUE(b->VerifyActualLoad());
    EXPECT_EQ(Texel(*b, 17, 1), Stripes(1, 1));

    // Any other size, remap flag or complex index gets a copy of its own.
    XTexture otherSize(nullptr, "\\Art\\Fur.bmp", 64, 32, true, -1);
    XTexture fixed(nullptr, "\\Art\\Fur.bmp", 64, 64, false, -1);
    XTexture complex(nullptr, "\\Art\\Fur.bmp", 64, 64, true, 2);
    EXPECT_NE(&otherSize.GetTiled(), &a->GetTiled());
    EXPECT_NE(&fixed.GetTiled(), &a->GetTiled());
    EXPECT_NE(&complex.GetTiled(), &a->GetTiled());
    EXPECT_NE(&fixed.GetTiled(), &complex.GetTiled());

    // A copy shares the tiled copy, without the source's remap.
    a->SetRemap(57);
    XTexture copy(*a);
    EXPECT_EQ(&copy.GetTiled(), &a->GetTiled());
    EXPECT_EQ(copy.GetRemapShade(), -1);
    EXPECT_EQ(copy.GetRemapRamp(), -1);
    EXPECT_EQ(a->GetTiled().GetRefCount(), 3);

    // A copy that can no longer match is never handed out again.
    a->GetTiled().SetCantMatch();
    XTexture later(nullptr, "\\art\\fur.bmp", 64, 64, true, -1);
    EXPECT_NE(&later.GetTiled(), &a->GetTiled());

    delete a;
    delete b;
}

TEST_F(TextureTest, LastReleaseFreesTheTiledCopyAndItsSlotIsReused)
{
    auto& cache = XTexture::XTiled::s_XTiledTextures;
    auto* first = new XTexture(nullptr, "\\Art\\One.bmp", 8, 8, true, -1);
    auto* second = new XTexture(nullptr, "\\Art\\Two.bmp", 8, 8, true, -1);
    auto* secondToo = new XTexture(*second);
    ASSERT_EQ(cache.GetSize(), 2);
    EXPECT_EQ(cache[1].Get(), &second->GetTiled());

    delete second;
    EXPECT_EQ(cache[1].Get(), &secondToo->GetTiled());
    delete secondToo;
    EXPECT_EQ(cache[1].Get(), nullptr);

    XTexture third(nullptr, "\\Art\\Three.bmp", 8, 8, true, -1);
    EXPECT_EQ(cache.GetSize(), 2);
    EXPECT_EQ(cache[1].Get(), &third.GetTiled());
    delete first;
    EXPECT_EQ(cache[0].Get(), nullptr);
}

TEST_F(TextureTest, RemapTakesShadeAndRampFromRampColoursOnly)
{
    XTexture simple(nullptr, "\\Art\\T.bmp", 8, 8, true, -1);
    XTexture fixed(nullptr, "\\Art\\T.bmp", 8, 8, false, -1);
    XTexture complex(nullptr, "\\Art\\T.bmp", 8, 8, true, 0);
    struct Case {
        XTexture* texture;
        int color, shade, ramp, offset;
    };
    const Case cases[] = {
        {&simple, 9, -1, -1, -10},   {&simple, 230, -1, -1, -10}, {&simple, -1, -1, -1, -10},
        {&simple, 10, 0, 0, 0},      {&simple, 229, 9, 21, 210},  {&simple, 57, 7, 4, 40},
        {&fixed, 229, 9, 0, 0},      {&complex, 57, 7, 4, 50},    {&complex, 10, 0, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        c.texture->SetRemap(c.color);
        EXPECT_EQ(c.texture->GetRemapShade(), c.shade);
        EXPECT_EQ(c.texture->GetRemapRamp(), c.ramp);
        EXPECT_EQ(c.texture->GetTextureOffset(), c.offset);
    }

    RenderBlock block(eRenderMode_Software);
    block.itsColor = 57;
    EXPECT_TRUE(XTexture::SetTextureOffsetAndRemap(block, &complex));
    EXPECT_EQ(block.itsTexture, &complex);
    EXPECT_EQ(block.itsTextureOffset, 50);
    EXPECT_TRUE(block.itsComplexRemap);
    EXPECT_TRUE(XTexture::SetTextureOffsetAndRemap(block, &simple));
    EXPECT_EQ(block.itsTextureOffset, 40);
    EXPECT_FALSE(block.itsComplexRemap);

    block.itsColor = 244;
    EXPECT_FALSE(XTexture::SetTextureOffsetAndRemap(block, &simple));
    EXPECT_EQ(block.itsTexture, nullptr);
    EXPECT_EQ(block.itsTextureOffset, 0);
    block.itsColor = 57;
    block.itsComplexRemap = true;
    EXPECT_FALSE(XTexture::SetTextureOffsetAndRemap(block, nullptr));
    EXPECT_FALSE(block.itsComplexRemap);
}

TEST_F(TextureTest, ShadeCopiesMoveRampTexelsIntoRampZeroAndAreSharedAcrossRamps)
{
    // Texels 10..39 (three ramps) in the first row, then non-ramp indices.
    const PixelFn pixel = [](int x, int y) { return uint8_t(y == 0 ? 10 + x : (x % 2 ? 5 : 240)); };
    WriteBitmap("Art/Ramp.bmp", 32, 4, pixel);
    XTexture simple(nullptr, "\\Art\\Ramp.bmp", 32, 4, true, -1);
    XTexture fixed(nullptr, "\\Art\\Ramp.bmp", 32, 4, false, -1);
    XTexture complex(nullptr, "\\Art\\Ramp.bmp", 32, 4, true, 1);

    // Shade 4 is the identity within ramp 0.
    simple.SetRemap(14);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(Texel(simple, x, 0), 10 + x % 10) << x;
    EXPECT_EQ(Texel(simple, 1, 1), 5);
    EXPECT_EQ(Texel(simple, 0, 1), 240);

    // Shade 0 darkens: source shade 9 becomes 5, shade 0 stays.
    simple.SetRemap(50);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(Texel(simple, x, 0), 10 + XTexture::s_ShadeRemapTable[0][x % 10]) << x;
    EXPECT_EQ(Texel(simple, 19, 0), 15);
    EXPECT_EQ(Texel(simple, 10, 0), 10);

    // One copy per shade, whatever the ramp.
    const unsigned char* shade0 = simple.GetBits();
    simple.CloseBits();
    simple.SetRemap(210);
    EXPECT_EQ(simple.GetBits(), shade0);
    simple.CloseBits();
    EXPECT_NE(simple.GetTiled().GetRemapBits(0), nullptr);
    EXPECT_EQ(simple.GetTiled().GetRemapBits(1), nullptr);

    // Complex and fixed textures copy their pixels unchanged.
    for (XTexture* t : {&fixed, &complex}) {
        t->SetRemap(50);
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(Texel(*t, x, 0), 10 + x);
    }

    // Without a remap the tiled pixels themselves.
    simple.SetRemap(230);
    const unsigned char* base = simple.GetBaseBits();
    EXPECT_EQ(simple.GetBits(), base);
    simple.CloseBits();
    simple.CloseBaseBits();
}

TEST_F(TextureTest, BitmapsTileTheSquareAndSetWholeTileDistances)
{
    struct Case {
        int bitmapWidth, bitmapHeight, squareWidth, squareHeight, xDist, yDist;
    };
    const Case cases[] = {
        {100, 30, 256, 90, 128, 30},  // 100 does not divide 256: half the square
        {64, 64, 256, 256, 128, 128},
        {256, 16, 256, 64, 128, 32},  // one tile only: half the square
        {24, 20, 48, 60, 24, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmapWidth);
        const std::string name = "Art/Tile" + std::to_string(c.bitmapWidth) + ".bmp";
        WriteBitmap(name.c_str(), c.bitmapWidth, c.bitmapHeight, Stripes);
        const std::string lookup = "\\Art\\Tile" + std::to_string(c.bitmapWidth) + ".bmp";
        XTexture t(nullptr, lookup.c_str(), c.squareWidth, c.squareHeight, true, -1);
        EXPECT_EQ(t.GetXTileDist(), -1);
        ASSERT_TRUE(t.VerifyActualLoad());
        EXPECT_EQ(t.GetXTileDist(), c.xDist);
        EXPECT_EQ(t.GetYTileDist(), c.yDist);
        for (int y = 0; y < c.squareHeight; y += 7) {
            for (int x = 0; x < c.squareWidth; x += 5)
                ASSERT_EQ(Texel(t, x, y), Stripes(x % c.bitmapWidth, y % c.bitmapHeight)) << x << "," << y;
        }
    }
}

TEST_F(TextureTest, TransparentIndexIsFoundByScanningWidthTimesHeightBytes)
{
    XTexture unloaded(nullptr, "\\Art\\None.bmp", 8, 8, true, -1);
    EXPECT_TRUE(unloaded.HasTransparentIndex());

    WriteBitmap("Art/Plain.bmp", 3, 2, [](int, int) { return uint8_t(30); });
    XTexture plain(nullptr, "\\Art\\Plain.bmp", 6, 4, true, -1);
    ASSERT_TRUE(plain.VerifyActualLoad());
    EXPECT_FALSE(plain.HasTransparentIndex());

    WriteBitmap("Art/Hole.bmp", 3, 2, [](int x, int y) { return uint8_t(x == 1 && y == 1 ? 253 : 30); });
    XTexture hole(nullptr, "\\Art\\Hole.bmp", 6, 4, true, -1);
    ASSERT_TRUE(hole.VerifyActualLoad());
    EXPECT_TRUE(hole.HasTransparentIndex());

    // Rows are 4 bytes apart: 3 x 2 bytes cover the bottom row, its padding
    // byte and two pixels of the top row, so the top row's last pixel is
    // not looked at.
    WriteBitmap("Art/Late.bmp", 3, 2, [](int x, int y) { return uint8_t(x == 2 && y == 0 ? 253 : 30); });
    XTexture late(nullptr, "\\Art\\Late.bmp", 6, 4, true, -1);
    ASSERT_TRUE(late.VerifyActualLoad());
    EXPECT_FALSE(late.HasTransparentIndex());
}

TEST_F(TextureTest, LoadFailuresAreClearedErrorsAndLeaveNoPixels)
{
    WriteBitmap("Art/Empty.bmp", 8, 8, [](int, int) { return uint8_t(250); });
    WriteBitmap("Art/Good.bmp", 8, 8, Stripes);
    struct Case {
        const char* name;
        int width, height;
        ErrorType error;
    };
    const Case cases[] = {
        {"\\Art\\Missing.bmp", 16, 16, eErrAssetNotFound},
        {"\\Art\\Empty.bmp", 16, 16, eErrDataCorruption},  // nothing left after trimming
        {"\\Art\\Good.bmp", 0, 16, eErrDataCorruption},    // an empty square
        {"\\Art\\Good.bmp", 16, 0, eErrDataCorruption},
        {"\\Art\\Good.bmp", -8, 16, eErrDataCorruption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XTexture t(nullptr, c.name, c.width, c.height, true, -1);
        XApex::theirError = eErrNone;
        EXPECT_FALSE(t.VerifyActualLoad());
        EXPECT_EQ(XApex::theirError, eErrNone);
        EXPECT_EQ(XApex::lastClearedError, c.error);
        EXPECT_FALSE(t.GetTiled().GetTiledBits().IsAllocated());
        // The next request tries again, and fails the same way.
        t.SetRemap(57);
        EXPECT_EQ(LoadError(t), c.error);
        EXPECT_EQ(t.GetTiled().GetRemapBits(7), nullptr);
        EXPECT_EQ(t.GetTiled().GetXTileDist(), -1);
        XApex::theirError = eErrNone;
    }
}

TEST_F(TextureTest, PurgedPixelsAreRebuilt)
{
    WriteBitmap("Art/Purge.bmp", 10, 10, Stripes);
    XTexture t(nullptr, "\\Art\\Purge.bmp", 20, 20, true, -1);
    ASSERT_TRUE(t.VerifyActualLoad());
    t.GetTiled().GetTiledBits().Purge();
    EXPECT_EQ(Texel(t, 13, 12), Stripes(3, 2));

    t.SetRemap(14);
    EXPECT_EQ(Texel(t, 13, 12), 10 + Stripes(3, 2) % 10);
    t.GetTiled().GetRemapBits(4)->Purge();
    EXPECT_EQ(Texel(t, 13, 12), 10 + Stripes(3, 2) % 10);
}

} // namespace
