#pragma once
// Reading an 8-bit draw port's pixels back: golden checksums and a text
// picture for failure messages. Shared by tests, benchmarks and demos.

#include <cstdint>
#include <string>

#include "Foundation/XTRect.h"

class XDrawPort;
namespace plat {
struct ScreenSurface;
}

namespace testsupport {

// Which bytes of a port a checksum reads.
enum class ChecksumRows {
    // Every byte of the bitmap, GetByteSize() of them: the rows bottom-up as
    // stored, each with its padding to the row's 4-byte boundary.
    StoredWithPadding,
    // The picture alone: the rows from the top (y = 0 first), each read from
    // x = 0 to the port's width, the padding left out.
    PictureFromTop,
};

// FNV-1a (32 bits) of the port's pixels, over the bytes `rows` names.
uint32_t PortChecksum(XDrawPort& port, ChecksumRows rows);

// A digest of a picture for comparing frames with each other (two runs of a
// scene, a frame against the last), never against a stored value: several
// times quicker than the FNV-1a chain, whose one multiply a byte, each
// waiting for the last, was most of a whole-program test's time. Any one
// changed pixel changes it. The port's picture from the top (its padding
// left out); a window surface's pixels by their low 24 bits, as
// plat::SurfaceChecksum reads them.
uint32_t FrameDigest(XDrawPort& port);
uint32_t FrameDigest(const plat::ScreenSurface& surface);

// The pixel at (x, y), y counted from the top, of an 8-bit port.
unsigned char& PortPixel(XDrawPort& port, int x, int y);

// The port's pixels in `area` (all of it when null) as text, one line a row
// from the top, each pixel two hex digits and a space, the area's top left
// named first: "(x, y) w x h\n0a 0a 1f\n...". For failure messages.
std::string PortPixelsText(XDrawPort& port, const XRect* area = nullptr);

} // namespace testsupport
