// The toy demo run with the headless backend on the starter content: the
// starter toy made from its module is picked up with the mouse, plays its
// grab and drop groups and its event banner cuts in on the strip, steams
// while it is hot and loses its steam when it has cooled, and a fixed run
// draws the same 8-bit frames every time.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "Objects/BannerSprite.h"
#include "Objects/SteamSprite.h"
#include "Objects/ToySprite.h"
#include "DemoSeed.h"
#include "ToyDemoScene.h"
#include "support/FrameRuns.h"

namespace {

class ToyDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path bin(CUBBIT_STARTER_CONTENT_DIR);
        const std::vector<std::string> files = {"Art/palette.bmp", "Art/pal.out", "Art/Sprites/Steam/SteamLines.flm",
            "Art/Sprites/Steam/SteamLines.flh", "Art/Sprites/FontBar/Sounds_FontBar.txt",
            "Resource/Voda/Plinkbell.toy", "Art/Sprites/FontBar/FontBar.flm", "Art/Sprites/FontBar/FontBar.flh",
            "Art/AutoBuild/BCycle_Global.txt", "Art/AutoBuild/BEvent_Global.txt", "Resource/Banners/BannerPix.dll"};
        for (const std::string& name : files) {
            const fs::path target = sandbox.Program() / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(bin / name, target);
        }
        window = plat::CreateMainWindow("toy", cToyDemoWidth, cToyDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cToyDemoWidth, cToyDemoHeight));
        m_SavedEvent = BannerAble::s_BEvent;
        m_SavedCycles = BannerSprite::GetBCycles();
    }

    void TearDown() override
    {
        BannerAble::s_BEvent = m_SavedEvent;
        BannerSprite::GetBCycles() = m_SavedCycles;
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    static uint32_t Checksum(ToyDemoScene& scene)
    {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    }

    // Runs to the end of the script; the checksums at the drop, with the
    // steam up, and at the end.
    static std::vector<uint32_t> Run(ToyDemoScene& scene)
    {
        std::vector<uint32_t> sums;
        bool steamSeen = false;
        for (int frame = 0; frame < 600 && scene.GetPhase() != ToyDemoScene::ePhase_Done; ++frame) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            if (scene.Frame() == ToyDemoScene::cDropFrame)
                sums.push_back(Checksum(scene));
            if (!steamSeen && scene.Toy().get_steam_sprite() != nullptr && scene.Toy().get_temperature() == 100) {
                steamSeen = true;
                sums.push_back(Checksum(scene));
            }
        }
        sums.push_back(Checksum(scene));
        return sums;
    }

    // Frames compared by checksum hold no text: the strip cycles the starter
    // picture banner alone and the toy posts no event banner.
    void ShowPicturesOnly(ToyDemoScene& scene)
    {
        zqvector<Banner>& cycle = BannerSprite::GetBCycles();
        zqvector<Banner> pictures;
        for (int32_t i = 0; i < cycle.GetSize(); ++i) {
            if (cycle[i].m_Kind == 1)
                pictures.Append(cycle[i]);
        }
        ASSERT_GT(pictures.GetSize(), 0);
        cycle = pictures;
        scene.Toy().GetBEvent().RemoveAll();
    }

    Banner m_SavedEvent;
    zqvector<Banner> m_SavedCycles;
};

TEST_F(ToyDemoTest, TheStarterToyIsHandledHeatedAndCooled)
{
    ToyDemoScene scene;
    ToySprite& toy = scene.Toy();
    ASSERT_NE(toy.GetFilmstrip(), nullptr);
    ASSERT_GT(toy.GetBEvent().GetSize(), 0);
    std::strcpy(BannerAble::s_BEvent.m_Text, "nothing pending");

    while (scene.Frame() < ToyDemoScene::cGrabFrame)
        scene.Step();
    EXPECT_EQ(scene.GetPhase(), ToyDemoScene::ePhase_Held);
    EXPECT_TRUE(toy.GetGrabbed());
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, toy.GetBEvent(0).m_Text);
    char group[64];
    EXPECT_STREQ(toy.GetFilmstrip()->GetCurrentGroup(group), "GrabbedA");
    // The strip stands in the room; the toy's banner cuts in on it once the
    // tip it shows has been up long enough.
    EXPECT_EQ(scene.Strip().GetInHostArea(), &scene.Room());
    bool cutIn = false;
    auto step = [&] {
        scene.Step();
        cutIn = cutIn || std::strcmp(scene.Strip().GetBanner().m_Text, toy.GetBEvent(0).m_Text) == 0;
    };
    while (scene.Frame() < ToyDemoScene::cDropFrame + 1)
        step();
    EXPECT_FALSE(toy.GetGrabbed());
    EXPECT_STREQ(toy.GetFilmstrip()->GetCurrentGroup(group), "DroppedA");
    while (!cutIn && scene.Frame() < ToyDemoScene::cHeatFrame)
        step();
    EXPECT_TRUE(cutIn);

    SteamSprite* steam = nullptr;
    while (scene.GetPhase() != ToyDemoScene::ePhase_Cooling && scene.Frame() < 400) {
        scene.Step();
        if (steam == nullptr)
            steam = toy.get_steam_sprite();
    }
    ASSERT_NE(steam, nullptr);
    EXPECT_EQ(toy.get_steam_sprite(), steam);
    EXPECT_EQ(steam->GetInHostArea(), &scene.Room());

    while (scene.GetPhase() != ToyDemoScene::ePhase_Done && scene.Frame() < 800)
        scene.Step();
    EXPECT_EQ(scene.GetPhase(), ToyDemoScene::ePhase_Done);
    EXPECT_EQ(toy.get_steam_sprite(), nullptr);
    EXPECT_LT(toy.get_temperature(), ToySprite::cSteamTemperature);
}

