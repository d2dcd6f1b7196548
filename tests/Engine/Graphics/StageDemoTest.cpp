// The stage demo run with the headless backend on the starter content: the
// first frame shows the whole window, later frames only places the sprites
// left or entered, and the picture built from those pieces is the one a
// full redraw gives.

#include <filesystem>
#include <vector>

#include "DrawPortTestSupport.h"
#include "Graphics/XStage.h"
#include "StageDemoScene.h"

namespace {

class StageDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path art(CUBBIT_STARTER_ART_DIR);
        for (const char* name : {"palette.bmp", "pal.out", "Sprites/Ball/Ball.flm", "Sprites/Ball/Ball.flh",
                                 "Sprites/Star/Star.flm", "Sprites/Star/Star.flh"}) {
            const fs::path target = sandbox.Program() / "Art" / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(art / name, target);
        }
        window = plat::CreateMainWindow("stage", cStageDemoWidth, cStageDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cStageDemoWidth, cStageDemoHeight));
    }

    std::vector<XRect> Presented() const
    {
        std::vector<XRect> out;
        for (const plat::PresentRecord& p : backend->PresentLog())
            for (const plat::Rect& r : p.rects)
                out.push_back(XRect(r.left, r.top, r.right, r.bottom));
        return out;
    }

    uint32_t ScreenChecksum() const { return plat::SurfaceChecksum(*plat::WindowSurface(window)); }

    static uint32_t ColorOf(int index)
    {
        const plat::ColorQuad c = Entry(index);
        return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
    }

    int CountScreen(int index) const
    {
        const plat::ScreenSurface& s = *plat::WindowSurface(window);
        int n = 0;
        for (uint32_t p : s.pixels)
            n += (p & 0xFFFFFF) == ColorOf(index);
        return n;
    }
};

TEST_F(StageDemoTest, IncrementalFramesShowOnlyTheChangesAndMatchAFullRedraw)
{
    StageDemoScene scene;
    const XRect whole(0, 0, cStageDemoWidth, cStageDemoHeight);
    backend->ClearPresentLog();
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_EQ(Presented(), std::vector<XRect>{whole});

    const int64_t windowArea = int64_t(cStageDemoWidth) * cStageDemoHeight;
    for (int frame = 0; frame < 40; ++frame) {
        std::vector<XRect> before;
        for (int i = 0; i < scene.SpriteCount(); ++i)
            before.push_back(scene.SpriteRect(i));
        scene.Step();
        backend->ClearPresentLog();
        ASSERT_TRUE(scene.ShowFrame());

        // Every piece shown touches a sprite's old or new place, and together
        // they are a small part of the window.
        int64_t area = 0;
        for (const XRect& r : Presented()) {
            area += int64_t(r.right - r.left) * (r.bottom - r.top);
            bool touches = false;
            for (int i = 0; i < scene.SpriteCount(); ++i) {
                XRect common;
                touches = touches || common.Intersect(r, before[size_t(i)]) != XRect() ||
                          common.Intersect(r, scene.SpriteRect(i)) != XRect();
            }
            EXPECT_TRUE(touches) << "frame " << frame;
        }
        EXPECT_GT(area, 0);
        EXPECT_LT(area, windowArea / 4);
    }
    const uint32_t incremental = ScreenChecksum();

    // The sprites are drawn over the floor: the stars' gold and the balls'
    // red show beside the boards.
    EXPECT_GT(CountScreen(84), 100);
    EXPECT_GT(CountScreen(64), 100);
    EXPECT_GT(CountScreen(cFirstRampIndex + cShadesPerRamp * 17 + 4), windowArea / 4);

    scene.Stage().SetDirty(false);
    backend->ClearPresentLog();
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_EQ(Presented(), std::vector<XRect>{whole});
    EXPECT_EQ(ScreenChecksum(), incremental);
}

} // namespace
