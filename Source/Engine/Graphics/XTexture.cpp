#include "Graphics/XTexture.h"

#include <cctype>
#include <cstring>

#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/RenderBlock.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Gdi.h"
#include "Sound/CDxSound.h"

namespace {

// The colour that bitmap loading trims away around a texture's picture.
constexpr int cTextureTrimColor = 250;

// The source name in the exception traces of this file.
constexpr const char* cTraceSource = "Engine\\Xtexture";

void TraceException(int line)
{
    CDxSound::dsprintf("%s(%d) : Fuzlo Exception %d thrown", cTraceSource, line,
        static_cast<int>(XApex::theirError));
}

// The tile distance along one axis: a whole number of tiles when the tile
// fits the square exactly at least twice, else half the square. The tile
// size is positive.
int32_t TileDistance(const char* name, int32_t tile, int32_t square, const char* axis)
{
    const int32_t n = square / tile;
    if (n >= 2 && n * tile == square)
        return (n / 2) * tile;
    CDxSound::dsprintf("#### WARNING: %s can't tile exactly in given %s bounds (%d in %d)", name, axis,
        static_cast<int>(tile), static_cast<int>(square));
    return square / 2;
}

} // namespace

// ------------------------------------------------------------ XTextureSpec

XTextureSpec::XTextureSpec(const char* text, int width, int height, bool remap, int complexIndex)
    : bounds(0, 0, width, height),
      rowBytes((width + 3) & ~3),
      remapable(remap),
      complexRampIndex(complexIndex)
{
    // Names come from figure files: a long one is cut, never overruns.
    SafeStringCopy(name, text != nullptr ? text : "", sizeof name);
}

bool XTextureSpec::operator==(const XTextureSpec& other) const
{
    return SameTextIgnoringCase(name, other.name) && bounds == other.bounds && remapable == other.remapable &&
           complexRampIndex == other.complexRampIndex;
}

void XTextureSpec::SetName(const char* text)
{
    SafeStringCopy(name, text != nullptr ? text : "", sizeof name);
}

// ---------------------------------------------------------------- XTexture

const unsigned char XTexture::s_ShadeRemapTable[cShadeRemapCount][cShadeRemapCount] = {
    {0, 1, 1, 2, 2, 3, 3, 4, 4, 5},
    {0, 1, 1, 2, 3, 3, 4, 5, 5, 6},
    {0, 1, 2, 2, 3, 4, 5, 6, 6, 7},
    {0, 1, 2, 3, 4, 5, 5, 6, 7, 8},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    {1, 2, 3, 4, 5, 5, 6, 7, 8, 9},
    {2, 3, 4, 4, 5, 6, 7, 7, 8, 9},
    {3, 4, 4, 5, 6, 6, 7, 8, 8, 9},
    {4, 5, 5, 6, 6, 7, 7, 8, 8, 9},
    {5, 5, 6, 6, 7, 7, 8, 8, 9, 9},
};

XTexture::XTexture(const XLibraryList* list, const char* text, int width, int height, bool remap,
    int complexIndex)
    : XTextureSpec(text, width, height, remap, complexIndex)
{
    libraryList = XLibraryList::s_CopyInstanceList(list);
    tiled = &XTiled::FindTiled(*this);
    _XTexture();
}

XTexture::XTexture(const XTexture& source)
    : XAbstractDraw(source),
      XTextureSpec(source)
{
    libraryList = XLibraryList::s_CopyInstanceList(source.libraryList);
    tiled = source.tiled.Get();
    _XTexture();
}

XTexture::~XTexture()
{
    delete libraryList;
    libraryList = nullptr;
    tiled = nullptr;
}

void XTexture::_XTexture()
{
    busy = false;
    remapShade = -1;
    remapRamp = -1;
}

void XTexture::SetRemap(int color)
{
    if (color >= cFirstRampIndex && color <= cLastRampIndex) {
        remapShade = (color - cFirstRampIndex) % cShadesPerRamp;
        remapRamp = remapable ? (color - cFirstRampIndex) / cShadesPerRamp : 0;
    } else {
        remapShade = -1;
        remapRamp = -1;
    }
}

