// The baby play demo run with the headless backend on the starter content:
// the walker stops at the table's foot and is drawn behind it, the block
// player takes blocks from the bucket and builds no higher than its hands
// allow, the scripted pointer tickles, the try-to-stand and throw keys run
// their states, a record put on a record player makes both babies dance
// until its song ends, and a second run under the same seed draws every frame
// alike, as does a run whose figures compute every pose not cached anew.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "BabyPlayDemoScene.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Figure/FigurePictures.h"
#include "Figure/XOrbel.h"
#include "Characters/MMouseDriver.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Objects/Match.h"
#include "Objects/PhysicsMath.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "support/FrameRuns.h"
#include "support/RoomChecksum.h"

namespace {

class BabyPlayDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "baby play", cBabyPlayDemoWidth, cBabyPlayDemoHeight);
        plat::SetWallClockForTesting(1'700'000'000);
    }

    void TearDown() override
    {
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // What a whole run showed.
    struct Run {
        std::vector<uint32_t> frames;
        bool stoppedAtTable = false;
        bool behindTable = false;
        bool drawnInFront = false; // while the depth fix says behind
        int mostBlocks = 0;
        int mostLevels = 0;
        int buildLimit = 0; // the builder's HighestWeCanBuild
        bool tickled = false;
        // The pointer slowed while the button was held in the tickle, at
        // 1.0 again once the tickle was over; the overlay said so.
        bool slowed = false;
        bool restored = false;
        bool scaleShown = false;
        int laughs = 0;
        std::vector<std::string> overlay;
        bool stood = false;
        bool thrown = false;
        int dancers = 0;      // babies seen dancing while the record played
        bool danceAfterEnd = false; // a dance started a second after the song ended
    };

    // The levels of the tallest tower: the heights its blocks rest at (a
    // block in flight or in a hand is no part of a tower; blocks side by
    // side at one height are one level).
    static int TallestTowerLevels()
    {
        int most = 0;
        const zqvector<ZuraSprite*>& contents = g_Oberon.GetHere().GetHostContents();
        for (int i = 0; i < contents.GetSize(); ++i)
            if (auto* base = dynamic_cast<Sprite_Block_X1*>(contents[i])) {
                std::vector<int> heights{base->GetDrawPoint().y};
                for (int j = 0; j < base->GetHostContents().GetSize(); ++j)
                    if (auto* block = dynamic_cast<Sprite_Block_X1*>(base->GetHostContents()[j]))
                        heights.push_back(block->GetDrawPoint().y);
                std::sort(heights.begin(), heights.end());
                int levels = 1;
                for (size_t k = 1; k < heights.size(); ++k)
                    levels += heights[k] - heights[k - 1] > 8 ? 1 : 0;
                most = std::max(most, levels);
            }
        return most;
    }

    Run RunScene()
    {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++m_Runs)));
        plat::MoveWindowTo(window, 0, 0, cBabyPlayDemoWidth, cBabyPlayDemoHeight, true);
        // A cursor-speed device that takes the tickle's scale.
        backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
        Run run;
        BabyPlayDemoScene scene;
        BabySprite& walker = scene.Baby(0);
        const XRect table = scene.Table().GetDrawRect();
        bool danced[2] = {false, false};
        bool stillDancing[2] = {false, false};
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            run.frames.push_back(
                testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
            if (walker.m_dodgedSprite.Get() == &scene.Table()) {
                run.stoppedAtTable = true;
                run.behindTable = run.behindTable || walker.m_dodgeFirstSide == 2;
                if (walker.m_dodgeFirstSide == 2)
                    run.drawnInFront = run.drawnInFront || DrawnAfter(walker, scene.Table());
                // Its hands stay at the foot (the idle action moves them a
                // few pixels).
                EXPECT_LE(walker.GetHandBorderPoint().y, table.bottom + 10);
            }
            const std::string segment = scene.Current() != nullptr ? scene.Current()->Name() : "";
            // The tower while the block play runs (the music stops it, and
            // the block in hand is put down).
            if (scene.RecordPlayer() == nullptr) {
                run.mostBlocks = std::max(run.mostBlocks, scene.Blocks());
                run.mostLevels = std::max(run.mostLevels, TallestTowerLevels());
                run.buildLimit = scene.Baby(1).HighestWeCanBuild();
            }
            run.tickled = run.tickled || walker.GetCurState() == eBabyState_Tickling;
            const float scale = g_ShlGlobals->m_mouseDriver->GetScale();
            const std::string line = scene.Overlay().front();
            run.overlay.push_back(line);
            if (segment == "tickled" && walker.AmITickling() && scale < 1.0F) {
                run.slowed = true;
                run.scaleShown = run.scaleShown || line.find("pointer scale 0.60") != std::string::npos;
            }
            if (segment == "tries to stand")
                run.restored = scale == 1.0F;
            run.stood = run.stood || walker.GetCurState() == eBabyState_TryToStand;
            run.thrown = run.thrown || (segment == "throws" && walker.m_thrownSprite.Get() == scene.Ball());
            for (int i = 0; i < 2; ++i) {
                const bool dancing = scene.Baby(i).GetCurAction() == 382;
                if (segment == "dances" && dancing)
                    danced[i] = true;
                if (segment == "the music stops" && scene.SegmentFrame() > 15 && dancing && !stillDancing[i])
                    run.danceAfterEnd = true;
                stillDancing[i] = dancing;
            }
        }
        run.dancers = danced[0] + danced[1];
        run.laughs = scene.Laughs();
        return run;
    }

    // A run in which each frame gives the picture's checksum folded with
    // both babies' rectangles and every ball's screen point; `computed` gets
    // the poses the babies' figures computed ball by ball.
    std::vector<uint32_t> RunSceneWithBallPoints(int64_t& computed, int64_t* reused = nullptr)
    {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++m_Runs)));
        plat::MoveWindowTo(window, 0, 0, cBabyPlayDemoWidth, cBabyPlayDemoHeight, true);
        std::vector<uint32_t> frames;
        BabyPlayDemoScene scene;
        const int64_t before = scene.Baby(0).GetOrbel()->GetComputedFrameCount() +
                               scene.Baby(1).GetOrbel()->GetComputedFrameCount();
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            uint32_t h = testsupport::FrameDigest(*scene.Stage().GetDrawPort());
            const auto fold = [&h](int v) { h = (h ^ static_cast<uint32_t>(v)) * 16777619u; };
            for (int i = 0; i < 2; ++i) {
                BabySprite& baby = scene.Baby(i);
                const XRect r = baby.GetDrawRect();
                for (int v : {r.left, r.top, r.right, r.bottom})
                    fold(v);
                for (int b = 0; b < baby.GetOrbel()->ActiveCount(); ++b) {
                    const XPoint p = baby.GetBallPoint(b);
                    fold(p.x);
                    fold(p.y);
                }
            }
            frames.push_back(h);
        }
        computed = scene.Baby(0).GetOrbel()->GetComputedFrameCount() +
                   scene.Baby(1).GetOrbel()->GetComputedFrameCount() - before;
        if (reused != nullptr)
            *reused = scene.Baby(0).GetOrbel()->GetUnturnedReuseCount() +
                      scene.Baby(1).GetOrbel()->GetUnturnedReuseCount();
        return frames;
    }

    // Whether the room draws `a` after (over) `b`.
    static bool DrawnAfter(ZuraSprite& a, ZuraSprite& b)
    {
        zqvector<ZuraSprite*> order;
        g_Oberon.GetHere().GetHostList(order, Match(), 0);
        int at = -1;
        int other = -1;
        for (int i = 0; i < order.GetSize(); ++i) {
            at = order[i] == &a ? i : at;
            other = order[i] == &b ? i : other;
        }
        return at > other;
    }

    // A topic's run: each frame's checksum, its segment and the overlay's
    // lines.
    struct TopicRun {
        std::vector<uint32_t> frames;
        std::vector<std::string> segments;
        std::vector<std::vector<std::string>> overlay;
        // Blocks in the room (put down, or in a tower) and whether one
        // ever had no rectangle to be drawn in.
        int blocksSeen = 0;
        bool blockUndrawn = false;

        // Whether a line holding `text` showed during `segment` (any
        // segment when empty).
        bool Showed(const std::string& segment, const std::string& text) const
        {
            for (size_t i = 0; i < overlay.size(); ++i)
                if (segment.empty() || segments[i] == segment)
                    for (const std::string& line : overlay[i])
                        if (line.find(text) != std::string::npos)
                            return true;
            return false;
        }
        // The last frame's line that starts with `start`.
        std::string Last(const std::string& start) const
        {
            for (const std::string& line : overlay.back())
                if (line.rfind(start, 0) == 0)
                    return line;
            return "";
        }
    };

    TopicRun RunTopic(BabyPlayTopic topic)
    {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++m_Runs)));
        plat::MoveWindowTo(window, 0, 0, cBabyPlayDemoWidth, cBabyPlayDemoHeight, true);
        backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
        TopicRun run;
        BabyPlayDemoScene scene(78, topic);
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            run.frames.push_back(
                testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
            run.segments.emplace_back(scene.Current() != nullptr ? scene.Current()->Name() : "");
            run.overlay.push_back(scene.Overlay());
            zqvector<ZuraSprite*> blocks;
            g_Oberon.GetHere().GetHostList(blocks, Match(), cHostRecurse);
            int seen = 0;
            for (int i = 0; i < blocks.GetSize(); ++i)
                if (auto* block = dynamic_cast<Sprite_Block_X1*>(blocks[i]);
                    block != nullptr && dynamic_cast<Sprite_Block_Bucket_X1*>(block->GetInHostZura()) == nullptr) {
                    ++seen;
                    const XRect r = block->GetDrawRect();
                    run.blockUndrawn = run.blockUndrawn || r.right <= r.left || r.bottom <= r.top;
                }
            run.blocksSeen = std::max(run.blocksSeen, seen);
        }
        return run;
    }

    // Each frame's picture folded with where the room's objects are
    // (order, rectangles, speeds, physics modes).
    std::vector<uint32_t> RunSceneWithRoom()
    {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++m_Runs)));
        plat::MoveWindowTo(window, 0, 0, cBabyPlayDemoWidth, cBabyPlayDemoHeight, true);
        backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
        std::vector<uint32_t> frames;
        BabyPlayDemoScene scene;
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            const uint64_t room = testsupport::RoomChecksum(g_Oberon.GetHere());
            frames.push_back(testsupport::FrameDigest(*scene.Stage().GetDrawPort()) ^ uint32_t(room) ^
                             uint32_t(room >> 32));
        }
        return frames;
    }

    // The window's picture after every frame, the stage copying only the
    // changed pixels of its dirt or the dirt whole.
    std::vector<uint32_t> RunSceneOnScreen(bool copyOnlyChanges)
    {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++m_Runs)));
        plat::MoveWindowTo(window, 0, 0, cBabyPlayDemoWidth, cBabyPlayDemoHeight, true);
        std::vector<uint32_t> frames;
        BabyPlayDemoScene scene;
        scene.Stage().SetCopyOnlyChanges(copyOnlyChanges);
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            const plat::ScreenSurface* surface = plat::WindowSurface(window);
            EXPECT_NE(surface, nullptr);
            if (surface == nullptr)
                break;
            frames.push_back(plat::SurfaceChecksum(*surface));
        }
        return frames;
    }

    int m_Runs = 0;
};

