// The figure records' dealings with pets, which are the game's characters:
// the pet an ancestor breed's module makes, a pregnant pet's pending figure,
// and the figure record of two pets' child.

#include <memory>
#include <string>
#include <vector>

#include "Characters/PetSprite.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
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
#include "Records/FuzloInfo.h"
#include "Script/ScriptSprite.h"

const XLibraryList* LnzInfoExtra::BreedPetLibraryList(XDownload* object)
{
    // The cast gives null for a null object as well as for one that isn't a pet, so both yield no
    // library list.
    auto* pet = dynamic_cast<PetSprite*>(object);
    return pet != nullptr ? pet->GetLibraryList() : nullptr;
}

void LnzInfo::LoadPendingOffspringLibraries(XSprite* character)
{
    if (auto* pet = dynamic_cast<PetSprite*>(character)) {
        FuzloInfo* record = pet->GetFuzloInfo();
        if (record != nullptr && record->m_PendingFigure != nullptr)
            record->m_PendingFigure->m_Extra->BuildAncestorLibraryList(nullptr);
    }
}

namespace {

// One draw of the project's generator scaled to 0..99.
int32_t Percent()
{
    // The two lowest bits are dropped before the remainder is taken: a draw of 830 becomes 207 and
    // gives 7.
    return (plat::NextRandom() >> 2) % 100;
}

// A pet created from the module of a breed's catalogue record.
struct BreedPet {
    int16_t classID;
    std::string path;
    // Owns the created object. The pet pointer below is the same object seen as a PetSprite, so it
    // is valid only as long as this one lives.
    std::unique_ptr<XDownload> object;
    PetSprite* pet;
};

bool IsMutableTrait(int32_t t)
{
    // Trait 18 is left out although its neighbours on both sides are in.
    return (t >= 12 && t <= 17) || t == 19 || t == 20;
}

} // namespace

