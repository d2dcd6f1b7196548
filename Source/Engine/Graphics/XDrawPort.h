#pragma once
// Draw ports: the 8-bit working surfaces of the stage, of off-screen
// pictures and of the software rasteriser, and the screen port that stands
// for the main window.
//
// An ordinary port keeps its pixels in an 8-bit bitmap of the drawing layer
// whose colour table is the game palette, and may carry a second bitmap of
// the display's depth (the hi-colour twin). The screen port has no pixels of
// its own: between OpenScreenDrawPort and CloseScreenDrawPort it draws on the
// main window's context, and copying into it puts pixels on the screen.
//
// All drawing on ports goes through two process-wide memory contexts into
// which the source and destination bitmaps are put for each operation and
// taken out afterwards. The screen port owns them and the other process-wide
// tables (palette, inverse colour table, hi-colour table, VGA table).

#include <cstddef>
#include <cstdint>

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Graphics/XAbstractDraw.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/System/Memory.h"

class CircleRenderBlock;
class LineRenderBlock;
class RenderBlock;
struct WhiskerRenderBlock;
class XMemory;

// How XCopyBits combines the source into the destination. Any value other
// than 1 copies.
enum BrushType : int32_t {
    eBrushType_Copy = 0,
    eBrushType_Or = 1
};

// The system colours GetSysColorIndex can look up.
enum ESysColor : int32_t {
    eSysColor_ActiveBorder = 0,
    eSysColor_ActiveCaption = 1,
    eSysColor_AppWorkspace = 2,
    eSysColor_Background = 3,
    eSysColor_BtnFace = 4,
    eSysColor_BtnHighlight = 5,
    eSysColor_BtnShadow = 6,
    eSysColor_BtnText = 7,
    eSysColor_CaptionText = 8,
    eSysColor_GrayText = 9,
    eSysColor_Highlight = 10,
    eSysColor_HighlightText = 11,
    eSysColor_InactiveBorder = 12,
    eSysColor_InactiveCaption = 13,
    eSysColor_InactiveCaptionText = 14,
    eSysColor_Menu = 15,
    eSysColor_MenuText = 16,
    eSysColor_ScrollBar = 17,
    eSysColor_Window = 18,
    eSysColor_WindowFrame = 19,
    eSysColor_WindowText = 20
};

struct XRGBColor {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

// Fixed palette indices.
constexpr int cTransparentIndex = 253;  // not written by the software copies
constexpr int cOutlineIndex = 244;      // outline of the outline copies
constexpr int cFirstRampIndex = 10;     // 22 ramps of 10 shades: 10 + 10 * ramp + shade
constexpr int cLastRampIndex = 229;
constexpr int cRampCount = 22;
constexpr int cShadesPerRamp = 10;

// Circle variants of the ball rasteriser: one exact and seven jittered.
constexpr int cCircleTableCount = 8;
// Diameters 1..129 are tabled; every table has 129 * 130 / 2 entries.
constexpr int cMaxCircleDiameter = 129;
constexpr int cCircleTableEntries = cMaxCircleDiameter * (cMaxCircleDiameter + 1) / 2;

// The style word of drawn text.
constexpr int32_t cTextStyleBold = 1;       // weight 700 instead of 400
constexpr int32_t cTextStyleItalic = 2;
constexpr int32_t cTextStyleCentered = 8;   // centred horizontally
constexpr int32_t cTextStyleRight = 16;     // right-aligned (centre wins when both are set)

class XDrawPort : public XAbstractDraw {
public:
    XDrawPort();
    // A port owns its bitmaps; a copy would release them a second time.
    XDrawPort(const XDrawPort&) = delete;
    XDrawPort& operator=(const XDrawPort&) = delete;
    ~XDrawPort() override;

    // ---- the surface ----

    unsigned char* GetBits() override { return m_bits; }
    void CloseBits() override {}
    // (0, 0, width, height), whatever the origin.
    XRect GetBounds() const override { return XRect(0, 0, m_width, m_height); }
    int GetRowBytes() const override { return m_rowBytes; }
    XPoint GetOrigin() const override { return XPoint(m_originX, m_originY); }
    // Fills exactly the rectangle's pixels (moved by the origin) with the
    // palette entry's colour, through the drawing layer. The index is not
    // translated.
    void XFillRect(const XRect& rect, int colorIndex) override;
    virtual void SetOrigin(int x, int y);
    virtual void SetOrigin(XPoint origin);

