// The game palette: building it from the palette files and the system
// colours, the logical palette, and the lookup tables that turn colours into
// palette indices.
//
// Palette files:
// - "\Art\palette.bmp": an 8-bit Windows bitmap file. Only its colour table
//   is used: the 1024 bytes at offset 54 (behind the 14-byte file header and
//   the 40-byte information header), 256 entries of blue, green, red,
//   reserved. The file is used only when it is at least 1078 bytes long,
//   starts with "BM" and has a 40-byte header of 8 bits per pixel with a full
//   colour table (colours used 0 or 256); otherwise "\Art\pal.out" is read.
// - "\Art\pal.out": text. Three heading lines, then one line per entry 0 to
//   255: three characters that are skipped, then red, green and blue as
//   hexadecimal numbers separated by blanks (each channel keeps the low 8
//   bits of its number). Fewer than 256 entry lines, or a line without three
//   numbers, is data corruption (error 9).

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Graphics/XDrawPort.h"
#include "Platform/WindowSystem/Display.h"
#include "Sound/CDxSound.h"
#include "Platform/Files/ByteStream.h"

unsigned char* XDrawPort::sITable = nullptr;
XMemory* XDrawPort::sITableMemory = nullptr;
zqvector<unsigned char> XDrawPort::s_ITableRamp;
zqarray<unsigned char, 256> XDrawPort::sColorIndexTranslateTable;
plat::MemoryHandle XDrawPort::theirVGATableHandle = nullptr;
unsigned char* XDrawPort::theirVGATable = nullptr;

namespace {

constexpr const char* cPaletteBitmapPath = "\\Art\\palette.bmp";
constexpr const char* cPaletteTextPath = "\\Art\\pal.out";

constexpr int32_t cBmpFileHeaderSize = 14;
constexpr int32_t cBmpColorTableOffset = cBmpFileHeaderSize + 40;
constexpr int32_t cBmpMinimumSize = cBmpColorTableOffset + 256 * 4;

// Best distance a search starts from; every real distance is below it.
constexpr int32_t cSearchStart = 0x30000;

// The colour table of "\Art\palette.bmp" into the palette; false when the
// file is missing or is not an 8-bit bitmap with a full colour table.
bool LoadPaletteBitmap(plat::ColorQuad* colors)
{
    XMemory block;
    if (block.XLoadFromFile(cPaletteBitmapPath, "rb", 0, false) != eErrNone)
        return false;
    const int32_t size = block.GetSize();
    const auto* bytes = static_cast<const unsigned char*>(block.XLock());
    bool good = bytes != nullptr && size >= cBmpMinimumSize;
    if (good) {
        const unsigned char* info = bytes + cBmpFileHeaderSize;
        const uint32_t colorsUsed = plat::LoadLE<uint32_t>(info + 32);
        good = bytes[0] == 'B' && bytes[1] == 'M' && plat::LoadLE<uint32_t>(info) == 40 &&
               plat::LoadLE<uint16_t>(info + 14) == 8 && (colorsUsed == 0 || colorsUsed == 256);
    }
    if (good) {
        const unsigned char* table = bytes + cBmpColorTableOffset;
        for (int i = 0; i < 256; ++i) {
            colors[i].blue = table[4 * i];
            colors[i].green = table[4 * i + 1];
            colors[i].red = table[4 * i + 2];
            colors[i].reserved = table[4 * i + 3];
        }
    } else {
        CDxSound::dsprintf("palette.bmp is not an 8-bit bitmap with a full colour table; reading pal.out");
    }
    block.XUnlock();
    return good;
}

// One hexadecimal number as "%x" reads it (blanks first, an optional sign
// and "0x"); false when there is none.
bool ReadHex(const char*& p, unsigned& value)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(p, &end, 16);
    if (end == p)
        return false;
    p = end;
    value = static_cast<unsigned>(v);
    return true;
}

