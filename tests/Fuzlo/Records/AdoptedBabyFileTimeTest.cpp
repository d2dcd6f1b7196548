// The file time a whole load of a baby file reports: the later of the file's
// modification and status-change times, so that a file copied in with its
// old modification time still counts as new.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "support/SavedBabies.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

TEST(AdoptedBabyFileTimeTest, TakesTheLaterOfModificationAndStatusChange)
{
    TestSandbox sandbox("filetime");
    plat::InstallHeadlessBackend();
    NewGlobals(plat::ProgramModule());
    LoadInfo header;
    FuzloInfo saved;
    testsupport::GiveThumbnail(saved);
    std::string bytes;
    ASSERT_TRUE(FuzloInfo::MakeSavedFile(header, saved, bytes));
    sandbox.Write("Adopted Cubbit/Old.baby", bytes);
    const fs::path file = sandbox.Program() / "Adopted Cubbit" / "Old.baby";

    // Modified in 2001; setting that changes the status now.
    const auto modified = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1000000000)));
    fs::last_write_time(file, modified);
    const int32_t before = static_cast<int32_t>(std::time(nullptr));

    LoadInfo info;
    FuzloInfo record;
    int32_t fileTime = 0;
    ASSERT_TRUE(FuzloInfo::LoadAnAdoptedPet("\\Adopted Cubbit\\Old.baby", info, record, &fileTime, false));
    EXPECT_GE(fileTime, before - 1);
    EXPECT_LE(fileTime, static_cast<int32_t>(std::time(nullptr)) + 1);
}

} // namespace
