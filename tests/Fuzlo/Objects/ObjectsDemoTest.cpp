// The objects demo run with the headless backend on the starter content:
// the room holds the toys and the basket holds its two blocks, the depth
// sort keeps the room's contents in foot-line order as they move, and the
// picture shows the toys over the carpet.

#include <filesystem>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Graphics/XStage.h"
#include "ObjectsDemoScene.h"
#include "Objects/Host.h"
#include "Objects/ZuraSprite.h"
#include "World/Area.h"

namespace {

class ObjectsDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path art(CUBBIT_STARTER_ART_DIR);
        for (const char* name : {"palette.bmp", "pal.out", "AutoBuild/BCycle_Global.txt"}) {
            const fs::path target = sandbox.Program() / "Art" / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(art / name, target);
        }
        for (const char* strip : {"Ball", "Star", "Block", "Basket"}) {
            for (const char* ext : {".flm", ".flh"}) {
                const std::string name = std::string("Sprites/") + strip + "/" + strip + ext;
                const fs::path target = sandbox.Program() / "Art" / name;
                fs::create_directories(target.parent_path());
                fs::copy_file(art / name, target);
            }
        }
        window = plat::CreateMainWindow("objects", cObjectsDemoWidth, cObjectsDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cObjectsDemoWidth, cObjectsDemoHeight));
    }

    int CountScreen(int index) const
    {
        const plat::ColorQuad c = Entry(index);
        const uint32_t colour = (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
        int n = 0;
        for (uint32_t p : plat::WindowSurface(window)->pixels)
            n += (p & 0xFFFFFF) == colour;
        return n;
    }
};

TEST_F(ObjectsDemoTest, RoomAndBasketHoldTheirObjectsAndStaySortedAsTheyMove)
{
    ObjectsDemoScene scene;
    // Nine toys and the basket in the room (sorted by foot line), two blocks
    // in the basket.
    const std::string tree = scene.HostTree();
    EXPECT_EQ(tree.rfind("Playroom[", 0), 0u) << tree;
    EXPECT_NE(tree.find("basket[block block]"), std::string::npos) << tree;
    size_t balls = 0;
    for (size_t at = tree.find("ball"); at != std::string::npos; at = tree.find("ball", at + 1))
        ++balls;
    EXPECT_EQ(balls, 3u);
    EXPECT_EQ(scene.Room().GetHostSize(0), 11); // with the caption
    EXPECT_EQ(scene.BannerText(), "Pick up a toy by clicking on it and holding the button down.");
    ASSERT_TRUE(scene.ShowFrame());
    int crossings = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const std::string before = scene.HostTree();
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        crossings += scene.HostTree() != before;
        // Every pair of overlapping neighbours that moved stands in foot-line
        // order after the sort.
        const zqvector<ZuraSprite*>& room = scene.Room().GetHostContents();
        for (int32_t i = 1; i < room.GetSize(); ++i) {
            const XRect a = room[i - 1]->GetLevitateRect();
            const XRect b = room[i]->GetLevitateRect();
            XRect common;
            if (common.Intersect(a, b) != XRect()) {
                EXPECT_LE(a.bottom + room[i - 1]->GetAddY() + room[i - 1]->GetAddH(),
                    b.bottom + room[i]->GetAddY() + room[i]->GetAddH())
                    << frame;
            }
        }
        EXPECT_EQ(scene.Basket().GetHostSize(0), 2);
    }
    // Toys walked in front of one another.
    EXPECT_GT(crossings, 0);
    // The balls' red, the blocks' yellow and the basket's brown show over
    // the carpet.
    EXPECT_GT(CountScreen(64), 100);
    EXPECT_GT(CountScreen(84), 100);
    EXPECT_GT(CountScreen(174), 100);
}

} // namespace
