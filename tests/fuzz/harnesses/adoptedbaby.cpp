// A saved baby as the adopted tables hold it once its file is read: its load
// record (session id, version, creation data, variant), its figure record
// and its genome section, read from the input and put into the adopted
// tables; then the baby made from them as the world makes an adopted baby
// (InitBabySprite over the starter baby's files), a few frames run, and the
// baby deleted. A record the readers refuse is not used.

#include <cstdlib>
#include <sstream>
#include <string>

#include "Baby/BabySprite.h"
#include "Characters/SBehaviorRegistry.h"
#include "Figure/LnzInfo.h"
#include "Foundation/LoadInfo.h"
#include "FuzzHarness.h"
#include "Heredity/Genome.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "WorldHarness.h"

CUBBIT_FUZZ_HARNESS(adoptedbaby)
{
    fuzz::SetUpEnvironment();
    // The built-in behaviours the baby's goals and states come from, once
    // per process (freed at its end).
    static const bool s_Registry = [] {
        SBehaviorRegistry::Initialize();
        std::atexit([] { SBehaviorRegistry::Finalize(); });
        return true;
    }();
    static_cast<void>(s_Registry);
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    if (parts.empty())
        return;
    fuzz::MakeSmallWorld();
    fuzz::IgnoringEngineErrors([&] {
        LoadInfo info;
        FuzloInfo* record = fuzz::AdoptRecordFromParts(parts, info);
        if (record == nullptr)
            return;
        if (parts.size() > 2) {
            std::istringstream section{std::string(parts[2])};
            auto genome = std::make_unique<Genome>();
            genome->StreamIn(section);
            if (section)
                record->m_Genome = std::move(genome);
        }
        auto* baby = new BabySprite;
        try {
            baby->InitBabySprite(info, nullptr, nullptr, nullptr, true, false);
        } catch (...) {
            delete baby;
            throw;
        }
        for (int frame = 0; frame < 3; ++frame)
            baby->RunUpdate();
        delete baby;
    });
    fuzz::EndSmallWorld();
    FuzloInfo::DeallocateFuzloInfoArray();
    fuzz::EndInput();
}
