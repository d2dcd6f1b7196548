// The baby demo run with the headless backend on the starter content: the
// first baby is made as the game makes it, every universal ball the figure
// has is marked on it in each neutral pose, the Held state keeps the lean
// and another state levels the body; the player's hand picks the baby up,
// carries it to the room's edge and drops it beside the large toy, the baby
// comes back from off screen and sleeps through its cycle with its snores
// in the log, and its thumbnail is written as a BMP file; a run draws the
// same frames (the marks without their numbers) every time.

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "BabyDemoScene.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XStage.h"
#include "Platform/System/Memory.h"
#include "Platform/Settings/SettingsStore.h"
#include "World/DownloadArea.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"
#include "Figure/FigurePictures.h"
#include "support/FrameRuns.h"

namespace {

namespace fs = std::filesystem;

class BabyDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "baby", cBabyDemoWidth, cBabyDemoHeight);
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Runs the scene's script up to the start of the named segment.
    static void RunUntil(BabyDemoScene& scene, const char* segment)
    {
        while (!scene.Done() && std::string(scene.Current()->Name()) != segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
        }
        ASSERT_FALSE(scene.Done()) << segment;
    }

    static int Tilt(BabySprite& baby) { return baby.GetNextBallState().GetTilt(); }
    static int Roll(BabySprite& baby) { return baby.GetNextBallState().GetRoll(); }
};

TEST_F(BabyDemoTest, EveryUniversalBallIsMarkedOnTheBabyInEachPose)
{
    BabyDemoScene scene;
    BabySprite& baby = scene.Baby();
    EXPECT_TRUE(baby.GetIsFullyInitialized());
    EXPECT_EQ(baby.GetInHost(), &g_Oberon.GetHere());
    for (const char* pose : {"lying", "on all fours", "held"}) {
        // The last frame of the pose before.
        RunUntil(scene, pose);
        const XRect& body = baby.GetDrawRect();
        for (int u = 0; u < BabyBalls::c_NumUBalls; ++u) {
            const XPoint mark = scene.Marks()[static_cast<size_t>(u)];
            const int ball = BabyBalls::MapFromUBall(u);
            if (ball < 0 || ball == 1000) {
                EXPECT_EQ(mark, XPoint(-1, -1)) << u;
                continue;
            }
            EXPECT_EQ(mark, baby.GetBallPoint(ball)) << u;
            // On the body, give or take a ball's size.
            EXPECT_TRUE(mark.x >= body.left - 60 && mark.x <= body.right + 60 && mark.y >= body.top - 60 &&
                        mark.y <= body.bottom + 60)
                << pose << " " << u;
        }
    }
}

TEST_F(BabyDemoTest, HeldKeepsTheLeanAndAnotherStateLevelsTheBody)
{
    BabyDemoScene scene;
    BabySprite& baby = scene.Baby();
    RunUntil(scene, "levelled");
    EXPECT_EQ(baby.GetCurState(), eBabyState_Held);
    EXPECT_EQ(Tilt(baby), BabyDemoScene::cTiltStep);
    EXPECT_EQ(Roll(baby), BabyDemoScene::cRollStep);
    // The switch levels both over the state machine's steps.
    scene.Step();
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_EQ(baby.GetCurState(), BabyDemoScene::cOtherState);
    for (int frame = 1; frame < BabySprite::cLevelSteps + 1; ++frame) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    EXPECT_EQ(Tilt(baby), 0);
    EXPECT_EQ(Roll(baby), 0);
    RunUntil(scene, "playing");
    EXPECT_EQ(Tilt(baby), 0);
    // The switch to Locomote started a walk, still under way.
    EXPECT_EQ(baby.GetCurState(), eBabyState_PerformLocomote);
}

