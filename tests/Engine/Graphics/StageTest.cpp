// The stage: the sizes of its ports, the tile port and the refills of the
// background, drawing one sprite along the dirt, and the frames it composes,
// of which only what changed reaches the screen.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "DrawPortTestSupport.h"
#include "Graphics/DirtList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/FilmstripFormat.h"
#include "Graphics/XCapture.h"
#include "Graphics/XSprite.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "support/PrintRect.h"

namespace {

// A sprite that fills its rectangle with one colour (within the clip) and
// records the clip rectangle of every drawing.
class BoxSprite : public ZuraSprite {
public:
    BoxSprite(const XRect& r, int color) : m_Color(color) { SetDrawRect(r); }

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        clips.push_back(*clip);
        XRect part;
        part.Intersect(*clip, *spriteRect);
        if (port != nullptr && part != XRect())
            port->XFillRect(part, m_Color);
    }

    std::vector<XRect> clips;

private:
    int m_Color;
};

constexpr int cSpriteColor = 40;
constexpr int cOtherColor = 60;
constexpr int cDeadColor = 70;
constexpr int cSolidColor = 90;

// Tile pixels: a pattern that tells every position of a 300 x 300 tile
// apart from its neighbours, never the transparent index.
int TilePattern(int x, int y)
{
    return 10 + (x * 7 + y * 13) % 200;
}

std::string Le16(int v)
{
    std::string s;
    PutLE(s, uint32_t(v) & 0xFFFF, 2);
    return s;
}

// The header of a one-frame strip with the given frame bounds.
std::string OneFrameHeader(const XRect& bounds)
{
    std::string s = Le16(filmstrip_format::cFormatTag) + Le16(0) + Le16(1) + Le16(bounds.right - bounds.left) +
                    Le16(bounds.bottom - bounds.top) + Le16(0);
    for (int v : {bounds.left, bounds.top, bounds.right, bounds.bottom})
        s += Le16(v);
    for (int v : {0, 0, 1024, 768})
        s += Le16(v);
    s.append(size_t(filmstrip_format::cCommentSize), '\0');
    PutLE(s, uint32_t(filmstrip_format::cFlagEndsGroup), 4);
    PutLE(s, 0, 4);
    return s;
}

class StageTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        WritePaletteBitmap(GridPalette());
    }

    void TearDown() override
    {
        delete g_Stage;
        g_Stage = nullptr;
        for (BoxSprite* s : owned)
            delete s;
        DrawPortTest::TearDown();
    }

    // A display of the given size, a main window as large as the shell, the
    // screen port on it, and the stage with both ports.
    void MakeStage(int displayWidth = 640, int displayHeight = 480, int shellWidth = 320, int shellHeight = 240)
    {
        OpenScreen(shellWidth, shellHeight);
        g_ShlGlobals->m_displayRect = XRect(0, 0, displayWidth, displayHeight);
        g_Stage = new XStage;
        g_Stage->InitStage(true, true);
    }

    BoxSprite* Add(const XRect& r, int color)
    {
        auto* s = new BoxSprite(r, color);
        owned.push_back(s);
        sprites.Append(s);
        return s;
    }

    // One frame as the game draws it: screen port open around the stage.
    void Frame()
    {
        backend->ClearPresentLog();
        ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
        g_Stage->DrawSprites(sprites);
        XDrawPort::CloseScreenDrawPort();
    }

    std::vector<XRect> Presented() const
    {
        std::vector<XRect> out;
        for (const plat::PresentRecord& p : backend->PresentLog())
            for (const plat::Rect& r : p.rects)
                out.push_back(XRect(r.left, r.top, r.right, r.bottom));
        return out;
    }

    static std::vector<XRect> Sorted(std::vector<XRect> rects)
    {
        std::sort(rects.begin(), rects.end(), [](const XRect& a, const XRect& b) {
            return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
        });
        return rects;
    }

    // A pixel of the draw port in stage coordinates.
    static int DrawPixel(int x, int y) { return Pixel(*g_Stage->GetDrawPort(), x + cStageMargin, y + cStageMargin); }
    static int SavePixel(int x, int y) { return Pixel(*g_Stage->GetSavePort(), x, y); }

    uint32_t ScreenPixel(int x, int y) const
    {
        const plat::ScreenSurface* surface = plat::WindowSurface(window);
        return surface->pixels[size_t(y) * size_t(surface->pitch) + size_t(x)] & 0xFFFFFF;
    }

    static uint32_t ColorOf(int index)
    {
        const plat::ColorQuad c = Entry(index);
        return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
    }

    // A blank strip of the given size whose frame 0 holds the tile pattern.
    static void PatternStrip(Filmstrip& strip, int width, int height)
    {
        strip.LoadEmptyFilmstrip(XSize(width, height));
        unsigned char* bits = strip.GetBits(0);
        const int rowBytes = strip.GetRowBytes(0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[(height - 1 - y) * rowBytes + x] = uint8_t(TilePattern(x, y));
        strip.CloseBits();
    }

    zqvector<ZuraSprite*> sprites;
    std::vector<BoxSprite*> owned;
};

struct PortSizeCase {
    int displayWidth;
    int displayHeight;
    int saveWidth;
    int saveHeight;
};

