// The script demo run with the headless backend on the starter content,
// from a seeded generator: the actions it plays (transitions found by the
// search between the programme's actions), the layered movement, and the
// frames the stage composes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Figure/StarterBabyFixture.h"
#include "Figure/XOrbel.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "Platform/WindowSystem/Window.h"
#include "ScriptDemoScene.h"
#include "Script/ScriptSprite.h"
#include "scpasm/ScriptAssembler.h"
#include "support/PortPixels.h"

namespace {

class ScriptDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = fixture::InstallFigureDemo(sandbox, "scripts", cScriptDemoWidth, cScriptDemoHeight);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (window != nullptr)
            plat::DestroyMainWindow(window);
        DeleteGlobals();
    }

    static std::vector<std::string> Names(const std::vector<int32_t>& actions)
    {
        std::vector<std::string> out;
        for (int32_t a : actions)
            out.push_back(ScriptDemoActionName(a));
        return out;
    }

    TestSandbox sandbox{"scriptdemo"};
    plat::WindowHandle window = nullptr;
};

} // namespace

TEST_F(ScriptDemoTest, TheNameTablesAreTheScriptTexts)
{
    std::vector<std::pair<std::string, int32_t>> actions, positions;
    for (const char* file : {"baby.txt", "cu/cu.txt"}) {
        const scpasm::AssembleResult r =
            scpasm::AssembleFile(std::string(CUBBIT_CONTENT_DIR) + "/scripts/baby/" + file);
        ASSERT_TRUE(r.ok) << file;
        actions.insert(actions.end(), r.actions.begin(), r.actions.end());
        positions.insert(positions.end(), r.positions.begin(), r.positions.end());
    }
    for (const ScriptDemoName& n : ScriptDemoActions())
        EXPECT_NE(std::find(actions.begin(), actions.end(), std::pair<std::string, int32_t>(n.name, n.number)),
            actions.end())
            << n.name;
    for (const ScriptDemoName& n : ScriptDemoPositions())
        EXPECT_NE(std::find(positions.begin(), positions.end(), std::pair<std::string, int32_t>(n.name, n.number)),
            positions.end())
            << n.name;
    EXPECT_EQ(ScriptDemoActionNumber("crawl"), 7);
    EXPECT_EQ(ScriptDemoActionNumber("9"), 9);
    EXPECT_EQ(ScriptDemoActionNumber("fly"), -1);
    EXPECT_EQ(ScriptDemoActionNumber("77"), -1);
    EXPECT_EQ(ScriptDemoActionNumber(""), -1);
}

TEST_F(ScriptDemoTest, TheProgrammePlaysWithTransitionsAndTheLayeredMovement)
{
    ScriptDemoScene scene(1234, -1);
    std::vector<uint32_t> checksums;
    for (int frame = 1; frame <= 400; ++frame) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        if (frame % 100 == 0)
            checksums.push_back(
                testsupport::PortChecksum(*scene.Stage().GetDrawPort(), testsupport::ChecksumRows::PictureFromTop));
    }

    // The first round of the programme, with the transitions the search
    // found: lying and all fours are joined only through sitting.
    const std::vector<std::string> played = Names(scene.PlayedActions());
    const std::vector<std::string> firstRound = {"sitIdle", "sitToBack", "lieIdle", "backToSit", "sitIdle",
        "sitToFours", "crawl", "foursIdle", "foursToSit", "sitToBack", "lieIdle", "backToSit", "sitRock"};
    ASSERT_GT(played.size(), 5 * firstRound.size());
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 13), firstRound);

    // Throughout, each action starts in the position the one before ended
    // in, and without the transitions (and the crawl the all-fours idle
    // may nest) the programme's actions follow in order.
    const ScriptActionTables& tables = scene.Sprite().GetScripts();
    const std::vector<int32_t>& programme = ScriptDemoProgramme();
    size_t next = 0;
    for (size_t i = 0; i < scene.PlayedActions().size(); ++i) {
        const int32_t a = scene.PlayedActions()[i];
        const ScriptActionRecord* record = tables.GetActionRecord(a);
        ASSERT_NE(record, nullptr);
        if (i > 0) {
            const ScriptActionRecord* before = tables.GetActionRecord(scene.PlayedActions()[i - 1]);
            EXPECT_EQ(before->endPos, record->startPos) << "action " << i << ": " << played[i];
        }
        if (record->transitionFlag != 0 || (played[i] == "crawl" && i > 0 && played[i - 1] == "foursIdle"))
            continue;
        EXPECT_EQ(a, programme[next]) << "action " << i;
        next = (next + 1) % programme.size();
    }

    // The arm movement was started while the baby sat, and showed.
    EXPECT_EQ(scene.LayeredStarts(), (std::vector<int>{104, 109, 219, 285, 370, 379}));
    EXPECT_GT(scene.LayeredFramesShown(), 10);

    // Frames 100, 200, 300 and 400 as the stage composed them, piece by
    // piece (the line at the top carries the action's number); the last one
    // equal to a full redraw.
    // (Frame 400 changed when the starter figure gained its four face points
    // and its six tear balls; all four when the crawl came to face the way
    // it goes; and all four when the stage stopped merging costly overlaps
    // into their box: fewer of the port's pixels beyond the window's dirt,
    // which never reach the screen, are refilled; and all four when the
    // face lost its edges and the lying head came to rest on its side.)
    EXPECT_EQ(checksums, (std::vector<uint32_t>{178992209u, 1929074473u, 2426943306u, 2295523309u}));
    scene.Stage().SetDirty(false);
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_EQ(testsupport::PortChecksum(*scene.Stage().GetDrawPort(), testsupport::ChecksumRows::PictureFromTop),
        checksums.back());
}

