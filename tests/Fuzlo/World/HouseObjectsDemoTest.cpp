// The house-objects demo run with the headless backend on the starter
// content: the scene runs every part's segments to the end, and a fixed
// run draws the same 8-bit frames every time (frames of segments that show
// text are left out of the checksums). The parts' own checks of their
// segments are in files of their own, on the same fixture.

#include <filesystem>
#include <vector>

#include "HouseObjectsDemoFixture.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Random.h"

namespace {

TEST_F(HouseObjectsDemoTest, AFixedRunReachesTheEndAndDrawsTheSameFrames)
{
    std::vector<uint32_t> first;
    {
        HouseObjectsDemoScene scene;
        ASSERT_FALSE(scene.SegmentNames().empty());
        first = Run(scene);
    }
    ASSERT_GE(first.size(), 2u);
    XLibraryList::s_FreeDLLs();
    // The second run starts from a store of its own: the first one's end
    // saved its containers' contents, which a run on the same store takes
    // back.
    const std::filesystem::path fresh = sandbox.Root() / "settings-again";
    std::filesystem::create_directories(fresh);
    plat::SetSettingsFolderForTesting(fresh.string());
    {
        HouseObjectsDemoScene again;
        EXPECT_EQ(Run(again), first);
    }
    plat::SetSettingsFolderForTesting(sandbox.Store().string());
}

} // namespace
