#pragma once
// A character's figure record: the adult and the young description read from
// the character's ".lnz" files with one seed, the working description shown
// (a blend of the two by the character's growth), the clothes it wears and
// the breeds of its ancestors with the add-on modules that carry their art.
//
// The record is part of the saved baby file. Its bytes, little-endian and
// without padding:
//   the adult description's cached-text record (text, one zero byte, the end
//   mark 0x03BBCCAA), the young description's cached-text record, the seed
//   (u32), the 21 clothing references (196 bytes each, slot 0 first), the
//   number n of ancestor breeds (i32, 0..64), then n times: the breed's
//   class identifier (i16), the length L of its module path (u32, at most
//   259) and the L bytes of the path without a terminator.
// The working description is not saved: Average rebuilds it.
//
// Everything read from a record is kept as it came (texts, every byte of the
// clothing references, breed paths), so that a record read and written again
// gives the same bytes. Breed paths from a record are never loaded: the
// ancestor modules come from the catalogue records of the breed identifiers,
// and a stored path only names a missing breed in error 70's text.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Foundation/mystring.h"
#include "Foundation/zqvector.h"

class Linez;
class PetSprite;
class XDownload;
class XSprite;
class XLibraryList;
struct LoadInfo;

// Where the breeds of figure records come from: the catalogue record of a
// breed class and the pet its module creates. The game's source looks in the
// pet catalogue (DownloadInfo::FindBreedClassLoadInfo) and creates through
// XDownload::DLLNew with load type 0; this system keeps no pet catalogue, so
// there every lookup misses. A test puts in a catalogue of its own.
class LnzBreedSource {
public:
    virtual ~LnzBreedSource() = default;
    // The catalogue record of a breed class, or null.
    virtual const LoadInfo* FindBreed(int16_t classID) const;
    // A new object from the record's module (owned by the caller), or null.
    virtual XDownload* NewBreedObject(const LoadInfo& record) const;

    static const LnzBreedSource& Get();
    // Replaces the source; null puts the game's back. The source stays the
    // caller's.
    static void Set(const LnzBreedSource* source);
};

// One ancestor breed: its catalogue class identifier and its module path
// (relative to the program folder).
class AncestorBreed {
public:
    AncestorBreed() = default;
    AncestorBreed(int16_t classID, const char* path) : m_ClassID(classID), m_Path(path != nullptr ? path : "") {}

    int16_t GetClassID() const { return m_ClassID; }
    const std::string& GetPath() const { return m_Path; }
    void Set(int16_t classID, std::string path)
    {
        m_ClassID = classID;
        m_Path = std::move(path);
    }

private:
    int16_t m_ClassID = -1;
    std::string m_Path;
};

// The clothes and ancestry part of a figure record.
class LnzInfoExtra {
public:
    // Bounds on what a saved record may hold.
    static constexpr int32_t c_MaxAncestorBreeds = 64;
    static constexpr uint32_t c_MaxBreedPathLength = 259;

    LnzInfoExtra();
    ~LnzInfoExtra();
    LnzInfoExtra(const LnzInfoExtra&) = delete;
    LnzInfoExtra& operator=(const LnzInfoExtra&) = delete;

    // Replaces the ancestor library list by a new one built from the breeds'
    // catalogue records and returns it. With fewer than two breeds and a
    // fallback, the list is a large list made from the fallback (an empty
    // one with neither breeds nor fallback). A breed without a catalogue
    // record, or whose module yields no pet, raises error 70 naming the
    // missing breeds' paths joined by ", "; the list is then null.
    XLibraryList* BuildAncestorLibraryList(const XLibraryList* fallback);
    void DeleteAncestorLibraryList();
    // The library list of the pet a breed's module made; null when the
    // object is none or not a pet. Pets are the game's: it defines this
    // (Characters/LnzInfoPets.cpp).
    static const XLibraryList* BreedPetLibraryList(XDownload* object);

    Clothing::SpecArray m_ClothingSpecs;
    XLibraryList* m_AncestorLibraryList = nullptr; // owned
    zqvector<AncestorBreed> m_AncestorBreeds;
};

