#pragma once
// Byte layout of a figure's ball animation data, shared by the engine's
// reader and the build-time writer (tools/balldata), so it has no
// dependency beyond the standard library.
//
// A figure's frames are stored in one header file (".bhd") and numbered
// frame-group files ("<tag><group>.bdt"). All fields are little-endian and
// packed without gaps.
//
// Header (".bhd"):
//   0    i16        header size, 3440
//   2    i16        frame header size, 14
//   4    i16        version, 14
//   6    i16        ball count, 1 to 200
//   8    i32        first frame number of the set
//   12   i32        frame count
//   16   i32        stand frame, from the first frame; negative: none
//   20   18 bytes   unused
//   38   i16[200]   ball sizes (the first ball-count entries are used)
//   438  i16        group count, below 500
//   440  i16[500]   group ends: one past the last frame of each group,
//                   never decreasing; the last used one is the frame count
//   1440 2000 bytes reserved, ignored
//   3440 u32[frame count] byte offset of each frame in its group file
//
// Group file (".bdt"):
//   0    i32        file size; the file must be at least this long
//   4    i16        version, 14
//   6    41 bytes   the format signature with its terminating zero
//   47   ...        frame records at the offsets the header gives
//
// Frame record:
//   0    12 bytes   carried along, not interpreted
//   12   u16        frame flags
//   14   10 bytes per ball: x, y, z (i16), then three i8 angles in 256ths
//        of a turn (byte 6 pitch, byte 7 yaw, byte 8 roll) and one byte
//        carried along
//   then i16 n, the dynamic size count (0 to 200), and n pairs of i16
//        (ball index below the ball count, size change)

#include <cstddef>
#include <cstdint>

#include "Platform/Files/ByteStream.h"

namespace BallDataFile {

constexpr int cHeaderSize = 3440;
constexpr int cFrameHeaderSize = 14;
constexpr int cVersion = 14;
constexpr int cMaxBalls = 200;
constexpr int cGroupLimit = 500; // group count must be below this
constexpr int cBallRecordSize = 10;
constexpr int cMaxSizeChanges = 200;

// Header field offsets.
constexpr int cOffHeaderSize = 0;
constexpr int cOffFrameHeaderSize = 2;
constexpr int cOffVersion = 4;
constexpr int cOffBallCount = 6;
constexpr int cOffFirstFrame = 8;
constexpr int cOffFrameCount = 12;
constexpr int cOffStandFrame = 16;
constexpr int cOffBallSizes = 38;
constexpr int cOffGroupCount = 438;
constexpr int cOffGroupEnds = 440;
constexpr int cOffFrameOffsets = 3440;

// Group file field offsets.
constexpr int cOffFileSize = 0;
constexpr int cOffGroupVersion = 4;
constexpr int cOffSignature = 6;
constexpr int cSignatureSize = 41; // 40 characters and the zero
constexpr int cGroupHeaderSize = 47;

// Frame record field offsets.
constexpr int cOffFrameFlags = 12;
constexpr int cOffFrameBalls = 14;

// The signature every group file carries, compared byte for byte with its
// terminating zero.
constexpr char cSignature[cSignatureSize] = "Cubbit ball frame group data, format 14.";
static_assert(sizeof cSignature == cSignatureSize && cSignature[cSignatureSize - 1] == '\0'
    && cSignature[cSignatureSize - 2] != '\0');

// Bytes of a frame record with the given ball and size-change counts.
constexpr int64_t FrameRecordSize(int64_t balls, int64_t sizeChanges)
{
    return cFrameHeaderSize + cBallRecordSize * balls + 2 + 4 * sizeChanges;
}

// Little-endian access to unaligned bytes, by the field names of this
// format (the bytes are assembled by plat::LoadLE / plat::StoreLE).
inline int16_t ReadI16(const unsigned char* p) { return plat::LoadLE<int16_t>(p); }
inline uint16_t ReadU16(const unsigned char* p) { return plat::LoadLE<uint16_t>(p); }
inline uint32_t ReadU32(const unsigned char* p) { return plat::LoadLE<uint32_t>(p); }
inline int32_t ReadI32(const unsigned char* p) { return plat::LoadLE<int32_t>(p); }
inline void WriteU16(unsigned char* p, uint16_t v) { plat::StoreLE<uint16_t>(p, v); }
inline void WriteI16(unsigned char* p, int16_t v) { plat::StoreLE<int16_t>(p, v); }
inline void WriteU32(unsigned char* p, uint32_t v) { plat::StoreLE<uint32_t>(p, v); }
inline void WriteI32(unsigned char* p, int32_t v) { plat::StoreLE<int32_t>(p, v); }

} // namespace BallDataFile
