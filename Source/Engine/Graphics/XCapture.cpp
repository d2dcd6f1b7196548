/*
 * Packs a rectangle of a drawing surface into one self-contained picture block. The screen variant
 * first clips its rectangle to the screen port's bounds and widens an empty result to one pixel,
 * while the buffer variant passes its rectangle on unchanged. Both then copy the pixels into a
 * temporary port and write header, palette and rows into a locked memory block. An unusable
 * rectangle or an engine error gives null, so callers must test for it.
 */
#include "Graphics/XCapture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Foundation/XApex.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Gdi.h"

namespace {

// Copies rectangle r of `source` into a fresh 8-bit port and packs it. Any
// engine error on the way (a drawing-layer failure of the port, memory) is
// cleared and gives null.
void* CapturePicture(XDrawPort& source, const XRect& r)
{
    const int32_t width = r.right - r.left;
    const int32_t height = r.bottom - r.top;
    if (width <= 0 || height <= 0 || width > plat::kMaxBitmapSide || height > plat::kMaxBitmapSide)
        return nullptr;
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives (5 + 3) & ~3 = 8, a width of 8
    // stays 8.
    const int32_t rowBytes = (width + 3) & ~3;
    const uint64_t pixelBytes = static_cast<uint64_t>(rowBytes) * height;
    const uint64_t blockSize = PictureBlockSize(width, height);

    std::unique_ptr<XDrawPort> port;
    plat::MemoryHandle block = nullptr;
    bool locked = false;
    try {
        port = std::make_unique<XDrawPort>();
        const XRect portRect(0, 0, width, height);
        port->XInitPort(&portRect, 8, false, true, false);
        // The origin moves r's top left corner to the port's (0, 0), so one rectangle serves as
        // source and destination: with r.left = 100, column 100 lands in column 0.
        port->SetOrigin(-r.left, -r.top);
        source.XCopyBits(port.get(), &r, &r, eBrushType_Copy);

        if (blockSize > plat::kMaxBitmapBytes
            || (block = plat::AllocateMemory(static_cast<size_t>(blockSize), plat::mem::ZeroInit)) == nullptr)
            RaiseEngineErrorNumber(eErrOutOfMemory, static_cast<long>(blockSize));
        auto* data = static_cast<uint8_t*>(plat::LockMemory(block));
        if (data == nullptr)
            RaiseEngineErrorNumber(eErrLockHandle, static_cast<long>(blockSize));
        locked = true;

        plat::BitmapInfoHeader header;
        header.size = 40;
        header.width = width;
        header.height = height;
        header.planes = 1;
        header.bitCount = 8;
        header.compression = 0;
        header.sizeImage = static_cast<uint32_t>(pixelBytes);
        plat::WriteBitmapInfoHeader(header, data);

        uint8_t* palette = data + cPicturePaletteOffset;
        for (const plat::ColorQuad& c : XAbstractDraw::GetIdealBitmap()->bmiColors) {
            palette[0] = c.blue;
            palette[1] = c.green;
            palette[2] = c.red;
            palette[3] = c.reserved;
            palette += 4;
        }

        const unsigned char* bits = port->GetBits();
        // The rows are copied in one piece, so the port must pad them as computed here and hold
        // them all; otherwise the block's zero bytes stand as the pixels.
        if (bits != nullptr && port->GetRowBytes() == rowBytes && port->GetByteSize() >= 0
            && static_cast<uint64_t>(port->GetByteSize()) >= pixelBytes)
            std::memcpy(data + cPicturePixelOffset, bits, static_cast<size_t>(pixelBytes));
        port->CloseBits();
        port.reset();

        plat::UnlockMemory(block);
        return block;
    } catch (ErrorType) {
        // A block allocated before the error has no other owner, so it is freed here, unlocked
        // first if the lock had succeeded.
        if (block != nullptr) {
            if (locked)
                plat::UnlockMemory(block);
            plat::FreeMemory(block);
        }
        XApex::ClearError();
        return nullptr;
    }
}

} // namespace

void* XDrawPort::MakePictureFromRect(const XRect& rect)
{
    if (theirScreenDrawPort == nullptr)
        return nullptr;
    const XRect b = theirScreenDrawPort->GetBounds();

    // On a screen 640 wide, columns 700 to 800 clip to left = right = 640 and end up as 639 to
    // 640. A rectangle inside the screen with right below left stays inverted, and CapturePicture
    // answers null.
    XRect r;
    r.left = std::min(std::max(rect.left, b.left), b.right);
    r.top = std::min(std::max(rect.top, b.top), b.bottom);
    r.right = std::min(b.right, rect.right);
    if (r.right <= b.left)
        r.right = b.left;
    r.bottom = std::min(b.bottom, rect.bottom);
    if (r.bottom <= b.top)
        r.bottom = b.top;

    // A rectangle with nothing left of it still gives one pixel: the first
    // column (row) when it lies at 0, else the one before it.
    if (r.right == r.left) {
        if (r.right == 0)
            r.right = 1;
        else
            --r.left;
    }
    if (r.bottom == r.top) {
        if (r.bottom == 0)
            r.bottom = 1;
        else
            --r.top;
    }
    return CapturePicture(*theirScreenDrawPort, r);
}

void* XDrawPort::MakePictureFromBuffer(const XRect& rect)
{
    return CapturePicture(*this, rect);
}
