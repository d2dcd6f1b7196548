// The house demo run with the headless backend on the starter content: the
// script lights every button, takes the bar through the four corners, opens
// the map beside it, and the click on the nursery switches the game there
// with the bar, the map closed again; the meter follows the speech level. A
// run draws the same frame every time (the demo has no banner strip, so no
// text is in the picture).

#include <filesystem>
#include <set>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Graphics/XStage.h"
#include "HouseDemoScene.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_House_Nav.h"

namespace {

class HouseDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path art(CUBBIT_STARTER_ART_DIR);
        const std::vector<std::string> files = {"palette.bmp", "pal.out",
            "Sprites/BBar_X1/BBar_X1.flm", "Sprites/BBar_X1/BBar_X1.flh", "Sprites/BBar_X1/Sounds_BBar_X1.txt",
            "Sprites/HouseNav/HouseNav.flm", "Sprites/HouseNav/HouseNav.flh", "Sprites/HouseNav/Sounds_HouseNav.txt"};
        for (const std::string& name : files) {
            const fs::path target = sandbox.Program() / "Art" / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(art / name, target);
        }
        window = plat::CreateMainWindow("house", cHouseDemoWidth, cHouseDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cHouseDemoWidth, cHouseDemoHeight));
    }
};

TEST_F(HouseDemoTest, TheScriptHoversDragsOpensTheMapAndMovesToTheNursery)
{
    HouseDemoScene scene;
    Sprite_BBar_X1& bar = scene.Bar();
    std::set<int> lit, corners, levels;
    bool mapOpened = false;
    while (scene.Frame() < HouseDemoScene::c_ScriptFrames) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        for (int b = 0; b < Sprite_BBar_X1::cButtonCount; ++b)
            if (bar.GetButtonState(b) == eBBarButtonState_Highlighted)
                lit.insert(b);
        corners.insert(bar.get_draw_position());
        levels.insert(bar.get_mike_level());
        const Sprite_House_Nav* map = g_house_nav.Get();
        if (map != nullptr && map->GetInHost() == &g_Oberon.GetHere()) {
            mapOpened = true;
            EXPECT_EQ(bar.get_draw_position(), eBBarQuadrant_LL);
        }
    }
    EXPECT_EQ(lit.size(), size_t(Sprite_BBar_X1::cButtonCount));
    EXPECT_EQ(corners.size(), 4u);
    EXPECT_EQ(levels.size(), 9u);
    EXPECT_TRUE(mapOpened);
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Nursery");
    EXPECT_EQ(bar.GetInHost(), &g_Oberon.GetHere());
    EXPECT_EQ(g_house_nav.Get()->GetInHost(), g_Oberon.GetArea("Limbo"));
}

TEST_F(HouseDemoTest, ARunDrawsTheSameFrames)
{
    const auto run = [] {
        HouseDemoScene scene;
        uint32_t sum = 0;
        while (scene.Frame() < HouseDemoScene::c_ScriptFrames) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            if (scene.Frame() % 40 == 0)
                sum = sum * 31 + testsupport::PortChecksum(*scene.Stage().GetDrawPort(),
                                                           testsupport::ChecksumRows::PictureFromTop);
        }
        return sum;
    };
    {
        HouseDemoScene warmUp;
        warmUp.Step();
    }
    const uint32_t first = run();
    EXPECT_EQ(run(), first);
    // A change of the bar's or the map's art, their layout or the script
    // changes this. (The map sent back to "Limbo" leaves no picture behind.)
    EXPECT_EQ(first, 368613664u);
}

} // namespace
