#pragma once
// A picture held as a packed DIB together with the display bitmap made from
// it, and its stream form inside saved baby files.
//
// Stream form: a 32-bit little-endian byte count N, then the N bytes of the
// DIB's memory block as it stands (N is the block's size, which may exceed
// the DIB's own size: captured pictures carry 4000 spare bytes).

#include <cstdint>
#include <iosfwd>

#include "Platform/Draw/Gdi.h"
#include "Platform/System/Memory.h"

// The palette index that the transparent pixels (index 253) of a picture
// take in its display bitmap.
enum ColorTypes : int32_t {
    eColorType_Menu = 231,       // area icons shown in menus
    eColorType_Highlight = 243,  // thumbnails, head shots, adoption pictures
};

class XDib {
public:
    // The largest stream block accepted by Load.
    static constexpr uint32_t cMaxStreamedSize = 64u << 20;

    XDib() = default;
    // Duplicates the source's block and makes a bitmap of its own; a source
    // whose picture makes no bitmap gives an empty copy.
    XDib(const XDib& source);
    XDib& operator=(const XDib& source);
    ~XDib();

    // Releases the bitmap and the DIB.
    void Clear();

    // Takes ownership of the DIB (when not null) and makes the bitmap with
    // the transparent index shown as `color`.
    void Init(plat::MemoryHandle dib, ColorTypes color);

    // The stream form. Load leaves an empty XDib on any failure (short
    // stream, a count over the limit or beyond the stream's end, a block
    // that is not a good DIB, no bitmap) and answers false. Write of an
    // empty XDib writes nothing and answers false.
    bool Load(std::istream& in);
    bool Write(std::ostream& out) const;

    plat::BitmapHandle GetBitmap() const { return m_Bitmap; }
    plat::MemoryHandle GetDib() const { return m_Dib; }

private:
    void CopyFrom(const XDib& source);

    plat::BitmapHandle m_Bitmap = nullptr;
    plat::MemoryHandle m_Dib = nullptr;
};
