// The new-baby generator profile ("\baby.dat"): the bytes written as the
// program folder's profile and read as a new baby reads it, then used as
// the program does: the choices drawn from it (body, outfit, twins) and the
// clothing names of each choice looked up.

#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "Records/PhotoGeneratorData.h"
#include "World/NewBabyChoice.h"

CUBBIT_FUZZ_HARNESS(babyprofile)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("baby.dat", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::IgnoringEngineErrors([] {
        CPhotoGeneratorData profile;
        if (!profile.LoadProfile("\\baby.dat"))
            return;
        for (int i = 0; i < 8; ++i) {
            const NewBabyChoice choice = DrawNewBabyChoice(profile);
            const std::vector<std::string> names = ChoiceClothingNames(profile, choice);
            static_cast<void>(names);
        }
    });
}