TEST_F(BabyPlayDemoTest, TheScriptShowsDodgingBlocksTicklingStandingAndThrowingTheSameEachRun)
{
    const Run first = RunScene();
    EXPECT_TRUE(first.stoppedAtTable);
    EXPECT_TRUE(first.behindTable);
    EXPECT_FALSE(first.drawnInFront);
    // Blocks come out of the bucket and stack (the bucket's own blocks on
    // the first), no more levels than the builder's hands allow. (A block
    // thrown at the tower may land at its foot and join it beside the base,
    // so the count of blocks may pass the number of levels.)
    EXPECT_GE(first.mostBlocks, 2);
    EXPECT_EQ(first.buildLimit, 3);
    EXPECT_LE(first.mostLevels, first.buildLimit);
    EXPECT_TRUE(first.tickled);
    EXPECT_TRUE(first.slowed);
    EXPECT_TRUE(first.scaleShown);
    EXPECT_TRUE(first.restored);
    EXPECT_GT(first.laughs, 0);
    EXPECT_TRUE(first.stood);
    EXPECT_TRUE(first.thrown);
    // Both babies dance to the record; none starts a dance once the song
    // has ended.
    EXPECT_EQ(first.dancers, 2);
    EXPECT_FALSE(first.danceAfterEnd);
    const Run second = RunScene();
    EXPECT_EQ(testsupport::FirstPartingFrame(first.frames, second.frames), "");
    EXPECT_EQ(first.overlay, second.overlay);
}

