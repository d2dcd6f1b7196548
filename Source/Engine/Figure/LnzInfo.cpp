/*
 * Keeps a character's figure record: an adult and a young description, the working blend of the
 * two, clothing references and ancestor breeds. Load builds the ancestor library list first, hands
 * it to the three descriptions, then reads the adult and, with the adult's seed, the young one;
 * Average can then fill the working description. Reading or copying a record brings over only
 * cached texts and marks both descriptions invalid, so Load has to follow before they are used.
 * Breed lookups go through one replaceable global source, shared by every record.
 */
#include "Figure/LnzInfo.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Figure/Linez.h"
#include "Figure/LinezAddBall.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/StreamIO.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XSystem.h"
#include "Graphics/XSprite.h"
#include "Heredity/Chromosome.h"
#include "Heredity/Genome.h"
#include "Heredity/LnzMate.h"
#include "Heredity/XPhenotype.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"

// The header only forward-declares Linez, so it repeats the cap as a number; this keeps the two
// from drifting apart.
static_assert(LnzInfo::c_MaxCachedTextSize == static_cast<size_t>(Linez::c_MaxCachedTextSize));

// ---- the breed source ----

const LoadInfo* LnzBreedSource::FindBreed(int16_t classID) const
{
    return DownloadInfo::FindBreedClassLoadInfo(classID);
}

XDownload* LnzBreedSource::NewBreedObject(const LoadInfo& record) const
{
    return XDownload::DLLNew(eLoadType_Pet, record.itsDLLName, record.itsItemIndex);
}

namespace {

const LnzBreedSource c_GameBreedSource;
const LnzBreedSource* g_BreedSource = &c_GameBreedSource;

} // namespace

const LnzBreedSource& LnzBreedSource::Get()
{
    return *g_BreedSource;
}

// The pointer is borrowed: a replacement source must outlive its use, or be taken out again with
// Set(nullptr).
void LnzBreedSource::Set(const LnzBreedSource* source)
{
    g_BreedSource = source != nullptr ? source : &c_GameBreedSource;
}

// ---- cached texts ----

void LnzInfo::TakeCachedText(Linez& lnz, const Linez& from)
{
    lnz.StreamInCache(from);
    // Copying the text leaves the old parsed contents in place. If the description still counted
    // as valid and the source had no text, StreamOutCache would write a new text from those old
    // contents.
    lnz.m_Valid = false;
}

// ---- LnzInfoExtra ----

LnzInfoExtra::LnzInfoExtra()
{
    m_AncestorBreeds.SetCapacity(2);
}

LnzInfoExtra::~LnzInfoExtra()
{
    DeleteAncestorLibraryList();
}

void LnzInfoExtra::DeleteAncestorLibraryList()
{
    delete m_AncestorLibraryList;
    m_AncestorLibraryList = nullptr;
}

XLibraryList* LnzInfoExtra::BuildAncestorLibraryList(const XLibraryList* fallback)
{
    // The old list goes first, so the member is already null if a missing breed raises the error
    // below.
    DeleteAncestorLibraryList();
    XLibraryListLarge* list = nullptr;
    // One breed plus a fallback skips the lookup and uses the fallback; two breeds, or one breed
    // without a fallback, are looked up in the catalogue.
    if (m_AncestorBreeds.GetSize() >= 2 || fallback == nullptr) {
        std::string missing;
        // A separate flag, because a breed's path may be empty: the text could then still be empty
        // although a breed is missing.
        bool anyMissing = false;
        for (int32_t i = 0; i < m_AncestorBreeds.GetSize(); ++i) {
            const AncestorBreed& breed = m_AncestorBreeds[i];
            const LnzBreedSource& source = LnzBreedSource::Get();
            const LoadInfo* info = source.FindBreed(breed.GetClassID());
            // A module whose object is not a pet counts as a missing breed.
            std::unique_ptr<XDownload> object;
            if (info != nullptr)
                object.reset(source.NewBreedObject(*info));
            const XLibraryList* petLibraries = BreedPetLibraryList(object.get());
            // No catalogue record, no object and an object that is not a pet all end here. With
            // paths A and C missing out of A, B and C, the text becomes "A, C".
            if (petLibraries == nullptr) {
                if (anyMissing)
                    missing += ", ";
                missing += breed.GetPath();
                anyMissing = true;
                continue;
            }
            // Once a breed is missing, later breeds are still created but
            // their modules are not gathered.
            if (anyMissing)
                continue;
            if (list == nullptr)
                list = new XLibraryListLarge(petLibraries, m_AncestorBreeds.GetSize());
            else
                list->Append(petLibraries);
        }
        if (anyMissing) {
            // The partial list was not yet stored in the member, so nothing else would free it.
            delete list;
            RaiseEngineError(eErrAncestorBreedMissing, missing.c_str());
        }
    }
    // Reached without a list when the lookup was skipped, or when there were neither breeds nor a
    // fallback; in the latter case the fallback passed on is null.
    if (list == nullptr)
        list = new XLibraryListLarge(fallback, 1);
    m_AncestorLibraryList = list;
    return list;
}

