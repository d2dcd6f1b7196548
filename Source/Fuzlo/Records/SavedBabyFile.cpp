// The saved baby file: a 1077-byte header (the baby's LoadInfo), the body
// (the record's stream form), the 9-byte picture marker "zendrel2", the
// thumbnail (u32 length and the packed picture) and, when the record carries
// a second record, that record's picture in the same form.
//
// The body, little-endian without padding (i32 signed 32 bits, u8 a byte,
// a list an i32 count and its elements, "zendrelN" 9 bytes with the zero):
//   "zendrel1" (read, not compared); new-day flag u8; out-today count,
//   development count, value A, play-neglect step, feed-neglect step,
//   value B, play relief, neglect alarm, feed-neglect limit, runaway
//   threshold (i32 each); byte D u8; last-played time, play-neglect mark,
//   last-fed time, feed-neglect mark, time E, last-touched time, last-saved
//   time, figure seed (i32 each); the 2400-byte block; the nine biorhythms
//   (i32 each); identity stamp i32; saved colours (3303 bytes, counts 645,
//   15 and 645 exactly); thumbnail placeholder i32 (written 0, ignored);
//   "zendrel1"; figure description; learned words; four development stages;
//   diaper countdown i32, diaper flag u8, diaper time i32; two spot lists;
//   outings count i32; sick flag u8; tiredness limit i32; favourite toy,
//   food and word (value and time, i32 each); liked toys, liked foods,
//   hated toys, hated foods (lists); relationships and meetings (link
//   lists); diaper and socks worn (128 bytes each); "zendrel1"; female,
//   spayed, dependent and pregnant flags (u8 each); health log; genome; when
//   pregnant the unborn genome, figure, ancestry, conception time i32 and
//   offspring byte u8; "zendrel1"; sprite attitudes; goal attitudes;
//   association matrix; "zendrel3"; birth date i32; owner's name; main
//   comment; the comment list (i32 count, then each comment); the
//   second-record flag u8 and, when 1, the second record's body (which may
//   not carry one of its own); identification number i32; two times i32;
//   byte G u8; three link lists.
//
// Both checksums are 16-bit byte sums taken by streaming into chksum_ostream:
// the body's from the record streamed again (so the placeholder and the
// first marker, which the reader does not keep, are outside what it
// checks), the header's from the header with its own field 0 and the body
// checksum in place. Every nested form streams back the bytes it read, so a
// value a reader would normalise fails the body check instead of loading
// changed.

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/StreamIO.h"
#include "Graphics/XDib.h"
#include "Heredity/Genome.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/System/Clock.h"
#include "Records/AncestryInfo.h"
#include "Records/ChecksumStream.h"
#include "Records/FuzloInfo.h"
#include "Records/OlderBabyFile.h"
#include "Records/VeterinaryHistory.h"

