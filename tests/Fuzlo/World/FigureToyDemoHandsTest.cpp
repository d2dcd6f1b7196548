// The hands' and the heart's segments of the figure-toy demo, run headless
// on the starter content: the baby is held by both hands, the right hand
// drags the pointer as they withdraw, and the heart, started with two
// names, goes away at the click on its button.

#include <filesystem>
#include <string>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "FigureToyDemoHands.h"
#include "FigureToyDemoScene.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"
#include "World/Sprite_Hart.h"

namespace {

class FigureToyDemoHandsTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path bin(CUBBIT_STARTER_CONTENT_DIR);
        fs::create_directories(sandbox.Program() / "FzlFiles");
        fs::copy(bin / "FzlFiles/Baby", sandbox.Program() / "FzlFiles/Baby", fs::copy_options::recursive);
        for (const char* name : {"Art/palette.bmp", "Art/pal.out", "Art/Sprites/Hand/Hand_X1.flm",
                 "Art/Sprites/Hand/Hand_X1.flh", "Art/Sprites/Hart/Hart.flm", "Art/Sprites/Hart/Hart.flh"}) {
            const fs::path target = sandbox.Program() / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(bin / name, target);
        }
        window = plat::CreateMainWindow("figure toy", cFigureToyDemoWidth, cFigureToyDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->m_appActive = true;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cFigureToyDemoWidth, cFigureToyDemoHeight));
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Whether the stage's picture, drawn frame by frame, is what a whole
    // redraw makes: nothing left where a sprite has gone.
    static void ExpectNothingLeftBehind(FigureToyDemoScene& scene)
    {
        ASSERT_TRUE(scene.ShowFrame());
        XDrawPort& port = *scene.Stage().GetDrawPort();
        const uint32_t drawn = testsupport::PortChecksum(port, testsupport::ChecksumRows::PictureFromTop);
        scene.Stage().SetDirty(true);
        ASSERT_TRUE(scene.ShowFrame());
        EXPECT_EQ(drawn, testsupport::PortChecksum(port, testsupport::ChecksumRows::PictureFromTop));
    }

    static bool Is(const FigureToyDemoScene& scene, const char* name)
    {
        return scene.Current() != nullptr && std::string(scene.Current()->Name()) == name;
    }
};

TEST_F(FigureToyDemoHandsTest, TheHandsHoldTheBabyAndTheHeartGoesAwayAtTheClick)
{
    auto& backend = static_cast<plat::HeadlessBackend&>(plat::CurrentBackend());
    FigureToyDemoScene scene;
    int frame = 0;
    while (!Is(scene, "baby carried") && frame++ < 3000)
        scene.Step();
    ASSERT_TRUE(Is(scene, "baby carried"));

    // Both hands come out of "Limbo" to hold the baby; the right one owns
    // the cursor and drags the pointer while they withdraw.
    const int warps = backend.PointerWarpCount();
    bool held = false;
    while (Is(scene, "baby carried") && frame++ < 3000) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        if (g_HandL != nullptr && g_HandL->GetInHost() == &scene.Room() && g_HandR->GetInHost() == &scene.Room()) {
            held = true;
            EXPECT_TRUE(g_HandR->GetHasCursor());
            EXPECT_FALSE(g_HandL->GetHasCursor());
        }
    }
    EXPECT_TRUE(held);
    EXPECT_GT(backend.PointerWarpCount(), warps);
    Area* limbo = g_Oberon.GetArea("Limbo");
    EXPECT_EQ(g_HandL->GetInHost(), limbo);
    EXPECT_EQ(g_HandR->GetInHost(), limbo);
    ExpectNothingLeftBehind(scene);

    // The heart flies in, and the click on its button sends it back.
    ASSERT_TRUE(Is(scene, "heart"));
    scene.Step();
    EXPECT_EQ(g_Hart->GetInHost(), &scene.Room());
    int heartFrames = 1;
    while (g_Hart->GetInHost() != limbo && heartFrames++ < 300) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    EXPECT_EQ(g_Hart->GetInHost(), limbo);
    scene.Step();
    ExpectNothingLeftBehind(scene);
    EXPECT_GT(heartFrames, Sprite_Hart::cWaitFrames);
    EXPECT_LT(heartFrames, Sprite_Hart::cWaitFrames + 20) << "sent away by the click, not by the time limit";
}

} // namespace