    // Ports are never top-down.
    bool IsTopDown() const { return false; }
    // While a rectangle is given, the figure's primitives (ball fills, thick
    // and one-pixel lines, outline copies into this port) widen it, in
    // drawing coordinates, by a box holding every pixel they may write here
    // (also when the port leaves a ball or a one-pixel line out): what a
    // drawing changed can then be kept and put back whole, and a box on the
    // port shows the port cut nothing. Null stops.
    void TrackWrites(XRect* bounds) { m_writeBounds = bounds; }
    // Raised whenever the colour translation of the ball and line fills is
    // rebuilt.
    static inline int64_t sTranslationChanges = 0;
    bool SetTopDown(bool) { return false; }

    // ---- making and releasing ----

    // Clears the platform fields: no bitmaps, no pixels, no flags.
    void NewPlatformPort();
    // Sizes the port from the rectangle (its position is ignored) and makes
    // its bitmaps: `depth` bits per pixel, the circle offset tables when
    // asked, a bitmap with addressable pixels (`dibSection`) even where a
    // display-compatible one would do, and a hi-colour twin of the display's
    // depth. A port is initialised once. GDI failures raise error 2.
    void XInitPort(const XRect* rect, int depth, bool buildCircleTables, bool dibSection, bool hiColorTwin);
    void InitPlatformPort(bool buildCircleTables, bool dibSection, bool hiColorTwin);
    // Makes this port the screen port of the current window
    // (g_ShlGlobals->mHwndCurrent) and builds the process-wide drawing state.
    void XInitScreenPort();
    void InitPlatformScreenPort();
    void DeletePlatformPort();

    // Width, height, row bytes and byte size from the rectangle; the bitmaps
    // are left alone.
    void SetSize(const XRect& rect);
    XSize GetSize() const { return XSize(m_width, m_height); }
    // SetSize on the screen port, when there is one.
    static void UpdateScreenDrawPort(const XRect& rect);

    // Opens the screen port for a frame (takes the window's context and
    // selects the game palette) and closes it again. Both answer true on
    // failure and never throw.
    static bool OpenScreenDrawPort();
    static bool CloseScreenDrawPort();

    // Opens the screen port for a scope unless it is open already, and
    // closes what it opened however the scope is left (an error thrown in a
    // frame does not leave the port open; an outer scope's port stays).
    class ScreenPortScope {
    public:
        ScreenPortScope()
        {
            if (theirScreenDC == nullptr)
                m_Opened = !OpenScreenDrawPort();
        }
        ~ScreenPortScope()
        {
            if (m_Opened)
                CloseScreenDrawPort();
        }
        ScreenPortScope(const ScreenPortScope&) = delete;
        ScreenPortScope& operator=(const ScreenPortScope&) = delete;

    private:
        bool m_Opened = false;
    };

    static plat::PaletteHandle GetPalette() { return theirPalette; }
    static plat::DcHandle GetScreenDC() { return theirScreenDC; }
    // Forgets the process-wide handles without releasing them.
    static void NilDrawPortGlobals();
    static void NilPlatformDrawPortGlobals();

    // ---- facts ----

    bool IsScreenPort() const { return m_isScreen; }
    int GetDepth() const { return m_depth; }
    int32_t GetByteSize() const { return m_byteSize; }
    plat::BitmapHandle GetBitmap() const { return m_bitmap; }
    plat::BitmapHandle GetHiColorBitmap() const { return m_hiColorBitmap; }
    unsigned char* GetHiColorBits() const { return m_hiColorBits; }
    // Set when a port-to-port copy wrote this port's twin; the next copy to
    // the screen merges the 8-bit pixels into the twin first.
    bool NeedsHiColorMerge() const { return m_mergeHiColor; }

    // ---- the game palette and colour lookup ----