TEST_F(StageTest, PortSizesFollowTheDisplay)
{
    MakeStage();
    const PortSizeCase cases[] = {
        {640, 480, 1024, 768},
        {800, 600, 1024, 768},   // 800 is less than 801
        {1024, 600, 1024, 768},  // too low: both sides become the smallest stage's
        {801, 601, 801, 601},
        {1024, 768, 1024, 768},
        {1280, 1024, 1280, 1024},
    };
    for (const PortSizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayWidth) + " x " + std::to_string(c.displayHeight));
        g_ShlGlobals->m_displayRect = XRect(0, 0, c.displayWidth, c.displayHeight);
        g_Stage->InitStage(true, true);
        ASSERT_NE(g_Stage->GetSavePort(), nullptr);
        ASSERT_NE(g_Stage->GetDrawPort(), nullptr);
        EXPECT_EQ(g_Stage->GetSavePort()->GetBounds(), XRect(0, 0, c.saveWidth, c.saveHeight));
        // The draw port reaches the margin beyond the stage on every side.
        EXPECT_EQ(g_Stage->GetDrawPort()->GetBounds(),
                  XRect(0, 0, c.saveWidth + 2 * cStageMargin, c.saveHeight + 2 * cStageMargin));
        EXPECT_EQ(g_Stage->GetDrawPort()->GetOrigin(), XPoint(cStageMargin, cStageMargin));
        EXPECT_TRUE(g_Stage->GetSaveAllDirty());
    }

    // Rebuilding keeps to the ports that exist.
    g_Stage->InitStage(true, false);
    EXPECT_EQ(g_Stage->GetDrawPort(), nullptr);
    g_ShlGlobals->m_displayRect = XRect(0, 0, 640, 480);
    g_Stage->RedoStage();
    ASSERT_NE(g_Stage->GetSavePort(), nullptr);
    EXPECT_EQ(g_Stage->GetSavePort()->GetBounds(), XRect(0, 0, 1024, 768));
    EXPECT_EQ(g_Stage->GetDrawPort(), nullptr);
}

TEST_F(StageTest, FirstFrameRebuildsTheBackgroundAndRedrawsTheWholeShell)
{
    MakeStage();
    BoxSprite* s = Add(XRect(10, 10, 30, 30), cSpriteColor);
    Frame();

    EXPECT_EQ(Presented(), std::vector<XRect>{XRect(0, 0, 320, 240)});
    EXPECT_EQ(SavePixel(1000, 700), cStageDefaultColor);
    EXPECT_EQ(ScreenPixel(15, 15), ColorOf(cSpriteColor));
    EXPECT_EQ(ScreenPixel(100, 100), ColorOf(cStageDefaultColor));
    EXPECT_FALSE(s->GetDirty());
    EXPECT_FALSE(g_Stage->GetSaveAllDirty());
    EXPECT_FALSE(g_Stage->GetDrawAllDirty());
}

TEST_F(StageTest, IdleFrameCopiesNothingAndCleansNoSprite)
{
    MakeStage();
    BoxSprite* s = Add(XRect(10, 10, 30, 30), cSpriteColor);
    Frame();
    s->clips.clear();

    // Dirt without the dirty flag does not make the sprite take part.
    s->SetDirty(XRect(12, 12, 14, 14), false);
    Frame();

    EXPECT_TRUE(backend->PresentLog().empty());
    EXPECT_TRUE(s->clips.empty());
    EXPECT_EQ(s->GetDrawDirt().GetN(), 1);
}

struct MoveCase {
    const char* name;
    XPoint by;
    std::vector<XRect> copied;
};

TEST_F(StageTest, MovedSpriteCopiesOnlyItsOldAndNewPlaces)
{
    const MoveCase cases[] = {
        // A few pixels: the two places overlap and are copied as one.
        {"near", XPoint(3, 2), {XRect(10, 10, 33, 32)}},
        // Far: two rectangles, exactly the old and the new place.
        {"far", XPoint(200, 150), {XRect(10, 10, 30, 30), XRect(210, 160, 230, 180)}},
    };
    MakeStage();
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxSprite* s = Add(XRect(10, 10, 30, 30), cSpriteColor);
        Add(XRect(250, 20, 300, 60), cOtherColor);
        g_Stage->SetDirty(false);
        Frame();

        s->SetDrawPoint(XPoint(20 + c.by.x, 20 + c.by.y));
        Frame();

        EXPECT_EQ(Sorted(Presented()), Sorted(c.copied));
        EXPECT_EQ(ScreenPixel(10, 10), ColorOf(cStageDefaultColor));
        EXPECT_EQ(ScreenPixel(10 + c.by.x, 10 + c.by.y), ColorOf(cSpriteColor));
        EXPECT_EQ(ScreenPixel(29 + c.by.x, 29 + c.by.y), ColorOf(cSpriteColor));

        for (BoxSprite* o : owned)
            delete o;
        owned.clear();
        sprites.RemoveAll();
    }
}

TEST_F(StageTest, OnlySeeThroughSpritesHaveTheirOldPlaceRefilled)
{
    MakeStage();
    for (const bool cThrough : {true, false}) {
        SCOPED_TRACE(cThrough ? "see-through" : "covering");
        sprites.RemoveAll();
        BoxSprite* s = Add(XRect(10, 10, 30, 30), cSpriteColor);
        s->SetCThrough(cThrough);
        g_Stage->SetDirty(false);
        Frame();

        s->SetDrawPoint(XPoint(120, 120));
        Frame();

        // A covering sprite's old place is copied again but not refilled.
        EXPECT_EQ(DrawPixel(15, 15), cThrough ? cStageDefaultColor : cSpriteColor);
        EXPECT_EQ(DrawPixel(115, 115), cSpriteColor);
    }
}