TEST_F(BabyPlayDemoTest, FiguresLeftCleanWhenTheirStepChangesNothingShowWhatARedrawEveryStepShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::KeptCleanAgainstRedrawn<BabyPlayDemoScene>(*backend, sandbox.Root(), window,
                  cBabyPlayDemoWidth, cBabyPlayDemoHeight, presented),
              "");
    // Steps that changed nothing were left out of the presents.
    EXPECT_LT(presented[1], presented[0]);
}

// Two babies over and behind each other, the table and the box, blocks
// carried and dropped, a baby tickled, helped up and throwing: each
// figure painted every drawing against the figures put back from their
// kept pictures, frame by frame.
TEST_F(BabyPlayDemoTest, FiguresDrawnFromTheirKeptPicturesShowWhatPaintingEveryDrawingShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::SameFramesEitherWay<BabyPlayDemoScene>(FigurePictures::s_Reuse, *backend, sandbox.Root(),
                  window, cBabyPlayDemoWidth, cBabyPlayDemoHeight, presented),
              "");
}

TEST_F(BabyPlayDemoTest, PosesCopiedFromAnEntryOfTheSameBallsShowWhatComputingEveryPoseShows)
{
    // The looking babies' steps find the neck's point in a pose and then
    // finish it with only the eyes changed: those poses are copied.
    struct Reset {
        ~Reset() { XOrbel::s_CopySameGeometry = true; }
    } reset;
    int64_t computed[2] = {};
    XOrbel::s_CopySameGeometry = false;
    const std::vector<uint32_t> everyPose = RunSceneWithBallPoints(computed[0]);
    XOrbel::s_CopySameGeometry = true;
    const std::vector<uint32_t> copied = RunSceneWithBallPoints(computed[1]);
    EXPECT_GE(everyPose.size(), 150u);
    EXPECT_EQ(testsupport::FirstPartingFrame(everyPose, copied), "");
    EXPECT_LT(computed[1], computed[0]);
}

