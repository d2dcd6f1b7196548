#include "Records/OlderBabyFile.h"

#include <algorithm>
#include <cstdint>

#include <cstring>
#include <istream>
#include <memory>
#include <sstream>
#include <vector>

#include "Characters/AssociationMatrix.h"
#include "Characters/PetSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDib.h"
#include "Heredity/Genome.h"
#include "Characters/BehaviorDescriptor.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/System/Random.h"
#include "Records/ChecksumStream.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"

namespace OlderBabyFile {

namespace {

int32_t I32At(const char* record, int32_t offset)
{
    return plat::LoadLE<int32_t>(record + offset);
}

// The first i32 of the times at offset 44.
constexpr int32_t c_TimesAt = 44;
constexpr int32_t c_ValuesAt = 4;
constexpr int32_t c_ByteDAt = 40;

// Reads the header of an older file from its bytes; false when it is short,
// not of the older version or fails its checksum.
bool ReadCheckedHeader(const std::string& bytes, LoadInfo& header)
{
    std::istringstream in(bytes);
    LoadInfo read;
    read.StreamIn(in);
    if (!in || read.itsVersion != cLoadInfoOldVersion)
        return false;
    const uint16_t stored = read.itsHeaderChecksum;
    read.itsHeaderChecksum = 0;
    if (HeaderChecksum(read) != stored)
        return false;
    header = read;
    return true;
}

// The fixed record that follows the header, when all of it is there and
// its sum is the header's body checksum.
const char* CheckedRecord(const std::string& bytes, uint16_t bodyChecksum)
{
    if (bytes.size() < static_cast<size_t>(cLoadInfoV2StreamSize) + c_RecordSize)
        return nullptr;
    const char* record = bytes.data() + cLoadInfoV2StreamSize;
    return CheckSum(record, c_RecordSize) == bodyChecksum ? record : nullptr;
}

} // namespace

size_t MaxFileSize()
{
    return static_cast<size_t>(cLoadInfoV2StreamSize) + c_RecordSize + sizeof(uint32_t) + XDib::cMaxStreamedSize;
}

uint16_t CheckSum(const void* data, size_t length)
{
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += p[i];
    return static_cast<uint16_t>(sum);
}

uint16_t HeaderChecksum(const LoadInfo& header)
{
    LoadInfo copy = header;
    copy.itsHeaderChecksum = 0;
    chksum_ostream sum;
    copy.StreamOut(sum);
    return sum.GetChecksum();
}

const LoadInfo* FindInstalledBreed(const LoadInfo& header)
{
    return DownloadInfo::FindLoadInfo(header.itsLoadType, DownloadInfo::_MatchByName(header.itsBreedName));
}

bool LoadAV2Pet(std::istream& in, FuzloInfo& record, uint16_t bodyChecksum)
{
    std::vector<char> block(c_RecordSize);
    in.read(block.data(), c_RecordSize);
    if (!in || in.gcount() != c_RecordSize || CheckSum(block.data(), block.size()) != bodyChecksum)
        return false;
    const char* v2 = block.data();

    record.m_NewDayFlag = I32At(v2, 0) != 0;
    int32_t* const values[] = {&record.m_ValueA, &record.m_PlayNeglectStep, &record.m_FeedNeglectStep,
        &record.m_ValueB, &record.m_PlayRelief, &record.m_NeglectAlarm, &record.m_PlayNeglectLimit,
        &record.m_FeedNeglectLimit, &record.m_RunawayThreshold};
    for (size_t i = 0; i < std::size(values); ++i)
        *values[i] = I32At(v2, c_ValuesAt + 4 * static_cast<int32_t>(i));
    record.m_ByteD = I32At(v2, c_ByteDAt) != 0;
    int32_t* const times[] = {&record.m_LastPlayedTime, &record.m_PlayNeglectMark, &record.m_LastFedTime,
        &record.m_FeedNeglectMark, &record.m_TimeE, &record.m_LastTouchedTime};
    for (size_t i = 0; i < std::size(times); ++i)
        *times[i] = I32At(v2, c_TimesAt + 4 * static_cast<int32_t>(i));
    record.m_SaveTime = I32At(v2, c_TimesAt + 24);
    record.m_SavedSeed = static_cast<uint32_t>(I32At(v2, c_TimesAt + 28));

    // The brains clamp what they are given to 0..100.
    for (int i = 0; i < 4; ++i)
        record.SetBiorhythmValue(i, I32At(v2, c_BiorhythmsAt + 4 * i));
    record.SetBiorhythmValue(7, I32At(v2, c_NeglectAt));
    // The stored age is any 32-bit number: the sum is taken wide and
    // clamped, as the brain clamps it again.
    const int64_t age = static_cast<int64_t>(I32At(v2, c_AgeAt)) + FuzloInfo::GetJuvenileAge();
    record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm,
        static_cast<int32_t>(std::clamp<int64_t>(age, INT32_MIN, INT32_MAX)));

