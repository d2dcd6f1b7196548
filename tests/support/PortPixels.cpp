#include "support/PortPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "Graphics/XDrawPort.h"

namespace testsupport {

uint32_t PortChecksum(XDrawPort& port, ChecksumRows rows)
{
    uint32_t h = 2166136261u;
    const unsigned char* bits = port.GetBits();
    if (bits == nullptr)
        return h;
    if (rows == ChecksumRows::StoredWithPadding) {
        for (int32_t i = 0; i < port.GetByteSize(); ++i)
            h = (h ^ bits[i]) * 16777619u;
        return h;
    }
    const XSize size = port.GetSize();
    for (int y = 0; y < size.cy; ++y) {
        const unsigned char* row = bits + static_cast<ptrdiff_t>(size.cy - 1 - y) * port.GetRowBytes();
        for (int x = 0; x < size.cx; ++x)
            h = (h ^ row[x]) * 16777619u;
    }
    return h;
}

unsigned char& PortPixel(XDrawPort& port, int x, int y)
{
    return port.GetBits()[static_cast<ptrdiff_t>(port.GetSize().cy - 1 - y) * port.GetRowBytes() + x];
}

std::string PortPixelsText(XDrawPort& port, const XRect* area)
{
    const XSize size = port.GetSize();
    XRect r = area != nullptr ? *area : XRect(0, 0, size.cx, size.cy);
    r = XRect(std::max<int>(r.left, 0), std::max<int>(r.top, 0), std::min<int>(r.right, size.cx),
              std::min<int>(r.bottom, size.cy));
    std::string text = "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") ";
    text += std::to_string(std::max<int>(r.right - r.left, 0)) + " x " +
            std::to_string(std::max<int>(r.bottom - r.top, 0)) + "\n";
    if (port.GetBits() == nullptr)
        return text + "(no pixels)\n";
    char cell[8];
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            std::snprintf(cell, sizeof cell, x + 1 < r.right ? "%02x " : "%02x", PortPixel(port, x, y));
            text += cell;
        }
        text += '\n';
    }
    return text;
}

} // namespace testsupport
