// The house-rooms demo run with the headless backend on the starter content:
// the rooms come from their modules with their first fill, the script opens
// and shuts the windows, takes an item from the playroom's closet and drops
// another back, spins the mobile (a second click while it turns changes
// nothing), scrolls the attic's closet, and back in the playroom one closet,
// one window and its open state are there; a fixed run draws the same 8-bit
// frames every time.

#include <cstdio>
#include <filesystem>
#include <vector>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/CDataFile.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "HouseRoomsDemoScene.h"
#include "Objects/Banner.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Engine/Sound/DxSoundFixture.h"
#include "World/Area_Attic.h"
#include "World/Area_Kitchen.h"
#include "World/Area_Nursery.h"
#include "World/Area_Playroom.h"
#include "World/Oberon.h"
#include "World/RoomClosets.h"
#include "World/SpriteCloset.h"
#include "World/Sprite_Tri_State_Button.h"
#include "World/Sprite_Window.h"
#include "support/FrameRuns.h"

namespace {

class HouseRoomsDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        HouseRoomsDemoScene::PrepareProgramFolder(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR), sandbox.Program());
        // The letter magnets for the kitchen's first fill.
        std::filesystem::copy_file(std::filesystem::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects" / "Fridgeling.toy",
            sandbox.Program() / "Resource" / "Voda" / "Fridgeling.toy",
            std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Art" / "Sprites" / "Fridgeling",
            sandbox.Program() / "Art" / "Sprites" / "Fridgeling",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        window = plat::CreateMainWindow("house rooms", cHouseRoomsDemoWidth, cHouseRoomsDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cHouseRoomsDemoWidth, cHouseRoomsDemoHeight));
        m_SavedEvent = BannerAble::s_BEvent;
    }

    void TearDown() override
    {
        BannerAble::s_BEvent = m_SavedEvent;
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    static void Until(HouseRoomsDemoScene& scene, int frame)
    {
        while (scene.Frame() < frame) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
        }
    }

    static int ToysIn(const Area& room)
    {
        zqvector<ZuraSprite*> all;
        room.GetHostList(all, Match(), 0);
        int n = 0;
        for (int32_t i = 0; i < all.GetSize(); ++i)
            n += dynamic_cast<ToySprite*>(all[i]) != nullptr ? 1 : 0;
        return n;
    }

    static std::vector<uint32_t> Run(HouseRoomsDemoScene& scene)
    {
        std::vector<uint32_t> sums;
        while (scene.Frame() < HouseRoomsDemoScene::cLastFrame) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            for (int at : {10, 70, HouseRoomsDemoScene::cNurseryFrame + 24, HouseRoomsDemoScene::cAtticFrame + 10,
                     HouseRoomsDemoScene::cLastFrame})
                if (scene.Frame() == at)
                    sums.push_back(testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
        }
        return sums;
    }

    // Settings as new, so the rooms' first fill runs again.
    static void AsANewInstallation()
    {
        XLibraryList::s_FreeDLLs();
        for (const char* room : {"Playroom", "Nursery", "Attic", "Crib", "Kitchen"}) {
            g_DataFile.DelInstData(Host::OnceOnlyKey(room).c_str());
            g_DataFile.DelInstData(Host::ListSizeKey(room).c_str());
            g_DataFile.DelInstData(Host::ZuraInfoKey(room).c_str());
            for (const char* name : {"Window", "R_Wind", "L_Wind", "FR_Wind", "Fridge", "Freezer", "L_Cab", "M_Cab",
                     "R_Cab", "LFaucet", "RFaucet", "Water", "MWave"}) {
                char key[256];
                std::snprintf(key, sizeof key, Sprite_Bi_State_Zura::s_c_sprite_bi_state_zura_state_key, room, name);
                g_DataFile.DelInstData(key);
            }
        }
        g_DataFile.DelInstData(SpriteCloset::cListSizeKey);
        g_DataFile.DelInstData(SpriteCloset::cNameInfoKey);
    }

    Banner m_SavedEvent;
};