    // Makes theirPalette when there is none (start-up, screen port set-up).
    static void CreatePalette();
    // Rebuilds theirPalette (the system colours changed). The lookup tables
    // stay as they are.
    static void ReCreatePalette();
    // Builds the inverse colour table and the index translation table once.
    static void CreateITable();
    // The nearest palette index (1..254, or a forced fixed index) of a colour,
    // looked up by its 12-bit key.
    static int XRGBToIndex(const XRGBColor& color);
    static unsigned char ITableLookup(unsigned key);
    // The nearest ramp index (10..229); the ramp table is built on first use.
    static int XRGBToRampIndex(const XRGBColor& color);
    static XRGBColor IndexToXRGB(int index);
    // Squared RGB distance between a palette entry and a colour, or between
    // two entries.
    static int32_t ColorDistance(int index, int32_t red, int32_t green, int32_t blue);
    static int32_t ColorDistance(int index1, int index2);
    // The index drawing code writes for a colour index: 255 becomes 244, 0
    // becomes 245, 8 becomes 7, 9 becomes 248, then the translation table.
    // Inline: every ball, line and polygon asks it for its colours.
    static unsigned char ColorIndexTranslate(int index)
    {
        if (index == 255)
            index = 244;
        if (index == 0)
            index = 245;
        if (index == 8)
            index = 7;
        if (index == 9)
            index = 248;
        return sColorIndexTranslateTable[index & 255];
    }
    static int GetSysColorIndex(ESysColor which);
    // The nearest of the 20 static system colours for every palette index.
    static void CreateVGAITable();
    // The 12-bit key of a colour: blue, green and red high nibbles.
    static unsigned ColorKey(unsigned red, unsigned green, unsigned blue)
    {
        return ((blue >> 4) << 8) | ((green >> 4) << 4) | (red >> 4);
    }

    // Changes every pixel of one colour (both translated); the pixels as they
    // were before the first remap are kept and XRestoreColors puts them back.
    void XRemapColor(int fromIndex, int toIndex);
    void XRestoreColors();

    // ---- pixel copies and fills (this port is the source of copies) ----

    // Copies through the drawing layer, stretching when the rectangles
    // differ in size; the only way pixels reach the screen port.
    void XCopyBits(XDrawPort* destination, const XRect* sourceRect, const XRect* destinationRect,
                   BrushType brush);
    // Software copies. Source pixels of index 253 are not written: every
    // caller passes 253 as the transparent index, and the copies test for
    // 253 itself.
    void XCopyBitsTransparent(XDrawPort* destination, const XRect* sourceRect, const XRect* destinationRect,
                              int transparentIndex);
    void XCopyBitsWithOutline(XDrawPort* destination, const XRect* sourceRect, const XRect* destinationRect,
                              int transparentIndex, int horizontal, int vertical);
    void XCopyBitsWithOutlineAndMask(XDrawPort* destination, XDrawPort* mask, const XRect* sourceRect,
                                     const XRect* destinationRect, const XRect* maskRect, int transparentIndex,
                                     int horizontal, int vertical);
    // Writes the source pixel wherever the mask pixel is the transparent
    // index; `mirror` reads each source row right to left.
    void XCopyBitsMask(XDrawPort* destination, const XRect* sourceRect, const XRect* destinationRect,
                       XDrawPort* mask, const XRect* maskRect, bool mirror, bool unused);
    // Writes the 8-bit pixels of the rectangle that are not transparent into
    // the hi-colour twin (no clipping; the rectangle is in port coordinates).
    void Copy8BitToHiColorWithTransparency(const XRect& rect);
    // A copy from the screen in full-screen mode: the desktop's picture
    // into the source context's bitmap; false when it does not apply.
    static bool CopyDesktop(const XRect& d, const XRect& s);

    void XFillRect(const XRect* rect, plat::ColorRef color);
    void XFrameRect(const XRect* rect, int colorIndex);
    void XFrameRect(const XRect* rect, plat::ColorRef color);
    void XFillRectBRUSH(const XRect* rect, plat::BrushHandle brush);
    // Negative indices draw no fill or no outline.
    void XFill4SystemPoly(const XPoint points[4], int fillIndex, int penIndex);
    void XFillSystemCircle(const XRect* bounds, int fillIndex, int penIndex);
    // A line from start to end, the end pixel excluded.
    void XLineTo(const XPoint* end, const XPoint* start, int colorIndex);
    // Shape `shapeNumber` of the table (points in percent of the rectangle)
    // over a background fill, with a drop shadow when asked.
    void XPolygon(const XRect* rect, int unused, plat::ColorRef background, plat::Point** shapes, int pointCount,
                  int shapeNumber, int shadow, int shadowOffset);
    // Reads a bitmap's first `lineCount` lines as 8-bit pixels into `out`,
    // which holds lineCount rows of the header's width rounded up to a
    // multiple of 4. Answers 0.
    static int MyGetDIBits(plat::DcHandle dc, plat::BitmapHandle bitmap, int startLine, int lineCount, void* out,
                           tagBIGBITMAPHEADER* info, int colorUsage);

    // ---- picture capture ----

    // A packed 8-bit picture of the rectangle as the screen port shows it
    // (clamped to it), or of this port; null when it cannot be made.
    static void* MakePictureFromRect(const XRect& rect);
    void* MakePictureFromBuffer(const XRect& rect);

