// The furniture demo run with the headless backend on the starter content:
// the script's clicks open the door, the sash (with its pane) and the
// drawer (carrying its stain), scroll the closet, put an item on a cabinet
// shelf and drop another back into the closet; after leaving and entering
// the room the shelf still holds its item; the mobile swings by itself; and
// a fixed run draws the same 8-bit frames every time.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/CDataFile.h"
#include "Foundation/XLibraryList.h"
#include "FurnitureDemoScene.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Stain.h"
#include "Objects/ZuraSprite.h"
#include "World/SpriteCabinet.h"
#include "World/SpriteCloset.h"
#include "World/Sprite_Bi_State_Zura.h"
#include "World/Sprite_Dumb_Zura.h"
#include "Graphics/Filmstrip.h"

namespace {

class FurnitureDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path bin(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* folder : {"Art/Sprites/Area/Furniture", "Art/Sprites/Case", "Art/Sprites/Stain"}) {
            fs::create_directories(sandbox.Program() / folder);
            fs::copy(bin / folder, sandbox.Program() / folder, fs::copy_options::recursive);
        }
        fs::create_directories(sandbox.Program() / "Resource" / "Voda");
        for (const char* file : {"Art/palette.bmp", "Art/pal.out", "Resource/Voda/Plinkbell.toy",
                 "Resource/Voda/Wobbler.toy", "Resource/Voda/Chirpet.toy", "Resource/Voda/Nubbin.toy"})
            fs::copy_file(bin / file, sandbox.Program() / file);
        window = plat::CreateMainWindow("furniture", cFurnitureDemoWidth, cFurnitureDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cFurnitureDemoWidth, cFurnitureDemoHeight));
        m_SavedEvent = BannerAble::s_BEvent;
    }

    void TearDown() override
    {
        BannerAble::s_BEvent = m_SavedEvent;
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // What the demo leaves in the settings store, so that a run starts as
    // the first one did.
    static void ForgetSavedState()
    {
        g_DataFile.DelInstData("C Furniture_Cabinet.flm's Sprites");
        g_DataFile.DelInstData("C Furniture_Cabinet.flm's Sprites Mask");
        g_DataFile.DelInstData(SpriteCloset::cListSizeKey);
        g_DataFile.DelInstData(SpriteCloset::cNameInfoKey);
        for (const char* name : {"Door", "Sash", "Pane", "Drawer"}) {
            char key[256];
            std::snprintf(key, sizeof key, Sprite_Bi_State_Zura::s_c_sprite_bi_state_zura_state_key,
                "Furniture Room", name);
            g_DataFile.DelInstData(key);
        }
    }

    static uint32_t Checksum(FurnitureDemoScene& scene)
    {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    }

    // The checksums after the door, the drawer, the carried item and the
    // return to the room.
    static std::vector<uint32_t> Run(FurnitureDemoScene& scene)
    {
        std::vector<uint32_t> sums;
        while (scene.Frame() < FurnitureDemoScene::cLastFrame) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            if (scene.Frame() == 10 || scene.Frame() == 40 || scene.Frame() == 75 || scene.Frame() == 140)
                sums.push_back(Checksum(scene));
        }
        return sums;
    }

    Banner m_SavedEvent;
};

TEST_F(FurnitureDemoTest, TheScriptWorksTheFurnitureAndTheShelfKeepsItsItem)
{
    ForgetSavedState();
    FurnitureDemoScene scene;
    auto until = [&](int frame) {
        while (scene.Frame() < frame)
            scene.Step();
    };
    // The mobile swings by itself, a new frame every step.
    std::vector<short> swing;
    while (scene.Frame() < 10) {
        scene.Step();
        swing.push_back(scene.Mobile().GetFilmstrip()->GetCurIndex());
    }
    for (size_t i = 1; i < swing.size(); ++i)
        EXPECT_NE(swing[i], swing[i - 1]) << i;
    EXPECT_EQ(scene.Door().GetState(), e_bi_state_zura_non_default);
    until(20);
    EXPECT_EQ(scene.Door().GetState(), e_bi_state_zura_default);
    until(32);
    EXPECT_EQ(scene.Pane().GetState(), e_bi_state_zura_non_default);
    until(40);
    EXPECT_EQ(scene.Drawer().GetState(), e_bi_state_zura_non_default);
    EXPECT_EQ(scene.Stain().GetDrawPoint(), XPoint(200, 354));
    until(46);
    EXPECT_EQ(scene.Closet().GetFirstVisibleRow(), 1);
    until(52);
    EXPECT_EQ(scene.Closet().GetFirstVisibleRow(), 0);
    until(75);
    ZuraSprite* shelved = scene.Cabinet().GetSpotItem(5);
    ASSERT_NE(shelved, nullptr);
    EXPECT_EQ(shelved->GetDName(), scene.ShelvedModule());
    until(95);
    EXPECT_EQ(scene.Closet().GetDeletedUniqueIDs().GetSize(), 1);
    until(FurnitureDemoScene::cLastFrame);
    ZuraSprite* again = scene.Cabinet().GetSpotItem(5);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetDName(), scene.ShelvedModule());
    EXPECT_EQ(scene.Pane().GetState(), e_bi_state_zura_non_default);
    EXPECT_EQ(scene.ItemsPutBack(), 1);
}

TEST_F(FurnitureDemoTest, AFixedRunDrawsTheSameFrames)
{
    std::vector<uint32_t> first;
    ForgetSavedState();
    {
        FurnitureDemoScene scene;
        first = Run(scene);
    }
    ASSERT_EQ(first.size(), 4u);
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    XLibraryList::s_FreeDLLs();
    ForgetSavedState();
    FurnitureDemoScene again;
    EXPECT_EQ(Run(again), first);
}

} // namespace
