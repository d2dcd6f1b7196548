#pragma once
// Textures of balls, lines and polygons: small 8-bit bitmaps, named in figure
// descriptions, repeated to fill a square and drawn in the colour ramp of the
// part that wears them.
//
// Colour model: palette indices 10..229 are 22 ramps of 10 shades
// (index = 10 + 10 * ramp + shade); 253 is the transparent index.
// - A simple remapable texture is drawn in any ramp: its copy for a shade
//   holds every ramp texel as a shade of ramp 0 (10..19), and the draw
//   offset 10 * ramp moves it into the drawing colour's ramp.
// - A complex texture (complexRampIndex >= 0) holds shades 0..9 that the
//   offset 10 * ramp + 10 places in the drawing ramp, beside literal indices
//   10 and up.
// - A texture that is not remapable keeps its colours (ramp 0).
//
// Texel colour rule, applied by every rasteriser to a texel t with the
// block's offset o: t = 253 leaves the pixel when the tiled copy has the
// transparent index; complex: t < 10 gives t + o, others t; simple: t + o.
// Sums wrap at 256.
//
// Sharing: every texture with an equal spec (name ignoring case, size, remap
// flag, complex index) shares one reference-counted tiled copy, found in the
// static cache XTexture::XTiled::s_XTiledTextures. Pixels are loaded lazily
// into purgeable blocks that are rebuilt after a purge. Pixel buffers are
// bottom-up with rowBytes bytes per row, like the draw ports.

#include <cstdint>

#include "Foundation/PathUtil.h"
#include "Foundation/XMemory.h"
#include "Foundation/XSmartObject.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Graphics/XAbstractDraw.h"

class RenderBlock;
class XLibraryList;

constexpr int cShadeRemapCount = 10;

// The description of a texture and the key under which tiled copies are
// shared.
class XTextureSpec {
public:
    // Names longer than the buffer are cut.
    XTextureSpec(const char* name, int width, int height, bool remapable, int complexRampIndex);
    XTextureSpec(const XTextureSpec&) = default;
    XTextureSpec& operator=(const XTextureSpec&) = default;

    // Names equal ignoring case, equal bounds, remap flag and complex index;
    // rowBytes takes no part.
    bool operator==(const XTextureSpec& other) const;

    bool IsRemapable() const { return remapable; }
    bool IsComplexRemap() const { return complexRampIndex >= 0; }
    int ComplexRemapRampIndex() const { return complexRampIndex; }
    bool IsValid() const { return true; }

    const char* GetName() const { return name; }
    void SetName(const char* text);

    // rowBytes is not recomputed.
    void SetBounds(XRect r) { bounds = r; }
    void SetRowBytes(int n) { rowBytes = n; }

protected:
    XRect bounds;      // (0, 0, width, height) of the tiled square
    int32_t rowBytes;  // width rounded up to a multiple of 4
    // The bitmap's path. cMaxPath (1024) rather than 260 characters, so that
    // a Linux path under a deep program folder fits; the record is never
    // written to a file, so its size is ours to choose.
    char name[cMaxPath];
    bool remapable;
    int32_t complexRampIndex;  // -1: simple; 0 or more: complex
};

class XTexture : public XAbstractDraw, public XTextureSpec {
public:
    class XTiled;

    // Loads nothing: finds or makes the shared tiled copy of this texture spec. The
    // list (may be null) is cloned.
    XTexture(const XLibraryList* list, const char* name, int width, int height, bool remapable,
        int complexRampIndex);
    // Shares the source's tiled copy; the copy starts without a remap.
    XTexture(const XTexture& source);
    XTexture& operator=(const XTexture&) = delete;
    ~XTexture() override;

    // The colour the next drawing wants: 10..229 sets the shade and the ramp
    // (ramp 0 when not remapable); anything else clears both to -1.
    void SetRemap(int color);
    // 10 * ramp for a simple texture, 10 * ramp + 10 for a complex one.
    int GetTextureOffset() const;
    int GetRemapShade() const { return remapShade; }
    int GetRemapRamp() const { return remapRamp; }