// "\Art\pal.out" into the palette. Raises 14 when it is missing and 9 when
// it is short or a line is not three numbers.
void LoadPaletteText(plat::ColorQuad* colors)
{
    XMemory block;
    block.XLoadFromFile(cPaletteTextPath, "rt", 0, true);
    char line[256];
    for (int i = 0; i < 3; ++i) {
        if (block.fgets(line, sizeof line) == nullptr)
            RaiseEngineError(eErrDataCorruption, CShlGlobals::MakeFullPath(cPaletteTextPath));
    }
    for (int i = 0; i < 256; ++i) {
        unsigned red = 0;
        unsigned green = 0;
        unsigned blue = 0;
        bool good = block.fgets(line, sizeof line) != nullptr && std::strlen(line) > 3;
        if (good) {
            const char* p = line + 3;
            good = ReadHex(p, red) && ReadHex(p, green) && ReadHex(p, blue);
        }
        if (!good)
            RaiseEngineError(eErrDataCorruption, CShlGlobals::MakeFullPath(cPaletteTextPath));
        colors[i].red = static_cast<uint8_t>(red);
        colors[i].green = static_cast<uint8_t>(green);
        colors[i].blue = static_cast<uint8_t>(blue);
        colors[i].reserved = 0;
    }
}

void SetColor(plat::ColorQuad& entry, plat::ColorRef color)
{
    entry.red = plat::RedOf(color);
    entry.green = plat::GreenOf(color);
    entry.blue = plat::BlueOf(color);
}

int32_t Distance(const plat::ColorQuad& c, int32_t red, int32_t green, int32_t blue)
{
    const int32_t dr = c.red - red;
    const int32_t dg = c.green - green;
    const int32_t db = c.blue - blue;
    return dr * dr + dg * dg + db * db;
}

// For the colour of every 12-bit key (each 4-bit value times 17), the
// palette index of [first, last] nearest to it, into out[4096]; the lowest
// index wins among equals. The squared differences of each channel's 16
// values to each entry are taken once, and the 16 keys that share green and
// blue are searched together: a start builds the inverse table in a
// fraction of what a search key by key takes.
void NearestForEveryKey(int first, int last, unsigned char* out)
{
    using Lanes = int32_t __attribute__((vector_size(16)));
    const int count = last - first + 1;
    // Green and blue by [value][entry]; red by [entry][value], so that the
    // 16 keys of one green and blue pair are searched side by side.
    std::vector<int32_t> greenSquares(size_t(16) * size_t(count));
    std::vector<int32_t> blueSquares(size_t(16) * size_t(count));
    std::vector<int32_t> redSquares(size_t(count) * 16);
    for (int i = 0; i < count; ++i) {
        const plat::ColorQuad& c = XAbstractDraw::theirIdealBitmap.bmiColors[first + i];
        for (int v = 0; v < 16; ++v) {
            const int32_t value = v * 17;
            redSquares[size_t(i) * 16 + size_t(v)] = (c.red - value) * (c.red - value);
            greenSquares[size_t(v) * size_t(count) + size_t(i)] = (c.green - value) * (c.green - value);
            blueSquares[size_t(v) * size_t(count) + size_t(i)] = (c.blue - value) * (c.blue - value);
        }
    }
    for (unsigned blue = 0; blue < 16; ++blue) {
        for (unsigned green = 0; green < 16; ++green) {
            const int32_t* const g = greenSquares.data() + green * unsigned(count);
            const int32_t* const b = blueSquares.data() + blue * unsigned(count);
            // Four lanes of four keys each; a lane takes an entry only when
            // it is strictly closer, so the lowest index stays among equals.
            Lanes best[4];
            Lanes found[4];
            for (int k = 0; k < 4; ++k) {
                best[k] = Lanes{} + cSearchStart;
                found[k] = Lanes{};
            }
            for (int i = 0; i < count; ++i) {
                const Lanes greenBlue = Lanes{} + (g[i] + b[i]);
                const Lanes index = Lanes{} + i;
                const int32_t* const r = redSquares.data() + size_t(i) * 16;
                for (int k = 0; k < 4; ++k) {
                    Lanes squares;
                    std::memcpy(&squares, r + 4 * k, sizeof squares);
                    const Lanes d = greenBlue + squares;
                    const Lanes closer = d < best[k];
                    best[k] = (d & closer) | (best[k] & ~closer);
                    found[k] = (index & closer) | (found[k] & ~closer);
                }
            }
            for (unsigned red = 0; red < 16; ++red)
                out[(blue << 8) | (green << 4) | red] = static_cast<unsigned char>(first + found[red / 4][red % 4]);
        }
    }
}

