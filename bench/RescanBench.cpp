// One catalogue rescan of an add-on folder in which nothing changed, as a
// folder watcher's report runs it between frames: the clothes folder holds
// the four starter clothing modules, all catalogued. (Copies of a module
// under other names would not do: the system loader takes a copy for the
// module already loaded, so the copies would stay uncatalogued and every
// rescan would try them again.) Beside it, the limit the rescan cannot
// go below, listing the folder alone with our file search, and a peer doing
// the same work with the standard library: the folder listed with
// std::filesystem, each name matched against the pattern and compared
// without regard to case with the catalogued module paths.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FindFiles.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "PeerTiming.h"
#include "Platform/Files/Module.h"
#include "Shell/DirSpyRescan.h"

namespace {

namespace fs = std::filesystem;

struct RescanBenchWorld {
    fs::path folder = fs::temp_directory_path() / ("cubbit-rescan-bench-" + std::to_string(std::random_device{}()));

    RescanBenchWorld()
    {
        const fs::path clothes = folder / "Resource" / "Clothes";
        fs::create_directories(clothes);
        for (const auto& entry : fs::directory_iterator(CUBBIT_STARTER_CLOTHES_DIR)) {
            if (entry.path().extension() == ".clo")
                fs::copy_file(entry.path(), clothes / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
        DownloadInfo::s_DownloadedVoda.RemoveAll();
        DownloadInfo::s_DownloadedVoda.FindDownloadedFile("\\Resource\\Clothes", "*.clo", eLoadType_Voda);
        DownloadInfo::SortAndCheckLists();
    }

    ~RescanBenchWorld()
    {
        DownloadInfo::s_DownloadedVoda.RemoveAll();
        XLibraryList::s_DLLsToFree.RemoveAll();
        DeleteGlobals();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

bool SameNoCase(const std::string& a, const char* b)
{
    return std::equal(a.begin(), a.end(), b, b + std::strlen(b), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

void BM_CatalogueRescanNothingNew(benchmark::State& state)
{
    RescanBenchWorld world;
    DownloadInfo& catalogue = DownloadInfo::s_DownloadedVoda;
    const int32_t records = catalogue.GetSize();
    const int32_t loads = g_ShlGlobals->m_gaugeCount;
    if (records == 0) {
        state.SkipWithError("no starter clothing module was catalogued");
        return;
    }
    const auto rescan = [] { RescanCatalogue("\\Resource\\Clothes", ClothesRescan()); };
    for (auto _ : state)
        rescan();
    if (catalogue.GetSize() != records || g_ShlGlobals->m_gaugeCount != loads) {
        state.SkipWithError("the rescan changed the catalogue or loaded a module");
        return;
    }

    const auto listing = [] {
        FindFiles finder;
        finder.Find("\\Resource\\Clothes", "*.clo", 0);
        benchmark::DoNotOptimize(finder.GetNumFoundFiles());
    };
    const fs::path clothes = world.folder / "Resource" / "Clothes";
    const auto peer = [&] {
        int matched = 0;
        for (const auto& entry : fs::directory_iterator(clothes)) {
            const std::string name = entry.path().filename().string();
            if (name.size() < 4 || !SameNoCase(name.substr(name.size() - 4), ".clo"))
                continue;
            const std::string path = "\\Resource\\Clothes\\" + name;
            for (int32_t i = 0; i < catalogue.GetSize(); ++i)
                matched += SameNoCase(path, catalogue[i].itsDLLName) ? 1 : 0;
        }
        benchmark::DoNotOptimize(matched);
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({rescan, listing, peer});
    state.counters["us_ours"] = micros[0];
    state.counters["us_listing"] = micros[1];
    state.counters["us_std_filesystem"] = micros[2];
    state.counters["x_listing"] = micros[0] / micros[1];
    state.counters["speed_vs_std"] = micros[2] / micros[0];
    state.counters["records"] = records;
}
BENCHMARK(BM_CatalogueRescanNothingNew)->Unit(benchmark::kMicrosecond);

} // namespace
