// Saving the settings: 150 values written to the store (as the shut-down
// writes its settings), in one write group and one by one, and one value
// alone, beside the limit a save cannot go below: one flush to disk (fsync)
// of the bytes a save writes (the tree with its slot header), written over a
// file of that size; and one atomic write of those bytes (temporary file
// flushed, renamed over the old one, folder flushed), which every save of
// the store was before it wrote in place, and still is when the file must
// grow. The store sits in a scratch folder under the system's temporary
// folder, which must be on a disk (not in memory) for the figures to mean
// anything. Wall-clock time: the cost is waiting for the disk.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Files/AtomicWrite.h"
#include "Platform/Settings/SettingsStore.h"

namespace {

constexpr int cValues = 150;
constexpr char cKey[] = "Software\\Zendrel\\Cubbit\\1.00.00";

// A scratch store folder, removed afterwards; the store goes back to its
// standard folder.
class ScratchFolder {
public:
    ScratchFolder()
        : m_Folder(std::filesystem::temp_directory_path() / ("cubbit-bench-save-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_Folder);
        plat::SetSettingsFolderForTesting(m_Folder.string());
    }
    ~ScratchFolder()
    {
        plat::SetSettingsFolderForTesting("");
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Folder; }

private:
    std::filesystem::path m_Folder;
};

// Writes the 150 values (four bytes each, "Value i"), each with a new
// number; false when a write fails.
bool WriteValues(plat::SettingsKey& key, uint32_t round)
{
    for (int i = 0; i < cValues; ++i) {
        const uint32_t number = round * cValues + static_cast<uint32_t>(i);
        if (!key.SetValue("Value " + std::to_string(i), 4, &number, sizeof number))
            return false;
    }
    return true;
}

// Saves the 150 values over and over, in one write group each round or one
// value at a time.
void SaveRounds(benchmark::State& state, bool grouped)
{
    const ScratchFolder folder;
    plat::SettingsKey key;
    if (!key.Create(cKey)) {
        state.SkipWithError("the store cannot be written");
        return;
    }
    uint32_t round = 0;
    for (auto _ : state) {
        std::optional<plat::SettingsWriteGroup> group;
        if (grouped)
            group.emplace();
        if (!WriteValues(key, ++round) || (group && !group->End())) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.counters["file bytes"] = double(std::filesystem::file_size(folder.Path() / "registry.dat"));
}

void BM_SettingsSave150InOneGroup(benchmark::State& state)
{
    SaveRounds(state, true);
}
BENCHMARK(BM_SettingsSave150InOneGroup)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SettingsSave150OneByOne(benchmark::State& state)
{
    SaveRounds(state, false);
}
BENCHMARK(BM_SettingsSave150OneByOne)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One value changed in a store of 150, outside a group: one save in place,
// without the group's 150 changes.
void BM_SettingsSaveOneValueOf150(benchmark::State& state)
{
    const ScratchFolder folder;
    plat::SettingsKey key;
    if (!key.Create(cKey) || !WriteValues(key, 0)) {
        state.SkipWithError("the store cannot be written");
        return;
    }
    uint32_t number = 0;
    for (auto _ : state) {
        ++number;
        if (!key.SetValue("Value 0", 4, &number, sizeof number)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.counters["file bytes"] = double(std::filesystem::file_size(folder.Path() / "registry.dat"));
}
BENCHMARK(BM_SettingsSaveOneValueOf150)->UseRealTime()->Unit(benchmark::kMillisecond);

// As many bytes as a save of a store of 150 values writes: the tree and
// its slot header (the header's length field, at offset 16, plus its 24
// bytes); empty when the store cannot be made.
std::vector<uint8_t> StoreFileBytes(const ScratchFolder& folder)
{
    plat::SettingsKey key;
    plat::SettingsWriteGroup group;
    if (!key.Create(cKey) || !WriteValues(key, 0) || !group.End())
        return {};
    std::ifstream in(folder.Path() / "registry.dat", std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (file.size() < 24)
        return {};
    const size_t length = size_t{file[16]} | size_t{file[17]} << 8 | size_t{file[18]} << 16 | size_t{file[19]} << 24;
    return std::vector<uint8_t>(24 + length, 1);
}

// The limit: those bytes written over a file of that size and flushed to
// disk once. With `readTime` the file's modification time is read before
// each write, as the store reads its file's: on kernels that stamp a write
// with a fine-grained time once the time was read, every write then changes
// the time, as writes spaced out in time do, and the flush writes the
// inode's block too where the file system has no journal. Without it, writes
// within one tick of the coarse clock leave the time as it is.
void SaveLimitOneFsync(benchmark::State& state, bool readTime)
{
    const ScratchFolder folder;
    std::vector<uint8_t> bytes = StoreFileBytes(folder);
    if (bytes.empty()) {
        state.SkipWithError("the store cannot be written");
        return;
    }
    const std::string path = (folder.Path() / "same-size.dat").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("the file cannot be made");
        return;
    }
    for (auto _ : state) {
        bytes[0] = static_cast<uint8_t>(bytes[0] + 1);
        struct stat st{};
        if ((readTime && ::fstat(fd, &st) != 0) ||
            ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    ::close(fd);
    state.counters["file bytes"] = double(bytes.size());
}

void BM_SettingsSaveLimitOneFsync(benchmark::State& state)
{
    SaveLimitOneFsync(state, false);
}
BENCHMARK(BM_SettingsSaveLimitOneFsync)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SettingsSaveLimitOneFsyncTimeRead(benchmark::State& state)
{
    SaveLimitOneFsync(state, true);
}
BENCHMARK(BM_SettingsSaveLimitOneFsyncTimeRead)->UseRealTime()->Unit(benchmark::kMillisecond);

// One atomic write of those bytes: what any save of the store costs at the
// least.
void BM_SettingsSaveLimitAtomicWrite(benchmark::State& state)
{
    const ScratchFolder folder;
    std::vector<uint8_t> bytes = StoreFileBytes(folder);
    if (bytes.empty()) {
        state.SkipWithError("the store cannot be written");
        return;
    }
    const std::string path = (folder.Path() / "same-size.dat").string();
    for (auto _ : state) {
        bytes[0] = static_cast<uint8_t>(bytes[0] + 1);
        if (!plat::WriteFileAtomic(path, bytes).Ok()) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    state.counters["file bytes"] = double(bytes.size());
}
BENCHMARK(BM_SettingsSaveLimitAtomicWrite)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