TEST_F(StageTest, StillSpriteIsRedrawnOnlyWhereTheDirtTouchesIt)
{
    MakeStage();
    BoxSprite* back = Add(XRect(0, 0, 200, 200), cOtherColor);
    BoxSprite* front = Add(XRect(20, 20, 40, 40), cSpriteColor);
    Frame();
    back->clips.clear();
    front->clips.clear();

    front->SetDrawPoint(XPoint(35, 30));
    Frame();

    EXPECT_EQ(back->clips, std::vector<XRect>{XRect(20, 20, 45, 40)});
    EXPECT_EQ(front->clips, std::vector<XRect>{XRect(25, 20, 45, 40)});
    EXPECT_EQ(ScreenPixel(22, 25), ColorOf(cOtherColor));
    EXPECT_EQ(ScreenPixel(30, 25), ColorOf(cSpriteColor));
    EXPECT_EQ(ScreenPixel(100, 100), ColorOf(cOtherColor));
}

struct DrawCase {
    const char* name;
    std::vector<XRect> dirt;
    int drawFull;
    bool blitFull;
    std::vector<XRect> clips;
    bool character = false;
};

// A box that answers as a character (whose figure is drawn whole).
class CharacterBoxSprite : public BoxSprite {
public:
    using BoxSprite::BoxSprite;
    bool character = false;
    bool GetIsChrz() const override { return character; }
};

TEST_F(StageTest, DrawClipsTheSpriteToEachDirtRectangleThatReachesIt)
{
    const DrawCase cases[] = {
        {"one piece", {XRect(0, 0, 10, 10)}, 0, false, {XRect(5, 5, 10, 10)}},
        {"two pieces", {XRect(0, 0, 10, 10), XRect(15, 15, 30, 30)}, 0, false,
         {XRect(5, 5, 10, 10), XRect(15, 15, 20, 20)}},
        {"covered", {XRect(0, 0, 50, 50), XRect(6, 6, 8, 8)}, 0, false, {XRect(5, 5, 20, 20)}},
        {"draw-full", {XRect(0, 0, 10, 10), XRect(15, 15, 30, 30)}, 1, false, {XRect(5, 5, 20, 20)}},
        {"blit-full", {XRect(100, 100, 110, 110)}, 0, true, {XRect(5, 5, 20, 20)}},
        {"untouched", {XRect(100, 100, 110, 110)}, 0, false, {}},
        // A character is drawn once, whole, however many pieces reach it.
        {"character, two pieces", {XRect(0, 0, 10, 10), XRect(15, 15, 30, 30)}, 0, false, {XRect(5, 5, 20, 20)},
         true},
        {"character, untouched", {XRect(100, 100, 110, 110)}, 0, false, {}, true},
    };
    XStage stage;
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterBoxSprite s(XRect(5, 5, 20, 20), cSpriteColor);
        s.character = c.character;
        s.SetClean();
        s.SetDrawFull(c.drawFull);
        if (c.blitFull)
            s.SetDirty(false);
        XRegion dirt;
        for (const XRect& r : c.dirt)
            dirt.JustAppend(r);

        stage.Draw(&s, nullptr, dirt);

        EXPECT_EQ(s.clips, c.clips);
        // Drawn or not, the sprite is clean afterwards.
        EXPECT_FALSE(s.GetBlitFull());
    }
}

TEST_F(StageTest, DrawDeadSpritesLiveInTheBackgroundLayer)
{
    MakeStage();
    BoxSprite* dead = Add(XRect(50, 50, 70, 70), cDeadColor);
    dead->SetDrawDead(true);
    BoxSprite* mover = Add(XRect(40, 40, 60, 60), cSpriteColor);
    Frame();
    EXPECT_EQ(SavePixel(55, 55), cDeadColor);
    EXPECT_EQ(SavePixel(45, 45), cStageDefaultColor);
    EXPECT_EQ(DrawPixel(55, 55), cSpriteColor);
    dead->clips.clear();

    // The mover leaves: the background layer shows through where it was,
    // the dead sprite included, without drawing that sprite again.
    mover->SetDrawPoint(XPoint(200, 200));
    Frame();
    EXPECT_EQ(ScreenPixel(55, 55), ColorOf(cDeadColor));
    EXPECT_EQ(ScreenPixel(45, 45), ColorOf(cStageDefaultColor));
    EXPECT_TRUE(dead->clips.empty());

    // Changing it redraws the save port and, through it, the window.
    dead->SetDrawPoint(XPoint(100, 100));
    Frame();
    EXPECT_EQ(SavePixel(55, 55), cStageDefaultColor);
    EXPECT_EQ(SavePixel(95, 95), cDeadColor);
    EXPECT_EQ(ScreenPixel(55, 55), ColorOf(cStageDefaultColor));
    EXPECT_EQ(ScreenPixel(95, 95), ColorOf(cDeadColor));
}

struct TileCase {
    int tileWidth;
    int tileHeight;
    int portWidth;
    int portHeight;
};

TEST_F(StageTest, TilePortHoldsWholeTilesBeyond256Pixels)
{
    MakeStage();
    const TileCase cases[] = {
        {100, 100, 300, 300},
        {256, 256, 512, 512},
        {300, 300, 300, 300},
        {40, 300, 280, 300},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.tileWidth) + " x " + std::to_string(c.tileHeight));
        Filmstrip strip;
        PatternStrip(strip, c.tileWidth, c.tileHeight);
        g_Stage->LoadTilePort(strip, false);
        ASSERT_NE(g_Stage->GetTilePort(), nullptr);
        XDrawPort& tile = *g_Stage->GetTilePort();
        EXPECT_EQ(tile.GetBounds(), XRect(0, 0, c.portWidth, c.portHeight));
        for (const XPoint p : {XPoint(0, 0), XPoint(c.portWidth - 1, c.portHeight - 1),
                               XPoint(std::min(c.tileWidth + 3, c.portWidth - 1), 5), XPoint(7, c.portHeight - 2)}) {
            EXPECT_EQ(Pixel(tile, p.x, p.y), TilePattern(p.x % c.tileWidth, p.y % c.tileHeight));
        }
        EXPECT_TRUE(g_Stage->GetSaveAllDirty());
    }
}

