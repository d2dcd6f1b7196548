// The world demo run with the headless backend on the starter content: the
// walkers stand on the playroom's floor line in their lanes and stay sorted
// by depth, walkers marked for deletion are gone after their frame while new
// ones come in, and a fixed run with the seeded generator draws the same
// 8-bit frame every time.

#include <filesystem>
#include <set>
#include <stdexcept>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/SurfaceMap.h"
#include "WorldDemoScene.h"

namespace {

class WorldDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path art(CUBBIT_STARTER_ART_DIR);
        std::vector<std::string> files = {"palette.bmp", "pal.out", "Sprites/Area/Playroom/Playroom.srf",
            "../Resource/Voda/Block.toy"};
        for (const char* strip : {"Ball", "Star", "Cup"})
            for (const char* ext : {".flm", ".flh"})
                files.push_back(std::string("Sprites/") + strip + "/" + strip + ext);
        for (const std::string& name : files) {
            const fs::path target = sandbox.Program() / "Art" / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(art / name, target);
        }
        window = plat::CreateMainWindow("world", cWorldDemoWidth, cWorldDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cWorldDemoWidth, cWorldDemoHeight));
    }

    // Runs the frames and gives the 8-bit checksum of the stage's picture.
    static uint32_t Run(WorldDemoScene& scene, int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
        }
        return testsupport::PortChecksum(*scene.Stage().GetDrawPort(), testsupport::ChecksumRows::PictureFromTop);
    }
};

TEST_F(WorldDemoTest, WalkersFollowTheFloorLineWhileSomeLeaveAndOthersCome)
{
    WorldDemoScene scene;
    ASSERT_FALSE(scene.Map().IsEmpty());
    ASSERT_TRUE(scene.ShowFrame());
    // Blocks walk too, each showing a look of the Block module's (its
    // tumble).
    std::set<ZuraSprite*> blocks;
    for (int frame = 0; frame < 200; ++frame) {
        std::set<ZuraSprite*> before;
        for (ZuraSprite* walker : scene.Walkers())
            before.insert(walker);
        const int deleted = scene.Deleted();
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());

        const std::vector<ZuraSprite*> walkers = scene.Walkers();
        ASSERT_EQ(walkers.size(), size_t(WorldDemoScene::c_Walkers)) << frame;
        // One leaves for each that came in; the one that left is gone.
        int stayed = 0;
        for (ZuraSprite* walker : walkers)
            stayed += before.count(walker) != 0 ? 1 : 0;
        EXPECT_EQ(stayed, WorldDemoScene::c_Walkers - (scene.Deleted() - deleted)) << frame;
        // Nothing marked outlives its frame ("Limbo" may keep empty slots).
        const zqvector<ZuraSprite*>& limbo = g_Oberon.GetArea("Limbo")->GetHostContents();
        for (int32_t k = 0; k < limbo.GetSize(); ++k)
            EXPECT_EQ(limbo[k], nullptr) << frame;

        for (size_t i = 0; i < walkers.size(); ++i) {
            if (std::string(walkers[i]->GetLoadInfo().itsName) == "block") {
                blocks.insert(walkers[i]);
                EXPECT_GE(walkers[i]->GetFilmstrip()->GetCommentIndex("ShortRollF29"), 0);
            }
            const XRect r = walkers[i]->GetDrawRect();
            const int lane = WorldDemoScene::LaneOf(*walkers[i]);
            ASSERT_GE(lane, 0);
            // The feet on the floor line of the walker's middle column.
            EXPECT_EQ(r.bottom, scene.Map().GetHorizonAt(XPoint((r.left + r.right) / 2, 0))
                                    + WorldDemoScene::c_LaneDepth[lane])
                << frame;
            // Back to front: feet further forward are drawn later.
            if (i > 0) {
                XRect common;
                if (common.Intersect(walkers[i - 1]->GetDrawRect(), r) != XRect()) {
                    EXPECT_LE(walkers[i - 1]->GetDrawRect().bottom, r.bottom) << frame;
                }
            }
        }
    }
    EXPECT_GT(blocks.size(), 0u);
    EXPECT_GT(scene.Deleted(), 3);
    EXPECT_EQ(scene.Added(), WorldDemoScene::c_Walkers + scene.Deleted());
}

TEST_F(WorldDemoTest, WithoutTheBlockModuleTheSceneSaysWhatIsMissing)
{
    std::filesystem::remove(sandbox.Program() / "Resource" / "Voda" / "Block.toy");
    // Seed 38 draws a block among the first walkers.
    try {
        WorldDemoScene scene(38);
        ADD_FAILURE() << "the scene started without its blocks";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Block.toy"), std::string::npos) << e.what();
    }
}

TEST_F(WorldDemoTest, SeededRunDrawsTheSameFrame)
{
    // The first scene of a process draws its first frames differently (it
    // fills the process-wide caches); every later seeded run repeats.
    {
        WorldDemoScene warmUp(7);
        Run(warmUp, 2);
    }
    uint32_t first = 0;
    {
        WorldDemoScene scene(7);
        first = Run(scene, 90);
    }
    WorldDemoScene again(7);
    EXPECT_EQ(Run(again, 90), first);
    // A change of the map's colours, the floor line, the walkers' paths or
    // the generator's sequence changes this.
    EXPECT_EQ(first, 27265358u);
}

} // namespace
