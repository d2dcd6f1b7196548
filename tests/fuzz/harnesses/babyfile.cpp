// Baby files (".baby": the load record as header) in a scratch
// adopted-babies folder, read as the adopted babies are found: the header
// alone, its version and kind checked, then the whole file (body, pictures
// and second record). A current file that loads is saved again and read
// back: that must succeed and give the same bytes. A file of the
// older format is also classified and its fixed record read as the import
// reads it, whether or not its breed is installed (the scratch folder has
// none, so the whole load takes the missing-breed road). A file that loads
// whole is also taken through the folder's start-up load.

#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzHarness.h"
#include "Foundation/LoadInfo.h"
#include "Records/FuzloInfo.h"
#include "Platform/System/Clock.h"
#include "Records/OlderBabyFile.h"

namespace {

// The older record read straight from the bytes after its header; an
// accepted record must hold its transfer values and brains within 0..100.
void ReadOlderRecord(const uint8_t* data, size_t size, const LoadInfo& header)
{
    if (size <= static_cast<size_t>(cLoadInfoV2StreamSize))
        return;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + cLoadInfoV2StreamSize,
        size - cLoadInfoV2StreamSize));
    FuzloInfo record;
    if (!OlderBabyFile::LoadAV2Pet(in, record, header.itsBodyChecksum))
        return;
    if (record.m_V2TransferData == nullptr)
        std::abort();
    for (int i = 0; i < FuzloInfo::c_NumBiorhythms; ++i) {
        const int32_t value = record.GetBiorhythmValue(i);
        if (value < 0 || value > 100)
            std::abort();
    }
}

// An accepted record saved (stamped now, as a save stamps it), read back and
// saved again: the read must succeed and the bytes must not change.
void SaveAndReadBack(const LoadInfo& header, FuzloInfo& record)
{
    if (record.m_V2TransferData != nullptr)
        return;
    record.m_SaveTime = static_cast<int32_t>(plat::WallClockSeconds());
    std::string first;
    if (!FuzloInfo::MakeSavedFile(header, record, first))
        std::abort();
    std::istringstream in(first);
    LoadInfo again;
    FuzloInfo reread;
    bool spare = false;
    bool breedMissing = false;
    if (!FuzloInfo::LoadAPet(in, again, reread, false, spare, breedMissing))
        std::abort();
    std::string second;
    if (!FuzloInfo::MakeSavedFile(again, reread, second) || second != first)
        std::abort();
}

} // namespace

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
        if (header.itsVersion == cLoadInfoOldVersion) {
            static_cast<void>(FuzloInfo::CheckForValidV2Pet(cPath));
            ReadOlderRecord(data, size, header);
        }
        static_cast<void>(header.IsOtherBreed());
        static_cast<void>(header.IsClothingSpec());
        LoadInfo whole;
        FuzloInfo record;
        int32_t fileTime = 0;
        if (!FuzloInfo::LoadAnAdoptedPet(cPath, whole, record, &fileTime, false))
            return;
        SaveAndReadBack(whole, record);
        // The folder's start-up load: the neglect rules and the daily ageing
        // over the stored values.
        FuzloInfo::LoadAdoptedPets();
        FuzloInfo::DeallocateFuzloInfoArray();
    });
    // A file the loader could not read is kept aside, one whose breed is
    // missing moved under a free name: neither may pile up over the runs.
    fuzz::RemoveProgramFile("Adopted Cubbit/fuzz.baby.corrupt");
    fuzz::RemoveProgramFile("Fuzlo Missing Breedz/fuzz.baby");
}