// ---- LnzInfo ----

LnzInfo::LnzInfo()
    : m_Working(new Linez(nullptr)), m_Adult(new Linez(nullptr)), m_Kitten(new Linez(nullptr)),
      m_Extra(new LnzInfoExtra)
{
    m_Working->SetDefaults();
    m_Adult->SetDefaults();
    m_Kitten->SetDefaults();
}

LnzInfo::~LnzInfo()
{
    delete m_Extra;
    delete m_Kitten;
    delete m_Adult;
    delete m_Working;
}

void LnzInfo::SetAddedOrbelSize(int32_t addBall, int32_t size)
{
    // An index outside the added-ball table is ignored without an error.
    if (addBall < 0 || addBall >= Linez::c_MaxAddBalls)
        return;
    m_Working->m_AddBalls[addBall].m_Size = size;
}

void LnzInfo::Average(int32_t percent)
{
    m_Working->Average(*m_Adult, *m_Kitten, percent);
}

void LnzInfo::Init(XSprite* character)
{
    // The breeds, clothing references and seed survive the reset, so a later Load can rebuild the
    // library list from them.
    if (character == nullptr || !(character->GetIsFuzlo() || character->GetIsBaby()))
        return;
    m_Extra->DeleteAncestorLibraryList();
    m_Working->SetDefaultsAndClear();
    m_Adult->SetDefaultsAndClear();
    m_Kitten->SetDefaultsAndClear();
}

void LnzInfo::Load(XSprite* character, const char* fileName, uint32_t seed)
{
    const XLibraryList* own = character != nullptr ? character->GetLibraryList() : nullptr;
    const XLibraryList* list = m_Extra->BuildAncestorLibraryList(own);

    LoadPendingOffspringLibraries(character);

    m_Working->SetLibraryList(list);
    m_Adult->SetLibraryList(list);
    m_Kitten->SetLibraryList(list);

    auto* script = dynamic_cast<ScriptSprite*>(character);
    XOrbel* figure = script != nullptr ? script->GetOrbel() : nullptr;
    m_Adult->LoadLinezFile(fileName, figure, seed);

    char kittenName[cMaxPath];
    m_Adult->GetKittenLnzFileName(kittenName);
    const size_t length = std::strlen(kittenName);
    // A name that is empty or ends in a backslash is only a folder, so the adult description named
    // no young file.
    const bool named = length != 0 && kittenName[length - 1] != '\\';
    if (!named) {
        // A young description with a saved text of its own (the mixed
        // figures of a newborn, which name no young file) reads that text
        // and goes by the adult's name. Without one, an adult description
        // that names no young figure (a file cut short before its
        // "[Little one]" line) is the damaged file: the error names it, not
        // the folder the empty name would leave.
        if (!m_Kitten->HasCachedBytes())
            RaiseEngineError(eErrDataCorruption, m_Adult->GetFileName());
        SafeStringCopy(kittenName, m_Adult->GetFileName(), cMaxPath);
    }
    // The adult's seed is used rather than the parameter, which may be 0 for a fresh draw; both
    // descriptions then make the same random choices.
    m_Kitten->LoadLinezFile(kittenName, figure, m_Adult->GetRandSeed());

    m_RandSeed = m_Adult->GetRandSeed();
}

bool LnzInfo::LoadClothes()
{
    // Both pointers are cleared before anything new is made, so neither is left pointing at a
    // deleted set if loading the clothes throws.
    delete m_Adult->m_Clothing;
    m_Adult->m_Clothing = nullptr;
    delete m_Kitten->m_Clothing;
    m_Kitten->m_Clothing = nullptr;

    m_Adult->m_Clothing = new Clothing;
    const bool all = m_Adult->m_Clothing->LoadClothingSpec(m_Extra->m_ClothingSpecs, m_Adult->GetSpecies());
    // A copy, not a shared pointer: each description's set is deleted separately above.
    m_Kitten->m_Clothing = new Clothing(*m_Adult->m_Clothing);
    return all;
}

// The result refers either to the caller's object or to this record's adult description, so it is
// valid only as long as both exist.
const Linez& LnzInfo::LoadAdultSexLinez(Linez& into) const
{
    if (into.LoadSexLinezFileIfExists(m_Adult->GetFileName(), m_Adult->GetRandSeed(), nullptr))
        return into;
    return *m_Adult;
}

