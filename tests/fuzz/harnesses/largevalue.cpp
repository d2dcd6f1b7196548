// A large value's stored path: a value of more than 2,048 bytes lives in a
// file of the keys folder ("\Resource\Keys\<name>.lkv") and its store entry
// holds that file's path. Part 1 is the entry's bytes (stored as a string
// value, terminated or not), part 2 the bytes of the value's own file (none
// when missing). Beside it another value ("Other Value") has its own file
// and entry, as the game's values do. The value's size is asked, the value
// read as its owner reads it, written anew, kept aside and deleted.
// Another value's file must keep its bytes whatever the entry names (else a
// finding), and nothing outside the keys folder may be created.

#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "FuzzHarness.h"
#include "Platform/Settings/SettingsStore.h"

namespace largevalue_harness {

constexpr char kName[] = "Fuzz Value";
constexpr char kOther[] = "Other Value";

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

} // namespace largevalue_harness

CUBBIT_FUZZ_HARNESS(largevalue)
{
    using namespace largevalue_harness;
    fuzz::SetUpEnvironment();
    namespace fs = std::filesystem;
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    if (parts.empty())
        return;
    const std::string keys = CDataFile::LargeValueFolder();
    std::error_code ignored;
    fs::remove_all(keys, ignored);
    const std::vector<uint8_t> other = Pattern(3000, 11);
    g_DataFile.SetInstData(kOther, other.data(), uint32_t(other.size()), cRegBinary);
    if (parts.size() > 1)
        fuzz::WriteProgramFile(std::string("Resource/Keys/") + kName + ".lkv", parts[1]);
    plat::SettingsKey key;
    if (key.Create(g_DataFile.FullKey()))
        key.SetValue(kName, cRegSz, parts[0].data(), uint32_t(parts[0].size()));

    fuzz::IgnoringEngineErrors([&] {
        uint32_t stored = 0;
        if (g_DataFile.GetInstDataSize(kName, stored, true) && stored > CDataFile::cMaxInlineSize
            && stored <= (1u << 16)) {
            std::vector<uint8_t> value(stored);
            g_DataFile.GetInstData(kName, value.data(), stored, cRegBinary, true);
        }
        const std::vector<uint8_t> fresh = Pattern(2500, 99);
        g_DataFile.SetInstData(kName, fresh.data(), uint32_t(fresh.size()), cRegBinary);
        std::vector<uint8_t> back(fresh.size());
        g_DataFile.GetInstData(kName, back.data(), uint32_t(back.size()), cRegBinary, true);
    });
    std::vector<uint8_t> still(other.size());
    if (!g_DataFile.GetInstData(kOther, still.data(), uint32_t(still.size()), cRegBinary, true) || still != other)
        __builtin_trap(); // another value's file read or written through this value's entry
    std::string aside;
    g_DataFile.KeepInstDataAside(kName, aside);
    g_DataFile.DelInstData(kName);
    g_DataFile.DelInstData(kOther);
    fs::remove_all(keys, ignored);
}
