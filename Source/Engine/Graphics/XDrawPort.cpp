// Draw ports: making and releasing their bitmaps, the screen port and the
// per-frame protocol that opens and closes it.

#include "Graphics/XDrawPort.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/WindowSystem/Display.h"
#include "Sound/CDxSound.h"

// Makes and frees the bitmaps of ordinary ports and runs the drawing state that the screen port
// holds for the whole process. XInitScreenPort comes first, because it makes the memory contexts
// and bitmap header fields that XInitPort then uses to build each port's pixels. Per frame,
// OpenScreenDrawPort puts the window's context in theirScreenDC and selects the palette, and
// CloseScreenDrawPort undoes both; a null theirScreenDC is what marks the port as closed. Teardown
// splits on m_isScreen: the screen port frees the shared objects, other ports free their own
// bitmaps.
XDrawPort* XDrawPort::theirScreenDrawPort = nullptr;
plat::PaletteHandle XDrawPort::theirPalette = nullptr;
plat::PaletteHandle XDrawPort::theirOldPalette = nullptr;
plat::DcHandle XDrawPort::theirScreenDC = nullptr;
plat::DcHandle XDrawPort::theirSrcWinGDC = nullptr;
plat::DcHandle XDrawPort::theirDstWinGDC = nullptr;
uint32_t* XDrawPort::theirHiColorTable = nullptr;
int XDrawPort::theirHiColorTableDepth = 0;
tagBIGBITMAPHEADER XDrawPort::theirIdealBitmapCopy = {
    plat::BitmapInfoHeader{40, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0}, {}};

namespace {

// Rounds up to the 4-byte boundary that DIB rows need, counting one byte per pixel whatever the
// depth: 637 gives 640 & ~3 = 640, and 640 gives 643 & ~3 = 640.
int RowBytesOf(int width)
{
    return (width + 3) & ~3;
}

// The display's bits per pixel as the shell settings record it (the
// platform's answer while they do not exist or have not recorded it).
int DisplayDepth()
{
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_bitsPerPixel > 0)
        return g_ShlGlobals->m_bitsPerPixel;
    return plat::GetDisplayInfo().bitsPerPixel;
}

plat::WindowHandle CurrentWindow()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->mHwndCurrent : nullptr;
}

// The rectangle is thrown away; only whether the platform can supply one matters, which tells a
// window that still exists from a stale handle.
bool IsLiveWindow(plat::WindowHandle window)
{
    plat::Rect unused;
    return window != nullptr && plat::GetWindowScreenRect(window, unused);
}

} // namespace

XDrawPort::XDrawPort()
{
    NewPlatformPort();
}

// Overwrites the handles without releasing them, so it suits only a port that holds no bitmaps.
// DeletePlatformPort is the one that releases.
void XDrawPort::NewPlatformPort()
{
    m_bits = nullptr;
    m_hiColorBits = nullptr;
    m_bitmap = nullptr;
    m_hiColorBitmap = nullptr;
    m_mergeHiColor = false;
    m_dibSection = false;
}

XDrawPort::~XDrawPort()
{
    // sITable points into the locked block, so it is cleared together with the block's owner.
    // Ordinary ports skip this, since the table serves all ports.
    if (m_isScreen && sITableMemory != nullptr) {
        sITableMemory->XUnlock();
        delete sITableMemory;
        sITableMemory = nullptr;
        sITable = nullptr;
    }
    DeletePlatformPort();
    // Copies are forbidden, so the backup belongs to this port alone.
    delete m_colorBackup;
    m_colorBackup = nullptr;
    // UpdateScreenDrawPort and OpenScreenDrawPort test this pointer before using it, so clearing
    // it keeps them off a destroyed port.
    if (theirScreenDrawPort == this)
        theirScreenDrawPort = nullptr;
}

