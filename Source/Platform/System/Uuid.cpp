#include "Platform/System/Uuid.h"

#include <cstring>
#include <utility>

#include <uuid/uuid.h>

namespace plat {

namespace {
UuidGenerator s_Generator = nullptr;
}

UuidStatus CreateUuid(uint8_t out[16])
{
    if (s_Generator != nullptr)
        return s_Generator(out);
    uuid_t raw;
    uuid_generate(raw);
    std::memcpy(out, raw, 16);
    // libuuid gives the first three fields big-endian; store them
    // little-endian so the identifier reads the same as its text form.
    std::swap(out[0], out[3]);
    std::swap(out[1], out[2]);
    std::swap(out[4], out[5]);
    std::swap(out[6], out[7]);
    return UuidStatus::Ok;
}

bool UuidEqual(const uint8_t a[16], const uint8_t b[16])
{
    return std::memcmp(a, b, 16) == 0;
}

void SetUuidGeneratorForTesting(UuidGenerator generator)
{
    s_Generator = generator;
}

} // namespace plat