TEST_F(StageTest, TileWithoutAreaLeavesNoTilePortAndTheStageFillsWithItsColour)
{
    MakeStage();
    g_Stage->SetColor(cSolidColor);
    for (const XRect bounds : {XRect(0, 0, 0, 10), XRect(5, 5, 25, 5)}) {
        SCOPED_TRACE(bounds.right - bounds.left == 0 ? "no width" : "no height");
        Filmstrip good;
        PatternStrip(good, 100, 100);
        g_Stage->LoadTilePort(good, false);
        ASSERT_NE(g_Stage->GetTilePort(), nullptr);
        Frame();

        sandbox.Write("Art/Tiles/Flat.flh", OneFrameHeader(bounds));
        sandbox.Write("Art/Tiles/Flat.flm", std::string(16, '\0'));
        Filmstrip flat;
        flat.LoadFilmstrip("\\Art\\Tiles\\Flat.flm");
        g_Stage->LoadTilePort(flat, false);

        EXPECT_EQ(g_Stage->GetTilePort(), nullptr);
        EXPECT_TRUE(g_Stage->GetSaveAllDirty());
        Frame();
        EXPECT_EQ(SavePixel(3, 3), cSolidColor);
        EXPECT_EQ(ScreenPixel(3, 3), ColorOf(cSolidColor));
    }
}

