// The behaviour demo run with the headless backend on the starter content:
// a toy dropped near the character gives it a goal that interrupts its
// looking about, it crawls to the toy and goes back to looking about, a toy
// dropped far away gives no goal, the watch window lists the goals, and a
// fixed run draws the same 8-bit frames every time.

#include <filesystem>
#include <string>
#include <vector>

#include "BehaviourDemoScene.h"
#include "DemoCharacter.h"
#include "CharacterRoomTest.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Platform/Widgets/Dialog.h"
#include "Shell/DiagnosticWindows.h"

namespace {

class BehaviourDemoTest : public CharacterRoomTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        SetUpCharacterRoom("behaviour", cBehaviourDemoWidth, cBehaviourDemoHeight);
    }

    static uint32_t BehaviourChecksum(BehaviourDemoScene& scene) { return SceneChecksum(scene); }

    static std::string Line(BehaviourDemoScene& scene, int line) { return WatchLine(scene, line); }

    static bool Starts(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

    // Runs the script to its end; the checksums after the first drop, while
    // looking about again, and at the end.
    static std::vector<uint32_t> Run(BehaviourDemoScene& scene)
    {
        std::vector<uint32_t> sums;
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            if (scene.Frame() == 11 || scene.Frame() == 70)
                sums.push_back(BehaviourChecksum(scene));
        }
        sums.push_back(BehaviourChecksum(scene));
        return sums;
    }
};

TEST_F(BehaviourDemoTest, ADroppedToyNearItInterruptsItsLookingAbout)
{
    BehaviourDemoScene scene(true);
    const int startX = scene.Character().GetDrawPoint().x;
    while (scene.Frame() < BehaviourDemoScene::cScriptDrops[0] + 1)
        scene.Step();
    EXPECT_TRUE(Starts(Line(scene, 0), "GOALS of ")) << Line(scene, 0);
    EXPECT_TRUE(Starts(Line(scene, 1), "0 (75): noticeDroppedToy ")) << Line(scene, 1);
    EXPECT_TRUE(Starts(Line(scene, 2), "1 (20): lookAbout")) << Line(scene, 2);

    // It crawled to the toy, sat up, and looks about again.
    while (scene.Frame() < 70)
        scene.Step();
    EXPECT_GT(scene.Character().GetDrawPoint().x, startX + 60);
    EXPECT_TRUE(Starts(Line(scene, 1), "0 (20): lookAbout")) << Line(scene, 1);
    EXPECT_EQ(Line(scene, 2), std::string(41, ' '));

    // Far away: heard, but no goal.
    while (scene.Frame() < BehaviourDemoScene::cScriptDrops[1] + 1)
        scene.Step();
    EXPECT_FALSE(Starts(Line(scene, 1), "0 (75): noticeDroppedToy")) << Line(scene, 1);

    // The third toy, on its other side: it turns and crawls back.
    const int beforeX = scene.Character().GetDrawPoint().x;
    while (scene.Frame() < BehaviourDemoScene::cScriptDrops[2] + 1)
        scene.Step();
    EXPECT_TRUE(Starts(Line(scene, 1), "0 (75): noticeDroppedToy ")) << Line(scene, 1);
    while (!scene.Done())
        scene.Step();
    EXPECT_LT(scene.Character().GetDrawPoint().x, beforeX - 60);
}

TEST_F(BehaviourDemoTest, AFixedRunDrawsTheSameFrames)
{
    std::vector<uint32_t> first;
    {
        BehaviourDemoScene scene(true);
        first = Run(scene);
    }
    XLibraryList::s_FreeDLLs();
    BehaviourDemoScene again(true);
    EXPECT_EQ(Run(again), first);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NE(first[0], first[2]); // the character moved
}

} // namespace
