#pragma once
// Synthetic baby files of the older format, for the import's tests and the
// fuzzing seeds (no real ones are kept). The fixed record's layout is the
// reader's (Records/OlderBabyFile.h); the writer fills it field by field
// and puts the header, both checksums and an optional picture around it.

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/LoadInfo.h"

namespace babyfile {

class OlderBabyRecord {
public:
    // A record as a new one of the older format starts: its seven times and
    // the time of each attitude entry set to `now`, every attitude entry
    // empty, everything else 0.
    explicit OlderBabyRecord(int32_t now);

    void SetI32(int32_t offset, int32_t value);
    int32_t GetI32(int32_t offset) const;
    // The older age (the reader adds the juvenile age), the neglect level
    // (biorhythm 7), biorhythms 0 to 3, one of the 14 handed-over values.
    void SetAge(int32_t age);
    void SetNeglect(int32_t level);
    void SetBiorhythm(int index, int32_t value);
    void SetTransferValue(int index, int32_t value);
    // A non-empty attitude entry: its first i16 is `key` (not -1).
    void SetAttitude(int index, int16_t key);

    std::vector<char>& Bytes() { return m_Bytes; }
    const std::vector<char>& Bytes() const { return m_Bytes; }

private:
    std::vector<char> m_Bytes;
};

// A header of the older version for a baby of `breed` (breed and name), of
// the load type and with the flags given; session identifier 3000.
LoadInfo OlderBabyHeader(const char* name, const char* breed, ELoadType type, uint32_t flags);

// The file's bytes: the header's 800 bytes (version 1235, the record's byte
// sum as body checksum, the header checksum over both), the record, and the
// picture when one is given (a packed DIB, in the picture stream form:
// its 32-bit length, then its bytes).
std::string OlderBabyFileBytes(const LoadInfo& header, const OlderBabyRecord& record,
    const std::string& packedPicture = {});

} // namespace babyfile
