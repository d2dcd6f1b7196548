/*
 * Builds, names and streams the records that describe a loadable item. A record is filled by a
 * constructor, by ExtraToyDllItem or by StreamIn, and ConstructDNameFromBName then derives the
 * file path of a personality from its breed name. StreamOut and StreamIn share one packed
 * little-endian layout with fixed offsets, so a change to one must be matched in the other. The
 * version field decides whether the tail after the first 800 bytes is present.
 */
#include "Foundation/LoadInfo.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/StreamIO.h"
#include "Foundation/XApex.h"
#include "Foundation/NewSessionID.h"
#include "Platform/Files/ByteStream.h"

namespace {

// Both parts are joined around the breed name: 24 characters before it and 5 after it.
constexpr char cPersonalityFolder[] = "\\Resource\\Personalities\\";
constexpr char cPersonalityExtension[] = ".pers";

// Bytes of the tail that follows the 800 bytes in the current version.
constexpr int cTailSize = cLoadInfoStreamSize - cLoadInfoV2StreamSize;

// A breed name that stays inside the folder it is appended to.
bool IsPlainBreedName(const char* name)
{
    // Separators and a drive colon could lead out of the folder. Two dots are refused anywhere, so
    // "a..b" fails while "a.b" passes; an empty name passes too.
    if (std::strpbrk(name, "\\/:") != nullptr)
        return false;
    return std::strstr(name, "..") == nullptr;
}

// Copies a fixed character field out of the image and ends it with a zero
// whatever the image held.
void GetText(char* field, const unsigned char* p, size_t size)
{
    std::memcpy(field, p, size);
    // A text that filled the whole field loses its last character; later string calls on the field
    // rely on this zero.
    field[size - 1] = '\0';
}

} // namespace

// ---- LoadInfo_V2 ----

LoadInfo_V2::LoadInfo_V2(const char* name)
    : itsClassID(-1), itsName{}, itsBreedName{}, itsDLLName{}, itsItemIndex(-1), itsExtra(-1),
      itsLoadType(eLoadType_None), itsFlags(0), itsVersion(cLoadInfoVersion), itsHeaderChecksum(0),
      itsBodyChecksum(0)
{
    // With a null name the text fields stay empty from their initialisers.
    if (name != nullptr) {
        SafeStringCopy(itsName, name, sizeof itsName);
        SafeStringCopy(itsBreedName, name, sizeof itsBreedName);
    }
}

// ---- LoadInfo ----

LoadInfo::LoadInfo(int16_t classID, const char* name)
    : LoadInfo_V2(name), itsGUID(), itsVisualBreedName{}, itsText{}, itsByte(0), itsValue(0)
{
    // -1 marks a record without a class and is kept as it is; other values are exchanged for a
    // session ID.
    itsClassID = classID == -1 ? int16_t(-1) : GetNewSessionID(classID);
    if (name != nullptr)
        SafeStringCopy(itsVisualBreedName, name, sizeof itsVisualBreedName);
}

// Reuses one record for a series of items: each call overwrites the names, class and flags and
// moves the item index on. The index starts at -1, so the first call on a new record gives item 0.
// Unlike the constructor, it stores the class ID without asking for a session ID.
LoadInfo& LoadInfo::ExtraToyDllItem(const char* name, int32_t classID, uint32_t flags)
{
    itsClassID = static_cast<int16_t>(classID);
    // A null name clears all three name fields, so nothing of the previous item remains.
    if (name == nullptr)
        name = "";
    SafeStringCopy(itsName, name, sizeof itsName);
    SafeStringCopy(itsBreedName, name, sizeof itsBreedName);
    SafeStringCopy(itsVisualBreedName, name, sizeof itsVisualBreedName);
    ++itsItemIndex;
    itsFlags = flags;
    return *this;
}

LoadInfo& LoadInfo::ConstructDNameFromBName()
{
    // Other load types keep the file name they already have.
    if (itsLoadType != eLoadType_Personality)
        return *this;
    // The breed name may come from a saved baby file: it must name a file
    // inside the personalities folder and the whole path must fit.
    const size_t need = std::strlen(cPersonalityFolder) + std::strlen(itsBreedName) + std::strlen(cPersonalityExtension);
    // A length equal to the field size is refused as well, because the ending zero needs a place.
    // A five-letter breed needs 34 characters and that zero.
    if (!IsPlainBreedName(itsBreedName) || need >= sizeof itsDLLName) {
        // Emptied before the error is raised, so whoever handles it finds no path from an earlier
        // call.
        itsDLLName[0] = '\0';
        RaiseEngineError(eErrDataCorruption, itsBreedName);
    }
    const std::string path = std::string(cPersonalityFolder) + itsBreedName + cPersonalityExtension;
    SafeStringCopy(itsDLLName, path.c_str(), sizeof itsDLLName);
    return *this;
}

