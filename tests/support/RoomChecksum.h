#pragma once
// A checksum of where a host's contents are: their order, rectangles,
// speeds and physics modes (FNV-1a over the values' bytes). Tests and
// benchmarks compare it with the value the room's code gave before a change,
// to show that the change moved nothing.

#include <cstdint>
#include <cstring>

#include "Objects/Host.h"
#include "Objects/ZuraSprite.h"

namespace testsupport {

inline uint64_t RoomChecksum(const Host& host)
{
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t v) {
        for (int b = 0; b < 8; ++b) {
            h ^= (v >> (8 * b)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    const zqvector<ZuraSprite*>& contents = host.GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        const ZuraSprite* zura = contents[i];
        if (zura == nullptr)
            continue;
        const XRect& r = zura->GetDrawRect();
        mix(uint64_t(uint32_t(r.left)) << 32 | uint32_t(r.top));
        mix(uint64_t(uint32_t(r.right)) << 32 | uint32_t(r.bottom));
        uint64_t speed = 0;
        const double v = zura->GetSpeed();
        std::memcpy(&speed, &v, sizeof speed);
        mix(speed);
        mix(static_cast<uint64_t>(zura->GetPhysicsMode()));
    }
    return h;
}

} // namespace testsupport
