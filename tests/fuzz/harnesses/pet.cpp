// A pet's figure, record and head shot (Characters/PetGrowth, PetRecord):
// the adopted tables given the input's load record, figure record and brain
// values, a dog of the starter figure made in a small world that finds its
// record there, its figure loaded from the input's description and blended
// by its age (LoadLinezFileStuff), its biorhythms set up, its head shot
// taken, its age rules asked, and the dog deleted.
//
// Input: four parts, a load record stream (session id, version: a version
// past 1235 loads the clothes), a figure record (LnzInfo), a figure
// description file ("\FzlFiles\Dog\fuzz.lnz") and the nine brain values; a
// record the readers refuse is not used.

#include <sstream>
#include <string>

#include "Characters/PetSprite.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Foundation/LoadInfo.h"
#include "FuzzHarness.h"
#include "Records/FuzloInfo.h"
#include "WorldHarness.h"
#include "support/TestPets.h"

CUBBIT_FUZZ_HARNESS(pet)
{
    fuzz::SetUpEnvironment();
    fuzz::InstallStarterProgram();
    // The description the dog's figure is first made from, as a breed
    // module makes it, read once.
    static Linez* s_Starter = [] {
        auto* linez = new Linez(nullptr);
        fuzz::IgnoringEngineErrors([linez] { linez->LoadLinezFile("\\FzlFiles\\Dog\\mutt.lnz", nullptr, 0); });
        return linez;
    }();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    fuzz::WriteProgramFile("FzlFiles/Dog/fuzz.lnz", parts.size() > 2 ? parts[2] : std::string_view());

    fuzz::MakeSmallWorld();
    fuzz::IgnoringEngineErrors([&] {
        LoadInfo info;
        FuzloInfo* record = fuzz::AdoptRecordFromParts(parts, info);
        if (record == nullptr)
            return;
        if (parts.size() > 3) {
            std::istringstream values{std::string(parts[3])};
            zqvector<XBrain>& brains = record->GetBiorhythms();
            for (int i = 0; i < brains.GetSize() && values; ++i)
                brains[i].StreamIn(values);
        }
        auto* dog = new TestDog;
        try {
            dog->SetSessionID(info.itsClassID);
            dog->InitScriptSprite("\\FzlFiles\\Dog\\", *s_Starter, "dog", sizeof(TestDog), eInitModeFull);
            dog->LoadFuzloInfo(0);
            dog->LoadLinezFileStuff("\\FzlFiles\\Dog\\fuzz.lnz");
            dog->LoadPetBiorhythms();
            dog->UpdateLinezFileStuff();
            dog->CreateHeadShot(eColorType_Highlight);
            static_cast<void>(dog->CanISoundAdult());
            static_cast<void>(dog->PositiveTrait(PetBiorhythm(3)));
            dog->PetGetsTiredAndHungry(2, 1);
        } catch (...) {
            delete dog;
            throw;
        }
        delete dog;
    });
    fuzz::EndSmallWorld();
    FuzloInfo::DeallocateFuzloInfoArray();
}