    auto transfer = std::make_unique<FuzloInfoV2TransferData>();
    for (int32_t i = 0; i < FuzloInfoV2TransferData::c_NumValues; ++i)
        transfer->m_Values[i] = I32At(v2, c_TransferAt + 4 * i);
    record.m_V2TransferData = std::move(transfer);
    record.m_UniqueNumber = static_cast<uint32_t>(I32At(v2, c_StampAt));

    // Imported colours carry no changes.
    record.m_SavedColors.m_Valid = false;
    record.m_SavedColors.m_Imported = false;

    record.m_VeterinaryHistory = std::make_unique<VeterinaryHistory>();
    record.m_AssociationMatrix = std::make_unique<AssociationMatrix>();
    for (int32_t i = 0; i < c_NumAttitudes; ++i) {
        const char* entry = v2 + c_AttitudesAt + i * P2AttitudeType::c_Size;
        if (plat::LoadLE<int16_t>(entry) == -1)
            continue;
        P2AttitudeType attitude;
        std::memcpy(attitude.m_Bytes, entry, sizeof attitude.m_Bytes);
        record.m_AssociationMatrix->Load(attitude);
    }

    record.ClearPendingOffspring();
    record.m_IsFemale = (plat::NextRandom() >> 2) % 100 < 50;
    record.m_IsSpayed = false;
    record.m_IdNumber = rand2(100000, 999999);
    record.m_SessionTimes[0] = 0;
    record.m_SessionTimes[1] = 0;
    record.m_ByteG = false;
    record.m_BirthDate = 0;
    // The daily block, slice i of the older record into slice i.
    static_assert(sizeof record.m_Block == c_DailyBlockSize);
    int32_t* daily = &record.m_Block[0][0][0][0];
    for (int32_t i = 0; i < c_DailyBlockSize / 4; ++i)
        daily[i] = plat::LoadLE<int32_t>(v2 + c_DailyBlockAt + 4 * i);
    record.AdoptOwnerName(g_ShlGlobals != nullptr ? g_ShlGlobals->m_lastUserName : nullptr);
    return true;
}

bool LoadOlderFile(const std::string& bytes, LoadInfo& header, FuzloInfo& record, bool& breedMissing)
{
    breedMissing = false;
    LoadInfo read;
    if (!ReadCheckedHeader(bytes, read))
        return false;
    const LoadInfo* breed = FindInstalledBreed(read);
    if (breed == nullptr) {
        breedMissing = true;
        return false;
    }
    // The module is the installed breed's, never the path the file names.
    std::memcpy(read.itsDLLName, breed->itsDLLName, sizeof read.itsDLLName);
    read.itsItemIndex = breed->itsItemIndex;
    read.itsExtra = breed->itsExtra;
    read.itsFlags = (read.itsFlags & c_SexChosen) | breed->itsFlags;

    std::istringstream in(bytes);
    in.seekg(cLoadInfoV2StreamSize);
    if (!LoadAV2Pet(in, record, read.itsBodyChecksum))
        return false;
    // An older file may end without its picture.
    auto picture = std::make_unique<XDib>();
    if (picture->Load(in))
        record.m_Thumbnail = std::move(picture);
    else
        record.m_Thumbnail.reset();
    header = read;
    return true;
}

} // namespace OlderBabyFile