// The babies' steps turn their poses (a crawl's heading, the last pose
// turned the new way to place the figure): poses made from the unturned
// balls of an entry show, place and point their balls as poses made from
// the frame data every time.
TEST_F(BabyPlayDemoTest, PosesTurnedFromAnEntrysUnturnedBallsShowWhatComputingEveryPoseShows)
{
    struct Reset {
        ~Reset() { XOrbel::s_ReuseUnturnedBalls = true; }
    } reset;
    int64_t computed[2] = {};
    int64_t reuses[2] = {};
    XOrbel::s_ReuseUnturnedBalls = false;
    const std::vector<uint32_t> everyPose = RunSceneWithBallPoints(computed[0], &reuses[0]);
    XOrbel::s_ReuseUnturnedBalls = true;
    const std::vector<uint32_t> reused = RunSceneWithBallPoints(computed[1], &reuses[1]);
    EXPECT_GE(everyPose.size(), 150u);
    EXPECT_EQ(testsupport::FirstPartingFrame(everyPose, reused), "");
    EXPECT_EQ(computed[1], computed[0]);
    EXPECT_EQ(reuses[0], 0);
    EXPECT_GT(reuses[1], 0);
}

// The babies walk, build, throw and knock toys about: a room whose objects
// at rest keep their settle searches ends every frame where one that walks
// every search anew does, and shows the same picture.
TEST_F(BabyPlayDemoTest, SettleSearchesKeptWhileNothingMovedEndEveryFrameAsFreshOnes)
{
    struct Reset {
        ~Reset() { g_KeepSettleSearches = true; }
    } reset;
    g_KeepSettleSearches = false;
    const std::vector<uint32_t> fresh = RunSceneWithRoom();
    g_KeepSettleSearches = true;
    const std::vector<uint32_t> kept = RunSceneWithRoom();
    EXPECT_GE(fresh.size(), 150u);
    EXPECT_EQ(testsupport::FirstPartingFrame(fresh, kept), "");
}