TEST_F(BabyDemoTest, TheKeysMakeABabyOfAnotherBodyFileOrVariantInItsPlaceAndAgeIt)
{
    BabyDemoScene scene;
    RunUntil(scene, "on all fours");
    scene.Step();
    ASSERT_TRUE(scene.ShowFrame());
    ASSERT_EQ(scene.Pose(), 2);
    const auto figureFile = [&scene] {
        std::string file = scene.Baby().GetFuzloInfo()->GetLnzInfo().GetAdultLinez().GetFileName();
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        return file;
    };
    const auto bodyName = [](int body) {
        const std::string path = GetBabyBodyLnzPath(body);
        return path.substr(path.rfind('\\') + 1);
    };

    // Body files, wrapping round at both ends; each baby in the old one's
    // place and pose, in the room, with its marks on it.
    for (const auto& [asked, body] : {std::pair{5, 5}, std::pair{16, 0}, std::pair{-1, 15}}) {
        const XPoint at = scene.Baby().GetDrawPoint();
        scene.SetBody(asked);
        BabySprite& baby = scene.Baby();
        EXPECT_EQ(scene.Body(), body);
        EXPECT_EQ(baby.GetLoadInfo().itsExtra, body);
        EXPECT_NE(figureFile().find(bodyName(body)), std::string::npos) << figureFile();
        EXPECT_EQ(baby.GetDrawPoint(), at);
        EXPECT_EQ(baby.GetInHost(), &g_Oberon.GetHere());
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        // Still on all fours: the position the all-fours idle ends in.
        EXPECT_EQ(baby.GetCurNeutralPos(), baby.GetScripts().GetActionRecord(BabySprite::cStarterIdleActions[2])->endPos);
        const int nose = BabyBalls::MapFromUBall(3);
        EXPECT_EQ(scene.Marks()[3], baby.GetBallPoint(nose));
    }

    // Variants, by the files they load; the body file stays.
    for (const auto& [variant, folder] : {std::pair{2, "sh"}, std::pair{3, "cr"}, std::pair{1, "cu"}}) {
        scene.SetVariant(variant);
        EXPECT_EQ(scene.Variant(), variant);
        EXPECT_NE(std::string(scene.Baby().GetRoot()).find(std::string("Baby\\") + folder), std::string::npos)
            << scene.Baby().GetRoot();
        EXPECT_NE(figureFile().find(bodyName(15)), std::string::npos);
    }

    // Age: the young description at 0, the adult one at 100 (and above).
    for (const auto& [asked, age] : {std::pair{0, 0}, std::pair{100, 100}, std::pair{150, 100}}) {
        scene.SetAge(asked);
        EXPECT_EQ(scene.Age(), age);
        const LnzInfo& figure = scene.Baby().GetFuzloInfo()->GetLnzInfo();
        const Linez& grown = age == 0 ? figure.GetKittenLinez() : figure.GetAdultLinez();
        EXPECT_EQ(figure.GetLinez().m_DefaultScales[0], grown.m_DefaultScales[0]) << asked;
        EXPECT_EQ(scene.Baby().GetCurBallState().m_Scale, grown.m_DefaultScales[0]) << asked;
    }
}