int32_t FuzloInfo::CheckForValidV2Pet(const char* path)
{
    using namespace OlderBabyFile;
    std::string bytes;
    const size_t needed = static_cast<size_t>(cLoadInfoV2StreamSize) + c_RecordSize;
    if (path == nullptr || !plat::ReadRegularFile(CShlGlobals::MakeFullPath(path), needed, bytes))
        return -1;
    LoadInfo header;
    if (!ReadCheckedHeader(bytes, header) || CheckedRecord(bytes, header.itsBodyChecksum) == nullptr)
        return -1;
    return FindInstalledBreed(header) != nullptr ? header.itsLoadType : 7;
}

void FuzloInfo::FixUpVersionIIFuzlo(bool dontSave)
{
    using namespace OlderBabyFile;
    for (int32_t i = 0; i < s_AdoptedPetLoadInfo.GetSize() && i < s_AdoptedPetFuzloInfo.GetSize(); ++i) {
        FuzloInfo* record = s_AdoptedPetFuzloInfo[i];
        if (record == nullptr || record->m_V2TransferData == nullptr)
            continue;
        LoadInfo& entry = s_AdoptedPetLoadInfo[i];
        // 1. A breed that makes no pet leaves the baby in its older form.
        XDownload* made = XDownload::DLLNew(eLoadType_Pet, entry.itsDLLName, entry.itsItemIndex);
        auto* pet = dynamic_cast<PetSprite*>(made);
        if (pet == nullptr) {
            delete made;
            continue;
        }
        // 2.
        const bool sexUnchosen = (entry.itsFlags & c_SexChosen) == 0;
        if (!sexUnchosen) {
            record->m_IsFemale = (entry.itsFlags & c_Female) != 0;
            entry.itsFlags &= ~c_SexChosen;
        }
        // 3. The character works on the adopted record; the table keeps it
        // when the character goes.
        FuzloInfo* own = pet->GetFuzloInfo();
        pet->GetFuzloInfoPtr() = record;
        if (own != nullptr && own != record)
            delete own;
        try {
            // 4. The breed builds what the older file lacks; what it leaves
            // out is built here as a baby builds it: the genome (which uses
            // up the handed-over values) and the attitudes drawn from it.
            pet->InitBreedSprite(entry, true);
            if (record->m_Genome == nullptr) {
                auto genome = std::make_unique<Genome>();
                pet->ConstructGenome(*genome);
                record->m_SpriteAttitudes.reset(genome->CreateSpriteAttitudes());
                record->m_GoalAttitudes.reset(genome->CreateBehaviorAttitudes());
                record->m_Genome = std::move(genome);
            }
            record->m_V2TransferData.reset();
            if (record->m_CommentInfo == nullptr)
                record->m_CommentInfo = std::make_unique<CommentInfo>();
            // 5.
            pet->CreateHeadShot(eColorType_Highlight);
        } catch (...) {
            delete pet;
            throw;
        }
        // 6.
        if (dontSave)
            pet->AddLoadFlag(eLoadFlag_DontSave);
        delete pet;
        // 7.
        if (sexUnchosen)
            entry.itsFlags |= c_SexChosen;
        entry.itsVersion = cLoadInfoVersion;
        // The completed baby replaces its older file at once.
        DirSpyTask::LockAdoptedBabys();
        SaveAnAdoptedPet(entry, *record, false);
        DirSpyTask::UnlockAdoptedBabys(true);
    }
}