void XDrawPort::DeletePlatformPort()
{
    // The screen port has no pixels of its own, so this branch frees the shared objects and
    // returns before the bitmap code. Each pointer is nulled so that a second call, or a new
    // screen port, starts clean.
    if (m_isScreen) {
        if (theirVGATableHandle != nullptr) {
            plat::UnlockMemory(theirVGATableHandle);
            plat::FreeMemory(theirVGATableHandle);
            theirVGATableHandle = nullptr;
            theirVGATable = nullptr;
        }
        if (theirPalette != nullptr) {
            plat::DestroyPalette(theirPalette);
            theirPalette = nullptr;
        }
        if (theirSrcWinGDC != nullptr) {
            plat::DestroyContext(theirSrcWinGDC);
            theirSrcWinGDC = nullptr;
        }
        if (theirDstWinGDC != nullptr) {
            plat::DestroyContext(theirDstWinGDC);
            theirDstWinGDC = nullptr;
        }
        delete[] theirHiColorTable;
        theirHiColorTable = nullptr;
        theirHiColorTableDepth = 0;
        return;
    }
    // A port deeper than 8 bits uses one bitmap as its own twin; without the comparison that
    // handle would be destroyed twice.
    if (m_hiColorBitmap != nullptr && m_hiColorBitmap != m_bitmap)
        plat::DestroyBitmap(m_hiColorBitmap);
    if (m_bitmap != nullptr)
        plat::DestroyBitmap(m_bitmap);
    m_hiColorBitmap = nullptr;
    m_bitmap = nullptr;
    m_bits = nullptr;
    m_hiColorBits = nullptr;
}

// The caller must have checked that m_writeBounds is set, as it is dereferenced here untested.
// Coordinates arrive as 64-bit values so that margins added near the int limits cannot wrap before
// the clamp.
void XDrawPort::NoteWrite(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    const auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const XRect box(clamp(left), clamp(top), clamp(right), clamp(bottom));
    XRect& bounds = *m_writeBounds;
    // An empty rectangle means nothing has been noted yet, so the box replaces it and its old
    // corners do not count.
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom)
        bounds = box;
    else
        bounds.Union(box);
}

void XDrawPort::NoteOutlineCopy(const XRect& destination, int horizontal, int vertical)
{
    // Both offsets count in every direction, plus 2 spare pixels: offsets 2 and -1 give 2 + 1 + 2
    // = 5, so a destination spanning 10 to 20 is noted as 5 to 25. The first term makes the sum
    // 64-bit.
    const int64_t margin = int64_t{std::abs(horizontal)} + std::abs(vertical) + 2;
    NoteWrite(destination.left - margin, destination.top - margin, destination.right + margin,
        destination.bottom + margin);
}

void XDrawPort::SetOrigin(int x, int y)
{
    m_originX = x;
    m_originY = y;
}

void XDrawPort::SetOrigin(XPoint origin)
{
    SetOrigin(origin.x, origin.y);
}

// A rectangle 101 wide and 50 high gives rows of 104 bytes and a byte size of 5200, padding
// included.
void XDrawPort::SetSize(const XRect& rect)
{
    m_width = rect.right - rect.left;
    m_height = rect.bottom - rect.top;
    m_rowBytes = RowBytesOf(m_width);
    m_byteSize = m_rowBytes * m_height;
}

void XDrawPort::UpdateScreenDrawPort(const XRect& rect)
{
    if (theirScreenDrawPort != nullptr)
        theirScreenDrawPort->SetSize(rect);
}

void XDrawPort::XInitPort(const XRect* rect, int depth, bool buildCircleTables, bool dibSection, bool hiColorTwin)
{
    // A port is meant to be initialised once; should it be done again, the
    // earlier bitmaps are released rather than lost.
    if (!m_isScreen && m_bitmap != nullptr)
        DeletePlatformPort();
    // InitPlatformPort reads depth and size from the members, so both must be set before it runs.
    m_depth = depth;
    SetSize(*rect);
    InitPlatformPort(buildCircleTables, dibSection, hiColorTwin);
    if (buildCircleTables)
        _initCircleLookup();
}