void LnzInfo::StreamOut(std::ostream& os, const Clothing* worn)
{
    // Without a worn set from either place, the references already held are written unchanged.
    if (worn != nullptr)
        worn->SaveClothingSpec(m_Extra->m_ClothingSpecs);
    else if (m_Working->IsValid() && m_Working->GetClothing() != nullptr)
        m_Working->GetClothing()->SaveClothingSpec(m_Extra->m_ClothingSpecs);

    m_Adult->StreamOutCache(os);
    m_Kitten->StreamOutCache(os);
    StreamWriteU32(os, m_RandSeed);
    unsigned char spec[ClothingSpec::c_RecordSize];
    for (int32_t slot = 0; slot < c_NumClothSlots; ++slot) {
        m_Extra->m_ClothingSpecs[slot].ToBytes(spec);
        StreamWriteBytes(os, spec, sizeof spec);
    }
    const int32_t count = m_Extra->m_AncestorBreeds.GetSize();
    StreamWriteI32(os, count);
    for (int32_t i = 0; i < count; ++i) {
        const AncestorBreed& breed = m_Extra->m_AncestorBreeds[i];
        // Low byte first, whatever the machine's byte order: 0x1234 is written as 34 12, and -1 as
        // FF FF.
        unsigned char id[2];
        const auto u = static_cast<uint16_t>(breed.GetClassID());
        id[0] = static_cast<unsigned char>(u & 0xFF);
        id[1] = static_cast<unsigned char>(u >> 8);
        StreamWriteBytes(os, id, 2);
        StreamWriteU32(os, static_cast<uint32_t>(breed.GetPath().size()));
        StreamWriteBytes(os, breed.GetPath().data(), breed.GetPath().size());
    }
}

void LnzInfo::StreamIn(std::istream& is)
{
    // Everything is read first and taken only when the whole record was
    // read: a corrupt record changes nothing. The texts go into two spare
    // descriptions until then.
    Linez adultText(nullptr);
    Linez kittenText(nullptr);
    adultText.StreamInCache(is);
    kittenText.StreamInCache(is);
    // One check covers both texts: if the first fails the stream, the second call finds it not
    // good and returns at once.
    if (!is)
        return;
    uint32_t seed = 0;
    if (!StreamReadU32(is, seed))
        return;
    Clothing::SpecArray specs;
    unsigned char spec[ClothingSpec::c_RecordSize];
    for (int32_t slot = 0; slot < c_NumClothSlots; ++slot) {
        if (!StreamReadBytes(is, spec, sizeof spec))
            return;
        specs[slot].FromBytes(spec);
    }
    int32_t count = 0;
    if (!StreamReadI32(is, count))
        return;
    // Checked before the capacity is set, so a corrupt count cannot cause a huge allocation; the
    // path length below is bounded before its string is made for the same reason.
    if (count < 0 || count > LnzInfoExtra::c_MaxAncestorBreeds) {
        is.setstate(std::ios::failbit);
        return;
    }
    zqvector<AncestorBreed> breeds;
    breeds.SetCapacity(count > 2 ? count : 2);
    for (int32_t i = 0; i < count; ++i) {
        unsigned char id[2];
        uint32_t length = 0;
        if (!StreamReadBytes(is, id, 2) || !StreamReadU32(is, length))
            return;
        if (length > LnzInfoExtra::c_MaxBreedPathLength) {
            is.setstate(std::ios::failbit);
            return;
        }
        std::string path(length, '\0');
        if (!StreamReadBytes(is, path.data(), length))
            return;
        // A zero byte inside could not be written back as it was read.
        if (path.find('\0') != std::string::npos) {
            is.setstate(std::ios::failbit);
            return;
        }
        // Goes through uint16_t to restore the sign: bytes FF FF give 65535, which becomes -1.
        const auto classID = static_cast<int16_t>(static_cast<uint16_t>(id[0] | (id[1] << 8)));
        breeds.Append(AncestorBreed(classID, path.c_str()));
    }

    // From here on nothing more is read from the stream, so the record's fields change together.
    TakeCachedText(*m_Adult, adultText);
    TakeCachedText(*m_Kitten, kittenText);
    m_RandSeed = seed;
    for (int32_t slot = 0; slot < c_NumClothSlots; ++slot)
        m_Extra->m_ClothingSpecs[slot].SetSpec(specs[slot]);
    m_Extra->m_AncestorBreeds = std::move(breeds);
}

void LnzInfo::StreamIn(const LnzInfo& other)
{
    if (&other == this)
        return;
    // The seed is left as it was; a caller that wants the same random choices has to pass the
    // other record's seed to Load.
    TakeCachedText(*m_Adult, *other.m_Adult);
    TakeCachedText(*m_Kitten, *other.m_Kitten);
    for (int32_t slot = 0; slot < c_NumClothSlots; ++slot)
        m_Extra->m_ClothingSpecs[slot].SetSpec(other.m_Extra->m_ClothingSpecs[slot]);
    // Each record deletes its own list, so the pointer itself must not be shared. The copy is made
    // before the old list is dropped.
    XLibraryList* list = XLibraryList::s_CopyInstanceList(other.m_Extra->m_AncestorLibraryList);
    m_Extra->DeleteAncestorLibraryList();
    m_Extra->m_AncestorLibraryList = list;
    m_Extra->m_AncestorBreeds = other.m_Extra->m_AncestorBreeds;
}