TEST_F(StageTest, CopyTilePortCutsTheRectangleAlongTheTileGrid)
{
    MakeStage();
    Filmstrip strip;
    PatternStrip(strip, 300, 300);
    g_Stage->LoadTilePort(strip, false);

    // Four pieces: from the cells at (0, 0), (300, 0), (0, 300), (300, 300).
    auto target = MakePort(400, 400, 1);
    g_Stage->CopyTilePort(*target, XRect(250, 250, 350, 350));
    int wrong = 0;
    for (int y = 240; y < 360; ++y) {
        for (int x = 240; x < 360; ++x) {
            const bool inside = x >= 250 && x < 350 && y >= 250 && y < 350;
            const int expected = inside ? TilePattern(x % 300, y % 300) : 1;
            wrong += Pixel(*target, x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);

    // Negative stage coordinates start in the cell to the left and above.
    g_Stage->CopyTilePort(*g_Stage->GetDrawPort(), XRect(-20, -20, 20, 20));
    EXPECT_EQ(DrawPixel(-20, -20), TilePattern(280, 280));
    EXPECT_EQ(DrawPixel(-1, 5), TilePattern(299, 5));
    EXPECT_EQ(DrawPixel(19, 19), TilePattern(19, 19));
}

TEST_F(StageTest, ThePlayOffsetShiftsTheTilesUnderTheWindow)
{
    // A room shown from its bottom: the point (x, y + 228) of the picture
    // shows at (x, y) of the window, on both sides of a tile's edge.
    MakeStage();
    Filmstrip strip;
    PatternStrip(strip, 300, 300);
    g_Stage->LoadTilePort(strip, false);
    g_ShlGlobals->m_clipOffset = XPoint(0, 228);
    auto target = MakePort(400, 400, 1);
    g_Stage->CopyTilePort(*target, XRect(0, 0, 400, 400));
    int wrong = 0;
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 400; x += 3)
            wrong += Pixel(*target, x, y) != TilePattern(x % 300, (y + 228) % 300);
    EXPECT_EQ(wrong, 0);
    g_ShlGlobals->m_clipOffset = XPoint(0, 0);
}

TEST_F(StageTest, TiledBackgroundReachesTheScreenUnlessTheStageIsSolid)
{
    MakeStage();
    Filmstrip strip;
    PatternStrip(strip, 100, 100);
    g_Stage->LoadTilePort(strip, false);
    Frame();
    EXPECT_EQ(SavePixel(250, 130), TilePattern(50, 30));
    EXPECT_EQ(ScreenPixel(250, 130), ColorOf(TilePattern(50, 30)));

    g_Stage->SetSolid(true);
    g_Stage->SetColor(cSolidColor);
    g_Stage->SetDirty(true);
    Frame();
    EXPECT_EQ(SavePixel(250, 130), cSolidColor);
    EXPECT_EQ(ScreenPixel(250, 130), ColorOf(cSolidColor));
}

TEST_F(StageTest, FullScreenModeKeepsTheCapturedDesktopAsBackground)
{
    MakeStage();
    g_ShlGlobals->m_shlMode = eShlModeFullScreen;
    g_Stage->InitStage(true, true);
    // The desktop: the whole screen in one colour.
    plat::ScreenSurface desktop;
    desktop.width = 640;
    desktop.height = 480;
    desktop.pitch = 640;
    desktop.pixels.assign(640 * 480, ColorOf(cDeadColor));
    backend->SetDesktopPicture(desktop);

    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    g_Stage->FillStage(eShlModeFullScreen);
    XDrawPort::CloseScreenDrawPort();
    EXPECT_FALSE(g_Stage->GetSolid());
    BoxSprite* s = Add(XRect(10, 10, 30, 30), cSpriteColor);
    Frame();

    // The background layer was not refilled with the colour.
    EXPECT_EQ(ScreenPixel(100, 100), ColorOf(cDeadColor));
    EXPECT_EQ(ScreenPixel(15, 15), ColorOf(cSpriteColor));
    s->SetDrawPoint(XPoint(200, 200));
    Frame();
    EXPECT_EQ(ScreenPixel(15, 15), ColorOf(cDeadColor));
}

TEST_F(StageTest, FullScreenWithoutADesktopPictureIsSolidNotTheWindowsOldPixels)
{
    MakeStage();
    g_ShlGlobals->m_shlMode = eShlModeFullScreen;
    g_Stage->InitStage(true, true);
    // The window still holds old pixels; no picture of the desktop exists.
    plat::ScreenSurface* surface = plat::WindowSurface(window);
    std::fill(surface->pixels.begin(), surface->pixels.end(), ColorOf(cDeadColor));
    backend->SetDesktopPicture(plat::ScreenSurface{});
    g_Stage->SetColor(cSolidColor);

    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    g_Stage->FillStage(eShlModeFullScreen);
    XDrawPort::CloseScreenDrawPort();
    EXPECT_TRUE(g_Stage->GetSolid());
    Frame();
    EXPECT_EQ(ScreenPixel(100, 100), ColorOf(cSolidColor));
}

TEST_F(StageTest, FullScreenBackgroundIsTheDesktopUnderTheWindow)
{
    MakeStage();
    g_ShlGlobals->m_shlMode = eShlModeFullScreen;
    g_ShlGlobals->mHwndCurrent = window;
    plat::MoveWindowTo(window, 100, 50, 320, 240, false);
    // The window still holds the game's own pixels; the desktop shows one
    // colour left of x = 150 and another from there on.
    plat::ScreenSurface* surface = plat::WindowSurface(window);
    std::fill(surface->pixels.begin(), surface->pixels.end(), ColorOf(cDeadColor));
    plat::ScreenSurface desktop;
    desktop.width = 640;
    desktop.height = 480;
    desktop.pitch = 640;
    desktop.pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            desktop.pixels[size_t(y) * 640 + size_t(x)] = ColorOf(x < 150 ? cSpriteColor : cOtherColor);
    backend->SetDesktopPicture(desktop);

    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    g_Stage->FillStage(eShlModeFullScreen);
    XDrawPort::CloseScreenDrawPort();

    // Save port (x, y) holds the desktop at the window's place plus (x, y).
    EXPECT_EQ(SavePixel(40, 10), cSpriteColor);
    EXPECT_EQ(SavePixel(60, 10), cOtherColor);
    EXPECT_EQ(SavePixel(300, 200), cOtherColor);
    Frame();
    EXPECT_EQ(ScreenPixel(40, 100), ColorOf(cSpriteColor));
    EXPECT_EQ(ScreenPixel(60, 100), ColorOf(cOtherColor));
}

TEST_F(StageTest, DrawPictureShowsTheSpritesOnThePictureColour)
{
    MakeStage();
    Add(XRect(10, 10, 30, 30), cSpriteColor);
    Add(XRect(20, 20, 60, 60), cOtherColor);
    Frame();

    const XRect r(5, 5, 45, 45);
    void* picture = g_Stage->DrawPicture(sprites, r, false);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(g_Stage->GetDrawPort()->GetOrigin(), XPoint(cStageMargin, cStageMargin));

    const auto* data = static_cast<const uint8_t*>(plat::LockMemory(PictureHandle(picture)));
    ASSERT_NE(data, nullptr);
    const int rowBytes = 40;
    auto at = [&](int x, int y) { return int(data[cPicturePixelOffset + (39 - (y - r.top)) * rowBytes + (x - r.left)]); };
    EXPECT_EQ(at(12, 12), cSpriteColor);
    EXPECT_EQ(at(25, 25), cOtherColor);  // later sprites cover earlier ones
    EXPECT_EQ(at(6, 40), cStagePictureColor);
    plat::UnlockMemory(PictureHandle(picture));
    plat::FreeMemory(PictureHandle(picture));
}

int64_t AreaOf(const XRect& r)
{
    return int64_t(r.right - r.left) * (r.bottom - r.top);
}

// The pixels of the rectangle that the list's rectangles hold, counted once
// for each rectangle that holds them.
int64_t HeldArea(const XRegion& list, const XRect& r)
{
    int64_t area = 0;
    for (int i = 0; i < list.GetN(); ++i) {
        XRect common;
        area += AreaOf(common.Intersect(list[i], r));
    }
    return area;
}

TEST_F(StageTest, RefillListHoldsTheDirtOfTheSeeThroughSpritesOnceEach)
{
    // Random frames of many small sprites, some of them far apart (so the
    // lists fill up and merges are forced), now and then one that covers
    // its old place or a rectangle handed to the stage: after each frame the
    // refill list holds every pixel of the window's dirt from before the
    // frame and of the old and new places of every moved see-through
    // sprite, no pixel twice, within the list's capacity.
    constexpr int cShellWidth = 960;
    constexpr int cShellHeight = 720;
    MakeStage(1280, 1024, cShellWidth, cShellHeight);
    std::mt19937 next(2024u);
    auto draw = [&next](int n) { return int(next() % uint32_t(n)); };
    const int right = cShellWidth - 20;
    const int bottom = cShellHeight - 20;
    for (int i = 0; i < 160; ++i) {
        const int x = draw(right);
        const int y = draw(bottom);
        Add(XRect(x, y, x + 4 + draw(12), y + 4 + draw(12)), cSpriteColor);
    }
    g_Stage->SetDirty(false);
    Frame();
    int longest = 0;
    for (int frame = 0; frame < 200; ++frame) {
        for (BoxSprite* s : owned) {
            s->SetCThrough(frame % 7 != 3 || draw(10) != 0);
            if (draw(3) == 0)
                continue;
            const XRect r = s->GetDrawRect();
            const bool far = draw(2) == 0;
            const int x = std::clamp(r.left + (far ? draw(right) - right / 2 : draw(9) - 4), 0, right);
            const int y = std::clamp(r.top + (far ? draw(bottom) - bottom / 2 : draw(9) - 4), 0, bottom);
            s->SetDrawRect(XRect(x, y, x + r.right - r.left, y + r.bottom - r.top));
        }
        if (frame % 11 == 5)
            g_Stage->SetDirty(XRect(draw(right), draw(bottom), right + 10, bottom + 10), false);

        XRegion want(4096, XRegion::cDefaultMergeThreshold);
        for (int i = 0; i < g_Stage->GetDrawDirt().GetN(); ++i)
            want.JustAppend(g_Stage->GetDrawDirt()[i]);
        for (BoxSprite* s : owned) {
            if (!s->GetDirty() || !s->GetCThrough())
                continue;
            if (s->GetDrawRect() != s->GetOldRect())
                want.JustAppend(s->GetOldRect());
            for (const XRegion* dirt : {&s->GetOldDirt(), &s->GetDrawDirt()})
                for (int i = 0; i < dirt->GetN(); ++i)
                    want.JustAppend((*dirt)[i]);
            if (s->GetDrawFull() != 0 || s->GetBlitFull())
                want.JustAppend(s->GetDrawRect());
        }
        Frame();

        const XRegion& got = g_Stage->GetRefillList();
        // No two of its rectangles share a pixel, and together they hold
        // every pixel of every wanted rectangle.
        for (int i = 0; i < got.GetN(); ++i) {
            XRegion others;
            for (int j = 0; j < i; ++j)
                others.JustAppend(got[j]);
            ASSERT_EQ(HeldArea(others, got[i]), 0) << "frame " << frame << " rectangle " << i;
        }
        for (int i = 0; i < want.GetN(); ++i)
            ASSERT_EQ(HeldArea(got, want[i]), AreaOf(want[i])) << "frame " << frame << " wanted " << i;
        ASSERT_LE(got.GetN(), got.GetCapacity()) << "frame " << frame;
        longest = std::max(longest, got.GetN());
    }
    // Some frames filled the list, so that merges were forced.
    EXPECT_EQ(longest, g_Stage->GetRefillList().GetCapacity());
}

struct MovingBox {
    XRect rect;
    XPoint step;  // each frame; the way turns back every fourth frame
};

struct ScreenCase {
    const char* name;
    std::vector<MovingBox> boxes;
};

// A grid of boxes far enough apart for their dirt to stay apart (a merge
// would waste over 2,000 pixels), each moving a pixel a frame, and larger
// boxes scattered over them.
std::vector<MovingBox> ManyBoxes(int shellWidth, int shellHeight)
{
    std::vector<MovingBox> boxes;
    for (int y = 10; y + 40 <= shellHeight; y += 100)
        for (int x = 10; x + 40 <= shellWidth; x += 100)
            boxes.push_back({XRect(x, y, x + 40, y + 40), XPoint((x / 100) % 3 - 1, (y / 100) % 2)});
    std::mt19937 next(7u);
    for (int i = 0; i < 10; ++i) {
        const int x = int(next() % uint32_t(shellWidth - 100));
        const int y = int(next() % uint32_t(shellHeight - 100));
        boxes.push_back({XRect(x, y, x + 30 + int(next() % 70), y + 30 + int(next() % 70)),
                         XPoint(int(next() % 9) - 4, int(next() % 9) - 4)});
    }
    return boxes;
}

TEST_F(StageTest, EveryFrameTheScreenShowsTheSpritesOverTheBackground)
{
    // Frame after frame, each pixel of the screen is the colour of the
    // frontmost sprite there, or the background: whatever the dirt's
    // rectangles were cut or merged into, every place that changed was
    // refilled, redrawn and copied.
    constexpr int cShellWidth = 640;
    constexpr int cShellHeight = 480;
    const ScreenCase cases[] = {
        {"overlapping", {{XRect(10, 10, 110, 110), XPoint(3, 2)},
                         {XRect(100, 100, 200, 200), XPoint(-2, 3)},
                         {XRect(150, 10, 190, 40), XPoint(0, 0)}}},
        {"nested", {{XRect(40, 40, 200, 200), XPoint(2, 1)},
                    {XRect(60, 60, 80, 80), XPoint(5, 4)},
                    {XRect(100, 100, 180, 180), XPoint(-1, 0)}}},
        {"touching", {{XRect(0, 100, 40, 140), XPoint(40, 0)},
                      {XRect(40, 140, 80, 180), XPoint(0, 40)},
                      {XRect(200, 0, 260, 60), XPoint(0, 60)}}},
        {"many, past the dirt list's bound", ManyBoxes(cShellWidth, cShellHeight)},
    };
    MakeStage(1280, 1024, cShellWidth, cShellHeight);
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (BoxSprite* o : owned)
            delete o;
        owned.clear();
        sprites.RemoveAll();
        for (size_t i = 0; i < c.boxes.size(); ++i)
            Add(c.boxes[i].rect, 20 + int(i % 200));
        g_Stage->SetDirty(false);
        Frame();

        bool merged = false;
        for (int frame = 1; frame <= 24; ++frame) {
            const int way = (frame - 1) / 4 % 2 == 0 ? 1 : -1;
            for (size_t i = 0; i < c.boxes.size(); ++i) {
                const XPoint step(way * c.boxes[i].step.x, way * c.boxes[i].step.y);
                if (step != XPoint(0, 0))
                    owned[i]->SetDrawRect(XRect(owned[i]->GetDrawRect()).Offset(step));
            }
            // Now and then dirt handed to the stage across the sprites.
            if (frame % 3 == 0)
                g_Stage->SetDirty(XRect(90, 70, 170, 150), false);
            Frame();
            merged = merged || g_Stage->GetDirtMerged();

            std::vector<int> want(size_t(cShellWidth) * cShellHeight, cStageDefaultColor);
            for (size_t i = 0; i < owned.size(); ++i) {
                const XRect r = owned[i]->GetDrawRect();
                for (int y = std::max(r.top, 0); y < std::min(r.bottom, cShellHeight); ++y)
                    for (int x = std::max(r.left, 0); x < std::min(r.right, cShellWidth); ++x)
                        want[size_t(y) * cShellWidth + size_t(x)] = 20 + int(i % 200);
            }
            int wrong = 0;
            for (int y = 0; y < cShellHeight; ++y)
                for (int x = 0; x < cShellWidth; ++x)
                    wrong += ScreenPixel(x, y) != ColorOf(want[size_t(y) * cShellWidth + size_t(x)]);
            ASSERT_EQ(wrong, 0) << "frame " << frame;
        }
        // The many boxes' dirt passed the bound; the few boxes' never did.
        EXPECT_EQ(merged, c.boxes.size() > size_t(DirtList::cCutLimit));
    }
}