void XDrawPort::InitPlatformPort(bool, bool dibSection, bool hiColorTwin)
{
    m_bitmapWidth = m_width;
    m_bitmapHeight = m_height;
    m_dibSection = dibSection;

    // Only the size and depth change per port; InitPlatformScreenPort writes the remaining header
    // fields. The positive height makes the rows bottom-up, in line with IsTopDown.
    plat::BitmapInfoHeader& header = theirIdealBitmap.bmiHeader;
    header.height = m_bitmapHeight;
    header.width = m_bitmapWidth;
    header.bitCount = static_cast<uint16_t>(m_depth);

    const int displayDepth = DisplayDepth();
    // The display's depth decides here, not the port's: on a 16-bit display even a port that did
    // not ask for dibSection gets addressable pixels.
    if (!m_dibSection && displayDepth == 8) {
        // A display-compatible bitmap: fastest to show, but its pixels are
        // not addressable.
        m_bitmap = plat::CreateDisplayBitmap(theirScreenDC, m_bitmapWidth, m_bitmapHeight);
        m_bits = nullptr;
        m_hiColorBitmap = nullptr;
        if (m_bitmap == nullptr)
            RaiseEngineError(eErrGDI, "CreateCompatibleBitmap");
    } else {
        m_bitmap = plat::CreatePixelBitmap(theirSrcWinGDC, header, theirIdealBitmap.bmiColors, 256, &m_bits);
        if (m_bitmap == nullptr) {
            m_bits = nullptr;
            RaiseEngineError(eErrGDI, "CreateDIBSection");
        }
        // An 8-bit port on a 16-bit display gets a second bitmap of the same size at 16 bits. When
        // the depths match, no separate twin is made.
        if (hiColorTwin && displayDepth != m_depth) {
            header.bitCount = static_cast<uint16_t>(displayDepth);
            m_hiColorBitmap = plat::CreatePixelBitmap(theirSrcWinGDC, header, theirIdealBitmap.bmiColors, 256,
                                                      &m_hiColorBits);
            if (m_hiColorBitmap == nullptr) {
                m_hiColorBits = nullptr;
                RaiseEngineError(eErrGDI, "CreateDIBSection (Hi Color)");
            }
        } else if (m_depth > 8) {
            m_hiColorBitmap = m_bitmap;
            m_hiColorBits = m_bits;
        }
    }
    m_rowBytes = RowBytesOf(header.width);
}

void XDrawPort::XInitScreenPort()
{
    // Set before anything is created, so that if a later step raises an error, destroying this
    // port still frees the shared objects already made.
    m_isScreen = true;
    delete m_colorBackup;
    m_colorBackup = nullptr;
    InitPlatformScreenPort();
}