int XTexture::GetTextureOffset() const
{
    return IsComplexRemap() ? 10 * remapRamp + 10 : 10 * remapRamp;
}

bool XTexture::SetTextureOffsetAndRemap(RenderBlock& block, XTexture* texture)
{
    if (texture != nullptr && block.itsColor >= cFirstRampIndex && block.itsColor <= cLastRampIndex) {
        texture->SetRemap(block.itsColor);
        block.itsTexture = texture;
        block.itsTextureOffset = texture->GetTextureOffset();
        block.itsComplexRemap = texture->IsComplexRemap();
        return true;
    }
    block.itsTexture = nullptr;
    block.itsTextureOffset = 0;
    block.itsComplexRemap = false;
    return false;
}

int XTexture::GetXTileDist() const
{
    return tiled->GetXTileDist();
}

int XTexture::GetYTileDist() const
{
    return tiled->GetYTileDist();
}

bool XTexture::HasTransparentIndex() const
{
    return tiled->HasTransparentIndex();
}

unsigned char* XTexture::GetBaseBits()
{
    XTiled& t = *tiled;
    if (t.tiledBits.IsAllocated()) {
        if (void* bits = t.tiledBits.XLock())
            return static_cast<unsigned char*>(bits);
    }
    // Never loaded, or purged: load and tile again; the block comes back
    // locked once.
    t.InitAndTile(*this);
    return static_cast<unsigned char*>(t.tiledBits.GetDerefMemory());
}

void XTexture::CloseBaseBits()
{
    tiled->tiledBits.XUnlock();
}

unsigned char* XTexture::GetBits()
{
    if (!WantsRemap())
        return GetBaseBits();

    XTiled& t = *tiled;
    XMemory*& copy = t.remapBits[remapShade];
    busy = true;
    try {
        unsigned char* bits = copy != nullptr ? static_cast<unsigned char*>(copy->XLock()) : nullptr;
        if (bits == nullptr) {
            CreateRemap();
            bits = static_cast<unsigned char*>(copy->GetDerefMemory());
        }
        busy = false;
        return bits;
    } catch (ErrorType) {
        delete copy;
        copy = nullptr;
        busy = false;
        TraceException(__LINE__);
        throw XApex::theirError;
    }
}

void XTexture::CloseBits()
{
    if (!WantsRemap()) {
        CloseBaseBits();
        return;
    }
    if (XMemory* copy = tiled->remapBits[remapShade])
        copy->XUnlock();
}

void XTexture::CreateRemap()
{
    XTiled& t = *tiled;
    const unsigned char* base = GetBaseBits();
    // The copy is as large as the tiled pixels it is made from.
    const int32_t size = t.tiledBits.GetSize();
    try {
        XMemory*& copy = t.remapBits[remapShade];
        if (copy == nullptr)
            copy = new XMemory(nullptr);
        copy->XAllocate(size, XMemory::cPurgeable);
        auto* out = static_cast<unsigned char*>(copy->XLock());
        if (out == nullptr)
            RaiseEngineErrorNumber(eErrLockHandle, size);

        if (remapable && !IsComplexRemap()) {
            const unsigned char* shades = s_ShadeRemapTable[remapShade];
            for (int32_t i = 0; i < size; ++i) {
                const unsigned char p = base[i];
                out[i] = (p >= cFirstRampIndex && p <= cLastRampIndex)
                             ? static_cast<unsigned char>(cFirstRampIndex + shades[(p - cFirstRampIndex) % 10])
                             : p;
            }
        } else if (size > 0) {
            std::memcpy(out, base, size_t(size));
        }
    } catch (ErrorType) {
        CloseBaseBits();
        throw;
    }
    CloseBaseBits();
}

bool XTexture::VerifyActualLoad()
{
    try {
        GetBits();
        CloseBits();
    } catch (ErrorType) {
        XApex::ClearError();
        return false;
    }
    return true;
}

// ------------------------------------------------------- XTexture::XTiled

zqvector<XTSmartPtr<XTexture::XTiled*>> XTexture::XTiled::s_XTiledTextures;

XTexture::XTiled::XTiled(const XLibraryList* list, const XTextureSpec& spec)
    : XTextureSpec(spec),
      tiledBits(list)
{
}