    // ---- circle tables of the ball rasteriser ----

    // Builds this port's circle offset tables (and the shared tables they
    // derive from). Called by XInitPort when asked.
    void _initCircleLookup();

    // Every table holds the rows of every diameter d = 1..cMaxCircleDiameter
    // back to back: row j (1..d, row 1 the ball's bottom row on screen) of
    // diameter d is entry sDiamOffset(d) + j - 1.
    static int sDiamOffset(int d) { return d * (d - 1) / 2; }
    // W(d, 1..d): pixels in each row.
    static const unsigned char* sGetWidthTable(int d) { return sCircleWidthMemory.GetData() + sDiamOffset(d); }
    // I_k(d, 1..d): column of each row's first pixel from the box's left.
    static const signed char* sGetDeltaOffsetTable(int k, int d)
    {
        return sCircleDeltaOffsetMemory[k].GetData() + sDiamOffset(d);
    }
    // O_k(d, 1..d): byte step to each row's first pixel, from the box-left
    // pixel of the bottom row for row 1, from the previous row's first pixel
    // for the others.
    const int16_t* getOffsetTable(int k, int d) const;

    static void _initStaticCircleLookup();
    static void _initStaticCircleTables();
    void _initCircleTable();

    // Buffer offset of column `left` of drawing row top + n - 1 of the box.
    int32_t _calcInitOffset(const CircleRenderBlock& block, int n) const;
    // The set-up of every ball fill: diameter, translated colour, address of
    // the box-left pixel of the bottom row, width and offset tables.
    void _initCircleStuff(const CircleRenderBlock& block, int& diameter, unsigned char& color,
        unsigned char*& start, const unsigned char*& widths, const int16_t*& offsets);
    // The texture window under a ball's box, centred in the texture or moved
    // by the block's texture position (normalised in place to within a
    // tile); the row skip is texture row bytes minus port row bytes. Null
    // when the texture cannot cover the ball, which is then not painted.
    // The texture's bits are taken: the caller closes them when the result
    // is not null.
    const unsigned char* _initTextureDrawing(const CircleRenderBlock& block, int diameter,
        int32_t& rowSkip) const;
    // A w by h window centred in a line block's texture, and its row bytes.
    const unsigned char* _initTextureDrawing(const LineRenderBlock& block, int w, int h,
        int32_t& rowBytes) const;

    static zqarray<unsigned char, cCircleTableEntries> sCircleWidthMemory;
    static zqarray<zqvector<signed char>, cCircleTableCount> sCircleDeltaOffsetMemory;
    static bool sStaticCirclesInited;

    // ---- the ball rasteriser ----

    // Paints one ball; may clamp the block's fuzz, shrink its box and
    // transform its rotated-cover angle. False when nothing was painted.
    bool XFillCircleEx(CircleRenderBlock* block);
    void XFillNormalCircle(const CircleRenderBlock* block);
    void XFillEmbossCircle(const CircleRenderBlock* block);
    void XFillOutlineCircle(const CircleRenderBlock* block);
    bool XFillRotatedCircle(const CircleRenderBlock* block);
    bool XDrawClipCircle(const CircleRenderBlock& block);
    void XDrawHackSpecular(const CircleRenderBlock& block);
    // A square dot of the given size centred on the point.
    void XFillPixel(const XPoint* center, int size, int colorIndex);
    // Copies count texels by the texel colour rule; answers the destination
    // after the last pixel.
    static unsigned char* CopyTextureSpan(unsigned char* destination, const unsigned char* texture, int count,
        const RenderBlock& block, bool transparent);

    // ---- the line rasteriser ----

    // A thick line or quadrilateral: flat or textured, with optional side
    // colours and ragged rows; or handed to the system polygon. Clamps the
    // block's fuzz to 0..7 and stores it back. Corners are pulled into the
    // port; a line whose ends coincide (without explicit corners) and a
    // polygon whose corners are all one point draw nothing.
    void XDrawLine(LineRenderBlock* block);
    // A one-pixel line in the colour's low byte, untranslated; nothing when
    // either end lies outside the port.
    void XDrawLine(const XPoint& start, const XPoint& end, int color);
    // A one-pixel whisker whose tip twitches sideways on every sixth frame.
    void XDrawWhiskerLine(const WhiskerRenderBlock& block);
    // A dotted quarter ellipse centred on (p1.x, p0.y), from p1 down to p0;
    // nothing unless p1 lies above p0.
    void XDrawCurveHack(const XPoint& p0, const XPoint& p1, int color);

    // ---- text ----