TEST_F(HouseRoomsDemoTest, TheScriptWorksTheRoomsAndThePlayroomComesBackAsLeft)
{
    HouseRoomsDemoScene scene;
    Area_Playroom& playroom = scene.Playroom();
    // The first fill found the three renamed toys (the window is large).
    EXPECT_EQ(ToysIn(playroom), 3);
    Until(scene, 10);
    ASSERT_NE(playroom.GetWindow(), nullptr);
    EXPECT_EQ(playroom.GetWindow()->GetState(), e_bi_state_zura_non_default);
    Until(scene, 20);
    EXPECT_EQ(playroom.GetWindow()->GetState(), e_bi_state_zura_default);
    Until(scene, HouseRoomsDemoScene::cNurseryFrame + 1);
    EXPECT_EQ(scene.ItemsPutBack(), 1);
    // The item taken out stays in the playroom.
    EXPECT_EQ(ToysIn(playroom), 4);
    Until(scene, HouseRoomsDemoScene::cNurseryFrame + 30);
    EXPECT_TRUE(scene.MobileSpun());
    ASSERT_NE(scene.Nursery().GetRightWindow(), nullptr);
    EXPECT_EQ(scene.Nursery().GetRightWindow()->GetState(), e_bi_state_zura_non_default);
    EXPECT_EQ(scene.Nursery().GetLeftWindow()->GetState(), e_bi_state_zura_non_default);
    Until(scene, HouseRoomsDemoScene::cKitchenFrame - 1);
    EXPECT_EQ(scene.AtticScrolledRow(), 1) << "listed " << g_attic_storage_closet->GetListedCount() << ", positions "
                                           << g_attic_storage_closet->GetScrollPositions() << ", down button at "
                                           << g_attic_storage_closet->get_down_button()->GetDrawRect().left << ","
                                           << g_attic_storage_closet->get_down_button()->GetDrawRect().top << ","
                                           << g_attic_storage_closet->get_down_button()->GetDrawRect().right << ","
                                           << g_attic_storage_closet->get_down_button()->GetDrawRect().bottom;
    EXPECT_EQ(g_attic_storage_closet->GetFirstVisibleRow(), 0);
    ASSERT_NE(g_attic_storage_closet, nullptr);
    EXPECT_EQ(scene.Attic().GetWindow()->GetState(), e_bi_state_zura_default);
    Until(scene, HouseRoomsDemoScene::cLastFrame);
    EXPECT_EQ(&g_Oberon.GetHere(), &playroom);
    ASSERT_NE(playroom.GetWindow(), nullptr);
    EXPECT_EQ(playroom.GetWindow()->GetState(), e_bi_state_zura_non_default);
    ASSERT_NE(g_playroom_toy_closet, nullptr);
    EXPECT_EQ(playroom.GetWindowFrames().GetSize(), 1);
    EXPECT_EQ(g_attic_storage_closet, nullptr);
}

TEST_F(HouseRoomsDemoTest, AFixedRunDrawsTheSameFrames)
{
    std::vector<uint32_t> first;
    {
        HouseRoomsDemoScene scene;
        first = Run(scene);
    }
    ASSERT_EQ(first.size(), 5u);
    EXPECT_NE(first[0], first[2]);
    EXPECT_NE(first[2], first[3]);
    AsANewInstallation();
    HouseRoomsDemoScene again;
    EXPECT_EQ(Run(again), first);
}

// A room's window whose place and picture stay as they are is left clean
// by the frame's fix of its rectangle; the run through the house shows the
// same frames as one where the fix marks it dirty every frame.
TEST_F(HouseRoomsDemoTest, AWindowLeftInPlaceStaysCleanAndTheRoomsShowWhatARedrawShows)
{
    struct KeepCleanReset {
        ~KeepCleanReset() { XSprite::s_KeepUnchangedClean = true; }
    } reset;
    std::vector<uint32_t> frames[2];
    for (int run = 0; run < 2; ++run) {
        XSprite::s_KeepUnchangedClean = run == 1;
        if (run == 1)
            AsANewInstallation();
        HouseRoomsDemoScene scene;
        while (scene.Frame() < HouseRoomsDemoScene::cLastFrame) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
            frames[run].push_back(
                testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
        }
        Sprite_Bi_State_Zura* window = scene.Playroom().GetWindow();
        ASSERT_NE(window, nullptr);
        window->SetClean();
        window->FixRects(false);
        EXPECT_EQ(window->GetDirty(), run == 0);
    }
    EXPECT_EQ(testsupport::FirstPartingFrame(frames[0], frames[1]), "");
}