XTexture::XTiled::~XTiled()
{
    for (XMemory*& copy : remapBits) {
        delete copy;
        copy = nullptr;
    }
}

XTexture::XTiled& XTexture::XTiled::FindTiled(const XTexture& texture)
{
    const XTextureSpec& spec = texture;
    int32_t freeSlot = -1;
    // From the newest entry down: the highest-indexed match wins, and the
    // free slot kept is the lowest-indexed one.
    for (int32_t i = s_XTiledTextures.GetSize() - 1; i >= 0; --i) {
        XTiled* entry = s_XTiledTextures[i].Get();
        if (entry == nullptr) {
            freeSlot = i;
            continue;
        }
        if (!entry->cantMatch && static_cast<const XTextureSpec&>(*entry) == spec)
            return *entry;
    }
    auto* made = new XTiled(texture.libraryList, spec);
    if (freeSlot >= 0)
        s_XTiledTextures[freeSlot] = made;
    else
        s_XTiledTextures.Append() = made;
    return *made;
}

void XTexture::XTiled::InitAndTile(XTexture& texture)
{
    hasTransparentIndex = false;
    CDxSound::dsprintf("NOW I'M ACTUALLY GETTING THE REAL BITMAP %s", name);
    xTileDist = -1;
    yTileDist = -1;

    Filmstrip* strip = nullptr;
    try {
        const int32_t squareWidth = bounds.right - bounds.left;
        const int32_t squareHeight = bounds.bottom - bounds.top;
        const int64_t bytes = int64_t{rowBytes} * squareHeight;
        // A square with nothing in it, or one beyond any bitmap, is a broken
        // description.
        if (squareWidth <= 0 || squareHeight <= 0 || rowBytes < squareWidth ||
            bytes > int64_t(plat::kMaxBitmapBytes))
            RaiseEngineError(eErrDataCorruption, name);

        strip = new Filmstrip(tiledBits.GetLibraryList());
        strip->LoadBMPFilmstrip(name, cTextureTrimColor);

        const XRect frame = strip->GetBounds();
        const int32_t w = frame.right - frame.left;
        const int32_t h = frame.bottom - frame.top;
        // A picture trimmed to nothing would never advance the tiling and
        // would divide the tile distances by zero.
        if (w <= 0 || h <= 0)
            RaiseEngineError(eErrDataCorruption, name);

        // The scan runs over w * h bytes in the stored, padded layout, so
        // it may stop short of the last rows' ends and see padding.
        const unsigned char* pixels = strip->GetBits();
        if (pixels != nullptr) {
            const int64_t count = int64_t{w} * h;
            hasTransparentIndex = std::memchr(pixels, cTransparentIndex, size_t(count)) != nullptr;
        }
        strip->CloseBits();

        tiledBits.XAllocate(static_cast<int32_t>(bytes), XMemory::cPurgeable);
        if (tiledBits.XLock() == nullptr)
            RaiseEngineErrorNumber(eErrLockHandle, static_cast<long>(bytes));

        // The texture is the drawing target, its GetBits the block just
        // allocated: the texture is held busy meanwhile so that a remap it
        // carries is passed by. The drawing cuts what falls outside the
        // square.
        const bool wasBusy = texture.busy;
        texture.busy = true;
        struct BusyRestore {
            XTexture& t;
            bool value;
            ~BusyRestore() { t.busy = value; }
        } restore{texture, wasBusy};
        XRect tile = frame;
        while (tile.top <= bounds.bottom) {
            while (tile.left <= bounds.right) {
                strip->DrawFilmstripImage(0, &texture, &tile, nullptr, -1, false);
                tile.left += w;
                tile.right += w;
            }
            tile.left = 0;
            tile.right = w;
            tile.top += h;
            tile.bottom += h;
        }

        xTileDist = TileDistance(name, w, squareWidth, "x");
        yTileDist = TileDistance(name, h, squareHeight, "y");
    } catch (ErrorType) {
        delete strip;
        tiledBits.FreeMyMemory();
        TraceException(__LINE__);
        throw XApex::theirError;
    }
    delete strip;
}
