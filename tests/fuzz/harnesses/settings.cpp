// The settings store file ("registry.dat"), read from the store's folder as
// the program reads it at first use, then used: keys opened and values read,
// one value written (the whole store saved again).
//
// The first byte chooses the layout. Odd: the input is the content of a
// two-slot file's first slot, whose header (magic, version, generation, length,
// CRC-32) the harness writes, and the second slot is either zero or the same
// slot one generation older, so the fuzzer reaches the records behind the
// checksum and the choice between the slots; with bit 3 the file is cut in
// the middle of its second slot, as a copy that stopped leaves it. Even with
// bit 1 clear: the rest of the input is a file of the earlier one-copy
// layout, whose length and CRC-32 fields the harness writes; the magic and
// the version stay as the input has them. Even with bit 1 set: the rest is
// the file as it stands (damaged files kept as seeds).

#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "FuzzHarness.h"
#include "Platform/Settings/SettingsStore.h"

namespace {

void PutU32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

CUBBIT_FUZZ_HARNESS(settings)
{
    namespace fs = std::filesystem;
    fuzz::SetUpEnvironment();
    const fs::path folder = fuzz::StoreFolder();
    std::error_code ignored;
    // Files set aside as corrupt by earlier inputs go.
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        fs::remove(entry.path(), ignored);

    if (size == 0)
        return;
    const uint8_t mode = data[0];
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    if (mode & 1) {
        // Two slots of a multiple of 4096 bytes, the content in the first.
        const size_t slotSize = (24 + file.size() + 4095) / 4096 * 4096;
        std::string slot(24, '\0');
        PutU32(slot, 0, 0x53534243);
        PutU32(slot, 4, 2);
        PutU32(slot, 8, 2); // generation 2 (its high word stays 0)
        PutU32(slot, 16, static_cast<uint32_t>(file.size()));
        slot += file;
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(slot.data()), 20);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(file.data()), static_cast<uInt>(file.size()));
        PutU32(slot, 20, static_cast<uint32_t>(crc));
        slot.resize(slotSize, '\0');
        std::string other(slotSize, '\0');
        if (mode & 2) {
            // The same slot, one generation older (header CRC redone).
            other = slot;
            PutU32(other, 8, 1);
            uLong c = crc32(0L, reinterpret_cast<const Bytef*>(other.data()), 20);
            c = crc32(c, reinterpret_cast<const Bytef*>(file.data()), static_cast<uInt>(file.size()));
            PutU32(other, 20, static_cast<uint32_t>(c));
        }
        file = (mode & 4) ? other + slot : slot + other;
        if (mode & 8)
            file.resize(slotSize + slotSize / 2);
    } else if ((mode & 2) == 0 && file.size() >= 16) {
        const auto* content = reinterpret_cast<const Bytef*>(file.data() + 16);
        const auto length = static_cast<uInt>(file.size() - 16);
        PutU32(file, 8, length);
        PutU32(file, 12, static_cast<uint32_t>(crc32(0L, content, length)));
    }
    std::ofstream(folder / "registry.dat", std::ios::binary | std::ios::trunc)
        .write(file.data(), std::streamsize(file.size()));
    // Pointing the store at its folder makes it read the file afresh.
    plat::SetSettingsFolderForTesting(folder.string());

    static const char* const cPaths[] = {"", "Software", "Software\\Zendrel\\Cubbit",
        "Software\\Zendrel\\Cubbit\\1.00.00", "a", "A\\b"};
    static const char* const cNames[] = {"", "a", "Version", "Settings"};
    for (const char* path : cPaths) {
        plat::SettingsKeyExists(path);
        plat::SettingsKey key;
        if (!key.Open(path, false))
            continue;
        for (const char* name : cNames) {
            uint32_t type = 0, length = 0;
            if (key.QueryValueInfo(name, &type, &length) && length <= 4096) {
                std::vector<uint8_t> buffer(length + 1);
                key.QueryValue(name, buffer.data(), uint32_t(buffer.size()), &length);
            }
        }
    }
    plat::SettingsKey written;
    if (written.Create("Software\\Zendrel\\Cubbit\\1.00.00")) {
        const uint32_t value = 7;
        written.SetValue("Fuzz", 4, &value, sizeof value);
    }
}
