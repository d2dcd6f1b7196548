/*
 * Keeps a packed DIB in a memory block together with a bitmap made from it for the draw port's
 * palette. Copying, loading and Init each take on a new block and build the bitmap from it; Clear
 * releases both. In a stream the DIB is a 32-bit byte count followed by the block's bytes.
 */
#include "Graphics/XDib.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "Foundation/StreamIO.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"

XDib::XDib(const XDib& source)
{
    CopyFrom(source);
}

XDib& XDib::operator=(const XDib& source)
{
    // Clearing first would destroy the source when an object is assigned to itself.
    if (&source != this) {
        Clear();
        CopyFrom(source);
    }
    return *this;
}

XDib::~XDib()
{
    Clear();
}

void XDib::CopyFrom(const XDib& source)
{
    const size_t size = source.m_Dib != nullptr ? plat::MemorySize(source.m_Dib) : 0;
    if (size == 0)
        return;
    m_Dib = plat::AllocateMemory(size, 0);
    if (m_Dib == nullptr)
        return;
    void* to = plat::LockMemory(m_Dib);
    void* from = plat::LockMemory(source.m_Dib);
    if (to != nullptr && from != nullptr)
        std::memcpy(to, from, size);
    if (from != nullptr)
        plat::UnlockMemory(source.m_Dib);
    if (to != nullptr)
        plat::UnlockMemory(m_Dib);
    // The bitmap is built anew from the copied block, so the two objects share no handle. It gets
    // eColorType_Highlight whatever colour type Init was given for the source.
    if (to != nullptr && from != nullptr)
        m_Bitmap = BitmapFromDibWithRemap(m_Dib, XDrawPort::theirPalette, cTransparentIndex, eColorType_Highlight);
    if (m_Bitmap == nullptr)
        Clear();
}

void XDib::Clear()
{
    if (m_Bitmap != nullptr) {
        plat::DestroyBitmap(m_Bitmap);
        m_Bitmap = nullptr;
    }
    if (m_Dib != nullptr) {
        plat::FreeMemory(m_Dib);
        m_Dib = nullptr;
    }
}

// Takes ownership of dib, which Clear later frees. It must not be the handle already held, since
// that one is freed first. If no bitmap can be made the block is still kept, unlike in Load.
void XDib::Init(plat::MemoryHandle dib, ColorTypes color)
{
    Clear();
    if (dib == nullptr)
        return;
    m_Dib = dib;
    m_Bitmap = BitmapFromDibWithRemap(m_Dib, XDrawPort::theirPalette, cTransparentIndex, color);
}

bool XDib::Load(std::istream& in)
{
    Clear();
    uint32_t size = 0;
    if (!StreamReadU32(in, size))
        return false;
    // The count is checked before anything is allocated: against the limit
    // and, when the stream can tell, against what is left of it.
    const int64_t remaining = StreamBytesRemaining(in);
    if (size == 0 || size > cMaxStreamedSize || (remaining >= 0 && size > remaining))
        return false;

    m_Dib = plat::AllocateMemory(size, plat::mem::ZeroInit);
    if (m_Dib == nullptr)
        return false;
    bool good = false;
    if (void* data = plat::LockMemory(m_Dib)) {
        DibLayout layout;
        // The bytes must pass as a packed DIB of this size before a bitmap is made from them; a
        // short read or failed check ends in the Clear below.
        good = StreamReadBytes(in, data, size) && !in.bad() && CheckPackedDib(data, size, layout);
        plat::UnlockMemory(m_Dib);
    }
    if (good)
        m_Bitmap = BitmapFromDibWithRemap(m_Dib, XDrawPort::theirPalette, cTransparentIndex, eColorType_Highlight);
    if (m_Bitmap == nullptr) {
        Clear();
        return false;
    }
    return true;
}

bool XDib::Write(std::ostream& out) const
{
    if (m_Dib == nullptr)
        return false;
    const size_t size = plat::MemorySize(m_Dib);
    const void* data = plat::LockMemory(m_Dib);
    // The count in the stream has 32 bits, so a larger block is refused before anything is
    // written.
    if (data == nullptr || size > UINT32_MAX) {
        if (data != nullptr)
            plat::UnlockMemory(m_Dib);
        return false;
    }
    StreamWriteU32(out, static_cast<uint32_t>(size));
    StreamWriteBytes(out, data, size);
    plat::UnlockMemory(m_Dib);
    // Flushing brings out errors of buffered output before the state is tested.
    out.flush();
    return !out.fail() && !out.bad();
}
