#include "Heredity/LnzMate.h"

#include <memory>

#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Heredity/XPhenotype.h"
#include "Heredity/XSex.h"
#include "Foundation/XApex.h"

int32_t g_DoLnzMateCalls = 0;

namespace {

} // namespace

void DoLnzMate(Linez& adult, Linez& young, const XPhenotype& phenotype, const XOrbelDataBase& figure)
{
    const ReseedOnExit reseed;
    // 1. The young phenotype, on its own ancestor list.
    XPhenotype kitten;
    kitten.CreateKittenFromAdult(phenotype);

    // 2. The adult, kept aside until the young mix has succeeded too. One
    // mixer at a time: each is as large as a description and frame data.
    auto scratch = std::make_unique<Linez>(nullptr);
    {
        auto mixer = std::make_unique<XSex>(figure);
        mixer->MixTraits(phenotype);
        scratch->Copy(*mixer, true);
    }
    // 3. The young figure.
    {
        auto mixer = std::make_unique<XSex>(figure);
        mixer->MixTraits(kitten);
        young.Copy(*mixer, true);
    }
    adult.Copy(*scratch, true);
}

void DoLnzMate(Linez& adult, Linez& young, const XPhenotype& phenotype, XOrbel* parentFigure)
{
    ++g_DoLnzMateCalls;
    const XOrbelDataBase* frame = parentFigure;
    if (frame == nullptr) {
        const Linez* primary = phenotype.GetAncestor(eTrait_Primary);
        frame = primary != nullptr ? primary->GetOrbelDataBase() : nullptr;
    }
    // Without frame data there is nothing to draw the child on: an error,
    // never a success without a child.
    if (frame == nullptr) {
        const Linez* primary = phenotype.GetAncestor(eTrait_Primary);
        if (primary == nullptr)
            RaiseEngineError(eErrDataCorruption, "phenotype without ancestors");
        RaiseEngineError(eErrAssetNotFound, primary->GetFileName());
    }
    DoLnzMate(adult, young, phenotype, *frame);
}

void TestMate(const XPhenotype& phenotype, XOrbel& figure)
{
    Linez* own = figure.GetLinez();
    if (own == nullptr)
        return;
    {
        auto mixer = std::make_unique<XSex>(figure);
        mixer->MixTraits(phenotype);
        own->Copy(*mixer, true);
    }
    figure.ReloadLinezFile(own);
}
