#pragma once
// Fonts and text of the drawing layer: fonts made from a face name, a height
// and a style, measured and drawn into draw contexts (Gdi.h) by our own code
// over FreeType. Faces are found through fontconfig: a face installed under
// the game's face name is used, else the DejaVu face standing in for it (the
// Debian fonts-dejavu packages); the mapping is in docs/platform.md
// ("Fonts").
//
// Text is 8-bit: each byte is one character of the Windows-1252 code page
// (bytes 0x80..0x9F are its typographic extras; the rest is Latin-1).
// Control characters (below 0x20, and 0x7F) have no width and draw nothing;
// drawing treats "\r\n", "\n" and "\r" as line breaks.
//
// Pixel rules of drawn text:
// - Glyphs are hinted for monochrome rendering (crisp stems at the small
//   sizes the game uses); advances come from that hinting, so measuring and
//   drawing agree at both depths.
// - 8-bit targets: the glyph's monochrome rendering (a pixel is on when its
//   centre lies inside the outline); each pixel that is on takes exactly the
//   index of the text colour (the nearest entry of the bitmap's colour table,
//   as for every colour drawn there). No pixel is blended, so an 8-bit
//   picture holds only the text index, the background index (opaque mode)
//   and what was there before.
// - 32-bit targets: the text colour is blended over the pixel by the glyph's
//   anti-aliased coverage (for the window's own widgets).
//
// Main thread only, like the rest of the drawing layer.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Draw/Gdi.h"
#include "Platform/Handles.h"
#include "Platform/WindowSystem/Window.h"

namespace plat {

// What a font is made from.
struct FontSpec {
    // > 0: the cell height (ascent plus descent) in pixels; < 0: the
    // character (em) height; 0: the stock height (kStockFontHeight).
    int32_t height = 0;
    // Average character width; not supported: faces keep their own shape.
    int32_t width = 0;
    // 600 and above draws the bold face.
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // A face name of the game ("MS Sans Serif", "Times New Roman",
    // "SmallFonts", ...), matched without regard to case; an unknown or empty
    // name gives DejaVu Sans.
    std::string face;
};

// Heights beyond this (either sign) are refused.
constexpr int32_t kMaxFontHeight = 1024;
// The height of the stock font, which contexts without a font draw with: the
// dialog font's cell (DejaVu Sans).
constexpr int32_t kStockFontHeight = 13;

// Makes a font. Null when the height is out of range or the face's file
// cannot be loaded.
FontHandle CreateTextFont(const FontSpec& spec);

// Frees a font; false for a bad handle. The stock font is kept (true). Take
// a font out of the contexts that use it first (UseFont): a context holding
// a freed font draws with the stock font.
bool DestroyFont(FontHandle font);

// The file that remembers the face files fontconfig chose (FaceMemory.h),
// so that later runs find them without loading fontconfig's configuration;
// empty (the default, as in tests and tools): none, fontconfig is asked.
void SetRememberedFacesFile(const std::string& nativePath);
// Tests: drops the face files found so far and fontconfig's configuration,
// so that the next font reads the memory or loads fontconfig again; and how
// often the configuration was loaded in this process.
void ForgetFaceSearchesForTesting();
int FontconfigLoadsForTesting();

// The shared stock font; null when its face cannot be loaded.
FontHandle StockFont();

// True while the handle names a live font.
bool IsLiveFont(FontHandle font);

struct FontMetrics {
    int32_t height = 0;   // line height: ascent + descent
    int32_t ascent = 0;   // from the top of a line to the baseline
    int32_t descent = 0;
};
// False for a bad handle.
bool GetFontMetrics(FontHandle font, FontMetrics& out);

// The font file a font draws with (its path); empty for a bad handle.
std::string FontFile(FontHandle font);

// The extent of a text as one line: the sum of the characters' advances
// (no kerning) and the font's height. `length` bytes of text, or up to its
// terminating zero when negative. False for a bad font or a null text.
struct TextExtent {
    int32_t width = 0;
    int32_t height = 0;
};
bool MeasureText(FontHandle font, const char* text, int length, TextExtent& out);

// The same with the font in use in a context (the stock font when it has
// none). False for a bad context.
bool MeasureContextText(DcHandle dc, const char* text, int length, TextExtent& out);

// Text format bits. Lines start at the rectangle's top; each line is placed
// on its own: at the left edge, centred (left + (width - lineWidth) / 2,
// rounded down) or at the right edge. Centre wins when both bits are set.
// Lines are never wrapped; nothing is drawn outside the rectangle. With
// SingleLine the whole text is one line (line breaks draw nothing), and
// VCenter then places it at top + (rect height - font height) / 2, rounded
// toward zero. Other bits are ignored.
namespace textformat {
constexpr uint32_t Left = 0x0;
constexpr uint32_t Center = 0x1;
constexpr uint32_t Right = 0x2;
constexpr uint32_t VCenter = 0x4;
constexpr uint32_t SingleLine = 0x20;
} // namespace textformat

// Draws a text into a context with its font, text colour, background colour
// and background mode (Gdi.h): in opaque mode each line's box (its width by
// the font's height) is filled with the background colour first. Answers the
// height of the text (lines times the font's height; an empty text has no
// lines; measured even when the context has nothing to draw into), or 0 for
// a bad context or a null text.
int DrawTextInRect(DcHandle dc, const char* text, int length, const Rect& rect, uint32_t format);

// One line of text with its top-left corner at (x, y), unclipped but for
// the target (line breaks draw nothing), as DrawTextInRect draws it.
// Answers false for a bad context, a null text or a context without font.
bool DrawTextAt(DcHandle dc, int32_t x, int32_t y, const char* text, int length);

// The installed font families of a face name (matched without regard to
// case; fontconfig's families, not the game's face map): `proc` is called
// with each family's name and `param` until it answers 0. Answers the last
// answer of `proc`, 1 when there was no such family.
using FontFamilyProc = int (*)(const char* family, intptr_t param);
int EnumerateFontFamilies(const char* face, FontFamilyProc proc, intptr_t param);
// Tests: the families installed (null: fontconfig's again).
void SetInstalledFontFamiliesForTesting(const std::vector<std::string>* families);

// The system's default GUI font as the dialogs' fonts start from it: its
// face and its height (negative: the character height), 11 pixels unless a
// test sets another (null: the default again).
FontSpec DefaultGuiFontSpec();
void SetDefaultGuiFontSpecForTesting(const FontSpec* spec);

// The disabled look of a text: drawn as DrawTextInRect would, on a
// transparent background, first one pixel right and down in the
// button-highlight colour, then in place in the button-shadow colour. The
// context's text colour and background mode are kept. Answers
// DrawTextInRect's height.
int DrawDisabledText(DcHandle dc, const char* text, int length, const Rect& rect, uint32_t format);

} // namespace plat
