#pragma once
// The byte layout of film strip files, shared by the engine's reader and the
// film strip writer tool. Header only and free of engine types.
//
// Header file (".flh"), little-endian, no padding; exactly 12 + 40 * N bytes:
//   0   int16   format tag, 101 (not examined)
//   2   int16   reserved, 0
//   4   int16   frame count N (at least 1)
//   6   int16   largest frame width (max of right - left)
//   8   int16   largest frame height (max of bottom - top)
//   10  int16   reserved, 0
//   12  40 * N  frame records, frame 0 first:
//       0   int16 x 4  bounds: left, top, right, bottom on the artist's
//                      canvas (y grows downward; right, bottom exclusive)
//       8   int16 x 4  placement: the canvas itself, (0, 0, width, height)
//       16  char[16]   comment: the group name on a group's first frame,
//                      else empty; NUL-terminated and NUL-padded
//       32  int32      flags: 4 ends a group, 2 begins one, 1 only with 4
//       36  uint32     offset of the frame's pixels in the pixel file
//
// Pixel file (".flm"), no header: at each frame's offset, (bottom - top) rows
// of ((width + 3) & ~3) bytes, bottom-up (the first stored row is the
// frame's lowest), one palette index per byte. Frames may share an offset;
// the file is as long as the largest offset plus that frame's size.

#include <cstdint>

#include "Platform/Files/ByteStream.h"

namespace filmstrip_format {

constexpr int32_t cHeaderSize = 12;
constexpr int32_t cFrameSize = 40;
constexpr int16_t cFormatTag = 101;

// Header fields.
constexpr int32_t cTagOffset = 0;
constexpr int32_t cCountOffset = 4;
constexpr int32_t cMaxWidthOffset = 6;
constexpr int32_t cMaxHeightOffset = 8;

// Frame record fields.
constexpr int32_t cBoundsOffset = 0;
constexpr int32_t cPlacementOffset = 8;
constexpr int32_t cCommentOffset = 16;
constexpr int32_t cCommentSize = 16;
constexpr int32_t cFlagsOffset = 32;
constexpr int32_t cPixelOffsetOffset = 36;

// Frame flags.
constexpr int32_t cFlagEndMark = 1;     // carried in art, never read
constexpr int32_t cFlagBeginsGroup = 2; // carried in art, never read
constexpr int32_t cFlagEndsGroup = 4;

// Row bytes of a frame of the given width.
constexpr int32_t RowBytes(int32_t width)
{
    return (width + 3) & ~3;
}

// Little-endian fields by this format's names (plat::LoadLE / StoreLE).
inline int16_t ReadI16(const unsigned char* p) { return plat::LoadLE<int16_t>(p); }
inline uint32_t ReadU32(const unsigned char* p) { return plat::LoadLE<uint32_t>(p); }
// The low 16 bits of v.
inline void WriteI16(unsigned char* p, int32_t v) { plat::StoreLE<uint16_t>(p, static_cast<uint16_t>(v)); }
inline void WriteU32(unsigned char* p, uint32_t v) { plat::StoreLE<uint32_t>(p, v); }

} // namespace filmstrip_format