unsigned KeyOfEntry(int index)
{
    const plat::ColorQuad& c = XAbstractDraw::theirIdealBitmap.bmiColors[index];
    return XDrawPort::ColorKey(c.red, c.green, c.blue);
}

// ESysColor to the drawing layer's system colour numbers.
constexpr int cSysColorOf[21] = {
    plat::syscolor::ActiveBorder,    plat::syscolor::ActiveCaption,   plat::syscolor::AppWorkspace,
    plat::syscolor::Background,      plat::syscolor::ButtonFace,      plat::syscolor::ButtonHighlight,
    plat::syscolor::ButtonShadow,    plat::syscolor::ButtonText,      plat::syscolor::CaptionText,
    plat::syscolor::GrayText,        plat::syscolor::Highlight,       plat::syscolor::HighlightText,
    plat::syscolor::InactiveBorder,  plat::syscolor::InactiveCaption, plat::syscolor::InactiveCaptionText,
    plat::syscolor::Menu,            plat::syscolor::MenuText,        plat::syscolor::ScrollBar,
    plat::syscolor::Window,          plat::syscolor::WindowFrame,     plat::syscolor::WindowText,
};

} // namespace

// ---- the palette ----

plat::PaletteHandle XAbstractDraw::CreateFuzloPalette()
{
    const int depth = plat::GetDisplayInfo().bitsPerPixel;
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_bitsPerPixel = depth;

    plat::ColorQuad* colors = theirIdealBitmap.bmiColors;
    if (!LoadPaletteBitmap(colors))
        LoadPaletteText(colors);

    plat::PaletteEntry system[plat::kSystemPaletteSize];
    plat::SystemPaletteEntries(0, plat::kSystemPaletteSize, system);
    for (int i : {8, 9, 246, 247}) {
        colors[i].red = system[i].red;
        colors[i].green = system[i].green;
        colors[i].blue = system[i].blue;
    }

    colors[0].red = colors[0].green = colors[0].blue = 0;
    colors[255].red = colors[255].green = colors[255].blue = 255;

    if (depth > 8) {
        SetColor(colors[8], plat::SystemColor(plat::syscolor::ScrollBar));
        SetColor(colors[9], plat::SystemColor(plat::syscolor::Background));
        SetColor(colors[255], plat::SystemColor(plat::syscolor::ActiveCaption));
    }
    SetColor(colors[243], plat::SystemColor(plat::syscolor::Highlight));
    SetColor(colors[231], plat::SystemColor(plat::syscolor::Menu));

    return CreateReservedPalette(colors, 256);
}

plat::PaletteHandle CreateReservedPalette(const plat::ColorQuad* entries, int count)
{
    plat::PaletteEntry logical[256] = {};
    const plat::DcHandle screen = plat::OpenWindowContext(nullptr);
    const int mode = plat::SystemPaletteMode();

    if (mode == plat::kSystemPaletteStatic) {
        const int reserved = screen != nullptr ? plat::ContextCapability(screen, plat::ContextCap::ReservedColors)
                                               : plat::kStaticColorCount;
        const int half = reserved / 2;
        plat::SystemPaletteEntries(0, 256, logical);
        for (int i = 0; i < 256; ++i)
            logical[i].flags = 0;
        int i = half;
        for (; i < count - half && i < 256; ++i) {
            logical[i].red = entries[i].red;
            logical[i].green = entries[i].green;
            logical[i].blue = entries[i].blue;
            logical[i].flags = plat::palflag::Reserved;
        }
        for (; i < 256 - half; ++i)
            logical[i].flags = plat::palflag::Reserved;
    } else if (mode == plat::kSystemPaletteNoStatic) {
        for (int i = 0; i < 256; ++i) {
            if (i < count) {
                logical[i].red = entries[i].red;
                logical[i].green = entries[i].green;
                logical[i].blue = entries[i].blue;
                logical[i].flags = plat::palflag::Reserved;
            } else {
                logical[i].flags = plat::palflag::NoCollapse;
            }
        }
        logical[255] = plat::PaletteEntry{255, 255, 255, 0};
        logical[0] = plat::PaletteEntry{0, 0, 0, 0};
    } else {
        if (mode == 0)
            CDxSound::dsprintf("#### WARNING: GetSystemPaletteUse returned %d", mode);
        if (screen != nullptr)
            plat::CloseWindowContext(nullptr, screen);
        return nullptr;
    }
    if (screen != nullptr)
        plat::CloseWindowContext(nullptr, screen);
    return plat::MakePalette(logical, 256);
}