TEST_F(BabyDemoTest, ThePlayersHandCarriesAndDropsTheBabyWhichComesBackAndSleeps)
{
    testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / "store");
    BabyDemoScene scene;
    BabySprite& baby = scene.Baby();
    const XRect shell = g_ShlGlobals->GetShlRect();
    const auto logged = [&scene](const std::string& line) {
        return std::find(scene.Log().begin(), scene.Log().end(), line) != scene.Log().end();
    };

    // A right press on the body: both hands hold the baby.
    RunUntil(scene, "carried to the edge");
    EXPECT_EQ(baby.GetCurState(), eBabyState_Held);
    ASSERT_NE(g_HandL, nullptr);
    EXPECT_EQ(g_HandL->GetBabyHandIsWith(), &baby);
    EXPECT_EQ(g_HandR->GetBabyHandIsWith(), &baby);
    EXPECT_TRUE(logged("state Held"));

    // Dragged far left: held at the room's edge.
    RunUntil(scene, "dropped by the toy");
    EXPECT_EQ(baby.GetCurState(), eBabyState_Held);
    // (The held pose's step after the hands placed it may shift it a pixel.)
    EXPECT_NEAR(baby.GetDrawRect().left, shell.left - 75, 2);

    // Let go with its feet inside the large toy: it glides down to 20
    // pixels below the toy and ends there.
    ASSERT_NE(scene.LargeToy(), nullptr);
    const XRect toy = scene.LargeToy()->GetDrawRect();
    bool glided = false;
    while (!scene.Done() && std::string(scene.Current()->Name()) != "off screen") {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        if (baby.m_glideFrame >= 0) {
            glided = true;
            EXPECT_EQ(baby.m_glideTarget.y, toy.bottom + 20);
        }
    }
    EXPECT_TRUE(glided);
    EXPECT_TRUE(logged("state Dropped"));
    EXPECT_NE(baby.GetCurState(), eBabyState_Held);
    EXPECT_LT(baby.m_glideFrame, 0);
    EXPECT_GT(baby.GetDrawRect().bottom, toy.bottom);

    // Sent off screen, it comes back into view (its first crawl step may be
    // taken in the frame it was sent).
    scene.Step();
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_LT(baby.GetDrawRect().left, shell.left);
    // The locomotion crawls it straight back into view, on the level where
    // it was (no climbing along the edge).
    int seenRight = baby.GetDrawRect().right;
    int highest = INT_MAX;
    int lowest = INT_MIN;
    while (!scene.Done() && std::string(scene.Current()->Name()) != "asleep") {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        seenRight = std::max(seenRight, baby.GetDrawRect().right);
        // The locomotion's steps that bring it in.
        if (baby.GetCurState() == eBabyState_Locomote || baby.GetCurState() == eBabyState_PerformLocomote) {
            highest = std::min(highest, baby.GetDrawRect().top);
            lowest = std::max(lowest, baby.GetDrawRect().top);
        }
    }
    EXPECT_TRUE(logged("sent off screen"));
    EXPECT_GT(seenRight, shell.left);
    ASSERT_LE(highest, lowest);
    // (The body's outline sways with the crawl by up to about a fifth of
    // its height; climbing would take it far more.)
    EXPECT_LT(lowest - highest, 25);

    // Asleep, snoring, awake again.
    bool asleep = false;
    while (!scene.Done()) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        asleep |= baby.GetCurState() == eBabyState_Sleep && baby.m_stateFlagA;
    }
    EXPECT_TRUE(asleep);
    EXPECT_TRUE(logged("state Sleep"));
    EXPECT_TRUE(logged("snore: breathing in (sound 16)"));
    EXPECT_TRUE(logged("snore: breathing out (sound 17)"));
    EXPECT_NE(baby.GetCurState(), eBabyState_Sleep);

    // The thumbnail as a BMP file of the head shot's window.
    const fs::path file = sandbox.Root() / "thumbnail.bmp";
    ASSERT_TRUE(scene.WriteThumbnail(file.string()));
    plat::MemoryHandle picture = OpenDIB(file.string().c_str());
    ASSERT_NE(picture, nullptr);
    plat::BitmapInfoHeader header{};
    EXPECT_EQ(DibInfo(picture, header), 1);
    EXPECT_EQ(header.width, 200);
    EXPECT_EQ(header.height, 150);
    plat::FreeMemory(picture);
    EXPECT_FALSE(scene.WriteThumbnail((sandbox.Root() / "no such folder" / "thumbnail.bmp").string()));
}

TEST_F(BabyDemoTest, ARunDrawsTheSameMarkedPosesAndThePosesDiffer)
{
    int run = 0;
    std::vector<std::vector<uint32_t>> frames;
    const auto poses = [this, &run, &frames] {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++run)));
        plat::MoveWindowTo(window, 0, 0, cBabyDemoWidth, cBabyDemoHeight, true);
        BabyDemoScene scene;
        std::vector<uint32_t> sums;
        frames.emplace_back();
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            const uint32_t sum =
                testsupport::FrameDigest(*scene.Stage().GetDrawPort());
            frames.back().push_back(sum);
            if (scene.Current() != nullptr && scene.SegmentFrame() == BabyDemoScene::cPoseFrames &&
                sums.size() < BabyDemoScene::cPoses)
                sums.push_back(sum);
        }
        return sums;
    };
    const std::vector<uint32_t> first = poses();
    ASSERT_EQ(first.size(), static_cast<size_t>(BabyDemoScene::cPoses));
    EXPECT_EQ(std::set<uint32_t>(first.begin(), first.end()).size(), first.size());
    EXPECT_EQ(poses(), first);
    // Every frame alike, the baby's own play included.
    EXPECT_EQ(testsupport::FirstPartingFrame(frames[0], frames[1]), "");
}

TEST_F(BabyDemoTest, AFigureLeftCleanWhenItsStepChangesNothingShowsWhatARedrawEveryStepShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::KeptCleanAgainstRedrawn<BabyDemoScene>(*backend, sandbox.Root(), window, cBabyDemoWidth,
                                                                  cBabyDemoHeight, presented),
              "");
    EXPECT_LE(presented[1], presented[0]);
}

TEST_F(BabyDemoTest, FiguresDrawnFromTheirKeptPicturesShowWhatPaintingEveryDrawingShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::SameFramesEitherWay<BabyDemoScene>(FigurePictures::s_Reuse, *backend, sandbox.Root(), window,
                  cBabyDemoWidth, cBabyDemoHeight, presented),
              "");
}

} // namespace
