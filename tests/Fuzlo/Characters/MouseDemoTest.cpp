// The mouse demo run with the headless backend on the starter mouse files in
// the demo room module: the room allows the creatures and sets out what they
// look for, the creatures wait in their holes and come out, a press dangles
// one from the hand and letting go drops it, the dog comes in, one carries
// the room's cheese home, where it is gone, the room is drawn as the
// creatures move, and two seeded runs draw the same frames, frame by frame.

#include <set>
#include <string>
#include <vector>

#include "Characters/MouseSprite.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Food.h"
#include "MouseDemoScene.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "World/DownloadArea.h"
#include "World/Sprite_Lair.h"
#include "support/FrameRuns.h"

namespace {

class MouseDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        MouseDemoScene::PrepareProgramFolder(CUBBIT_STARTER_CONTENT_DIR, CUBBIT_PET_DEMO_DIR, sandbox.Program());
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

    static uint32_t Checksum(MouseDemoScene& scene)
    {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    }
};

TEST_F(MouseDemoTest, TheRoomAllowsTheCreaturesAndSetsOutWhatTheyLookFor)
{
    MouseDemoScene scene;
    DownloadArea& room = scene.Room();
    EXPECT_TRUE(room.GetHasMice());
    EXPECT_TRUE(room.GetHasCockroaches());
    ASSERT_EQ(room.GetLairList().GetSize(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const Sprite_Lair* lair = room.GetLairList()[i];
        EXPECT_EQ(lair->GetInHost(), &room);
        EXPECT_GT(lair->GetDrawRect().right, lair->GetDrawRect().left);
    }
    // One of each, the room's own (never saved), on the floor.
    const struct {
        const char* what;
        AdjMatch match;
    } things[] = {
        {"food", AdjMatch(eAdjEdible, eTest_AtLeast, 2)},
        {"jar", AdjMatch(eAdjFlavor, eTest_Equal, 0)},
        {"item of type 31", AdjMatch(eAdjVoda, eTest_Equal, 31)},
    };
    for (const auto& thing : things) {
        zqvector<ZuraSprite*> found;
        room.GetHostList(found, thing.match, 0);
        ASSERT_EQ(found.GetSize(), 1) << thing.what;
        const ZuraSprite& sprite = *found[0];
        EXPECT_FALSE(sprite.GetSaveable()) << thing.what;
        const XRect& r = sprite.GetDrawRect();
        EXPECT_GT(r.top, room.GetHorizonAt(XPoint((r.left + r.right) / 2, r.top))) << thing.what;
    }
    // The food is the cheese: a food item small enough to carry home.
    ZuraSprite* cheese = scene.Cheese();
    ASSERT_NE(dynamic_cast<Sprite_Food*>(cheese), nullptr);
    EXPECT_LE(cheese->GetAdjValue(eAdjSize), 10);
    // A mouse looks for the food first.
    EXPECT_EQ(scene.Creature(0).GetNextCuriosity(), cheese);
}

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
    scene.PointAt(XPoint(cMouseDemoWidth / 2, cMouseDemoHeight - 120));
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

TEST_F(MouseDemoTest, ACreatureCarriesTheRoomsCheeseHomeWhereItIsGone)
{
    MouseDemoScene scene;
    const ZuraSprite* cheese = scene.Cheese();
    ASSERT_NE(cheese, nullptr);
    bool carried = false;
    int frame = 0;
    for (; frame < 14 * 240 && scene.Cheese() != nullptr; ++frame) {
        scene.Step();
        for (int c = 0; c < MouseDemoScene::cCreatures; ++c)
            carried = carried || scene.Creature(c).GetControlSprite() == cheese;
    }
    EXPECT_TRUE(carried);
    EXPECT_EQ(scene.Cheese(), nullptr) << frame;
}

TEST_F(MouseDemoTest, TheRoomIsDrawnAsTheCreaturesMove)
{
    MouseDemoScene scene(71);
    std::vector<uint32_t> sums;
    for (int i = 0; i < 300; ++i) {
        scene.Step();
        if (i % 100 == 99) {
            ASSERT_TRUE(scene.ShowFrame());
            sums.push_back(Checksum(scene));
        }
    }
    // The creatures move: the pictures differ.
    EXPECT_TRUE(sums[0] != sums[1] || sums[1] != sums[2]);
}

TEST_F(MouseDemoTest, TwoSeededRunsDrawTheSameFramesFrameByFrame)
{
    int run = 0;
    const auto frames = [this, &run] {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++run)));
        MouseDemoScene scene;
        std::vector<uint32_t> sums;
        for (int i = 0; i < 320; ++i) {
            // The dog comes in once the creatures are about.
            if (i == 240)
                scene.BringDog();
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            sums.push_back(Checksum(scene));
        }
        return sums;
    };
    const std::vector<uint32_t> first = frames();
    EXPECT_EQ(testsupport::FirstPartingFrame(first, frames()), "");
    // The creatures came out and moved: many different pictures.
    EXPECT_GT(std::set<uint32_t>(first.begin(), first.end()).size(), 20u);
}

} // namespace