    // Points the block at the texture with its offset and complex flag and
    // sets the texture's remap from the block's colour, when the texture is
    // not null and the colour is a ramp colour (10..229). Otherwise clears
    // the block's texture fields and answers false.
    static bool SetTextureOffsetAndRemap(RenderBlock& block, XTexture* texture);

    XTiled& GetTiled() const { return *tiled; }
    int GetXTileDist() const;
    int GetYTileDist() const;
    bool HasTransparentIndex() const;

    // The tiled pixels, locked once (loaded and tiled when needed); matched
    // by CloseBaseBits.
    unsigned char* GetBaseBits();
    void CloseBaseBits();

    // The remapped copy for the current shade when a remap is set, else the
    // tiled pixels; each call is matched by one CloseBits.
    unsigned char* GetBits() override;
    void CloseBits() override;
    XRect GetBounds() const override { return bounds; }
    int GetRowBytes() const override { return rowBytes; }

    // Builds the remapped copy for the current shade, left locked once.
    void CreateRemap();

    // Forces the pixels in. An engine error is cleared (kept as the last
    // cleared error) and answered as false.
    bool VerifyActualLoad();

    const XLibraryList* GetLibraryList() const { return libraryList; }

    // [target shade][source shade]: the shade a texel takes when the texture
    // is drawn at the target shade. Row 4 is the identity.
    static const unsigned char s_ShadeRemapTable[cShadeRemapCount][cShadeRemapCount];

private:
    void _XTexture();
    bool WantsRemap() const { return !busy && remapShade >= 0 && remapRamp >= 0; }

    XLibraryList* libraryList = nullptr;
    XTRefCountSmartPtr<XTiled*> tiled;
    bool busy = false;  // set while GetBits builds a remapped copy
    int32_t remapShade = -1;
    int32_t remapRamp = -1;
};

// The shared tiled copy of one texture spec: the bitmap loaded once and repeated over
// the texture spec's square, and up to ten cached shade copies of it.
class XTexture::XTiled : public XRefCountSmartObject, public XTextureSpec {
public:
    XTiled(const XLibraryList* list, const XTextureSpec& spec);
    // Never copied: a copy would share the memory blocks.
    XTiled(const XTiled&) = delete;
    XTiled& operator=(const XTiled&) = delete;
    ~XTiled() override;

    // The copy for the texture's spec, found in the cache or made (with a
    // count of 0: the caller's counting pointer holds the first reference).
    static XTiled& FindTiled(const XTexture& texture);

    // Loads the bitmap and tiles it into tiledBits, which is left locked
    // once. Raises the loading error (error 9 for a bitmap with no visible
    // pixels) after freeing what it allocated.
    void InitAndTile(XTexture& texture);

    bool HasTransparentIndex() const { return hasTransparentIndex; }
    bool CantMatch() const { return cantMatch; }
    // From now on FindTiled never hands this copy out again.
    void SetCantMatch() { cantMatch = true; }
    int GetXTileDist() const { return xTileDist; }
    int GetYTileDist() const { return yTileDist; }

    XMemory& GetTiledBits() { return tiledBits; }
    // Null until that shade was first needed.
    XMemory* GetRemapBits(int shade) const { return remapBits[shade]; }

    // Non-counting entries; a null entry is a free slot.
    static zqvector<XTSmartPtr<XTiled*>> s_XTiledTextures;

private:
    friend class XTexture;

    bool cantMatch = false;
    XMemory tiledBits;
    XMemory* remapBits[cShadeRemapCount] = {};
    int32_t xTileDist = -1;
    int32_t yTileDist = -1;
    bool hasTransparentIndex = true;
};

// A texture name that a food item offers to the spoons and food blobs that
// take food from it.
struct TextureToLendOut {
    // cMaxPath (1024) rather than 260 characters, like the texture's own
    // name, which it is copied from and to; the record lives only in memory.
    char name[cMaxPath];
    int32_t weight;
};
