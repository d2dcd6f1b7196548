// Readers of outside data against the number of entries they hold: ten times
// the entries should cost about ten times the time (the complexity fit
// printed after each family says so). Beside each, the physical limit: a
// copy of the same bytes.
//
// Figure descriptions: a text of N sections ("[Section i]" and one value
// line each), indexed by the description cache as a description is read,
// then every section looked up once, as the reader does.
//
// Settings store: a store file of one key holding N values ("Value i", four
// bytes each), loaded afresh: read, checksummed and parsed with the check
// that no two values share a name.
//
// Profile files: a file of one section holding N keys ("Key i=i"), read
// from disk by PrivateProfile (every key filed in its hash table, each
// checked for an earlier copy), then the last key looked up. Beside it,
// after its loop and in turns: the limit (a copy of the file's bytes) and
// GLib's key-file reader doing the same work, printed as counters (us_ours,
// us_memcpy, us_glib, x_memcpy = ours / copy, speed_vs_glib = GLib / ours).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <glib.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Figure/LinezCache.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/PrivateProfile.h"
#include "PeerTiming.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/Module.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"

namespace {

std::string DescriptionOfSections(int64_t sections)
{
    std::string text;
    for (int64_t i = 0; i < sections; ++i)
        text += "[Section " + std::to_string(i) + "]\n" + std::to_string(i) + "\n\n";
    return text;
}

void BM_DescriptionSections(benchmark::State& state)
{
    const std::string text = DescriptionOfSections(state.range(0));
    for (auto _ : state) {
        LinezCache cache;
        cache.SetupCache("bench.lnz", 1, nullptr, text.c_str());
        int32_t found = 0;
        for (int64_t i = 0; i < state.range(0); i += 97)
            found += cache.SetFilePosition(("[Section " + std::to_string(i) + "]").c_str()) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DescriptionSections)->RangeMultiplier(10)->Range(100, 100000)->Complexity()->Unit(benchmark::kMicrosecond);

// The file bytes of a store whose root holds `values` values, in the store's
// layout (header: magic, version, content length, CRC-32).
std::vector<uint8_t> StoreOfValues(int64_t values)
{
    std::vector<uint8_t> content;
    plat::ByteWriter body(content);
    body.Text32("");
    body.U32(static_cast<uint32_t>(values));
    for (int64_t i = 0; i < values; ++i) {
        body.Text32("Value " + std::to_string(i));
        body.U32(4);
        body.U32(4);
        body.U32(static_cast<uint32_t>(i));
    }
    body.U32(0);
    std::vector<uint8_t> file;
    plat::ByteWriter out(file);
    out.U32(0x53534243);
    out.U32(1);
    out.U32(static_cast<uint32_t>(content.size()));
    out.U32(static_cast<uint32_t>(crc32_z(0, content.data(), content.size())));
    out.Bytes(content);
    return file;
}

// A scratch store folder holding the file, removed afterwards; the store
// goes back to its standard folder.
class ScratchStore {
public:
    explicit ScratchStore(const std::vector<uint8_t>& file)
        : m_Folder(std::filesystem::temp_directory_path() / ("cubbit-bench-store-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_Folder / "registry.dat", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    ~ScratchStore()
    {
        plat::SetSettingsFolderForTesting("");
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    // Makes the store read the file afresh at its next use.
    void Forget() const { plat::SetSettingsFolderForTesting(m_Folder.string()); }

private:
    std::filesystem::path m_Folder;
};

void BM_SettingsValues(benchmark::State& state)
{
    const std::vector<uint8_t> file = StoreOfValues(state.range(0));
    const ScratchStore store(file);
    const std::string last = "value " + std::to_string(state.range(0) - 1);
    for (auto _ : state) {
        store.Forget();
        plat::SettingsKey root;
        uint32_t size = 0;
        if (!root.Open("", false) || !root.QueryValueInfo(last, nullptr, &size) || size != 4) {
            state.SkipWithError("the store did not load");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_SettingsValues)->RangeMultiplier(10)->Range(100, 100000)->Complexity()->Unit(benchmark::kMicrosecond);

std::string ProfileOfKeys(int64_t keys)
{
    std::string text = "[Section]\n";
    for (int64_t i = 0; i < keys; ++i)
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    return text;
}

// One reading of the profile file by PrivateProfile, the last key looked up.
bool ReadProfileOfKeys(const std::filesystem::path& path, const std::string& last)
{
    PrivateProfile profile(path.c_str(), true, false);
    std::string value;
    const bool found = profile.ReadOrWriteString(cProfileRead, "Section", last.c_str(), value, "");
    benchmark::DoNotOptimize(value.data());
    return found;
}

// The same work by GLib's key files: the file read and parsed (groups and
// keys hashed, a repeated key replacing the earlier value), the last key
// looked up.
bool ReadGlibKeyFile(const std::filesystem::path& path, const std::string& last)
{
    GKeyFile* file = g_key_file_new();
    bool found = false;
    if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar* value = g_key_file_get_string(file, "Section", last.c_str(), nullptr);
        found = value != nullptr;
        benchmark::DoNotOptimize(value);
        g_free(value);
    }
    g_key_file_free(file);
    return found;
}

void BM_ProfileKeys(benchmark::State& state)
{
    const std::string text = ProfileOfKeys(state.range(0));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("cubbit-bench-profile-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const std::string last = "Key" + std::to_string(state.range(0) - 1);
    for (auto _ : state) {
        if (!ReadProfileOfKeys(path, last)) {
            state.SkipWithError("the profile did not load");
            break;
        }
    }
    // Beside it, in turns: the limit (a copy of the file's bytes) and GLib.
    std::vector<char> copy(text.size());
    const int batch = int(std::max<int64_t>(1, 10000 / state.range(0)));
    const std::vector<double> micros = benchpeers::BestRoundMicros(
        {[&] { ReadProfileOfKeys(path, last); },
         [&] {
             std::memcpy(copy.data(), text.data(), text.size());
             benchmark::ClobberMemory();
         },
         [&] { ReadGlibKeyFile(path, last); }},
        5, batch);
    state.counters["us_ours"] = micros[0];
    state.counters["us_memcpy"] = micros[1];
    state.counters["us_glib"] = micros[2];
    state.counters["x_memcpy"] = micros[0] / micros[1];
    state.counters["speed_vs_glib"] = micros[2] / micros[0];
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ProfileKeys)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMicrosecond);

// The physical limit of each reader: copying the bytes it reads.
template <auto MakeInput>
void BM_CopyOf(benchmark::State& state)
{
    const auto input = MakeInput(state.range(0));
    std::vector<char> copy(input.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), input.data(), input.size());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_CopyOf<DescriptionOfSections>)
    ->Name("BM_DescriptionSectionsCopy")
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyOf<StoreOfValues>)
    ->Name("BM_SettingsValuesCopy")
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

// The adopted-babies folder: the start-up load of a folder of babies
// (`LoadAdoptedPets`: every file read, checked against both checksums and
// its body re-streamed for the body check) and the shut-down save of all
// (`SaveAdoptedPets`: each file made in memory and replaced through the
// atomic write, flushed to the disk). Beside each, in turns, the limit: the
// same bytes read, and written, with plain file streams (no flush to the
// disk). Counters: us_ours, us_plain, x_plain = ours / plain, kb_file.
class BabyFolderWorld {
public:
    explicit BabyFolderWorld(int babies)
        : m_Folder(std::filesystem::temp_directory_path() / ("cubbit-bench-babies-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_Folder / "Adopted Cubbit");
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
        g_ShlGlobals->m_started = true;
        for (int i = 0; i < babies; ++i) {
            LoadInfo header;
            header.itsClassID = static_cast<int16_t>(3001 + i);
            header.itsGUID.MakeGUID();
            SafeStringCopy(header.itsBreedName, "Baby", sizeof header.itsBreedName);
            FuzloInfo record;
            record.m_SaveTime = static_cast<int32_t>(plat::WallClockSeconds());
            for (int w = 0; w < 200; ++w)
                record.m_favoriteToyList.Append(w);
            std::string bytes;
            if (!FuzloInfo::MakeSavedFile(header, record, bytes))
                continue;
            const std::filesystem::path file = m_Folder / "Adopted Cubbit" / ("Baby " + std::to_string(i) + ".baby");
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
            m_Files.push_back(file);
            m_Bytes.push_back(bytes);
        }
    }
    ~BabyFolderWorld()
    {
        FuzloInfo::DeallocateFuzloInfoArray();
        DeleteGlobals();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    BabyFolderWorld(const BabyFolderWorld&) = delete;
    BabyFolderWorld& operator=(const BabyFolderWorld&) = delete;

    bool Load() const
    {
        FuzloInfo::DeallocateFuzloInfoArray();
        FuzloInfo::LoadAdoptedPets();
        return FuzloInfo::s_AdoptedPetLoadInfo.GetSize() == static_cast<int32_t>(m_Files.size());
    }
    void ReadPlain() const
    {
        for (const std::filesystem::path& file : m_Files) {
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    void WritePlain() const
    {
        for (size_t i = 0; i < m_Files.size(); ++i)
            std::ofstream(m_Files[i], std::ios::binary | std::ios::trunc) << m_Bytes[i];
    }
    size_t FileBytes() const { return m_Bytes.empty() ? 0 : m_Bytes[0].size(); }

private:
    std::filesystem::path m_Folder;
    std::vector<std::filesystem::path> m_Files;
    std::vector<std::string> m_Bytes;
};

void BM_AdoptedBabiesLoad(benchmark::State& state)
{
    const BabyFolderWorld world(int(state.range(0)));
    for (auto _ : state) {
        if (!world.Load()) {
            state.SkipWithError("the folder did not load");
            break;
        }
    }
    const std::vector<double> micros =
        benchpeers::BestRoundMicros({[&] { world.Load(); }, [&] { world.ReadPlain(); }}, 5, 2);
    state.counters["us_ours"] = micros[0];
    state.counters["us_plain"] = micros[1];
    state.counters["x_plain"] = micros[0] / micros[1];
    state.counters["kb_file"] = double(world.FileBytes()) / 1024.0;
}
BENCHMARK(BM_AdoptedBabiesLoad)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_AdoptedBabiesSave(benchmark::State& state)
{
    const BabyFolderWorld world(int(state.range(0)));
    if (!world.Load()) {
        state.SkipWithError("the folder did not load");
        return;
    }
    for (auto _ : state)
        FuzloInfo::SaveAdoptedPets();
    const std::vector<double> micros =
        benchpeers::BestRoundMicros({[&] { FuzloInfo::SaveAdoptedPets(); }, [&] { world.WritePlain(); }}, 5, 2);
    state.counters["us_ours"] = micros[0];
    state.counters["us_plain"] = micros[1];
    state.counters["x_plain"] = micros[0] / micros[1];
    state.counters["kb_file"] = double(world.FileBytes()) / 1024.0;
}
BENCHMARK(BM_AdoptedBabiesSave)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