void XDrawPort::CreatePalette()
{
    if (theirPalette == nullptr)
        theirPalette = CreateFuzloPalette();
}

void XDrawPort::ReCreatePalette()
{
    if (theirPalette != nullptr) {
        plat::DestroyPalette(theirPalette);
        theirPalette = nullptr;
    }
    CreatePalette();
}

// ---- lookup tables ----

void XDrawPort::CreateITable()
{
    if (sITable != nullptr)
        return;
    CDxSound::dsprintf("creating I-table");
    auto* memory = new XMemory(nullptr);
    try {
        memory->XAllocate(4096, 0);
        sITable = static_cast<unsigned char*>(memory->XLock(false, true));
        if (sITable == nullptr)
            RaiseEngineErrorNumber(eErrLockHandle, 4096);
    } catch (...) {
        delete memory;
        throw;
    }
    sITableMemory = memory;

    NearestForEveryKey(1, 254, sITable);
    // The fixed colours answer for their own keys (a later index wins).
    for (int i = 0; i <= 9; ++i)
        sITable[KeyOfEntry(i)] = static_cast<unsigned char>(i);
    for (int i = 238; i <= 247; ++i)
        sITable[KeyOfEntry(i)] = static_cast<unsigned char>(i);

    for (int i = 0; i < 256; ++i)
        sColorIndexTranslateTable[i] = sITable[KeyOfEntry(i)];
    for (int i = cFirstRampIndex; i <= cLastRampIndex; ++i)
        sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
    ++sTranslationChanges;
}

// The screen port builds the inverse table; a lookup made before it exists
// builds it from the palette as it stands.
int XDrawPort::XRGBToIndex(const XRGBColor& color)
{
    CreateITable();
    return sITable[ColorKey(color.red, color.green, color.blue)];
}

unsigned char XDrawPort::ITableLookup(unsigned key)
{
    CreateITable();
    return sITable[key & 0xFFF];
}

int XDrawPort::XRGBToRampIndex(const XRGBColor& color)
{
    if (s_ITableRamp.GetSize() < 1) {
        unsigned char nearest[4096];
        NearestForEveryKey(cFirstRampIndex, cLastRampIndex, nearest);
        s_ITableRamp.SetSize(4096);
        for (unsigned key = 0; key < 4096; ++key)
            s_ITableRamp[static_cast<int32_t>(key)] = nearest[key];
    }
    return s_ITableRamp[static_cast<int32_t>(ColorKey(color.red, color.green, color.blue))];
}

XRGBColor XDrawPort::IndexToXRGB(int index)
{
    const plat::ColorQuad& c = theirIdealBitmap.bmiColors[index & 255];
    return XRGBColor{c.red, c.green, c.blue};
}

int32_t XDrawPort::ColorDistance(int index, int32_t red, int32_t green, int32_t blue)
{
    return Distance(theirIdealBitmap.bmiColors[index & 255], red, green, blue);
}

int32_t XDrawPort::ColorDistance(int index1, int index2)
{
    const plat::ColorQuad& c = theirIdealBitmap.bmiColors[index2 & 255];
    return ColorDistance(index1, c.red, c.green, c.blue);
}

