// Restoring a room's saved contents: N stains saved as the room's records
// (in their ".lkv" file), brought back by the room as a start does, then
// taken away again, one object at a time (each goes as a destroyed object
// the characters are told about). A stain is made from its record without an
// add-on module, so the figure is the world's own cost: its identifiers
// handed out, its lists, the events, with each stain's film strip read.
//
// Beside it, in turns after the loop:
// - the limit: the same records read from the store and as many stains
//   made and deleted outside the world (their film strips read as well, no
//   identifier, no list, no event);
// - the peer: the standard library's containers doing the world's
//   bookkeeping for as many objects, identifiers handed out as the smallest
//   free one from a std::set and the objects kept in a std::vector, taken
//   out again one at a time.
// The cost per object at 100 and at 1,000 objects shows whether restoring
// grows with the number of objects or with its square.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "Foundation/CDataFile.h"
#include "Foundation/PathUtil.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Stain.h"
#include "Objects/Host.h"
#include "Objects/Match.h"
#include "Objects/ZuraInfo.h"
#include "PeerTiming.h"
#include "Platform/Backend.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/Paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int16_t cFirstStainID = 4000;

// A program folder of the benchmark's own holding the stain's film strip
// and the palette, so that the records file is written there and not into
// the build's program folder; removed at the end.
class RestoreFolder {
public:
    RestoreFolder()
    {
        std::memcpy(m_Saved, g_ShlGlobals->m_programFolder, sizeof m_Saved);
        std::string pattern = (fs::temp_directory_path() / "cubbit-bench-restore-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no folder for the restore benchmark");
        m_Folder = pattern;
        const fs::path built(CUBBIT_STARTER_PROGRAM_DIR);
        for (const char* name : {"Art/palette.bmp", "Art/pal.out", "Art/Sprites/Stain/Splat_X1.flm",
                 "Art/Sprites/Stain/Splat_X1.flh"}) {
            fs::create_directories((m_Folder / name).parent_path());
            fs::copy_file(built / name, m_Folder / name);
        }
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
        m_SavedNative = plat::ProgramFolder();
        plat::SetProgramFolder(m_Folder.string());
    }
    ~RestoreFolder()
    {
        plat::SetProgramFolder(m_SavedNative);
        std::memcpy(g_ShlGlobals->m_programFolder, m_Saved, sizeof m_Saved);
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }
    RestoreFolder(const RestoreFolder&) = delete;
    RestoreFolder& operator=(const RestoreFolder&) = delete;

private:
    char m_Saved[sizeof g_ShlGlobals->m_programFolder] = {};
    std::string m_SavedNative;
    fs::path m_Folder;
};

// N stain records spread over the room.
std::vector<ZuraInfo> StainRecords(int count)
{
    std::vector<ZuraInfo> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ZuraInfo& r = records[static_cast<size_t>(i)];
        std::strcpy(r.m_ItemName, "Stain");
        r.m_Kind = ZuraInfo::cKindStain;
        const int x = 20 + (i * 37) % 740;
        const int y = 300 + (i * 13) % 280;
        r.m_DrawRect = XRect(x, y, x + 40, y + 20);
        r.m_Extra[0] = 20;
        r.m_Extra[1] = 1;
        r.m_Extra[3] = i % Sprite_Stain::cWallKinds;
    }
    return records;
}

void BM_RestoreRoom(benchmark::State& state)
{
    plat::InstallHeadlessBackend();
    const int count = static_cast<int>(state.range(0));
    benchworld::BenchWorld world(0, 0, 0);
    RestoreFolder folder;
    Host& room = *world.m_Rooms[0];
    const std::string infoKey = Host::ZuraInfoKey(room.GetHostName());
    const std::string sizeKey = Host::ListSizeKey(room.GetHostName());
    const std::vector<uint8_t> bytes = StreamOutZuraInfos(StainRecords(count));
    g_DataFile.SetInstData(infoKey.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()), cRegBinary);
    g_DataFile.SetInstZQInt(sizeKey.c_str(), count);

    zqvector<ZuraSprite*> made;
    const auto restore = [&] {
        room.Host::load_contained_sprites();
        made.RemoveAll();
        room.GetHostList(made, Match(), 0);
        if (made.GetSize() != count)
            throw std::runtime_error("the room came back with " + std::to_string(made.GetSize()) + " objects");
        for (int32_t i = 0; i < made.GetSize(); ++i)
            delete made[i];
    };
    for (auto _ : state) {
        restore();
        benchmark::ClobberMemory();
    }

    std::vector<uint8_t> read(bytes.size());
    std::vector<ZuraInfo> records;
    std::vector<Sprite_Stain*> loose(static_cast<size_t>(count));
    const auto limit = [&] {
        if (!Host::ReadExactValue(infoKey, read.data(), static_cast<uint32_t>(read.size())) ||
            !StreamInZuraInfos(read, static_cast<size_t>(count), records))
            throw std::runtime_error("the records did not read back");
        for (Sprite_Stain*& stain : loose) {
            stain = new Sprite_Stain;
            auto* strip = new Filmstrip(stain->GetLibraryList());
            stain->SetFilmstrip(strip);
            strip->LoadFilmstrip(Sprite_Stain::cSplatStrip);
        }
        for (Sprite_Stain* stain : loose)
            delete stain;
        benchmark::ClobberMemory();
    };
    std::set<int16_t> used;
    std::vector<const ZuraInfo*> listed;
    const auto peer = [&] {
        for (const ZuraInfo& record : records) {
            int16_t id = cFirstStainID;
            for (auto at = used.lower_bound(id); at != used.end() && *at == id; ++at)
                ++id;
            used.insert(id);
            listed.push_back(&record);
        }
        while (!listed.empty()) {
            used.erase(used.begin());
            listed.erase(listed.begin());
        }
        benchmark::ClobberMemory();
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({restore, limit, peer}, 5, count >= 1000 ? 2 : 10);
    state.counters["objects"] = count;
    state.counters["us_restore"] = micros[0];
    state.counters["us_per_object"] = micros[0] / count;
    state.counters["us_limit_read_and_make"] = micros[1];
    state.counters["us_peer_std_set_vector"] = micros[2];
    state.counters["of_limit"] = micros[0] / micros[1];
    g_DataFile.DelInstData(infoKey.c_str());
    g_DataFile.DelInstData(sizeKey.c_str());
}
// The run that looks for faults only (CUBBIT_BENCH_CHECK) restores the
// hundred alone: the thousand takes the same path, about 10 s a restore
// under the sanitizers.
BENCHMARK(BM_RestoreRoom)
    ->Apply([](benchmark::internal::Benchmark* b) {
        b->Arg(100);
        if (!benchpeers::CheckRunOnly())
            b->Arg(1000);
    })
    ->Unit(benchmark::kMillisecond);

} // namespace