TEST_F(ToyDemoTest, AFixedRunDrawsTheSameFrames)
{
    std::vector<uint32_t> first;
    {
        ToyDemoScene scene;
        ShowPicturesOnly(scene);
        first = Run(scene);
    }
    ASSERT_EQ(first.size(), 3u);
    // The steam is seen: the hot frame differs from the cooled one.
    EXPECT_NE(first[1], first[2]);
    XLibraryList::s_FreeDLLs();
    ToyDemoScene again;
    ShowPicturesOnly(again);
    EXPECT_EQ(Run(again), first);
}

// A tip of text reaches the strip's rows of the stage's 8-bit picture in the
// text colour, centred along the bar, and nowhere outside the strip.
TEST_F(ToyDemoTest, ATextTipIsDrawnOnTheStrip)
{
    ToyDemoScene scene;
    Banner tip;
    std::strcpy(tip.m_Text, "Babies like warm toys");
    tip.m_Kind = 0;
    tip.m_Duration = 500;
    scene.Strip().SetBanner(tip);
    for (int i = 0; i < 30; ++i) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    ASSERT_STREQ(scene.Strip().GetBanner().m_Text, tip.m_Text);

    XDrawPort& port = *scene.Stage().GetDrawPort();
    const XPoint origin = port.GetOrigin();
    const XRect strip = scene.Strip().GetDrawRect();
    constexpr int cTextColor = 244;
    int inside = 0, outside = 0, leftmost = cToyDemoWidth, rightmost = 0;
    for (int y = 0; y < cToyDemoHeight; ++y) {
        for (int x = 0; x < cToyDemoWidth; ++x) {
            if (Pixel(port, x + origin.x, y + origin.y) != cTextColor)
                continue;
            if (y >= strip.top && y < strip.bottom) {
                ++inside;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            } else {
                ++outside;
            }
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    // Centred: the ink's middle lies near the strip's middle.
    EXPECT_NEAR((leftmost + rightmost) / 2, (strip.left + strip.right) / 2, 8);
}

// The strip, marked dirty every frame, takes that dirt back when it would
// draw what it drew last: a run so shows, after every frame, the window's
// pixels a run that redraws it every frame shows, and presents fewer.
TEST_F(ToyDemoTest, AStripLeftCleanWhileItDrawsTheSameShowsWhatARedrawEveryFrameShows)
{
    struct KeepCleanReset {
        ~KeepCleanReset() { XSprite::s_KeepUnchangedClean = true; }
    } reset;
    constexpr uint32_t cSeed = 92;
    std::vector<uint32_t> frames[2];
    int64_t presented[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        XSprite::s_KeepUnchangedClean = run == 1;
        XLibraryList::s_FreeDLLs();
        backend->ClearPresentLog();
        backend->SetMilliseconds(1000);
        demoseed::StartRun(cSeed);
        ToyDemoScene scene;
        ShowPicturesOnly(scene);
        // To its end, then 40 frames with the toy put astride the strip's
        // top edge, a step further along it each frame: the strip is then
        // drawn in the parts of the toy's dirt that reach it.
        int across = -1;
        for (int frame = 0; frame < 600 && across < 40; ++frame) {
            demoseed::SeedFrame(cSeed, frame);
            scene.Step();
            if (across >= 0 || scene.GetPhase() == ToyDemoScene::ePhase_Done) {
                ++across;
                scene.Toy().SetDrawPoint(XPoint(60 + 13 * across, scene.Strip().GetDrawRect().top));
            }
            ASSERT_TRUE(scene.ShowFrame());
            for (const plat::PresentRecord& present : backend->PresentLog())
                for (const plat::Rect& r : present.rects)
                    presented[run] += int64_t{r.right - r.left} * (r.bottom - r.top);
            backend->ClearPresentLog();
            const plat::ScreenSurface* surface = plat::WindowSurface(window);
            ASSERT_NE(surface, nullptr);
            frames[run].push_back(testsupport::FrameDigest(*surface));
        }
    }
    EXPECT_EQ(testsupport::FirstPartingFrame(frames[0], frames[1]), "");
    EXPECT_LT(presented[1], presented[0]);
}

} // namespace