// The same scene with the pass of every object at rest run whole, and with
// the objects lying still answered by the short pass: babies grabbing,
// carrying, dropping and throwing blocks, knocking towers down and walking
// through the toys leave every frame's room and picture alike.
TEST_F(BabyPlayDemoTest, ObjectsAtRestEndEveryFrameAsTheWholePassLeavesThem)
{
    struct Reset {
        ~Reset() { g_SkipRestingPhysics = true; }
    } reset;
    g_SkipRestingPhysics = false;
    const std::vector<uint32_t> whole = RunSceneWithRoom();
    g_SkipRestingPhysics = true;
    const std::vector<uint32_t> skipping = RunSceneWithRoom();
    EXPECT_GE(whole.size(), 150u);
    EXPECT_EQ(testsupport::FirstPartingFrame(whole, skipping), "");
}

TEST_F(BabyPlayDemoTest, TheWindowCopyingOnlyChangesShowsWhatCopyingTheDirtWholeShows)
{
    // Two babies moving over and behind each other among blocks: toys drawn
    // whole beyond the dirt as the babies pass, dirt meeting those places
    // frame after frame.
    const std::vector<uint32_t> whole = RunSceneOnScreen(false);
    const std::vector<uint32_t> changes = RunSceneOnScreen(true);
    EXPECT_GE(whole.size(), 150u);
    EXPECT_EQ(testsupport::FirstPartingFrame(whole, changes), "");
}

} // namespace

namespace {

// The first frame whose overlay lines differ between two runs, as text;
// empty when none does.
std::string FirstPartingOverlay(const std::vector<std::vector<std::string>>& a,
    const std::vector<std::vector<std::string>>& b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            std::string text = "frame " + std::to_string(i) + ":";
            for (size_t l = 0; l < std::max(a[i].size(), b[i].size()); ++l)
                text += "\n  " + (l < a[i].size() ? a[i][l] : "") + "\n  " + (l < b[i].size() ? b[i][l] : "");
            return text;
        }
    return a.size() == b.size() ? "" : "the runs differ in length";
}

// The numbers after `after` in a line, up to the next comma.
std::vector<int> NumbersAfter(const std::string& line, const std::string& after)
{
    std::vector<int> numbers;
    size_t at = line.find(after);
    if (at == std::string::npos)
        return numbers;
    std::string rest = line.substr(at + after.size());
    rest = rest.substr(0, rest.find(','));
    size_t used = 0;
    for (const char* p = rest.c_str(); *p != 0; p += used) {
        if (*p == ' ') {
            used = 1;
            continue;
        }
        numbers.push_back(std::stoi(p, &used));
    }
    return numbers;
}

TEST_F(BabyPlayDemoTest, TheDrumIsDockedAtThePianoPlayedFromBehindAndThePlayerJoinsTheJam)
{
    const TopicRun first = RunTopic(BabyPlayTopic::Music);
    // Ava walks behind the drum, docks at it and beats it.
    EXPECT_TRUE(first.Showed("the drum", "Ava: state 5 docks at the drum"));
    EXPECT_TRUE(first.Showed("the drum", "Ava: state 39 plays the drum"));
    EXPECT_GT(NumbersAfter(first.Last("Ava:"), "drum beats").at(0), 0);
    // Pip comes to her and plays along or watches and listens.
    EXPECT_TRUE(first.Showed("a second baby joins", "Pip: state 39 plays along") ||
                first.Showed("a second baby joins", "watches and listens"));
    // Pip plays the piano from behind: keys of the piano's seven.
    EXPECT_TRUE(first.Showed("the piano", "Pip: state 39 plays the piano"));
    const std::vector<int> keys = NumbersAfter(first.Last("Pip:"), "piano keys");
    ASSERT_FALSE(keys.empty());
    for (int key : keys) {
        EXPECT_GE(key, 1);
        EXPECT_LE(key, 7);
    }
    // At music stage 7 they jam: a leader composes beats for both, and the
    // pointer's drum beats make the player a member.
    EXPECT_FALSE(first.Showed("the piano", "jam: type"));
    EXPECT_TRUE(first.Showed("a jam", "members Ava, Pip") || first.Showed("a jam", "members Pip, Ava"));
    EXPECT_TRUE(first.Showed("a jam", "'s beats: +"));
    EXPECT_TRUE(first.Showed("a jam", ", the player"));
    EXPECT_GE(NumbersAfter(first.Last("player's"), "drum beats").at(0), 2);

    const TopicRun second = RunTopic(BabyPlayTopic::Music);
    EXPECT_EQ(testsupport::FirstPartingFrame(first.frames, second.frames), "");
    EXPECT_EQ(FirstPartingOverlay(first.overlay, second.overlay), "");
}