    // A new font for a style word and a size code (the caller frees it):
    // 0: 12-pixel "SmallFonts"; 1: 10-pixel and 2: 15-pixel "MS Sans Serif";
    // 3: 28-pixel "Times New Roman"; -n: n pixels, "MS Sans Serif" up to 16,
    // else "Times New Roman". Heights are cell heights. Null for codes above
    // 3 (undefined) and when no font can be made.
    static plat::FontHandle GetHFont(int32_t style, int sizeCode);
    // (0, 0, width, height) of the text as one line in that font. A font that
    // cannot be made raises error 2 ("CreateFont").
    XRect GetTextRect(const char* text, int32_t style, int sizeCode);
    int GetTextW(const char* text, int32_t style, int sizeCode);
    int GetTextH(const char* text, int32_t style, int sizeCode);
    int GetTextX(const char* text, int32_t style, int sizeCode) { return GetTextW(text, style, sizeCode); }
    int GetTextY(const char* text, int32_t style, int sizeCode) { return GetTextH(text, style, sizeCode); }
    // Draws the text in the rectangle (moved by the origin) in the palette
    // entries' colours (not translated); a negative background draws none.
    // With a maximum width, a text too wide is drawn in the small font and,
    // when needed, cut with "..", 2 pixels lower; `text` (a buffer of
    // `textSize` bytes) then holds the cut text. Line breaks start new lines;
    // lines are not wrapped; nothing is drawn outside the rectangle. The
    // context is left with palette white text and palette black background.
    void XDrawText(char* text, size_t textSize, const XRect* rect, int textColor, int backColor, int32_t style,
                   int sizeCode, int maxWidth);
    // 0 when the text is no wider than maxWidth in *font. Otherwise *font is
    // freed and replaced by the small font of the style (also put into the
    // context), and the answer is 2; when the text is still too wide it is
    // cut to its longest head that fits with ".." after it (".." alone when
    // no character fits), within the buffer's `textSize` bytes. A buffer
    // without a terminator gets one in its last byte.
    static int CutTextToLength(plat::DcHandle dc, plat::FontHandle* font, int32_t style, char* text,
                               size_t textSize, int maxWidth);

    // ---- process-wide state ----

    static XDrawPort* theirScreenDrawPort;
    static plat::PaletteHandle theirPalette;
    static plat::PaletteHandle theirOldPalette;
    // The window's context while the screen port is open; null while closed.
    static plat::DcHandle theirScreenDC;
    static plat::DcHandle theirSrcWinGDC;
    static plat::DcHandle theirDstWinGDC;
    // Palette index to display pixel (0x00RRGGBB on 24- and 32-bit
    // displays, 5-5-5 in the low 16 bits on 16-bit ones); null on others.
    static uint32_t* theirHiColorTable;
    static int theirHiColorTableDepth;
    static tagBIGBITMAPHEADER theirIdealBitmapCopy;

    // 12-bit colour key to palette index, in a block kept locked.
    static unsigned char* sITable;
    static XMemory* sITableMemory;
    // 12-bit colour key to ramp index; empty until first used.
    static zqvector<unsigned char> s_ITableRamp;
    static zqarray<unsigned char, 256> sColorIndexTranslateTable;
    // Palette index to the nearest static system colour's index.
    static plat::MemoryHandle theirVGATableHandle;
    static unsigned char* theirVGATable;

protected:
    // Widens the tracked rectangle (TrackWrites) by the box, clamped to int.
    void NoteWrite(int64_t left, int64_t top, int64_t right, int64_t bottom);
    void NoteOutlineCopy(const XRect& destination, int horizontal, int vertical);
    XRect* m_writeBounds = nullptr;
    bool m_isScreen = false;
    int m_depth = 8;
    int m_originX = 0;
    int m_originY = 0;
    int m_width = 0;
    int m_height = 0;
    int m_rowBytes = 0;
    int32_t m_byteSize = 0;
    bool m_dibSection = false;
    // The pixels as they were before the first XRemapColor.
    XMemory* m_colorBackup = nullptr;
    // Per-port byte steps of the circle rows, one table per circle variant.
    zqarray<zqvector<int16_t>, cCircleTableCount> m_circleOffsetTables;
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;
    unsigned char* m_bits = nullptr;
    unsigned char* m_hiColorBits = nullptr;
    plat::BitmapHandle m_bitmap = nullptr;
    // The twin; the bitmap itself when the port is deeper than 8 bits.
    plat::BitmapHandle m_hiColorBitmap = nullptr;
    bool m_mergeHiColor = false;
};
