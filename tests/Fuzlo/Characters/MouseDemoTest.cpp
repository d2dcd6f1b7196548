// The mouse demo run with the headless backend on the starter content: the
// creatures wait in their holes and come out, a press dangles one from the
// hand and letting go drops it, the dog comes in, and the room is drawn as
// the creatures move.

#include <filesystem>
#include <string>
#include <vector>

#include "CharacterRoomTest.h"
#include "Characters/MouseSprite.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "MouseDemoScene.h"
#include "Objects/CursorSprite.h"

namespace {

class MouseDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path bin(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* name : {"Art/palette.bmp", "Art/pal.out"}) {
            const fs::path target = sandbox.Program() / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(bin / name, target);
        }
        fs::create_directories(sandbox.Program() / "FzlFiles/Mouse");
        fs::copy(bin / "FzlFiles/Mouse", sandbox.Program() / "FzlFiles/Mouse", fs::copy_options::recursive);
        window = plat::CreateMainWindow("mice", cMouseDemoWidth, cMouseDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cMouseDemoWidth, cMouseDemoHeight));
    }

    void TearDown() override
    {
        g_MouseSprite.SetSize(0);
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Frames until some creature is out exploring; -1 when none came out.
    static int RunUntilOut(MouseDemoScene& scene, int most)
    {
        for (int i = 0; i < most; ++i) {
            scene.Step();
            for (int c = 0; c < MouseDemoScene::cCreatures; ++c)
                if (scene.Creature(c).GetGlobalState() == eMouseGS_explore)
                    return c;
        }
        return -1;
    }
};

TEST_F(MouseDemoTest, TheCreaturesComeOutDangleFromTheHandAndFall)
{
    MouseDemoScene scene;
    for (int c = 0; c < MouseDemoScene::cCreatures; ++c) {
        EXPECT_EQ(scene.Creature(c).GetCurState(), eMouseState_waitInHole);
        EXPECT_EQ(scene.Creature(c).IsCockroach(), c == 2);
    }
    const int out = RunUntilOut(scene, 14 * 120);
    ASSERT_GE(out, 0);
    MouseSprite& creature = scene.Creature(out);
    for (int i = 0; i < 5; ++i)
        scene.Step();
    ASSERT_TRUE(scene.ShowFrame());
    // A press on it dangles it from the hand.
    const XPoint at = creature.GetDrawPoint();
    scene.PointAt(XPoint(at.x + 200 < cMouseDemoWidth ? at.x + 200 : at.x - 200, 20));
    scene.Step();
    scene.PointAt(at);
    scene.Press(true);
    scene.Step();
    ASSERT_EQ(creature.GetCurState(), eMouseState_dangling);
    EXPECT_EQ(creature.GetHeldBy(), g_CursorSprite);
    // Carried over the floor and let go: it lands at once and runs on.
    scene.PointAt(XPoint(320, 330));
    scene.Step();
    scene.Press(false);
    scene.Step();
    EXPECT_NE(creature.GetCurState(), eMouseState_dangling);
    EXPECT_EQ(creature.GetHeldBy(), nullptr);
    for (int i = 0; i < 60 && creature.GetCurState() == eMouseState_postDangling; ++i)
        scene.Step();
    EXPECT_NE(creature.GetCurState(), eMouseState_postDangling);
    // The dog comes in.
    scene.BringDog();
    ASSERT_NE(scene.Dog(), nullptr);
    scene.Step();
    EXPECT_TRUE(scene.ShowFrame());
}

TEST_F(MouseDemoTest, TheRoomIsDrawnAsTheCreaturesMove)
{
    MouseDemoScene scene(71);
    std::vector<uint32_t> sums;
    for (int i = 0; i < 300; ++i) {
        scene.Step();
        if (i % 100 == 99) {
            ASSERT_TRUE(scene.ShowFrame());
            sums.push_back(testsupport::PortChecksum(*scene.Stage().GetDrawPort(),
                testsupport::ChecksumRows::PictureFromTop));
        }
    }
    // The creatures move: the pictures differ.
    EXPECT_TRUE(sums[0] != sums[1] || sums[1] != sums[2]);
}

} // namespace