int XDrawPort::GetSysColorIndex(ESysColor which)
{
    const int n = static_cast<int>(which);
    const plat::ColorRef color = plat::SystemColor(n >= 0 && n < 21 ? cSysColorOf[n] : -1);
    return XRGBToIndex(XRGBColor{plat::RedOf(color), plat::GreenOf(color), plat::BlueOf(color)});
}

void XDrawPort::CreateVGAITable()
{
    struct StaticColor {
        int32_t red, green, blue;
        unsigned char systemIndex;
    };
    const auto entry = [](int i) {
        const plat::ColorQuad& c = theirIdealBitmap.bmiColors[i];
        return StaticColor{c.red, c.green, c.blue, static_cast<unsigned char>(i)};
    };
    const StaticColor statics[20] = {
        {0, 0, 0, 0},         {128, 0, 0, 1},     {0, 128, 0, 2},     {128, 128, 0, 3},
        {0, 0, 128, 4},       {128, 0, 128, 5},   {0, 128, 128, 6},   {192, 192, 192, 7},
        entry(8),             entry(9),           entry(246),         entry(247),
        {128, 128, 128, 248}, {255, 0, 0, 249},   {0, 255, 0, 250},   {255, 255, 0, 251},
        {0, 0, 255, 252},     {255, 0, 255, 253}, {0, 255, 255, 254}, {255, 255, 255, 255},
    };

    if (theirVGATableHandle != nullptr) {
        plat::UnlockMemory(theirVGATableHandle);
        plat::FreeMemory(theirVGATableHandle);
        theirVGATableHandle = nullptr;
        theirVGATable = nullptr;
    }
    plat::MemoryHandle handle = plat::AllocateMemory(256, 0);
    if (handle == nullptr)
        RaiseEngineErrorNumber(eErrOutOfMemory, 256);
    auto* table = static_cast<unsigned char*>(plat::LockMemory(handle));
    if (table == nullptr) {
        plat::FreeMemory(handle);
        RaiseEngineErrorNumber(eErrLockHandle, 256);
    }
    theirVGATableHandle = handle;
    theirVGATable = table;

    for (int i = 0; i < 256; ++i) {
        const plat::ColorQuad& c = theirIdealBitmap.bmiColors[i];
        int32_t best = cSearchStart;
        unsigned char found = 0;
        for (const StaticColor& s : statics) {
            const int32_t dr = c.red - s.red;
            const int32_t dg = c.green - s.green;
            const int32_t db = c.blue - s.blue;
            const int32_t d = dr * dr + dg * dg + db * db;
            if (d < best) {
                best = d;
                found = s.systemIndex;
            }
        }
        table[i] = found;
    }
}

// ---- colour remapping of a port ----

void XDrawPort::XRemapColor(int fromIndex, int toIndex)
{
    const unsigned char from = ColorIndexTranslate(fromIndex);
    const unsigned char to = ColorIndexTranslate(toIndex);
    unsigned char* bits = GetBits();
    if (bits == nullptr)
        return;
    if (m_colorBackup == nullptr) {
        auto* backup = new XMemory(nullptr);
        try {
            backup->XAllocate(m_byteSize, 0);
            void* p = backup->XLock();
            if (p == nullptr)
                RaiseEngineErrorNumber(eErrLockHandle, m_byteSize);
            std::memcpy(p, bits, static_cast<size_t>(m_byteSize));
            backup->XUnlock();
        } catch (...) {
            CloseBits();
            delete backup;
            throw;
        }
        m_colorBackup = backup;
    }
    for (int32_t i = 0; i < m_byteSize; ++i) {
        if (bits[i] == from)
            bits[i] = to;
    }
    CloseBits();
}

void XDrawPort::XRestoreColors()
{
    if (m_colorBackup == nullptr)
        return;
    unsigned char* bits = GetBits();
    if (bits == nullptr)
        return;
    const void* p = m_colorBackup->XLock();
    if (p != nullptr)
        std::memcpy(bits, p, static_cast<size_t>(m_byteSize));
    m_colorBackup->XUnlock();
    CloseBits();
}
