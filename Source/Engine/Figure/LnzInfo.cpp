#include "Figure/LnzInfo.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include "Characters/PetSprite.h"
#include "Figure/Linez.h"
#include "Figure/LinezAddBall.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/StreamIO.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XSprite.h"
#include "Script/ScriptSprite.h"

namespace {

constexpr uint32_t c_CachedTextEndMark = 0x03BBCCAAu;

// ---- cached-text records ----
// The description's own record operations (StreamOutCache, StreamInCache)
// are being built alongside; until they land these two read and write the
// same record through the description's cached text. Replace them by
// lnz.StreamOutCache(os) and lnz.StreamInCache(is) then.

// Writes the kept text (up to and with its zero byte) and the end mark; a
// description without a kept text writes the empty record. Making the text
// of a loaded description comes with the description writer.
} // namespace

void LnzInfo::WriteCachedTextRecord(const Linez& lnz, std::ostream& os)
{
    const std::string text = GetCachedText(lnz);
    StreamWriteBytes(os, text.data(), text.size());
    const char zero = 0;
    StreamWriteBytes(os, &zero, 1);
    StreamWriteU32(os, c_CachedTextEndMark);
}

// Reads one record's text (without its zero byte). False, with the stream
// failed, when the stream ends or the cap is reached before the zero byte,
// or the end mark is wrong.
namespace {

bool ReadCachedTextRecord(std::istream& is, std::string& text)
{
    text.clear();
    for (;;) {
        const int c = is.get();
        if (c == std::char_traits<char>::eof()) {
            is.setstate(std::ios::failbit);
            return false;
        }
        if (c == 0)
            break;
        if (text.size() >= LnzInfo::c_MaxCachedTextSize) {
            is.setstate(std::ios::failbit);
            return false;
        }
        text.push_back(static_cast<char>(c));
    }
    uint32_t mark = 0;
    if (!StreamReadU32(is, mark))
        return false;
    if (mark != c_CachedTextEndMark) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

} // namespace

// The description's kept text becomes `text` (none when empty); it is not
// valid until it is loaded again, which then reads this text.
void LnzInfo::SetCachedText(Linez& lnz, const std::string& text)
{
    lnz.m_Valid = false;
    delete lnz.m_CachedText;
    lnz.m_CachedText = nullptr;
    if (!text.empty()) {
        lnz.m_CachedText = new std::ostringstream(text, std::ios::out | std::ios::ate);
        lnz.m_CachedText->put('\0');
    }
}

std::string LnzInfo::GetCachedText(const Linez& lnz)
{
    if (lnz.m_CachedText == nullptr)
        return {};
    std::string text = lnz.m_CachedText->str();
    const size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return text;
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
    DeleteAncestorLibraryList();
    XLibraryListLarge* list = nullptr;
    if (m_AncestorBreeds.GetSize() >= 2 || fallback == nullptr) {
        std::string missing;
        bool anyMissing = false;
        for (int32_t i = 0; i < m_AncestorBreeds.GetSize(); ++i) {
            const AncestorBreed& breed = m_AncestorBreeds[i];
            const LoadInfo* info = DownloadInfo::FindBreedClassLoadInfo(breed.GetClassID());
            // A module whose object is not a pet counts as a missing breed.
            std::unique_ptr<XDownload> object;
            if (info != nullptr)
                object.reset(XDownload::DLLNew(eLoadType_Pet, info->itsDLLName, info->itsItemIndex));
            auto* pet = dynamic_cast<PetSprite*>(object.get());
            if (pet == nullptr) {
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
                list = new XLibraryListLarge(pet->GetLibraryList(), m_AncestorBreeds.GetSize());
            else
                list->Append(pet->GetLibraryList());
        }
        if (anyMissing) {
            delete list;
            RaiseEngineError(eErrAncestorBreedMissing, missing.c_str());
        }
    }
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
    if (addBall < 0 || addBall >= Linez::c_MaxAddBalls)
        return;
    m_Working->m_AddBalls[addBall].m_Size = size;
}

void LnzInfo::Average(int32_t percent)
{
    // Blend point: m_Working->Average(*m_Adult, *m_Kitten, percent) once
    // descriptions can be averaged; until then the working description is
    // left as it is.
    (void)percent;
}

void LnzInfo::Init(XSprite* character)
{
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

    if (auto* pet = dynamic_cast<PetSprite*>(character)) {
        PetSprite::PregnancyData* pregnancy = pet->GetPregnancyData();
        if (pregnancy != nullptr && pregnancy->m_Offspring != nullptr)
            pregnancy->m_Offspring->m_Extra->BuildAncestorLibraryList(nullptr);
    }

    m_Working->SetLibraryList(list);
    m_Adult->SetLibraryList(list);
    m_Kitten->SetLibraryList(list);

    auto* script = dynamic_cast<ScriptSprite*>(character);
    XOrbel* figure = script != nullptr ? script->GetOrbel() : nullptr;
    m_Adult->LoadLinezFile(fileName, figure, seed);

    char kittenName[cMaxPath];
    m_Kitten->LoadLinezFile(m_Adult->GetKittenLnzFileName(kittenName), figure, m_Adult->GetRandSeed());

    m_RandSeed = m_Adult->GetRandSeed();
}

bool LnzInfo::LoadClothes()
{
    delete m_Adult->m_Clothing;
    m_Adult->m_Clothing = nullptr;
    delete m_Kitten->m_Clothing;
    m_Kitten->m_Clothing = nullptr;

    m_Adult->m_Clothing = new Clothing;
    const bool all = m_Adult->m_Clothing->LoadClothingSpec(m_Extra->m_ClothingSpecs, m_Adult->GetSpecies());
    m_Kitten->m_Clothing = new Clothing(*m_Adult->m_Clothing);
    return all;
}

const Linez& LnzInfo::LoadAdultSexLinez(Linez& into) const
{
    if (into.LoadSexLinezFileIfExists(m_Adult->GetFileName(), m_Adult->GetRandSeed(), nullptr))
        return into;
    return *m_Adult;
}

void LnzInfo::StreamOut(std::ostream& os)
{
    if (m_Working->IsValid() && m_Working->GetClothing() != nullptr)
        m_Working->GetClothing()->SaveClothingSpec(m_Extra->m_ClothingSpecs);

    WriteCachedTextRecord(*m_Adult, os);
    WriteCachedTextRecord(*m_Kitten, os);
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
    // read: a corrupt record changes nothing.
    std::string adultText;
    std::string kittenText;
    if (!ReadCachedTextRecord(is, adultText) || !ReadCachedTextRecord(is, kittenText))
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
        const auto classID = static_cast<int16_t>(static_cast<uint16_t>(id[0] | (id[1] << 8)));
        breeds.Append(AncestorBreed(classID, path.c_str()));
    }

    SetCachedText(*m_Adult, adultText);
    SetCachedText(*m_Kitten, kittenText);
    m_RandSeed = seed;
    for (int32_t slot = 0; slot < c_NumClothSlots; ++slot)
        m_Extra->m_ClothingSpecs[slot].SetSpec(specs[slot]);
    m_Extra->m_AncestorBreeds = std::move(breeds);
}

void LnzInfo::StreamIn(const LnzInfo& other)
{
    SetCachedText(*m_Adult, GetCachedText(*other.m_Adult));
    SetCachedText(*m_Kitten, GetCachedText(*other.m_Kitten));
    for (int32_t slot = 0; slot < c_NumClothSlots; ++slot)
        m_Extra->m_ClothingSpecs[slot].SetSpec(other.m_Extra->m_ClothingSpecs[slot]);
    XLibraryList* list = XLibraryList::s_CopyInstanceList(other.m_Extra->m_AncestorLibraryList);
    m_Extra->DeleteAncestorLibraryList();
    m_Extra->m_AncestorLibraryList = list;
    m_Extra->m_AncestorBreeds = other.m_Extra->m_AncestorBreeds;
}
