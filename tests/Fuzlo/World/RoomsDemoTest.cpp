// The rooms demo run with the headless backend on the starter content: the
// script's clicks open and shut the room's window and dig by the ground, the
// window moved and resized in the playroom opens at the same place and size
// in the nursery, the toys and four of the seven bubbles stay behind, the
// chest, the bar and the character come along and back; a run draws the
// same frames every time.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoCharacter.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Dirt.h"
#include "Figure/Linez.h"
#include "Items/Sprite_Hole.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/Settings/SettingsStore.h"
#include "RoomsDemoScene.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_Bubble.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Window.h"

namespace {

namespace fs = std::filesystem;

class RoomsDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "rooms", cRoomsDemoWidth, cRoomsDemoHeight);
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // The objects of the class the host holds directly.
    template <class T>
    static std::vector<T*> Held(const Area& room)
    {
        std::vector<T*> out;
        const zqvector<ZuraSprite*>& contents = room.GetHostContents();
        for (int32_t i = 0; i < contents.GetSize(); ++i)
            if (auto* t = dynamic_cast<T*>(contents[i]); t != nullptr && !t->GetShouldIBeDeleted())
                out.push_back(t);
        return out;
    }

    static XRect WindowRect(plat::WindowHandle w)
    {
        plat::Rect r;
        EXPECT_TRUE(plat::GetWindowScreenRect(w, r));
        return XRect(r.left, r.top, r.right, r.bottom);
    }

    // Runs the scene's script up to the start of the named segment.
    static void RunUntil(RoomsDemoScene& scene, const char* segment)
    {
        while (!scene.Done() && std::string(scene.Current()->Name()) != segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
        }
        ASSERT_FALSE(scene.Done()) << segment;
    }
};

TEST_F(RoomsDemoTest, TheWindowKeepsItsPlaceInTheNextRoomAndWhatFollowsComesAlong)
{
    RoomsDemoScene scene;
    DownloadArea& playroom = scene.Playroom();
    DownloadArea& nursery = scene.Nursery();
    ASSERT_EQ(&g_Oberon.GetHere(), &playroom);
    ASSERT_NE(g_Case.Get(), nullptr);
    ASSERT_NE(g_BBar_X1.Get(), nullptr);

    // The window opens at the first click and shuts at the second.
    bool opened = false;
    RunUntil(scene, "window");
    while (std::string(scene.Current()->Name()) == "window") {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        opened = opened || scene.Window().GetState() == e_bi_state_zura_non_default;
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(scene.Window().GetState(), e_bi_state_zura_default);
    EXPECT_EQ(playroom.GetWindowFrames()[0].m_Flag, 0);

    // Holes only in the sand box, sand there and dirt on the carpet.
    RunUntil(scene, "footsteps");
    EXPECT_EQ(Held<Sprite_Hole>(playroom).size(), 3u);
    // Each hole lies where it was dug (in the sand box: the first three
    // points), though the pointer was pressed there: a hole is never picked
    // up.
    std::vector<XPoint> holes;
    for (Sprite_Hole* h : Held<Sprite_Hole>(playroom))
        holes.push_back(xrect::Centre(h->GetDrawRect()));
    std::vector<XPoint> dug(RoomsDemoScene::cDigPoints, RoomsDemoScene::cDigPoints + 3);
    const auto byX = [](const XPoint& a, const XPoint& b) { return a.x < b.x; };
    std::sort(holes.begin(), holes.end(), byX);
    std::sort(dug.begin(), dug.end(), byX);
    EXPECT_EQ(holes, dug);
    // The clumps' figures by ground, told apart by their first ball's
    // colour: sand (44) in the box, dirt (56) on the carpet.
    std::vector<int> dirt;
    for (Sprite_Dirt* d : Held<Sprite_Dirt>(playroom)) {
        EXPECT_STREQ(d->GetSName(), "Dirt");
        ASSERT_NE(d->GetFigureDescription(), nullptr);
        dirt.push_back(d->GetFigureDescription()->GetOrigBallColor(0));
    }
    std::sort(dirt.begin(), dirt.end());
    EXPECT_EQ(dirt, (std::vector<int>{44, 44, 44, 56}));
    // The room's sound list holds the footsteps the key plays.
    EXPECT_GT(playroom.GetNumSounds(), 258u);

    RunUntil(scene, "move window");
    EXPECT_EQ(Held<Sprite_Bubble>(playroom).size(), size_t(RoomsDemoScene::cBubbles));
    RunUntil(scene, "nursery");
    EXPECT_GT(scene.FootstepKeys(), 0);
    const XRect start = scene.StartWindowRect();
    const XRect moved(start.left + RoomsDemoScene::cMoveX, start.top + RoomsDemoScene::cMoveY,
        start.left + RoomsDemoScene::cMoveX + RoomsDemoScene::cMovedWidth,
        start.top + RoomsDemoScene::cMoveY + RoomsDemoScene::cMovedHeight);
    EXPECT_EQ(WindowRect(window), moved);
    EXPECT_EQ(DownloadArea::s_AreaLoc.rect, moved) << "the move is recorded";
    // Moved elsewhere without the world hearing of it: the next room puts
    // it back where the player left it.
    plat::MoveWindowTo(window, 5, 5, 700, 560, true);

    RunUntil(scene, "playroom");
    ASSERT_EQ(&g_Oberon.GetHere(), &nursery);
    EXPECT_EQ(WindowRect(window), moved);
    for (ToySprite* toy : scene.Toys())
        EXPECT_EQ(toy->GetInHost(), &playroom);
    EXPECT_EQ(Held<Sprite_Bubble>(playroom).size(), 4u);
    EXPECT_EQ(g_Case->GetInHost(), &nursery);
    EXPECT_EQ(g_BBar_X1->GetInHost(), &nursery);
    EXPECT_EQ(scene.Character().GetInHost(), &nursery);

    // Back in the playroom: the chest, the bar and the character with it,
    // the holes and the bubbles left still there.
    while (!scene.Done()) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    ASSERT_EQ(&g_Oberon.GetHere(), &playroom);
    EXPECT_EQ(g_Case->GetInHost(), &playroom);
    EXPECT_EQ(g_BBar_X1->GetInHost(), &playroom);
    EXPECT_EQ(scene.Character().GetInHost(), &playroom);
    EXPECT_EQ(Held<Sprite_Hole>(playroom).size(), 3u);
    EXPECT_EQ(Held<Sprite_Bubble>(playroom).size(), 4u);
    EXPECT_EQ(WindowRect(window), moved);
}

TEST_F(RoomsDemoTest, ARunDrawsTheSameFrames)
{
    int run = 0;
    const auto checksum = [this, &run] {
        // Each run on a settings store of its own, as a first start.
        const fs::path store = sandbox.Root() / ("store" + std::to_string(++run));
        fs::create_directories(store);
        plat::SetSettingsFolderForTesting(store.string());
        plat::MoveWindowTo(window, 0, 0, cRoomsDemoWidth, cRoomsDemoHeight, true);
        RoomsDemoScene scene;
        uint32_t sum = 0;
        int frame = 0;
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            if (++frame % 20 == 0)
                sum = sum * 31 +
                      testsupport::FrameDigest(*scene.Stage().GetDrawPort());
        }
        return sum;
    };
    // Compared run with run, not with a fixed value: after the toy demo's
    // test in the same process a few pixels below the first starter toy
    // differ (state that test leaves behind).
    const uint32_t first = checksum();
    EXPECT_EQ(checksum(), first);
}

} // namespace