TEST_F(BabyPlayDemoTest, ABabyHeldByTheHandStandsWithThePointerSlowedAndLetGoItIsRestored)
{
    const TopicRun first = RunTopic(BabyPlayTopic::Standing);
    // Alone, a baby at stage 5 never stands upright.
    EXPECT_TRUE(first.Showed("stands alone", "Ava: state 51, locomotion stage 5, not helped, pointer scale 1.00"));
    EXPECT_FALSE(first.Showed("stands alone", "Ava's stand ended alone: last action") &&
                 first.Showed("stands alone", "alone: last action 510"));
    // Held by the hand it is helped, the pointer slowed to 0.3 ...
    EXPECT_TRUE(first.Showed("helped to stand", "Ava: state 51, locomotion stage 5, helped, pointer scale 0.30"));
    // ... and let go, the pointer is back at full speed.
    EXPECT_TRUE(first.Showed("let go", "Ava: state 51, locomotion stage 5, not helped, pointer scale 1.00") ||
                first.Showed("let go", "Ava's stand ended helped"));
    EXPECT_EQ(first.overlay.back().at(0).find("pointer scale 1.00") != std::string::npos, true);
    EXPECT_TRUE(first.Showed("helped to walk", "Pip: state 52, locomotion stage 7, helped, pointer scale 0.30"));
    EXPECT_TRUE(first.Last("Pip:").find("not helped, pointer scale 1.00") != std::string::npos);

    const TopicRun second = RunTopic(BabyPlayTopic::Standing);
    EXPECT_EQ(testsupport::FirstPartingFrame(first.frames, second.frames), "");
    EXPECT_EQ(FirstPartingOverlay(first.overlay, second.overlay), "");
}

} // namespace

namespace {

// The number just after `after` in a line (-1 without `after`).
int NumberAfter(const std::string& line, const std::string& after)
{
    const size_t at = line.find(after);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + after.size());
}

// The most the number after `after` came to in the lines starting with
// `start` over the frames of `segment`; -1 when none has it.
template <class Run>
int MostAfter(const Run& run, const std::string& segment, const std::string& start, const std::string& after)
{
    int most = -1;
    for (size_t i = 0; i < run.overlay.size(); ++i)
        if (run.segments[i] == segment)
            for (const std::string& line : run.overlay[i])
                if (line.rfind(start, 0) == 0)
                    most = std::max(most, NumberAfter(line, after));
    return most;
}