TEST_F(StageTest, NearPlacesAreCopiedWithoutTheBoxAroundThem)
{
    // Two large sprites whose places overlap at a corner, both moving a
    // little, and a still one in the corner their box would take in: only
    // their places are refilled, redrawn and copied, each pixel once, and
    // the still sprite is not redrawn; the screen shows all three.
    MakeStage(640, 480, 320, 240);
    BoxSprite* still = Add(XRect(150, 10, 190, 40), cDeadColor);
    BoxSprite* a = Add(XRect(10, 10, 110, 110), cSpriteColor);
    BoxSprite* b = Add(XRect(100, 100, 200, 200), cOtherColor);
    g_Stage->SetDirty(false);
    Frame();
    still->clips.clear();

    a->SetDrawPoint(XPoint(61, 60));
    b->SetDrawPoint(XPoint(151, 151));
    Frame();

    int area = 0;
    for (const XRect& r : Presented())
        area += (r.right - r.left) * (r.bottom - r.top);
    // a: 101 x 100 (its old and new places); b: 101 x 101; their common
    // part: 11 x 10.
    EXPECT_EQ(area, 101 * 100 + 101 * 101 - 11 * 10);
    EXPECT_TRUE(still->clips.empty());
    EXPECT_EQ(ScreenPixel(160, 20), ColorOf(cDeadColor));
    EXPECT_EQ(ScreenPixel(105, 105), ColorOf(cOtherColor));
    EXPECT_EQ(ScreenPixel(105, 50), ColorOf(cSpriteColor));
    EXPECT_EQ(ScreenPixel(195, 195), ColorOf(cOtherColor));
}

