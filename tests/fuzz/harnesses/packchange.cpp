// A module's resource pack changed on disk after it was loaded: the module
// file (part 1) opened as data as the program opens resource and sound
// modules (its blocks of 16 bytes and more left in the file until first
// used), then the file rewritten in place (the same file, as an editor or a
// copy over it leaves it) with part 2, and every resource looked up and
// decoded by its type. Part 3's first byte says how the file changes: 0 to
// another size, 1 to the same size with a new time, 2 to the same size with
// its old time put back (a change the loader cannot see). A block read after
// a change the loader can see must be refused or hold the bytes it held when
// the pack was loaded (else a finding); after an unseen change the block may
// hold the new bytes, and the decoders must take them safely.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "ResourceUse.h"

namespace packchange_harness {

// Rewrites the file in place: the same inode, so a descriptor kept open on
// it reads the new bytes.
bool Rewrite(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    return done == bytes.size();
}

} // namespace packchange_harness

CUBBIT_FUZZ_HARNESS(packchange)
{
    using namespace packchange_harness;
    fuzz::SetUpEnvironment();
    plat::SetDeferredPackBlockBytesForTesting(16);
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    if (parts.size() < 2)
        return;
    const std::string_view original = parts[0];
    const int how = parts.size() > 2 && !parts[2].empty() ? static_cast<unsigned char>(parts[2][0]) % 3 : 1;
    // A new name per input: the loader keeps what it once opened by name.
    static unsigned s_Count = 0;
    const std::string relative = "Resource/Changed" + std::to_string(s_Count++ % 2) + ".dll";
    fuzz::RemoveProgramFile(relative);
    fuzz::WriteProgramFile(relative, original);
    const std::string path = fuzz::ProgramPath(relative);

    // The entries and their bytes as loaded.
    std::vector<uint8_t> bytes;
    std::string error;
    plat::ResourcePack pack;
    if (plat::ReadPackFromFile(path, bytes, error) != plat::PackFile::Found || !pack.Parse(bytes, error))
        return;
    const std::vector<uint8_t> loadedBytes = bytes;
    plat::ModuleHandle module = plat::LoadModuleAsData(path);
    if (module == nullptr)
        return;

    struct stat before {};
    ::stat(path.c_str(), &before);
    std::string changed(parts[1]);
    if (how != 0)
        changed.resize(original.size(), '\0');
    else if (changed.size() == original.size())
        changed.push_back('\0');
    if (how == 1) {
        // A time of its own, whatever the clock's step.
        timespec later[2] = {before.st_atim, before.st_mtim};
        later[1].tv_sec += 1;
        Rewrite(path, changed);
        ::utimensat(AT_FDCWD, path.c_str(), later, 0);
    } else {
        Rewrite(path, changed);
        if (how == 2) {
            const timespec kept[2] = {before.st_atim, before.st_mtim};
            ::utimensat(AT_FDCWD, path.c_str(), kept, 0);
        }
    }

    for (const plat::ResourceObject& entry : pack.Entries()) {
        fuzz::UseResource(module, entry);
        plat::ResourceHandle found = plat::FindModuleResource(module, fuzz::NameOf(entry.type), fuzz::NameOf(entry.name));
        if (found == nullptr || how == 2)
            continue;
        const auto* held = static_cast<const uint8_t*>(plat::ResourceData(module, found));
        const uint32_t length = plat::ResourceSize(module, found);
        if (held != nullptr && length > 0 && std::memcmp(held, loadedBytes.data() + entry.offset, length) != 0)
            __builtin_trap(); // bytes the loaded pack never held, after a change it could see
    }
    plat::ReleaseModule(module);
}
