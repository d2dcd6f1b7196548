#pragma once
// Picture capture: the pixels of a rectangle, taken from the screen port
// (XDrawPort::MakePictureFromRect) or from a draw port
// (XDrawPort::MakePictureFromBuffer), packed as an 8-bit DIB in the game
// palette.
//
// The picture is one zero-filled platform memory block, returned as an
// untyped pointer that is its plat::MemoryHandle; the caller frees it with
// plat::FreeMemory. For a W x H rectangle, R = W rounded up to a multiple
// of 4:
//   0                40 bytes  information header: size 40, width W, height
//                              H, planes 1, bit count 8, no compression,
//                              size-image H * R, all else 0
//   40               1024      the game palette as it stands at capture
//                              time (blue, green, red, reserved)
//   1064             H * R     the pixel rows, bottom-up
//   1064 + H * R     4000      zero bytes (stored pictures have always
//                              carried them)

#include <cstdint>

#include "Platform/System/Memory.h"

constexpr uint32_t cPicturePaletteOffset = 40;
constexpr uint32_t cPicturePixelOffset = 1064;
constexpr uint32_t cPictureTrailerBytes = 4000;

// Block size of the picture of a W x H rectangle.
constexpr uint64_t PictureBlockSize(int32_t width, int32_t height)
{
    const uint64_t rowBytes = (static_cast<uint64_t>(width) + 3) & ~uint64_t(3);
    return cPicturePixelOffset + rowBytes * static_cast<uint64_t>(height) + cPictureTrailerBytes;
}

// The memory handle a picture pointer stands for.
inline plat::MemoryHandle PictureHandle(void* picture)
{
    return static_cast<plat::MemoryHandle>(picture);
}