// A box with a band of rows in a colour of its own, drawn within the clip;
// or, when `whole`, drawn whole whatever the clip, as a character is.
class BandSprite : public BoxSprite {
public:
    BandSprite(const XRect& r, int color, bool whole) : BoxSprite(r, color), m_Whole(whole)
    {
        if (whole)
            SetDrawFull(1);
    }

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw stack) override
    {
        BoxSprite::Draw(m_Whole ? spriteRect : clip, spriteRect, port, stack);
        XRect band(*spriteRect);
        band.top += bandTop;
        band.bottom = band.top + 3;
        if (bandRight > 0) {
            band.right = band.left + bandRight;
            band.left += bandLeft;
        }
        if (!m_Whole)
            band.Intersect(band, *clip);
        if (port != nullptr && band != XRect())
            port->XFillRect(band, bandColor);
    }

    int bandTop = 5;
    int bandColor = 100;
    // Columns of the band within the box; the whole width when right is 0.
    int bandLeft = 0;
    int bandRight = 0;

private:
    bool m_Whole;
};

struct ChangesCase {
    const char* name;
    // Makes the sprites before the first frame.
    std::function<void()> build;
    // Changes them before frame `frame` (1 on).
    std::function<void(int frame)> step;
    int frames;
    // The presented rectangles of each frame after the first, copying only
    // the changes; empty: not checked beyond the screen's pixels.
    std::vector<std::vector<XRect>> presented;
};