// The kitchen's part of the script: the doors opened and shut by clicks,
// the narrow stage shutting three of them, a food heated in the microwave
// and taken out cooling, both faucets running, the magnets on the shut
// fridge, and on the second entry, wide again, the chair shifted.
TEST_F(HouseRoomsDemoTest, TheKitchenIsWorkedByTheScriptAndShiftsItsToysOnTheSecondEntryAtANewWidth)
{
    HouseRoomsDemoScene scene;
    Until(scene, HouseRoomsDemoScene::cKitchenFrame + 1);
    ASSERT_EQ(&g_Oberon.GetHere(), &scene.Kitchen());
    Until(scene, HouseRoomsDemoScene::cLastFrame);
    const HouseRoomsDemoScene::KitchenSeen& seen = scene.KitchenLog();
    EXPECT_EQ(seen.doorsOpened, 4);
    EXPECT_EQ(seen.doorsShutByClick, 1);
    EXPECT_EQ(seen.doorsShutByNarrowing, 3);
    EXPECT_TRUE(seen.foodTaken);
    EXPECT_TRUE(seen.foodHeated);
    EXPECT_TRUE(seen.foodCooling);
    EXPECT_TRUE(seen.bothFaucetsRan);
    EXPECT_EQ(seen.magnetsOnShutFridge, 5);
    EXPECT_NE(seen.toyAtFirstEntry, XPoint(-1, -1));
    EXPECT_EQ(seen.toyAtSecondEntry,
        XPoint(seen.toyAtFirstEntry.x + (Area_Kitchen::cOffsetWidth - HouseRoomsDemoScene::cNarrowWidth),
            seen.toyAtFirstEntry.y));
    EXPECT_EQ(&g_Oberon.GetHere(), &scene.Playroom());
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 0));
}

// Two runs in the kitchen draw the same 8-bit frames and play the same
// sounds at the same frames; the door clicks, the microwave's start and the
// faucets are heard.
TEST_F(HouseRoomsDemoTest, TheKitchenDrawsTheSameFramesAndPlaysTheSameSoundsByFrameEveryRun)
{
    plat::HeadlessAudio& audio = backend->Audio();
    struct Run {
        std::vector<uint32_t> sums;
        std::vector<std::pair<int, uint64_t>> sounds;
    } runs[2];
    for (Run& run : runs) {
        if (&run != &runs[0])
            AsANewInstallation();
        HouseRoomsDemoScene scene;
        Until(scene, HouseRoomsDemoScene::cKitchenFrame - 1);
        audio.ClearLog();
        while (scene.Frame() < HouseRoomsDemoScene::cBackFrame) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
            for (const plat::AudioLogEntry& play : dxtest::PlaysOf(audio))
                run.sounds.emplace_back(scene.Frame(), play.dataHash);
            audio.ClearLog();
            if (scene.Frame() % 20 == 0)
                run.sums.push_back(testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
        }
    }
    EXPECT_EQ(runs[1].sums, runs[0].sums);
    EXPECT_EQ(runs[1].sounds, runs[0].sounds);
    const auto heardAt = [&](int from, int to) {
        for (const auto& [frame, hash] : runs[0].sounds)
            if (frame >= from && frame <= to)
                return true;
        return false;
    };
    const int k = HouseRoomsDemoScene::cKitchenFrame;
    for (int click : {k + 5, k + 17, k + 29, k + 41, k + 53, k + 65, HouseRoomsDemoScene::cMicrowaveOnFrame})
        EXPECT_TRUE(heardAt(click, click + 2)) << click - k;
    EXPECT_TRUE(heardAt(HouseRoomsDemoScene::cNarrowFrame, HouseRoomsDemoScene::cNarrowFrame + 2));
}

} // namespace
