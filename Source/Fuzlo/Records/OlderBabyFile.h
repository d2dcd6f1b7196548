#pragma once
// Baby files of the older format (header version cLoadInfoOldVersion): the
// 800-byte first part of the load record, then one fixed 33220-byte record,
// then optionally the thumbnail picture in its stream form (XDib), with no
// marker before it. The header's body checksum is the plain byte sum of the
// fixed record; the header checksum is that of the 800 header bytes
// streamed again with the header checksum field set to 0.
//
// The fixed record (little-endian; offsets from its first byte; everything
// not listed is carried in the file but not read):
//   0      i32       new-day flag (non-zero: set)
//   4      9 x i32   value A, play-neglect step, feed-neglect step, value B,
//                    play relief, neglect alarm, play-neglect limit,
//                    feed-neglect limit, runaway threshold
//   40     i32       byte D (non-zero: set)
//   44     8 x i32   last-played time, play-neglect mark, last-fed time,
//                    feed-neglect mark, time E, last-touched time,
//                    last-saved time, figure seed
//   76     200 x 28  attitude entries; an entry whose first i16 is -1 is
//                    empty (the time of an entry is its i32 at offset 24)
//   17676  2400      the daily block, eight slices of 300 bytes
//   31896  4 x i32   biorhythms 0 to 3
//   31956  i32       biorhythm 7 (neglect level)
//   31960  i32       age in the older count; the current age adds the
//                    juvenile age (12)
//   31964  14 x i32  values handed over to the breed (FuzloInfoV2TransferData)
//   32020  i32       identity stamp
//
// Header flags 0xC00 carry the sex chosen for an imported baby: 0x800
// female, 0x400 male, neither when none was chosen.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "Foundation/LoadInfo.h"

class FuzloInfo;

// One attitude entry of the older record, as the association matrix takes
// it over.
struct P2AttitudeType {
    static constexpr int c_Size = 28;
    unsigned char m_Bytes[c_Size];
};

namespace OlderBabyFile {

constexpr int32_t c_RecordSize = 33220;
constexpr int32_t c_NumAttitudes = 200;
constexpr int32_t c_AttitudesAt = 76;
constexpr int32_t c_AttitudeTimeAt = 24;
constexpr int32_t c_DailyBlockAt = 17676;
constexpr int32_t c_DailyBlockSize = 2400;
constexpr int32_t c_BiorhythmsAt = 31896;
constexpr int32_t c_NeglectAt = 31956;
constexpr int32_t c_AgeAt = 31960;
constexpr int32_t c_TransferAt = 31964;
constexpr int32_t c_StampAt = 32020;

constexpr uint32_t c_SexChosen = 0xC00;
constexpr uint32_t c_Female = 0x800;
constexpr uint32_t c_Male = 0x400;

// The most bytes a whole older file is read to: header, record and the
// largest picture the picture reader takes.
size_t MaxFileSize();

// The 16-bit byte sum of a block.
uint16_t CheckSum(const void* data, size_t length);

// The header checksum of a load record: the record streamed with its header
// checksum field set to 0 (its body checksum as it stands).
uint16_t HeaderChecksum(const LoadInfo& header);

// The installed catalogue entry of the header's load type whose breed name
// is the header's; null when none is.
const LoadInfo* FindInstalledBreed(const LoadInfo& header);

// Reads the fixed record into a partial baby record: the listed fields, the
// transfer values, a new empty health log, a new association matrix holding
// the non-empty attitude entries, and the values a new import starts with
// (random sex, a new identification number, the last user's name). False,
// with the record unchanged, when the record is short or its byte sum is
// not `bodyChecksum`.
bool LoadAV2Pet(std::istream& in, FuzloInfo& record, uint16_t bodyChecksum);

// A whole older file from its bytes (as read from the folder): the header
// checked, the breed looked up among the installed catalogue entries (its
// module path, item index and flags taken from there, the file's sex bits
// kept), the record read and the picture taken when one follows. False on
// any failure; `breedMissing` is set when only the breed was missing.
bool LoadOlderFile(const std::string& bytes, LoadInfo& header, FuzloInfo& record, bool& breedMissing);

} // namespace OlderBabyFile