TEST_F(StageTest, CopyingOnlyTheChangesShowsWhatCopyingTheDirtShows)
{
    // Frame after frame, the window copying only the changed part of each
    // dirt rectangle shows the pixels of the window copying the dirt whole,
    // and presents no more; a sprite drawn whole beyond the dirt (over a
    // sprite in front of it that only the dirt redraws) leaves the draw port
    // unlike the screen there, which a later frame must still copy.
    auto band = [this](const XRect& r, int color, bool whole) {
        auto* s = new BandSprite(r, color, whole);
        owned.push_back(s);
        sprites.Append(s);
    };
    auto sprite = [this](size_t i) { return static_cast<BandSprite*>(owned[i]); };
    auto move = [&](size_t i, XPoint by) { sprite(i)->SetDrawRect(XRect(sprite(i)->GetDrawRect()).Offset(by)); };
    const ChangesCase cases[] = {
        {"redrawn as it was: nothing copied",
         [&] { band(XRect(10, 10, 60, 60), cSpriteColor, true); },
         [&](int) { sprite(0)->SetDirty(true); }, 3, {{}, {}, {}}},
        {"a band of rows changes: only the band copied",
         [&] { band(XRect(10, 10, 60, 60), cSpriteColor, true); },
         [&](int frame) {
             sprite(0)->bandColor = 100 + frame;
             sprite(0)->SetDirty(true);
         },
         2, {{XRect(10, 15, 60, 18)}, {XRect(10, 15, 60, 18)}}},
        {"a patch within rows changes: only the patch copied",
         [&] {
             band(XRect(10, 10, 60, 60), cSpriteColor, true);
             sprite(0)->bandLeft = 13;
             sprite(0)->bandRight = 30;
         },
         [&](int frame) {
             sprite(0)->bandColor = 100 + frame;
             sprite(0)->SetDirty(true);
         },
         1, {{XRect(23, 15, 40, 18)}}},
        {"moved a pixel: the edges copied",
         [&] { band(XRect(10, 10, 60, 60), cSpriteColor, false); },
         [&](int) { move(0, XPoint(1, 0)); },
         2, {{XRect(10, 10, 61, 60)}, {XRect(11, 10, 62, 60)}}},
        {"drawn whole beyond the dirt, then the sprite in front leaves",
         [&] {
             band(XRect(100, 100, 200, 200), cSpriteColor, true);
             band(XRect(140, 140, 180, 180), cOtherColor, false);
             band(XRect(90, 90, 110, 110), cDeadColor, false);
         },
         [&](int frame) {
             if (frame == 1)  // the corner sprite's dirt reaches the whole one
                 move(2, XPoint(2, 2));
             if (frame == 2)  // the one in front goes away
                 sprite(1)->SetDrawRect(XRect(250, 20, 290, 60));
             if (frame == 3)  // and comes back, redrawn over the whole one
                 sprite(1)->SetDrawRect(XRect(140, 140, 180, 180));
         },
         4, {}},
        {"drawn whole beyond the dirt, then dirt meeting part of that place",
         [&] {
             band(XRect(100, 100, 200, 200), cSpriteColor, true);
             band(XRect(90, 90, 110, 110), cDeadColor, false);
             band(XRect(180, 180, 260, 260), cOtherColor, false);
         },
         [&](int frame) {
             if (frame == 1)  // the corner sprite's dirt reaches the whole one
                 move(1, XPoint(2, 2));
             if (frame == 2)  // redrawn as it was, over a corner of the place
                 sprite(2)->SetDirty(true);
             if (frame == 3) {  // changed in a band away from the place
                 sprite(2)->bandTop = 60;
                 sprite(2)->bandColor = 120;
                 sprite(2)->SetDirty(true);
             }
             if (frame == 4)  // the corner sprite goes back over the whole one
                 move(1, XPoint(-2, -2));
         },
         5, {}},
        {"the background painted on the screen itself, then the sprite redrawn as it was",
         [&] { band(XRect(10, 10, 60, 60), cSpriteColor, true); },
         [&](int frame) {
             if (frame == 1) {
                 ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
                 g_Stage->CopySavePort(*XDrawPort::theirScreenDrawPort, XRect(0, 0, 80, 80));
                 XDrawPort::CloseScreenDrawPort();
             }
             sprite(0)->SetDirty(true);
         },
         2, {}},
        {"dirt handed to the stage is copied whole",
         [&] { band(XRect(10, 10, 60, 60), cSpriteColor, false); },
         [](int) { g_Stage->SetDirty(XRect(0, 0, 80, 80), false); }, 1, {{XRect(0, 0, 80, 80)}}},
    };
    MakeStage(640, 480, 320, 240);
    const plat::ScreenSurface* surface = plat::WindowSurface(window);
    ASSERT_NE(surface, nullptr);
    for (const ChangesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint32_t>> screens[2];
        int64_t area[2] = {0, 0};
        for (int only = 0; only < 2; ++only) {
            for (BoxSprite* o : owned)
                delete o;
            owned.clear();
            sprites.RemoveAll();
            g_Stage->SetCopyOnlyChanges(only == 1);
            c.build();
            g_Stage->SetDirty(false);
            Frame();
            for (int frame = 1; frame <= c.frames; ++frame) {
                c.step(frame);
                Frame();
                for (const XRect& r : Presented())
                    area[only] += int64_t(r.right - r.left) * (r.bottom - r.top);
                if (only == 1 && !c.presented.empty()) {
                    EXPECT_EQ(Sorted(Presented()), Sorted(c.presented[size_t(frame - 1)])) << "frame " << frame;
                }
                std::vector<uint32_t> screen;
                for (int y = 0; y < 240; ++y)
                    for (int x = 0; x < 320; ++x)
                        screen.push_back(ScreenPixel(x, y));
                screens[only].push_back(std::move(screen));
            }
        }
        for (int frame = 0; frame < c.frames; ++frame)
            EXPECT_TRUE(screens[0][size_t(frame)] == screens[1][size_t(frame)]) << "frame " << frame + 1;
        EXPECT_LE(area[1], area[0]);
    }
    g_Stage->SetCopyOnlyChanges(false);
}

TEST_F(StageTest, ProfileRunsOnAShellTooSmallForItsRectangles)
{
    // The profile places rectangles within the shell less 205 pixels; a
    // smaller shell must not divide by nothing.
    MakeStage(640, 480, 205, 150);
    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    g_Stage->DrawProfile(3, 2, 2);
    XDrawPort::CloseScreenDrawPort();
    EXPECT_FALSE(Presented().empty());
}

} // namespace