// Builds the child's figure in this record from the mother's pending genome; without a pregnancy
// it returns with success false. Each ancestor breed's module supplies a pet, which gives the
// library list for its ancestor and later corrects the phenotype. The order matters: ancestors
// must be in the phenotype before the primary breed is calculated, and the pets must live until
// their corrections are done.
void LnzInfo::Mate(const PetSprite& mother, const PetSprite& father, bool& success, mystring& breedName)
{
    // False until the child's record is made, also when an error ends it.
    success = false;
    const FuzloInfo* record = mother.GetFuzloInfo();
    if (record == nullptr || !record->IsPregnant())
        return;
    XPhenotype phenotype;
    // Adding 1 gives a seed of 1 when the draw comes to 0.
    m_RandSeed = static_cast<uint32_t>((plat::NextRandom() >> 2) + 1);

    // The pending genome: set 0 is the mother's gamete, set 1 the father's.
    const Chromosome& mum = record->m_PendingGenome->GetLooksChromosome(0);
    const Chromosome& dad = record->m_PendingGenome->GetLooksChromosome(1);
    auto isAncestorTrait = [&phenotype](int32_t t) {
        return phenotype.GetValType(static_cast<ETrait>(t)) == XPhenotype::eVal_Ancestor;
    };

    // a. The breeds the parents' ancestor traits name, the mother's first,
    // each once, with a pet created from each breed's module.
    m_Extra->m_AncestorBreeds.RemoveAll();
    // The old list goes together with the old breeds; it is built again at the end from the new
    // ones.
    m_Extra->DeleteAncestorLibraryList();
    std::vector<BreedPet> pets;
    // Returns the position in the pet list, which the later steps use as the breed's handle, or -1
    // for a breed not yet loaded.
    auto findPet = [&pets](int32_t classID) -> int32_t {
        for (size_t i = 0; i < pets.size(); ++i)
            if (pets[i].classID == classID)
                return static_cast<int32_t>(i);
        return -1;
    };
    for (const Chromosome* parent : {&mum, &dad}) {
        for (int32_t t = 2; t < parent->GetNumAlleles(); ++t) {
            if (!isAncestorTrait(t))
                continue;
            // For an ancestor trait the allele's centre value is a breed's class ID, not a
            // measurement.
            const int32_t classID = parent->GetAllele(t).Center();
            if (findPet(classID) >= 0)
                continue;
            const LnzBreedSource& source = LnzBreedSource::Get();
            const LoadInfo* info = source.FindBreed(static_cast<int16_t>(classID));
            // The raise has to leave the function, since the record is used without a further test
            // below.
            if (info == nullptr)
                RaiseEngineErrorNumber(eErrResourceNotFound, classID);
            BreedPet entry{static_cast<int16_t>(classID), info->itsDLLName,
                std::unique_ptr<XDownload>(source.NewBreedObject(*info)), nullptr};
            entry.pet = dynamic_cast<PetSprite*>(entry.object.get());
            if (entry.pet == nullptr)
                RaiseEngineError(eErrFileNotFound, info->itsDLLName);
            pets.push_back(std::move(entry));
        }
    }

    // b. The child's alleles, trait by trait.
    Allele child[c_NumTraits];
    // Holds the pet position for an ancestor trait and -1 for a numeric one; steps c and e tell
    // the two kinds apart by this sign.
    int32_t traitPet[c_NumTraits];
    for (int32_t t = 2; t < c_NumTraits; ++t) {
        traitPet[t] = -1;
        const auto trait = static_cast<ETrait>(t);
        if (isAncestorTrait(t)) {
            // An ancestor trait is inherited whole from one parent, the mother for draws 0 to 49,
            // because class IDs can't be mixed. Step a looked at both parents so that either
            // choice has its pet.
            child[t] = Percent() < 50 ? mum.GetAllele(t) : dad.GetAllele(t);
            traitPet[t] = findPet(child[t].Center());
            continue;
        }
        int32_t fromMother = mum.GetAllele(t).Center();
        // Only the mother's value can mutate, in 10 of 100 draws, and it is still mixed with the
        // father's afterwards. Other traits use up no random number here.
        if (IsMutableTrait(t) && Percent() < 10) {
            int32_t min = 0;
            int32_t max = 0;
            phenotype.GetMinMaxVal(trait, min, max);
            // Both ends are included: a range of 2 to 5 takes the remainder by 4 and gives 2 to 5.
            // An empty or single-value range gives the minimum and avoids a remainder by zero.
            fromMother = max > min ? min + (plat::NextRandom() >> 2) % (max - min + 1) : min;
        }
        child[t] = Allele(XPhenotype::MixNumericAllele(trait, fromMother, dad.GetAllele(t).Center()), 0, 100, 1, 0);
    }

    // c. Ancestors for the ancestor traits, values for the others.
    std::vector<int32_t> ancestorPet;
    for (int32_t t = 2; t < c_NumTraits; ++t) {
        const auto trait = static_cast<ETrait>(t);
        if (traitPet[t] < 0) {
            phenotype.SetTrait(trait, child[t].Center());
            continue;
        }
        const BreedPet& breed = pets[static_cast<size_t>(traitPet[t])];
        const XLibraryList* modules = breed.pet->GetLibraryList();
        char tag[256] = {};
        if (modules != nullptr)
            XDownload::s_GetResourceTag(modules->GetInstanceList()[0], tag, sizeof tag);
        std::string file = breed.pet->GetIsWoofel() ? "\\FzlFiles\\Dog\\" : "\\FzlFiles\\Cat\\";
        // The tag names both the folder and the file: a tag "ab" for a cat gives
        // \FzlFiles\Cat\ab\ab.lnz.
        file += std::string(tag) + "\\" + tag + ".lnz";
        const int32_t index = phenotype.AppendAncestor(file.c_str(), static_cast<uint32_t>(child[t].Range()), modules);
        // This table leads from an ancestor's index back to its pet. Places not filled yet hold -1
        // and are passed over below.
        if (index >= static_cast<int32_t>(ancestorPet.size()))
            ancestorPet.resize(static_cast<size_t>(index) + 1, -1);
        ancestorPet[static_cast<size_t>(index)] = traitPet[t];
        // The trait's value is now the ancestor's index in the phenotype, no longer a class ID.
        phenotype.SetTrait(trait, index);
    }

    // d. The primary breed first, then every other ancestor's breed once.
    const int32_t primary = phenotype.CalculatePrimaryBreed();
    // Compares class IDs, so the primary breed, appended first, is not repeated when the loop
    // below meets it again.
    auto appendBreed = [this, &pets](int32_t petIndex) {
        const BreedPet& breed = pets[static_cast<size_t>(petIndex)];
        auto& breeds = m_Extra->m_AncestorBreeds;
        for (int32_t i = 0; i < breeds.GetSize(); ++i)
            if (breeds[i].GetClassID() == breed.classID)
                return;
        breeds.Append(AncestorBreed(breed.classID, breed.path.c_str()));
    };
    // Without a primary ancestor that leads to a pet, breedName keeps the caller's value.
    if (primary >= 0 && primary < static_cast<int32_t>(ancestorPet.size()) && ancestorPet[static_cast<size_t>(primary)] >= 0) {
        const int32_t petIndex = ancestorPet[static_cast<size_t>(primary)];
        appendBreed(petIndex);
        breedName = XSystem::basename(pets[static_cast<size_t>(petIndex)].path.c_str(), '.');
    }
    for (const int32_t petIndex : ancestorPet)
        if (petIndex >= 0)
            appendBreed(petIndex);

    // e. Each breed corrects the traits it is the ancestor of.
    for (int32_t t = 2; t < c_NumTraits; ++t)
        if (traitPet[t] >= 0)
            pets[static_cast<size_t>(traitPet[t])].pet->FixupTrait(t, phenotype);
    // The pets' last use was the correction above. Positions in traitPet and ancestorPet mean
    // nothing from here on.
    pets.clear();

    mother.DoDownloadPreBreeding(*this, phenotype, father);
    father.DoDownloadPreBreeding(*this, phenotype, mother);
    // The father is asked only when the mother's hook returns false, and the built-in mating runs
    // only when both do.
    if (!mother.DoDownloadBreeding(*this, phenotype, father) && !father.DoDownloadBreeding(*this, phenotype, mother))
        {
        const auto* script = dynamic_cast<const ScriptSprite*>(static_cast<const XSprite*>(&mother));
        DoLnzMate(*m_Adult, *m_Kitten, phenotype, script != nullptr ? script->GetOrbel() : nullptr);
    }

    success = true;
    // Has to follow the refilling of the breeds in step d, as the list was deleted at the start.
    m_Extra->BuildAncestorLibraryList(nullptr);
}
