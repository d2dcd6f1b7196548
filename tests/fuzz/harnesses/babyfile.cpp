// Baby files (".baby": the load record as header) in a scratch
// adopted-babies folder, read as the adopted babies are found: the header
// alone, its version and kind checked, then the whole file.

#include "FuzzHarness.h"
#include "Foundation/LoadInfo.h"
#include "Records/FuzloInfo.h"

CUBBIT_FUZZ_HARNESS(babyfile)
{
    fuzz::SetUpEnvironment();
    constexpr const char* cPath = "\\Adopted Cubbit\\fuzz.baby";
    fuzz::WriteProgramFile("Adopted Cubbit/fuzz.baby", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::IgnoringEngineErrors([&] {
        LoadInfo header;
        FuzloInfo unused;
        if (!FuzloInfo::LoadAnAdoptedPet(cPath, header, unused, nullptr, true))
            return;
        if (header.itsVersion == cLoadInfoOldVersion)
            static_cast<void>(FuzloInfo::CheckForValidV2Pet(cPath));
        static_cast<void>(header.IsOtherBreed());
        static_cast<void>(header.IsClothingSpec());
        LoadInfo whole;
        FuzloInfo record;
        int32_t fileTime = 0;
        static_cast<void>(FuzloInfo::LoadAnAdoptedPet(cPath, whole, record, &fileTime, false));
    });
}
