// The figure-toy demo run with the headless backend on the starter content:
// the scene builds its room, shelf and character, runs its segments to the
// end, and a fixed run draws the same 8-bit frames every time (frames of
// segments that show text are left out of the checksums).

#include <filesystem>
#include <string>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "FigureToyDemoScene.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "World/Ledge.h"

namespace {

class FigureToyDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path bin(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* folder : {"FzlFiles/Baby", "FzlFiles/Shakelet"}) {
            fs::create_directories(sandbox.Program() / folder);
            if (fs::exists(bin / folder))
                fs::copy(bin / folder, sandbox.Program() / folder, fs::copy_options::recursive);
        }
        const std::vector<std::string> files = {"Art/palette.bmp", "Art/pal.out", "Resource/Voda/Shakelet.toy",
            "Art/Sprites/Hand/Hand_X1.flm", "Art/Sprites/Hand/Hand_X1.flh", "Art/Sprites/Hart/Hart.flm",
            "Art/Sprites/Hart/Hart.flh"};
        for (const std::string& name : files) {
            if (!fs::exists(bin / name))
                continue;
            const fs::path target = sandbox.Program() / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(bin / name, target);
        }
        window = plat::CreateMainWindow("figure toy", cFigureToyDemoWidth, cFigureToyDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cFigureToyDemoWidth, cFigureToyDemoHeight));
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    static uint32_t Checksum(FigureToyDemoScene& scene)
    {
        return testsupport::PortChecksum(*scene.Stage().GetDrawPort(), testsupport::ChecksumRows::PictureFromTop);
    }

    // Runs the script to its end; the checksum of the last frame of every
    // segment that shows no text.
    static std::vector<uint32_t> Run(FigureToyDemoScene& scene)
    {
        std::vector<uint32_t> sums;
        for (int frame = 0; frame < 3000 && !scene.Done(); ++frame) {
            const FigureToyDemoScene::Segment* segment = scene.Current();
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            if (scene.Current() != segment && !segment->ShowsText())
                sums.push_back(Checksum(scene));
        }
        EXPECT_TRUE(scene.Done());
        sums.push_back(Checksum(scene));
        return sums;
    }
};

TEST_F(FigureToyDemoTest, TheRoomHasAShelfAndACharacterDrawnFromTheBaby)
{
    FigureToyDemoScene scene;
    const XRect shelf = scene.Shelf().GetBounds();
    EXPECT_EQ(shelf.top, FigureToyDemoScene::cShelfTop);
    CharacterSprite& character = scene.Character();
    ASSERT_NE(character.GetOrbel(), nullptr);
    const XRect r = character.GetDrawRect();
    EXPECT_GT(r.right - r.left, 10);
    EXPECT_GT(r.bottom - r.top, 10);
    EXPECT_TRUE(scene.ShowFrame());
}

TEST_F(FigureToyDemoTest, AFixedRunDrawsTheSameFrames)
{
    std::vector<uint32_t> first;
    {
        FigureToyDemoScene scene;
        first = Run(scene);
    }
    XLibraryList::s_FreeDLLs();
    FigureToyDemoScene again;
    EXPECT_EQ(Run(again), first);
}

} // namespace
