// The adopted-babies folder read as at start-up (Records/AdoptedBabies.cpp:
// FuzloInfo::LoadAdoptedPets): every ".baby" file of the folder loaded, a
// baby met in two files (the same session identifier) kept by its newer file
// and the other given a new identity and saved again, a second record made
// an entry of its own, the neglect rules applied.
//
// Input: up to four baby files joined by the part separator, written as
// "a.baby" to "d.baby" with file times a day apart (the first the oldest).
// The breed each file's header names is installed for the input (a
// catalogue entry of that name), so that the whole file loads instead of
// taking the missing-breed road.
// Afterwards every entry with a record must have a session identifier of
// its own (none -1, no two alike), else a finding.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Records/FuzloInfo.h"
#include "WorldHarness.h"
#include "Foundation/LoadInfo.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t cMostFiles = 4;

// Removes the files of the adopted-babies folder (the input's and those the
// load saved) and of the folder files of missing breeds are moved to.
void ClearFolder()
{
    for (const char* name : {"Adopted Cubbit", "Fuzlo Missing Breedz"}) {
        std::error_code ignored;
        std::vector<fs::path> files;
        for (fs::directory_iterator it(fuzz::ProgramPath(name), ignored), end; !ignored && it != end;
             it.increment(ignored))
            files.push_back(it->path());
        for (const fs::path& file : files)
            fs::remove_all(file, ignored);
    }
}

// Catalogue entries for the breeds the files name, so that their files load
// whole; answers the catalogue's size before them.
int32_t InstallBreedsOf(const std::vector<std::string_view>& parts)
{
    DownloadInfo& breeds = DownloadInfo::GetPersonalityInfo();
    const int32_t before = breeds.GetSize();
    for (size_t i = 0; i < parts.size() && i < cMostFiles; ++i) {
        std::istringstream in{std::string(parts[i])};
        LoadInfo header;
        header.StreamIn(in);
        if (!in || header.itsLoadType != eLoadType_Personality || header.itsBreedName[0] == '\0' ||
            DownloadInfo::FindLoadInfo(eLoadType_Personality, DownloadInfo::_MatchByName(header.itsBreedName)) != nullptr)
            continue;
        LoadInfo breed = header;
        SafeStringCopy(breed.itsDLLName, "\\Resource\\Personalities\\Fuzz Breed.pers", sizeof breed.itsDLLName);
        breeds.Append(breed);
    }
    return before;
}

} // namespace

// The starter program with its catalogues: a current file's breed must be
// installed for the whole file to load.
CUBBIT_FUZZ_SETUP(adoptedfolder)
{
    fuzz::InstallStarterProgram();
}

CUBBIT_FUZZ_HARNESS(adoptedfolder)
{
    fuzz::SetUpEnvironment();
    fuzz::InstallStarterProgram();
    ClearFolder();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    const auto now = fs::file_time_type::clock::now();
    for (size_t i = 0; i < parts.size() && i < cMostFiles; ++i) {
        const std::string name = std::string("Adopted Cubbit/") + char('a' + i) + ".baby";
        fuzz::WriteProgramFile(name, parts[i]);
        std::error_code ignored;
        fs::last_write_time(fuzz::ProgramPath(name), now - std::chrono::hours(24 * (cMostFiles - i)), ignored);
    }
    const int32_t breedsBefore = InstallBreedsOf(parts);
    fuzz::IgnoringEngineErrors([] { FuzloInfo::LoadAdoptedPets(); });

    std::set<int16_t> identities;
    const int32_t count = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    if (FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() != count)
        std::abort(); // the two tables out of step
    for (int32_t i = 0; i < count; ++i) {
        if (FuzloInfo::s_AdoptedPetFuzloInfo[i].Get() == nullptr)
            continue;
        const int16_t id = FuzloInfo::s_AdoptedPetLoadInfo[i].itsClassID;
        if (id == -1 || !identities.insert(id).second)
            std::abort(); // an entry without an identity of its own
        if (FuzloInfo::SessionIDtoIndex(id) != i)
            std::abort(); // its identity finds another entry
    }
    FuzloInfo::DeallocateFuzloInfoArray();
    DownloadInfo::GetPersonalityInfo().SetSize(breedsBefore);
    ClearFolder();
}