void XDrawPort::InitPlatformScreenPort()
{
    CreatePalette();

    // Made once and reused for every blit of every port.
    if (theirSrcWinGDC == nullptr) {
        theirSrcWinGDC = plat::OpenMemoryContext(theirScreenDC);
        if (theirSrcWinGDC == nullptr)
            RaiseEngineError(eErrGDI, "WinGCreateDC");
    }
    if (theirDstWinGDC == nullptr) {
        theirDstWinGDC = plat::OpenMemoryContext(theirScreenDC);
        if (theirDstWinGDC == nullptr)
            RaiseEngineError(eErrGDI, "WinGCreateDC");
    }

    const plat::WindowHandle window = CurrentWindow();
    const plat::DcHandle dc = window != nullptr ? plat::OpenWindowContext(window) : nullptr;
    if (dc == nullptr)
        RaiseEngineError(eErrGDI, "GetDC");
    // Hands the window's context back however the function is left, including when a later step
    // throws.
    struct ReleaseContext {
        plat::WindowHandle window;
        plat::DcHandle dc;
        ~ReleaseContext() { plat::CloseWindowContext(window, dc); }
    } release{window, dc};

    m_depth = plat::ContextCapability(dc, plat::ContextCap::BitsPerPixel);
    CDxSound::dsprintf("BITSPIXES = %d, PLANES = %d", m_depth,
                       plat::ContextCapability(dc, plat::ContextCap::Planes));

    // g_ShlGlobals exists here: without it there is no window, and the GetDC error above is
    // raised.
    SetSize(g_ShlGlobals->m_shlRect);

    plat::BitmapInfoHeader& header = theirIdealBitmap.bmiHeader;
    header.size = plat::kBitmapInfoHeaderSize;
    header.planes = 1;
    header.bitCount = 8;
    header.compression = 0;
    header.colorsUsed = 0;

    CreateITable();

    if (m_depth > 8) {
        // The old table goes first, so a depth above 8 other than 16, 24 or 32 ends with a null
        // table and depth 0.
        delete[] theirHiColorTable;
        theirHiColorTable = nullptr;
        theirHiColorTableDepth = 0;
        if (m_depth == 16 || m_depth == 24 || m_depth == 32) {
            theirHiColorTable = new uint32_t[256];
            theirHiColorTableDepth = m_depth;
            for (int i = 0; i < 256; ++i) {
                const plat::ColorQuad& c = theirIdealBitmap.bmiColors[i];
                if (m_depth == 16) {
                    // Packs 5 bits per channel: red 255, green 128, blue 64 give 0x7C00 | 0x0200 |
                    // 0x0008 = 0x7E08.
                    theirHiColorTable[i] = ((uint32_t(c.red) & 0xF8) << 7) | ((uint32_t(c.green) & 0xF8) << 2) |
                                           (uint32_t(c.blue) >> 3);
                } else {
                    theirHiColorTable[i] = (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
                }
            }
        }
    }
}

bool XDrawPort::OpenScreenDrawPort()
{
    const plat::WindowHandle window = CurrentWindow();
    if (!IsLiveWindow(window)) {
        CDxSound::dsprintf("####Error:  OpenScreenDrawPort failed; g_ShlGlobals->mHwndCurrent is invalid");
        // The window is gone, so the handle is dropped, not closed; otherwise the next open would
        // stop at the already-open test.
        theirScreenDC = nullptr;
        return true;
    }
    // Opens do not nest. The second call reports failure, yet the context stays open for whoever
    // opened it first.
    if (theirScreenDC != nullptr) {
        CDxSound::dsprintf("####Error:  Opening already opened screen DC");
        return true;
    }
    theirScreenDC = plat::OpenWindowContext(window);
    if (theirScreenDC == nullptr)
        return true;

    if (theirScreenDrawPort != nullptr)
        theirScreenDrawPort->SetOrigin(g_ShlGlobals->m_stageOrigin);

    // In the background on a palette display, with the system palette last
    // changed by another program: leave the palette alone.
    if (!plat::ProgramHasFocus() && !g_ShlGlobals->m_ownPaletteChange && DisplayDepth() == 8)
        return false;

    if (theirPalette != nullptr && !g_ShlGlobals->m_minimized) {
        // The previous palette is kept for CloseScreenDrawPort to put back.
        theirOldPalette = plat::UsePalette(theirScreenDC, theirPalette, false);
        plat::ActivatePalette(theirScreenDC);
    }
    return false;
}

bool XDrawPort::CloseScreenDrawPort()
{
    if (theirScreenDC == nullptr) {
        // In full-screen mode closing a closed port is not logged, though it still answers true.
        if (g_ShlGlobals == nullptr || g_ShlGlobals->m_shlMode != eShlModeFullScreen)
            CDxSound::dsprintf("###ERROR:  Closing already closed screen DC");
        return true;
    }
    // The old palette goes back while the context is still held. Clearing the handle stops a later
    // frame that selects no palette from restoring this one.
    if (theirOldPalette != nullptr) {
        plat::UsePalette(theirScreenDC, theirOldPalette, false);
        theirOldPalette = nullptr;
    }
    // The window is looked up again, so mHwndCurrent must stay the same between opening and
    // closing.
    plat::CloseWindowContext(CurrentWindow(), theirScreenDC);
    theirScreenDC = nullptr;
    return false;
}

void XDrawPort::NilDrawPortGlobals()
{
    NilPlatformDrawPortGlobals();
}

// With the contexts null, the next InitPlatformScreenPort makes new ones. theirScreenDrawPort and
// the colour tables keep their values.
void XDrawPort::NilPlatformDrawPortGlobals()
{
    theirPalette = nullptr;
    theirOldPalette = nullptr;
    theirScreenDC = nullptr;
    theirSrcWinGDC = nullptr;
    theirDstWinGDC = nullptr;
}
