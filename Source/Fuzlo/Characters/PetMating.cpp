// Mating, the due date, the delivery of a named newborn and the genome's
// trait setters. The expected offspring lives in the mother's record:
// pending genome, ancestry and figure, the offspring's sex and the conception
// time. All three pending objects are present or none is: mating sets them
// together or leaves none, and delivery takes them together.

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Characters/PetSprite.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XTimestamp.h"
#include "Foundation/mystring.h"
#include "Heredity/Allele.h"
#include "Heredity/Chromosome.h"
#include "Heredity/Genome.h"
#include "Characters/BehaviorDescriptor.h"
#include "Objects/SessionID.h"
#include "Platform/Files/Paths.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Records/VeterinaryHistory.h"
#include "Shell/FuzloApp.h"
#include "Shell/ShellRequest.h"
#include "Speech/VoiceRec.h"

namespace {

constexpr int32_t cSecondsPerDay = 86400;
// The least time between two "MATE" samples of one history.
constexpr int32_t cMateSampleSeconds = 60;
// Newborns take session identifiers from here.
constexpr int16_t cNewbornSessionStart = 3000;
// Room a breed name leaves for the newborn's number (up to 10 digits).
constexpr size_t cNewbornNumberDigits = 10;

// The chromosomes of a gamete belong to whoever asked for it.
struct MatingGamete {
    Genome::Gamete chromosomes;
    MatingGamete() = default;
    MatingGamete(const MatingGamete&) = delete;
    MatingGamete& operator=(const MatingGamete&) = delete;
    ~MatingGamete()
    {
        for (int32_t i = 0; i < chromosomes.GetSize(); ++i)
            delete chromosomes[i];
    }
};

bool PetKindCanBreed(const PetSprite& pet)
{
    return pet.GetIsPurrix() || pet.GetIsWoofel();
}

// A breed name that can name the newborn's file and its 256-character name
// with any number behind it: no separator, colon or "..", and short enough.
bool BreedNameFitsANewborn(const std::string& breed)
{
    return IsSafeBabyFileName(breed) && breed.find(':') == std::string::npos &&
           breed.size() + cNewbornNumberDigits <= cMaxBabyFileNameLength;
}

// A file of the adopted-babies folder with that baby name opens for reading.
bool AdoptedBabyFileOpens(const std::string& name)
{
    std::string path;
    if (!MakeAdoptedBabyPath("\\", name, path))
        return false;
    FILE* file = plat::OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// A parent's node of the offspring's ancestry: its name (the adopted
// header's, else its own header's), breed and sex. The birth greeting names
// both parents from these.
std::unique_ptr<AncestryInfo> ParentAncestry(const PetSprite& parent, bool female)
{
    auto node = std::make_unique<AncestryInfo>(female, false);
    const int i = parent.GetMyAdoptedPetIndex(true);
    const LoadInfo& header =
        i >= 0 && i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize() ? FuzloInfo::s_AdoptedPetLoadInfo[i] : parent.GetLoadInfo();
    node->SetName(std::string(header.itsName, strnlen(header.itsName, sizeof header.itsName)).c_str());
    node->SetBreed(std::string(header.itsBreedName, strnlen(header.itsBreedName, sizeof header.itsBreedName)).c_str());
    node->SetID(header.itsGUID);
    return node;
}

bool AdoptedNameTaken(const std::string& name)
{
    const zqvector_unsafe<LoadInfo>& headers = FuzloInfo::s_AdoptedPetLoadInfo;
    for (int32_t i = 0; i < headers.GetSize(); ++i) {
        if (SameTextNoCase(headers[i].itsName, name.c_str()))
            return true;
    }
    return false;
}

// The breed followed by the first number from 2 whose file is not in the
// adopted folder and that no adopted pet bears.
std::string NewbornName(const std::string& breed)
{
    for (unsigned n = 2;; ++n) {
        const std::string candidate = breed + std::to_string(n);
        if (AdoptedBabyFileOpens(candidate))
            continue;
        if (AdoptedNameTaken(candidate))
            continue;
        return candidate;
    }
}

// Takes the last entries of both adopted tables back off (a newborn that
// failed to start).
void DropLastAdoptedEntries(int32_t headers, int32_t records)
{
    if (FuzloInfo::s_AdoptedPetLoadInfo.GetSize() > headers)
        FuzloInfo::s_AdoptedPetLoadInfo.SetSize(headers);
    while (FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() > records)
        FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAt(FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() - 1);
}

void SetGeneTrait(Genome& genome, Genome::EKind kind, int32_t index, TraitLevel level, uint8_t mode)
{
    const int32_t value = DrawTraitLevelValue(level);
    for (int32_t set = 0; set < Genome::c_NumSets; ++set) {
        Chromosome& chromosome = genome.GetChromosome(set, kind);
        const int32_t spread = rand2(0, 50);
        if (index < 0 || index >= chromosome.GetNumAlleles())
            continue;
        chromosome.AlleleAt(index) = Allele(value, spread, 100, mode, 0);
    }
}

} // namespace

bool PetSprite::Mate(const PetSprite& a, PetSprite& b)
{
    // 1. One kind, opposite sexes, neither spayed, both old enough.
    if (a.GetAdjValue(eAdjChrz) != b.GetAdjValue(eAdjChrz) || !PetKindCanBreed(a) || !PetKindCanBreed(b))
        return false;
    if (a.IsFemale() == b.IsFemale() || a.IsSpayed() || b.IsSpayed())
        return false;
    if (!a.GetIsAtBreedableAge() || !b.GetIsAtBreedableAge())
        return false;
    // 2.
    const PetSprite& mother = a.IsFemale() ? static_cast<const PetSprite&>(a) : b;
    const PetSprite& father = a.IsFemale() ? static_cast<const PetSprite&>(b) : a;
    FuzloInfo* mum = mother.GetFuzloInfo();
    FuzloInfo* dad = father.GetFuzloInfo();
    if (mum == nullptr || dad == nullptr || mum->IsPregnant() || mother.HasDependent())
        return false;
    // A parent without a genome has no gamete to give.
    if (mum->m_Genome == nullptr || dad->m_Genome == nullptr)
        return false;

    bool saved = false;
    try {
        // 3. The father's gamete is drawn first; the mother's makes set 0.
        MatingGamete fromFather;
        MatingGamete fromMother;
        dad->m_Genome->GetGamete(fromFather.chromosomes);
        mum->m_Genome->GetGamete(fromMother.chromosomes);
        mum->m_PendingGenome = std::make_unique<Genome>(fromMother.chromosomes, fromFather.chromosomes);
        // 4., 5.
        mum->m_OffspringFemale = mother.percentChance(50);
        mum->m_ConceptionTime = static_cast<int32_t>(XTimestamp());
        // 6.
        mum->m_PendingFigure = std::make_unique<LnzInfo>();
        bool figureMade = false;
        mystring breed;
        mum->m_PendingFigure->Mate(mother, father, figureMade, breed);
        // 7. The mixer's done flag is what the record keeps as pure-bred.
        auto ancestry = std::make_unique<AncestryInfo>(mum->m_OffspringFemale, figureMade);
        XGUID id;
        if (!id.MakeGUID()) {
            mum->ClearPendingOffspring();
            return false;
        }
        ancestry->SetID(id);
        ancestry->SetBreed(breed.c_str());
        ancestry->AdoptMother(ParentAncestry(mother, true));
        ancestry->AdoptFather(ParentAncestry(father, false));
        mum->m_PendingAncestry = std::move(ancestry);
        // 8. The father's history first.
        for (FuzloInfo* parent : {dad, mum}) {
            if (parent->m_VeterinaryHistory != nullptr)
                parent->m_VeterinaryHistory->Record(cMateSampleCode, 1, cMateSampleSeconds);
        }
        // 9.
        saved = mother.SavePetToDisk();
    } catch (...) {
        mum->ClearPendingOffspring();
        throw;
    }
    if (!saved) {
        mum->ClearPendingOffspring();
        return false;
    }
    // 10. The count stays at its top once there.
    if (g_ShlGlobals != nullptr) {
        int32_t& count = g_ShlGlobals->m_numberConceptions;
        if (count < INT32_MAX)
            ++count;
        g_DataFile.SetInstZQInt("Number Conceptions", count);
    }
    return true;
}

bool PetSprite::IsOffspringDue() const
{
    const FuzloInfo* record = GetFuzloInfo();
    if (record == nullptr || !record->HasPendingOffspring() || record->m_ConceptionTime == 0)
        return false;
    const int64_t elapsed = static_cast<int64_t>(static_cast<int32_t>(XTimestamp())) - record->m_ConceptionTime;
    return elapsed >= 0 && elapsed / cSecondsPerDay >= 2;
}

PetSprite* PetSprite::DeliverOffspring()
{
    FuzloInfo* mum = GetFuzloInfo();
    if (mum == nullptr || !mum->HasPendingOffspring())
        return nullptr;
    // 1. The breed must name a file and be catalogued.
    const char* const recorded = mum->m_PendingAncestry->GetBreed();
    const std::string breed = recorded != nullptr ? recorded : "";
    const LoadInfo* found = nullptr;
    if (BreedNameFitsANewborn(breed))
        found = DownloadInfo::FindLoadInfo(GetLoadInfo().itsLoadType, DownloadInfo::_MatchByName(breed.c_str()));
    if (found == nullptr)
        RaiseEngineError(eErrFileNotFound, breed.c_str());
    // 2.
    LoadInfo working = *found;
    XDownload* object = XDownload::DLLNew(eLoadType_Pet, working.itsDLLName, working.itsItemIndex);
    auto* newborn = dynamic_cast<PetSprite*>(object);
    if (newborn == nullptr) {
        delete object;
        return nullptr;
    }
    FuzloInfo* child = newborn->GetFuzloInfo();
    if (child == nullptr) {
        delete newborn;
        return nullptr;
    }
    // 3. The newborn takes copies: the mother gives hers up only once the
    // newborn has started.
    child->m_Genome = std::make_unique<Genome>(*mum->m_PendingGenome);
    child->GetLnzInfo().StreamIn(*mum->m_PendingFigure);
    child->m_SavedSeed = mum->m_PendingFigure->GetRandSeed();
    // 4.
    child->m_SpriteAttitudes.reset(child->m_Genome->CreateSpriteAttitudes());
    child->m_GoalAttitudes.reset(child->m_Genome->CreateBehaviorAttitudes());
    // 5., 6.
    working.itsClassID = GetNewSessionID(cNewbornSessionStart);
    const std::string name = NewbornName(working.itsBreedName);
    std::snprintf(working.itsName, sizeof working.itsName, "%s", name.c_str());
    // 7.
    child->m_IsDependent = true;
    const int32_t headers = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    const int32_t records = FuzloInfo::s_AdoptedPetFuzloInfo.GetSize();
    FuzloInfo::s_AdoptedPetLoadInfo.Append(working);
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(child));
    // 8. A newborn that fails to start leaves the tables and the mother as
    // they were.
    try {
        newborn->InitNewPetSprite(50);
        newborn->InitBreedSprite(working, false);
    } catch (...) {
        DropLastAdoptedEntries(headers, records);
        delete newborn;
        throw;
    }
    // 9.
    child->m_IsFemale = mum->m_OffspringFemale;
    child->m_BirthAncestry = std::move(mum->m_PendingAncestry);
    child->m_BirthAncestry->SetName(name.c_str());
    newborn->m_Internals.m_IsNewborn = true;
    mum->ClearPendingOffspring();
    mum->m_SavedSeed = mum->GetLnzInfo().GetLinez().GetRandSeed();
    // 10.
    mum->SetDependentRecord(child);
    // 11.
    FuzloInfo::UpdatePetsStuff();
    newborn->CreateHeadShot(eColorType_Highlight);
    if (VoiceRec::s_Self != nullptr)
        VoiceRec::s_Self->DefinePetNameVocabulary();
    // 12.
    const int index = newborn->GetMyAdoptedPetIndex(true);
    if (g_FuzloApp.GetInDrawFrame())
        g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_Birth, index));
    else if (g_ShlGlobals != nullptr)
        plat::PostWindowMessage(g_ShlGlobals->m_hMainWindow, WM_USER_BIRTH, c_FuzloMsgTag, index);
    return newborn;
}

int32_t DrawTraitLevelValue(TraitLevel level)
{
    switch (level) {
    case eTraitLevel_Zero:
        return 0;
    case eTraitLevel_Low:
        return rand2(0, 20);
    case eTraitLevel_Medium:
        return rand2(30, 70);
    case eTraitLevel_High:
        return rand2(80, 100);
    case eTraitLevel_Half:
        return 50;
    case eTraitLevel_Full:
        return 100;
    case eTraitLevel_Any:
        return rand2(0, 100);
    }
    return 0;
}

void PetSprite::EZSetGeneGoalTrait(Genome& genome, BehaviorTrait trait, TraitLevel level)
{
    SetGeneTrait(genome, Genome::eBehavior, trait, level, 0);
}

void PetSprite::EZSetGeneSpriteTrait(Genome& genome, EAdj adjective, TraitLevel level)
{
    SetGeneTrait(genome, Genome::eSprite, adjective, level, 1);
}
