// The saved contents of a host (a room or a container): the record count and
// the records (ZuraInfo, 736 bytes each) as stored values, read as the host
// reads them when it is set up, the objects made from them in the starter
// world, one frame run, and the contents saved again as the program ends.
//
// Input parts: the host's name (a room's name, or a container's host
// name), the count value, the records value; a missing part leaves its
// value absent. With a fourth part the records are left in their file
// alone (the store lists neither it nor the count) and the settings look
// new, as after a lost settings file: the host takes the file back. Records
// found damaged are kept aside by the host; the harness removes the file
// kept.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/CDataFile.h"
#include "FuzzHarness.h"
#include "Objects/Host.h"
#include "WorldHarness.h"

CUBBIT_FUZZ_HARNESS(hostsave)
{
    fuzz::SetUpEnvironment();
    fuzz::InstallStarterProgram();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    const std::string host(parts[0].substr(0, 200));
    const std::string keys[] = {Host::ListSizeKey(host.c_str()), Host::ZuraInfoKey(host.c_str())};
    const bool unlisted = parts.size() > 3;
    for (size_t i = 0; i < 2; ++i) {
        g_DataFile.DelInstData(keys[i].c_str());
        if (i + 1 < parts.size())
            g_DataFile.SetInstData(keys[i].c_str(), parts[i + 1].data(), static_cast<uint32_t>(parts[i + 1].size()),
                cRegBinary);
    }
    if (unlisted) {
        // Deleting an entry keeps its file: the records' file stays unlisted.
        for (const std::string& key : keys)
            g_DataFile.DelInstData(key.c_str());
        g_DataFile.DelInstData("First Time Run");
    }
    fuzz::RunStarterWorld(1);
    for (const std::string& key : keys)
        g_DataFile.DelInstData(key.c_str());
    // A records file left unlisted goes too.
    std::string unlistedAside;
    if (g_DataFile.KeepUnlistedLargeValueAside(keys[1].c_str(), unlistedAside)) {
        std::error_code ignored;
        std::filesystem::remove(unlistedAside, ignored);
    }
    // Damaged records kept aside go, so that each input starts alike: a
    // file by its path, a short list's copy in the store by its name.
    g_DataFile.DelInstData((keys[1] + ".corrupt").c_str());
    Host::DamagedSave kept;
    while (Host::TakeDamagedSaveNotice(kept)) {
        std::error_code ignored;
        std::filesystem::remove(kept.aside, ignored);
    }
}