TEST_F(BabyPlayDemoTest, ThreeBabiesSetDownAtTheBucketSettleSideOnAndBuildTheSameEachRun)
{
    const TopicRun first = RunTopic(BabyPlayTopic::Blocks);
    // Each lands at the bucket and takes up the block play.
    for (const auto& [segment, name] :
        {std::pair{"Ava builds", "Ava: state 38"}, {"Pip builds", "Pip: state 8"}, {"Kit builds", "Kit: state 38"}})
        EXPECT_TRUE(first.Showed(segment, name)) << segment;
    EXPECT_TRUE(first.Showed("Ava builds", "goal playBlocks, plan playBlocks"));
    // Hands that never fumble a grasp stack blocks from the bucket.
    EXPECT_GE(MostAfter(first, "Ava builds", "Ava:", "(tallest"), 2);
    EXPECT_GE(MostAfter(first, "Kit builds", "Kit:", "(tallest"), 2);
    // Pip's fumbling hands build or ask the player for a block.
    EXPECT_TRUE(MostAfter(first, "Pip builds", "Pip:", "(tallest") >= 1 || first.Showed("Pip builds", "asked for blocks"));
    // The blocks taken out and put down are drawn, in the hand and after.
    EXPECT_GE(first.blocksSeen, 3);
    EXPECT_FALSE(first.blockUndrawn);

    const TopicRun second = RunTopic(BabyPlayTopic::Blocks);
    EXPECT_EQ(testsupport::FirstPartingFrame(first.frames, second.frames), "");
    EXPECT_EQ(FirstPartingOverlay(first.overlay, second.overlay), "");
}

TEST_F(BabyPlayDemoTest, ABookDrawsTheBabiesAndEachStyleOfRecordGivesItsDanceOrSongUntilTheMusicStops)
{
    const TopicRun first = RunTopic(BabyPlayTopic::Book);
    for (const char* name : {"Ava:", "Pip:"}) {
        SCOPED_TRACE(name);
        const std::string baby(name);
        EXPECT_TRUE(first.Showed("the book", baby + " state 37"));
        EXPECT_TRUE(first.Showed("the book", "looks at the book"));
        EXPECT_TRUE(first.Showed("a lively record", baby + " state 31, action 382"));
        EXPECT_TRUE(first.Showed("the special dance", baby + " state 31, action 663"));
        EXPECT_TRUE(first.Showed("a lullaby", baby + " state 31, action 387"));
        EXPECT_FALSE(first.Showed("a lullaby", baby + " state 31, action 382"));
        // Within a second or so of the song's end the music goal is over.
        EXPECT_EQ(first.Last(baby).find("reactToMusic"), std::string::npos) << first.Last(baby);
    }
    EXPECT_TRUE(first.Showed("a lively record", "record: Row Row.mid, style 1, playing"));
    EXPECT_TRUE(first.Showed("a lullaby", "record: Twinkle.mid, style 2, playing"));
    EXPECT_EQ(first.Last("record:"), "record: Twinkle.mid, style 2, stopped");

    const TopicRun second = RunTopic(BabyPlayTopic::Book);
    EXPECT_EQ(testsupport::FirstPartingFrame(first.frames, second.frames), "");
    EXPECT_EQ(FirstPartingOverlay(first.overlay, second.overlay), "");
}

TEST_F(BabyPlayDemoTest, AButterflyAndAMouseAreChasedAndTheChaseGoesOnWhenTheyComeNear)
{
    const TopicRun first = RunTopic(BabyPlayTopic::Chase);
    for (const char* name : {"Ava:", "Pip:", "Kit:"})
        EXPECT_TRUE(first.Showed("the chase", std::string(name) + " state 33, action 432, goal chaseSprite, plan chaseSprite") ||
                    first.Showed("the chase", std::string(name) + " state 33, action 432, goal chaseSprite, plan reachOut"))
            << name;
    // Kit catches up with the mouse and, the mouse running on, goes after
    // it again.
    size_t caught = first.overlay.size();
    for (size_t i = 0; i < first.overlay.size() && caught == first.overlay.size(); ++i)
        for (const std::string& line : first.overlay[i])
            if (line.rfind("Kit:", 0) == 0 && NumberAfter(line, "mouse") < 40)
                caught = i;
    ASSERT_LT(caught, first.overlay.size());
    bool again = false;
    for (size_t i = caught; i < first.overlay.size(); ++i)
        for (const std::string& line : first.overlay[i])
            again = again || (line.rfind("Kit:", 0) == 0 && line.find("plan chaseSprite") != std::string::npos &&
                                 NumberAfter(line, "mouse") > 150);
    EXPECT_TRUE(again);

    const TopicRun second = RunTopic(BabyPlayTopic::Chase);
    EXPECT_EQ(testsupport::FirstPartingFrame(first.frames, second.frames), "");
    EXPECT_EQ(FirstPartingOverlay(first.overlay, second.overlay), "");
}

} // namespace