TEST_F(ScriptDemoTest, OneActionAskedForPlaysOverAndOverAndTheCrawlComesRoundTheWindow)
{
    ScriptDemoScene scene(99, ScriptDemoActionNumber("crawl"));
    bool wrapped = false;
    XRect before = scene.Sprite().GetDrawRect();
    for (int frame = 0; frame < 300; ++frame) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        const XRect r = scene.Sprite().GetDrawRect();
        wrapped = wrapped || std::abs(r.left - before.left) > 100 || std::abs(r.top - before.top) > 100;
        before = r;
        EXPECT_TRUE(r.right >= 0 && r.bottom >= 0 && r.left <= cScriptDemoWidth && r.top <= cScriptDemoHeight)
            << frame;
    }
    const std::vector<std::string> played = Names(scene.PlayedActions());
    EXPECT_GT(played.size(), 5u);
    EXPECT_EQ(played, std::vector<std::string>(played.size(), "crawl"));
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(scene.LayeredStarts().empty()) << "only while sitting";
    EXPECT_EQ(scene.StatusLine(), "action crawl (7) - position fours");
}

// The room and the pointer: the baby watches the cursor while it rocks, and
// its crawl's footsteps lie at the paws that come down.

TEST_F(ScriptDemoTest, TheHeadAndEyesFollowTheScriptedPointer)
{
    ScriptDemoScene scene(7, ScriptDemoActionNumber("sitRock"));
    ScriptSprite& baby = scene.Sprite();
    int followedLeft = 0, followedRight = 0;
    for (int frame = 0; frame < 240; ++frame) {
        // Far to the left for a while, then far to the right.
        const bool left = (frame / 30) % 2 == 0;
        scene.SetPointer(left ? 10 : cScriptDemoWidth - 10, 80);
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        if (baby.GetTargetHeadSprite() != static_cast<XSprite*>(&scene.Pointer()) || frame % 30 < 10)
            continue;
        // Settled on this side: the head turns and the eyes look that way.
        const int head = baby.GetNextBallState().m_HeadTrack.m_Rotation;
        const int eyes = baby.GetFudger(eyeTargetX).GetTarget();
        if (left) {
            EXPECT_GT(head, 0) << frame;
            EXPECT_LT(eyes, 0) << frame;
            ++followedLeft;
        } else {
            EXPECT_LT(head, 0) << frame;
            EXPECT_GT(eyes, 0) << frame;
            ++followedRight;
        }
    }
    EXPECT_GT(followedLeft, 20);
    EXPECT_GT(followedRight, 20);
}

TEST_F(ScriptDemoTest, TheCrawlsFootstepsLandWhereThePawsTouchDown)
{
    ScriptDemoScene scene(5, ScriptDemoActionNumber("crawl"));
    ScriptSprite& baby = scene.Sprite();
    XOrbel& figure = *baby.GetOrbel();
    struct Paw {
        int ball;
        EBFF inAir;
    };
    constexpr Paw paws[] = {{90, eBFF_LeftHandInAir}, {91, eBFF_RightHandInAir}, {59, eBFF_LeftFootInAir},
        {60, eBFF_RightFootInAir}};
    size_t seen = 0;
    int landed = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // The footsteps are placed before the step moves the rectangle: the
        // paws of the new pose in the rectangle the step started from.
        const XRect from = baby.GetDrawRect();
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        BallState pose = baby.GetNextBallState();
        const uint16_t flags = figure.GetBallFrameFlags(pose.m_Frame);
        for (; seen < scene.Footsteps().size(); ++seen) {
            const ScriptDemoFootstep& f = scene.Footsteps()[seen];
            EXPECT_EQ(f.kind, 0);
            bool atPaw = false;
            for (const Paw& paw : paws) {
                XPoint p;
                figure.GetBallOffset(p, pose, from, paw.ball);
                if (p.x == f.x && p.y == f.y) {
                    atPaw = true;
                    EXPECT_EQ(flags & paw.inAir, 0) << "a lifted paw made footstep " << seen;
                }
            }
            EXPECT_TRUE(atPaw) << "footstep " << seen << " at frame " << frame;
            ++landed;
        }
    }
    // Two paws come down in every stride.
    EXPECT_GE(landed, 8);
    EXPECT_EQ(landed % 2, 0);
}