void LoadInfo::StreamOut(std::ostream& os) const
{
    // Zero-filled first, so bytes that no field covers are written as zeros and not as stack
    // contents.
    unsigned char image[cLoadInfoStreamSize] = {};
    plat::StoreLE<uint16_t>(image + 0, static_cast<uint16_t>(itsClassID));
    std::memcpy(image + 2, itsName, sizeof itsName);
    std::memcpy(image + 258, itsBreedName, sizeof itsBreedName);
    std::memcpy(image + 514, itsDLLName, sizeof itsDLLName);
    plat::StoreLE<uint32_t>(image + 776, static_cast<uint32_t>(itsItemIndex));
    plat::StoreLE<uint32_t>(image + 780, static_cast<uint32_t>(itsExtra));
    plat::StoreLE<uint32_t>(image + 784, static_cast<uint32_t>(itsLoadType));
    plat::StoreLE<uint32_t>(image + 788, itsFlags);
    // The version lies within the first 800 bytes, which lets StreamIn decide from them alone
    // whether to read on.
    plat::StoreLE<uint32_t>(image + 792, itsVersion);
    plat::StoreLE<uint16_t>(image + 796, itsHeaderChecksum);
    plat::StoreLE<uint16_t>(image + 798, itsBodyChecksum);
    // A record of another version is written in its short form, without GUID, text, byte and
    // value, matching what StreamIn expects for that version.
    if (itsVersion != cLoadInfoVersion) {
        StreamWriteBytes(os, image, cLoadInfoV2StreamSize);
        return;
    }
    std::memcpy(image + 800, itsGUID.Bytes(), 16);
    std::memcpy(image + 816, itsText, sizeof itsText);
    image[1072] = itsByte;
    // The fields are packed: the four-byte value follows the single byte directly, at an odd
    // offset.
    plat::StoreLE<uint32_t>(image + 1073, static_cast<uint32_t>(itsValue));
    StreamWriteBytes(os, image, cLoadInfoStreamSize);
}

void LoadInfo::StreamIn(std::istream& is)
{
    // The whole record is read before any field changes, so a short read
    // leaves the record as it was.
    unsigned char image[cLoadInfoStreamSize];
    if (!StreamReadBytes(is, image, cLoadInfoV2StreamSize))
        return;
    // Taken from the image and not from itsVersion, which still describes the record's previous
    // contents.
    const uint32_t version = plat::LoadLE<uint32_t>(image + 792);
    const bool hasTail = version == cLoadInfoVersion;
    if (hasTail && !StreamReadBytes(is, image + cLoadInfoV2StreamSize, cTailSize))
        return;

    itsClassID = static_cast<int16_t>(plat::LoadLE<uint16_t>(image + 0));
    GetText(itsName, image + 2, sizeof itsName);
    GetText(itsBreedName, image + 258, sizeof itsBreedName);
    GetText(itsDLLName, image + 514, sizeof itsDLLName);
    itsItemIndex = static_cast<int32_t>(plat::LoadLE<uint32_t>(image + 776));
    itsExtra = static_cast<int32_t>(plat::LoadLE<uint32_t>(image + 780));
    itsLoadType = static_cast<ELoadType>(static_cast<int32_t>(plat::LoadLE<uint32_t>(image + 784)));
    itsFlags = plat::LoadLE<uint32_t>(image + 788);
    // The version read is kept, so writing the record again produces the form it came in.
    itsVersion = version;
    itsHeaderChecksum = plat::LoadLE<uint16_t>(image + 796);
    itsBodyChecksum = plat::LoadLE<uint16_t>(image + 798);

    // The old form carries no GUID, so a new one is made. Its text, byte and value are not
    // touched, and a version that is neither old nor current leaves the GUID alone too.
    if (version == cLoadInfoOldVersion) {
        itsGUID.MakeGUID();
    } else if (hasTail) {
        // The GUID reads itself from a stream, so its 16 bytes are wrapped in one; the explicit
        // length keeps zero bytes among them.
        std::istringstream guid(std::string(reinterpret_cast<const char*>(image + 800), 16));
        itsGUID.StreamIn(guid);
        GetText(itsText, image + 816, sizeof itsText);
        itsByte = image[1072];
        itsValue = static_cast<int32_t>(plat::LoadLE<uint32_t>(image + 1073));
    }

    // The visual breed is not part of the stream. It is worked out last because it depends on the
    // breed name and load type just read.
    SafeStringCopy(itsVisualBreedName, DownloadInfo::GetVisualBreedFromBreedName(itsBreedName, itsLoadType),
        sizeof itsVisualBreedName);
}
