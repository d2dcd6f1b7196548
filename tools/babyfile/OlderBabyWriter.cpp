/*
 * Builds the bytes of a baby file in the older format: OlderBabyRecord fills a fixed-size body in
 * place, and OlderBabyFileBytes wraps it with a header, two checksums and an optional picture.
 * Numbers go through StoreLE, so the layout is little-endian on every host.
 */
#include "OlderBabyWriter.h"

#include <cstdio>
#include <sstream>

#include "Platform/Files/ByteStream.h"
#include "Records/OlderBabyFile.h"

namespace babyfile {

using namespace OlderBabyFile;

OlderBabyRecord::OlderBabyRecord(int32_t now) : m_Bytes(c_RecordSize, '\0')
{
    for (int32_t offset = 44; offset <= 68; offset += 4)
        SetI32(offset, now);
    for (int32_t i = 0; i < c_NumAttitudes; ++i) {
        char* entry = m_Bytes.data() + c_AttitudesAt + i * P2AttitudeType::c_Size;
        // The buffer starts as zeros, and key 0 would count as a filled entry, so each one needs
        // -1 to be empty.
        plat::StoreLE<int16_t>(entry, -1);
        plat::StoreLE<int32_t>(entry + c_AttitudeTimeAt, now);
    }
}

void OlderBabyRecord::SetI32(int32_t offset, int32_t value)
{
    // Precondition: offset is not negative and offset + 4 stays within c_RecordSize.
    plat::StoreLE<int32_t>(m_Bytes.data() + offset, value);
}

int32_t OlderBabyRecord::GetI32(int32_t offset) const
{
    return plat::LoadLE<int32_t>(m_Bytes.data() + offset);
}

void OlderBabyRecord::SetAge(int32_t age)
{
    SetI32(c_AgeAt, age);
}

void OlderBabyRecord::SetNeglect(int32_t level)
{
    SetI32(c_NeglectAt, level);
}

void OlderBabyRecord::SetBiorhythm(int index, int32_t value)
{
    SetI32(c_BiorhythmsAt + 4 * index, value);
}

void OlderBabyRecord::SetTransferValue(int index, int32_t value)
{
    SetI32(c_TransferAt + 4 * index, value);
}

void OlderBabyRecord::SetAttitude(int index, int16_t key)
{
    plat::StoreLE<int16_t>(m_Bytes.data() + c_AttitudesAt + index * P2AttitudeType::c_Size, key);
}

LoadInfo OlderBabyHeader(const char* name, const char* breed, ELoadType type, uint32_t flags)
{
    LoadInfo header;
    header.itsClassID = 3000;
    // snprintf cuts a text too long for its field and still ends it with a zero byte.
    std::snprintf(header.itsName, sizeof header.itsName, "%s", name);
    std::snprintf(header.itsBreedName, sizeof header.itsBreedName, "%s", breed);
    header.itsLoadType = type;
    header.itsFlags = flags;
    header.itsVersion = cLoadInfoOldVersion;
    return header;
}

std::string OlderBabyFileBytes(const LoadInfo& header, const OlderBabyRecord& record, const std::string& packedPicture)
{
    LoadInfo stored = header;
    stored.itsVersion = cLoadInfoOldVersion;
    // The body checksum goes in first because the header checksum covers it too.
    stored.itsBodyChecksum = CheckSum(record.Bytes().data(), record.Bytes().size());
    stored.itsHeaderChecksum = HeaderChecksum(stored);
    std::ostringstream out;
    stored.StreamOut(out);
    out.write(record.Bytes().data(), static_cast<std::streamsize>(record.Bytes().size()));
    // Without a picture not even a length is written; a 10-byte picture adds 14 bytes.
    if (!packedPicture.empty()) {
        char length[4];
        plat::StoreLE<uint32_t>(length, static_cast<uint32_t>(packedPicture.size()));
        out.write(length, sizeof length);
        out << packedPicture;
    }
    return out.str();
}

} // namespace babyfile
