#pragma once
// The catalogue record of one loadable item: its class, its names, the add-on
// module it comes from and which item of that module it is, its kind, its
// flags and an instance identifier. The same record heads every interactive
// object (its first field doubling as the object's session identifier) and
// every saved baby file, so its byte form is a file format.
//
// Byte form (little-endian, no padding beyond what is listed):
//   0    int16      class identifier (-1: not set)
//   2    char[256]  name
//   258  char[256]  breed name: the class name the catalogue looks up
//   514  char[260]  module path, relative to the program folder
//   774  2 bytes    padding (written as zero, ignored on reading)
//   776  int32      item index within the module (-1: not set)
//   780  int32      carried along; -1 when built
//   784  int32      load type (ELoadType)
//   788  uint32     flags
//   792  uint32     version: cLoadInfoVersion, or cLoadInfoOldVersion
//   796  uint16     header checksum  } kept by the saved-baby file
//   798  uint16     body checksum    }
// and, only for version cLoadInfoVersion:
//   800  16 bytes   instance identifier (XGUID)
//   816  char[256]  text field
//   1072 uint8      8-bit field
//   1073 int32      32-bit field
// A current record takes 1077 bytes, an older one 800. The visual breed name
// is never written; reading recomputes it from the catalogues.
//
// Every character field read from a stream is forced to end with a zero, so
// a damaged record never yields an unterminated name.

#include <cstdint>
#include <iosfwd>

#include "Foundation/XGUID.h"

// The kind of a loadable item.
enum ELoadType : int32_t {
    eLoadType_None = -1,         // not set (a new record)
    eLoadType_Pet = 0,           // pet character (no catalogue)
    eLoadType_PetForced = 1,     // pet character; a record of this type makes the loader use it
    eLoadType_Voda = 2,          // toy or clothing sprite
    eLoadType_Filmstrip = 3,     // film strip of a toy (toy catalogue)
    eLoadType_Area = 4,          // area (room)
    eLoadType_Personality = 5,
    eLoadType_ZedUzozad = 6,     // toy chest
};

// Sizes of the character fields, terminating zero included.
constexpr int cLoadInfoNameSize = 256;
constexpr int cLoadInfoPathSize = 260;

// Record versions.
constexpr uint32_t cLoadInfoVersion = 0x0ACB0002;
constexpr uint32_t cLoadInfoOldVersion = 1235;

// Byte lengths of the two stream forms.
constexpr int cLoadInfoV2StreamSize = 800;
constexpr int cLoadInfoStreamSize = 1077;

// Flag bits with a meaning for the catalogue and the rooms.
constexpr uint32_t cLoadInfoFlag_AreaNeeded = 4;
constexpr uint32_t cLoadInfoFlag_OtherBreed = 8;

// Class identifiers of 15000 and more are clothing specifications.
constexpr int16_t cFirstClothingClassID = 15000;

// The first 800 bytes of every record.
struct LoadInfo_V2 {
    // Class identifier -1, names and path empty, item index -1, the carried
    // field -1, load type -1, flags 0, the current version, checksums 0. A
    // given name (may be null) goes into the name and the breed name, cut to
    // 255 characters.
    explicit LoadInfo_V2(const char* name = nullptr);

    int16_t itsClassID;
    char itsName[cLoadInfoNameSize];
    char itsBreedName[cLoadInfoNameSize];
    char itsDLLName[cLoadInfoPathSize];
    int32_t itsItemIndex;
    int32_t itsExtra;
    ELoadType itsLoadType;
    uint32_t itsFlags;
    uint32_t itsVersion;
    uint16_t itsHeaderChecksum;
    uint16_t itsBodyChecksum;
};

struct LoadInfo : LoadInfo_V2 {
    // Class identifier -1 stays -1; any other becomes the first session
    // identifier at or above it that nothing in the world or among the
    // adopted babies uses. The visual breed name is the name (or empty).
    explicit LoadInfo(int16_t classID = -1, const char* name = nullptr);

    bool IsOtherBreed() const { return (itsFlags & cLoadInfoFlag_OtherBreed) != 0; }
    const char* GetVisualBreedName() const { return itsVisualBreedName; }
    bool IsClothingSpec() const { return itsClassID >= cFirstClothingClassID; }

    // Turns the record into that of the next item of the same module: class
    // identifier (cut to 16 bits) and flags as given; name, breed name and
    // visual breed name the given name (cut to 255 characters); item index
    // one more.
    LoadInfo& ExtraToyDllItem(const char* name, int32_t classID, uint32_t flags);

    // For a personality record: module path "\Resource\Personalities\" +
    // breed name + ".pers". Other records are left alone. A breed name that
    // could leave that folder (holding '\', '/', ':' or "..") or that makes
    // the path too long clears the module path and raises error 9 with the
    // breed name.
    LoadInfo& ConstructDNameFromBName();

    // The byte form above: 1077 bytes for the current version, the first
    // 800 for any other.
    void StreamOut(std::ostream& os) const;

    // Reads the byte form. Version cLoadInfoOldVersion gets a new instance
    // identifier; the current version reads its tail; any other version
    // reads the 800 bytes only. The visual breed name is then looked up in
    // the catalogues. A short read fails the stream and leaves the record
    // as it was.
    void StreamIn(std::istream& is);

    XGUID itsGUID;
    char itsVisualBreedName[cLoadInfoNameSize];
    char itsText[cLoadInfoNameSize];
    uint8_t itsByte;
    int32_t itsValue;
};