namespace {

constexpr size_t c_MarkerSize = 9;
constexpr char c_SectionMarker[c_MarkerSize] = "zendrel1";
constexpr char c_PictureMarker[c_MarkerSize] = "zendrel2";
constexpr char c_TailMarker[c_MarkerSize] = "zendrel3";
constexpr int64_t c_SecondsPerDay = 86400;
// The most elements a list of word concepts or spots is read with.
constexpr int32_t c_MaxListSize = 1 << 16;
// The most comments a comment list is read with (each at least 8 bytes).
constexpr int32_t c_MaxComments = 1 << 16;

void WriteU8(std::ostream& os, bool value)
{
    const unsigned char byte = value ? 1 : 0;
    StreamWriteBytes(os, &byte, 1);
}

bool ReadU8(std::istream& is, bool& value)
{
    unsigned char byte = 0;
    if (!StreamReadBytes(is, &byte, 1))
        return false;
    value = byte != 0;
    return true;
}

// Reads a marker that must match; a mismatch leaves the stream exactly
// failed.
bool ReadMarker(std::istream& is, const char (&expected)[c_MarkerSize])
{
    char read[c_MarkerSize];
    if (!StreamReadBytes(is, read, sizeof read))
        return false;
    if (std::memcmp(read, expected, sizeof read) != 0) {
        is.clear(std::ios::failbit);
        return false;
    }
    return true;
}

void WriteInts(std::ostream& os, const zqvector<int32_t>& list)
{
    StreamWriteI32(os, list.GetSize());
    for (int32_t i = 0; i < list.GetSize(); ++i)
        StreamWriteI32(os, list[i]);
}

bool ReadInts(std::istream& is, zqvector<int32_t>& list)
{
    int32_t count = 0;
    if (!StreamReadCount(is, count, sizeof(int32_t), c_MaxListSize))
        return false;
    zqvector<int32_t> read;
    read.SetSize(count);
    for (int32_t i = 0; i < count; ++i) {
        if (!StreamReadI32(is, read[i]))
            return false;
    }
    list.RemoveAll();
    for (int32_t i = 0; i < count; ++i)
        list.Append(read[i]);
    return true;
}

// The saved colours, whose reader takes any count up to its tables: the
// file holds exactly 645, 15 and 645.
bool ReadSavedColors(std::istream& is, PetSavedColorInfo& colors)
{
    std::string block(PetSavedColorInfo::cStreamSize, '\0');
    if (!StreamReadBytes(is, block.data(), block.size()))
        return false;
    constexpr size_t ballsAt = 6;
    constexpr size_t groupsAt = ballsAt + 4 + PetSavedColorInfo::cNumBalls;
    constexpr size_t coloursAt = groupsAt + 4 + 4 * PetSavedColorInfo::cNumGroups;
    if (plat::LoadLE<int32_t>(block.data() + ballsAt) != PetSavedColorInfo::cNumBalls ||
        plat::LoadLE<int32_t>(block.data() + groupsAt) != PetSavedColorInfo::cNumGroups ||
        plat::LoadLE<int32_t>(block.data() + coloursAt) != PetSavedColorInfo::cNumBalls) {
        is.setstate(std::ios::failbit);
        return false;
    }
    std::istringstream in(block);
    colors.StreamIn(in);
    if (!in) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

// A worn item's name: 128 bytes kept as read (the bytes after the name are
// streamed back unchanged), with a terminator forced into the last.
bool ReadWornName(std::istream& is, char (&name)[FuzloInfo::c_WornNameSize])
{
    if (!StreamReadBytes(is, name, sizeof name))
        return false;
    name[sizeof name - 1] = '\0';
    return true;
}

// Streams a sub-record the reader always reads: the record's own, or an
// empty one in its place.
template <typename T>
void WritePart(std::ostream& os, const std::unique_ptr<T>& part)
{
    if (part != nullptr) {
        part->StreamOut(os);
    } else {
        const T empty{};
        empty.StreamOut(os);
    }
}

// Reads a sub-record into a new object that replaces the record's.
template <typename T, typename Base = T>
bool ReadPart(std::istream& is, std::unique_ptr<Base>& part)
{
    auto read = std::make_unique<T>();
    read->StreamIn(is);
    part = std::move(read);
    return static_cast<bool>(is);
}

uint16_t BodyChecksum(const FuzloInfo& record)
{
    chksum_ostream sum;
    record.StreamOut(sum);
    return sum.GetChecksum();
}

// Finds the header's breed among the installed catalogue entries and takes
// its module path; a header naming no module (a breed built into the
// program) keeps none. False when the header names a module of a breed that
// is not installed: its path is cleared, never used.
bool ResolveBreedModule(LoadInfo& header)
{
    if (const LoadInfo* installed = OlderBabyFile::FindInstalledBreed(header)) {
        std::memcpy(header.itsDLLName, installed->itsDLLName, sizeof header.itsDLLName);
        return true;
    }
    const bool namedModule = header.itsDLLName[0] != '\0';
    std::memset(header.itsDLLName, 0, sizeof header.itsDLLName);
    return !namedModule;
}

// Moves the health log's sample times and a conception time forward so that
// a baby away for two whole days or more comes back as if one had passed.
void ShiftDays(FuzloInfo& record)
{
    const int64_t days = (plat::WallClockSeconds() - static_cast<int64_t>(record.m_SaveTime)) / c_SecondsPerDay;
    if (days <= 1)
        return;
    const int64_t shift64 = std::min<int64_t>((days - 1) * c_SecondsPerDay, INT32_MAX);
    const auto shift = static_cast<int32_t>(shift64);
    if (record.m_VeterinaryHistory != nullptr)
        record.m_VeterinaryHistory->SynchTime(shift);
    if (record.m_ConceptionTime != 0)
        record.m_ConceptionTime = static_cast<int32_t>(static_cast<uint32_t>(record.m_ConceptionTime) +
                                                       static_cast<uint32_t>(shift));
}

} // namespace

// ---- rows 1 to 11: the plain values ----

void FuzloInfoPOD::StreamOut(std::ostream& os) const
{
    StreamWriteBytes(os, c_SectionMarker, c_MarkerSize);
    WriteU8(os, m_NewDayFlag);
    for (int32_t v : {m_OutTodayCount, m_DevelopmentCount, m_ValueA, m_PlayNeglectStep, m_FeedNeglectStep, m_ValueB,
             m_PlayRelief, m_NeglectAlarm, m_FeedNeglectLimit, m_RunawayThreshold})
        StreamWriteI32(os, v);
    WriteU8(os, m_ByteD);
    for (int32_t v : {m_LastPlayedTime, m_PlayNeglectMark, m_LastFedTime, m_FeedNeglectMark, m_TimeE,
             m_LastTouchedTime, m_SaveTime})
        StreamWriteI32(os, v);
    StreamWriteU32(os, m_SavedSeed);
    const int32_t* block = &m_Block[0][0][0][0];
    for (size_t i = 0; i < sizeof m_Block / sizeof(int32_t); ++i)
        StreamWriteI32(os, block[i]);
    for (int32_t i = 0; i < c_NumBiorhythms; ++i) {
        if (i < m_Biorhythms.GetSize())
            m_Biorhythms[i].StreamOut(os);
        else
            StreamWriteI32(os, 0);
    }
    StreamWriteU32(os, m_UniqueNumber);
    m_SavedColors.StreamOut(os);
}

void FuzloInfoPOD::StreamIn(std::istream& is)
{
    char marker[c_MarkerSize];
    if (!StreamReadBytes(is, marker, sizeof marker) || !ReadU8(is, m_NewDayFlag))
        return;
    for (int32_t* v : {&m_OutTodayCount, &m_DevelopmentCount, &m_ValueA, &m_PlayNeglectStep, &m_FeedNeglectStep,
             &m_ValueB, &m_PlayRelief, &m_NeglectAlarm, &m_FeedNeglectLimit, &m_RunawayThreshold}) {
        if (!StreamReadI32(is, *v))
            return;
    }
    if (!ReadU8(is, m_ByteD))
        return;
    for (int32_t* v : {&m_LastPlayedTime, &m_PlayNeglectMark, &m_LastFedTime, &m_FeedNeglectMark, &m_TimeE,
             &m_LastTouchedTime, &m_SaveTime}) {
        if (!StreamReadI32(is, *v))
            return;
    }
    if (!StreamReadU32(is, m_SavedSeed))
        return;
    int32_t* block = &m_Block[0][0][0][0];
    for (size_t i = 0; i < sizeof m_Block / sizeof(int32_t); ++i) {
        if (!StreamReadI32(is, block[i]))
            return;
    }
    m_Biorhythms.SetSize(c_NumBiorhythms);
    for (int32_t i = 0; i < c_NumBiorhythms; ++i) {
        m_Biorhythms[i].StreamIn(is);
        if (!is)
            return;
    }
    if (!StreamReadU32(is, m_UniqueNumber))
        return;
    ReadSavedColors(is, m_SavedColors);
    // The play-neglect limit is not saved.
    m_PlayNeglectLimit = 0;
}

// ---- row 12: the thumbnail placeholder ----

void FuzloInfoPODandThumb::StreamOut(std::ostream& os) const
{
    FuzloInfoPOD::StreamOut(os);
    StreamWriteI32(os, 0);
}

void FuzloInfoPODandThumb::StreamIn(std::istream& is)
{
    FuzloInfoPOD::StreamIn(is);
    int32_t placeholder = 0;
    if (is)
        StreamReadI32(is, placeholder);
}

// ---- rows 13 to 53: the record ----

void FuzloInfo::StreamOut(std::ostream& os) const
{
    StreamOutBody(os, false);
}

void FuzloInfo::StreamIn(std::istream& is)
{
    StreamInBody(is, false);
}

void FuzloInfo::StreamOutBody(std::ostream& os, bool nested) const
{
    FuzloInfoPODandThumb::StreamOut(os);
    StreamWriteBytes(os, c_SectionMarker, c_MarkerSize);
    // Writing the figure record refreshes its clothing references from the
    // worn set: the record's own once a baby wears it, else the figure's.
    // A record not dressed yet (one just read) keeps the references it read.
    const_cast<LnzInfo&>(m_LnzInfo).StreamOut(os, m_WearsOwnClothing ? &m_Clothing : nullptr);
    m_learnedWords.StreamOut(os);
    for (int32_t stage : m_DevelopmentStages)
        StreamWriteI32(os, stage);
    StreamWriteI32(os, m_DiaperTimer);
    WriteU8(os, m_DiaperWet);
    StreamWriteI32(os, m_DiaperTime);
    WriteInts(os, m_PoxSpotSizes);
    WriteInts(os, m_PoxSpotBalls);
    StreamWriteI32(os, m_LoadCount);
    WriteU8(os, m_FeverRising);
    StreamWriteI32(os, m_BirthFatness);
    for (int32_t v : {m_favoriteToy, m_favoriteToyTime, m_favoriteFood, m_favoriteFoodTime, m_favoriteWord,
             m_favoriteWordTime})
        StreamWriteI32(os, v);
    for (const zqvector<int32_t>* list : {&m_favoriteToyList, &m_favoriteFoodList, &m_hatedToyList, &m_hatedFoodList})
        WriteInts(os, *list);
    StreamOutLinks(os, m_Relationships);
    StreamOutLinks(os, m_thrownAtBabies);
    StreamWriteBytes(os, m_DiaperWorn, sizeof m_DiaperWorn);
    StreamWriteBytes(os, m_SocksWorn, sizeof m_SocksWorn);

    StreamWriteBytes(os, c_SectionMarker, c_MarkerSize);
    // Pregnant only when everything of the offspring is there to write.
    const bool pregnant = m_PendingGenome != nullptr && m_PendingFigure != nullptr && m_PendingAncestry != nullptr;
    WriteU8(os, m_IsFemale);
    WriteU8(os, m_IsSpayed);
    WriteU8(os, m_IsDependent);
    WriteU8(os, pregnant);
    WritePart(os, m_VeterinaryHistory);
    WritePart(os, m_Genome);
    if (pregnant) {
        m_PendingGenome->StreamOut(os);
        m_PendingFigure->StreamOut(os);
        m_PendingAncestry->StreamOut(os);
        StreamWriteI32(os, m_ConceptionTime);
        WriteU8(os, m_OffspringFemale);
    }

    StreamWriteBytes(os, c_SectionMarker, c_MarkerSize);
    WritePart(os, m_SpriteAttitudes);
    WritePart(os, m_GoalAttitudes);
    WritePart(os, m_AssociationMatrix);

    StreamWriteBytes(os, c_TailMarker, c_MarkerSize);
    StreamWriteI32(os, m_BirthDate);
    WritePart(os, m_TextInfo);
    WritePart(os, m_CommentInfo);
    int32_t comments = 0;
    for (int32_t i = 0; i < m_Comments.GetSize(); ++i)
        comments += m_Comments[i] != nullptr ? 1 : 0;
    StreamWriteI32(os, comments);
    for (int32_t i = 0; i < m_Comments.GetSize(); ++i) {
        if (m_Comments[i] != nullptr)
            m_Comments[i]->StreamOut(os);
    }
    const FuzloInfo* second = nested ? nullptr : m_SecondRecord.Get();
    WriteU8(os, second != nullptr);
    if (second != nullptr)
        second->StreamOutBody(os, true);
    StreamWriteI32(os, m_IdNumber);
    StreamWriteI32(os, m_SessionTimes[0]);
    StreamWriteI32(os, m_SessionTimes[1]);
    WriteU8(os, m_ByteG);
    for (const std::vector<LinkRecord>& links : m_LinkLists)
        StreamOutLinks(os, links);
}

void FuzloInfo::StreamInBody(std::istream& is, bool nested)
{
    FuzloInfoPODandThumb::StreamIn(is);
    if (!is || !ReadMarker(is, c_SectionMarker))
        return;
    m_LnzInfo.StreamIn(is);
    if (!is)
        return;
    m_learnedWords.StreamIn(is);
    if (!is)
        return;
    for (int32_t& stage : m_DevelopmentStages) {
        if (!StreamReadI32(is, stage))
            return;
    }
    if (!StreamReadI32(is, m_DiaperTimer) || !ReadU8(is, m_DiaperWet) || !StreamReadI32(is, m_DiaperTime) ||
        !ReadInts(is, m_PoxSpotSizes) || !ReadInts(is, m_PoxSpotBalls) || !StreamReadI32(is, m_LoadCount) ||
        !ReadU8(is, m_FeverRising) || !StreamReadI32(is, m_BirthFatness))
        return;
    for (int32_t* v : {&m_favoriteToy, &m_favoriteToyTime, &m_favoriteFood, &m_favoriteFoodTime, &m_favoriteWord,
             &m_favoriteWordTime}) {
        if (!StreamReadI32(is, *v))
            return;
    }
    for (zqvector<int32_t>* list : {&m_favoriteToyList, &m_favoriteFoodList, &m_hatedToyList, &m_hatedFoodList}) {
        if (!ReadInts(is, *list))
            return;
    }
    StreamInLinks(is, m_Relationships);
    StreamInLinks(is, m_thrownAtBabies);
    if (!is || !ReadWornName(is, m_DiaperWorn) || !ReadWornName(is, m_SocksWorn) ||
        !ReadMarker(is, c_SectionMarker))
        return;

    bool pregnant = false;
    if (!ReadU8(is, m_IsFemale) || !ReadU8(is, m_IsSpayed) || !ReadU8(is, m_IsDependent) || !ReadU8(is, pregnant))
        return;
    if (!ReadPart<VeterinaryHistory>(is, m_VeterinaryHistory) || !ReadPart<Genome>(is, m_Genome))
        return;
    ClearPendingOffspring();
    if (pregnant) {
        if (!ReadPart<Genome>(is, m_PendingGenome) || !ReadPart<LnzInfo>(is, m_PendingFigure) ||
            !ReadPart<AncestryInfo>(is, m_PendingAncestry) || !StreamReadI32(is, m_ConceptionTime) ||
            !ReadU8(is, m_OffspringFemale))
            return;
    }
    if (!ReadMarker(is, c_SectionMarker))
        return;
    if (!ReadPart<SpriteDescriptor>(is, m_SpriteAttitudes) || !ReadPart<GoalDescriptor>(is, m_GoalAttitudes) ||
        !ReadPart<AssociationMatrix>(is, m_AssociationMatrix) || !ReadMarker(is, c_TailMarker))
        return;
    if (!StreamReadI32(is, m_BirthDate) || !ReadPart<TextInfo>(is, m_TextInfo) ||
        !ReadPart<CommentInfo>(is, m_CommentInfo))
        return;
    int32_t comments = 0;
    if (!StreamReadCount(is, comments, 8, c_MaxComments))
        return;
    DeleteComments();
    for (int32_t i = 0; i < comments; ++i) {
        auto comment = std::make_unique<CommentInfo>();
        comment->StreamIn(is);
        if (!is)
            return;
        AppendComment(std::move(comment));
    }
    bool hasSecond = false;
    if (!ReadU8(is, hasSecond))
        return;
    SetDependentRecord(nullptr);
    if (hasSecond) {
        // Exactly one level: a second record never carries another.
        if (nested) {
            is.setstate(std::ios::failbit);
            return;
        }
        auto second = std::make_unique<FuzloInfo>();
        second->StreamInBody(is, true);
        SetDependentRecord(second.release());
        if (!is)
            return;
    }
    if (!StreamReadI32(is, m_IdNumber) || !StreamReadI32(is, m_SessionTimes[0]) ||
        !StreamReadI32(is, m_SessionTimes[1]) || !ReadU8(is, m_ByteG))
        return;
    for (std::vector<LinkRecord>& links : m_LinkLists) {
        StreamInLinks(is, links);
        if (!is)
            return;
    }
}

// ---- the file ----

size_t FuzloInfo::MaxSavedFileSize()
{
    return static_cast<size_t>(cLoadInfoStreamSize) + c_MaxBodySize + c_MarkerSize +
           2 * (sizeof(uint32_t) + XDib::cMaxStreamedSize);
}

bool FuzloInfo::MakeSavedFile(const LoadInfo& info, FuzloInfo& record, std::string& bytes)
{
    FuzloInfo* second = record.m_SecondRecord.Get();
    if (record.m_Thumbnail == nullptr || (second != nullptr && second->m_Thumbnail == nullptr))
        return false;
    LoadInfo header = info;
    header.itsVersion = cLoadInfoVersion;
    header.itsBodyChecksum = BodyChecksum(record);
    header.itsHeaderChecksum = OlderBabyFile::HeaderChecksum(header);

    std::ostringstream out;
    header.StreamOut(out);
    record.StreamOut(out);
    StreamWriteBytes(out, c_PictureMarker, c_MarkerSize);
    if (!record.m_Thumbnail->Write(out))
        return false;
    if (second != nullptr && !second->m_Thumbnail->Write(out))
        return false;
    if (!out)
        return false;
    bytes = std::move(out).str();
    return true;
}

bool FuzloInfo::SaveAPet(const char* path, const LoadInfo& info, FuzloInfo& record)
{
    std::string bytes;
    if (path == nullptr || !MakeSavedFile(info, record, bytes))
        return false;
    return plat::WriteFileAtomically(CShlGlobals::MakeFullPath(path), bytes.data(), bytes.size());
}

bool FuzloInfo::LoadAPet(std::istream& in, LoadInfo& info, FuzloInfo& record, bool headerOnly, bool&,
    bool& breedMissing)
{
    breedMissing = false;
    record.m_Thumbnail.reset();

    LoadInfo header;
    header.StreamIn(in);
    bool ok = static_cast<bool>(in);
    const uint16_t storedHeaderSum = header.itsHeaderChecksum;
    header.itsHeaderChecksum = 0;
    ok = ok && OlderBabyFile::HeaderChecksum(header) == storedHeaderSum;
    ok = ok && (header.itsVersion == cLoadInfoVersion || header.itsVersion == cLoadInfoOldVersion);
    if (!ok || headerOnly) {
        // The module path is never handed on as the file gives it.
        if (ok && !ResolveBreedModule(header) && header.itsVersion == cLoadInfoVersion)
            breedMissing = true;
        info = header;
        return ok;
    }

    if (header.itsVersion == cLoadInfoOldVersion) {
        // The older reader takes the whole file from its start.
        in.clear();
        in.seekg(0);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ok = OlderBabyFile::LoadOlderFile(bytes, header, record, breedMissing);
        header.itsHeaderChecksum = 0;
        info = header;
        return ok;
    }

    if (!ResolveBreedModule(header)) {
        breedMissing = true;
        info = header;
        return false;
    }
    record.StreamIn(in);
    ok = in.good() && BodyChecksum(record) == header.itsBodyChecksum;
    if (ok)
        ShiftDays(record);
    if (ok) {
        char marker[c_MarkerSize];
        ok = StreamReadBytes(in, marker, sizeof marker);
    }
    if (ok) {
        auto picture = std::make_unique<XDib>();
        ok = picture->Load(in);
        if (ok)
            record.m_Thumbnail = std::move(picture);
    }
    if (ok) {
        if (FuzloInfo* second = record.m_SecondRecord.Get()) {
            auto picture = std::make_unique<XDib>();
            ok = picture->Load(in);
            if (ok)
                second->m_Thumbnail = std::move(picture);
        }
    }
    info = header;
    return ok;
}