class LnzInfo {
public:
    static constexpr int32_t c_ClothingBlockSize = c_NumClothSlots * ClothingSpec::c_RecordSize;
    // The largest cached text a record may carry (Linez::c_MaxCachedTextSize);
    // any description is far smaller.
    static constexpr size_t c_MaxCachedTextSize = 1u << 20;

    LnzInfo();
    ~LnzInfo();
    LnzInfo(const LnzInfo&) = delete;
    LnzInfo& operator=(const LnzInfo&) = delete;

    const Linez& GetAdultLinez() const { return *m_Adult; }
    const Linez& GetKittenLinez() const { return *m_Kitten; }
    const Linez& GetLinez() const { return *m_Working; }
    Linez& GetLinez() { return *m_Working; }
    uint32_t GetRandSeed() const { return m_RandSeed; }
    XLibraryList* GetAncestorLibraryList() const { return m_Extra->m_AncestorLibraryList; }
    LnzInfoExtra& GetExtra() { return *m_Extra; }
    const LnzInfoExtra& GetExtra() const { return *m_Extra; }

    // Sets an added ball's size in the working description.
    void SetAddedOrbelSize(int32_t addBall, int32_t size);
    // The working description becomes the adult description with its shape
    // moved `percent` of the way toward the young one's (Linez::Average with
    // the adult first): 0 gives the adult's shape, 100 the young one's.
    // Everything but the shape is the adult's. A figure showing the working
    // description reloads it afterwards (XOrbel::ReloadLinezFile).
    void Average(int32_t percent);

    // For a pet or a baby: drops the ancestor library list and resets the
    // three descriptions. The clothes, the breeds and the seed stay. Any
    // other character (or none) changes nothing.
    void Init(XSprite* character);
    // Builds the ancestor library list (the character's own list as the
    // fallback), gives each description a copy, reads the adult description
    // with the seed (0 draws a fresh one) and the young one with the adult's
    // actual seed, and keeps that seed.
    void Load(XSprite* character, const char* fileName, uint32_t seed);
    // Dresses the adult description from the saved references for its
    // species and the young one in a copy of that set; false when not every
    // saved item came back.
    bool LoadClothes();
    // The "raw_" variant of the adult figure loaded into `into` when it
    // exists (then `into` is returned), else the adult description.
    const Linez& LoadAdultSexLinez(Linez& into) const;

    // Writes the record; refreshes the clothing references from the worn set
    // first: `worn` when given (a character that keeps its clothes outside
    // its descriptions), else the working description's set when that
    // description is valid and dressed.
    void StreamOut(std::ostream& os, const Clothing* worn = nullptr);
    // Reads a record. Any field cut short, a wrong end mark, an over-long
    // text, a breed count outside 0..64 or a path over 259 bytes (or with a
    // zero byte in it) fails the stream; the record then stays as it was
    // (texts, seed, references and breeds).
    void StreamIn(std::istream& is);
    // Copies another record's descriptions (through their cached texts),
    // clothing references, ancestor library list and breeds; not the seed.
    void StreamIn(const LnzInfo& other);

    // The figure record of the child of two pets, from the pending genome of
    // the mother's record (the looks chromosome of set 0, her gamete, and of
    // set 1, his; one allele per trait): a fresh seed, the child's ancestor breeds (the
    // primary breed first) and, unless a parent's breeding hook mixes the
    // figures itself, the mixed descriptions. `breedName` receives the
    // primary breed's module name without its extension. A breed without a
    // catalogue record raises error 4, a module without a pet error 6, a
    // missing breed at the end error 70. `success` is false unless the
    // record was made (a mother expecting nothing leaves the record as it
    // is).
    void Mate(const PetSprite& mother, const PetSprite& father, bool& success, mystring& breedName);

private:
    // When the character is a pet expecting offspring, the ancestor library
    // list of the offspring's pending figure is built too (the game defines
    // this with Mate: Characters/LnzInfoPets.cpp).
    static void LoadPendingOffspringLibraries(XSprite* character);

    // The description's cached text becomes a copy of `from`'s (none when it
    // has none); it is not valid until it is loaded again, which reads it.
    static void TakeCachedText(Linez& lnz, const Linez& from);

    Linez* m_Working;
    Linez* m_Adult;
    Linez* m_Kitten;
    uint32_t m_RandSeed = 0;
    LnzInfoExtra* m_Extra;
};
