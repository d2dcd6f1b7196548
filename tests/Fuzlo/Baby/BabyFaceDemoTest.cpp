// The baby face demo run with the headless backend on the starter content:
// each emotion's face reaches its channels through lead-in and hold, a
// tired baby's neutral face frowns, the crying runs into sobs with welling
// and falling tears whose voice actions are heard in the device's log, the
// soothed baby stops, and a click sets it crawling through the walk
// states. Two runs draw the same frames (checksums without the text).

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "BabyFaceDemoScene.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/Sprite_Tears.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Engine/Sound/DxSoundFixture.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Platform/System/Clock.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "Figure/FigurePictures.h"
#include "support/FrameRuns.h"

namespace {

// The sounds of the variants' lists the voice actions play, by action.
const std::map<int, std::set<int>> cFaceDemoSoundsOf = {
    {112, {5, 6}}, {105, {7}}, {106, {9}}, {107, {8}}, {359, {3}}};

class BabyFaceDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "baby faces", cBabyFaceDemoWidth, cBabyFaceDemoHeight);
        plat::SetWallClockForTesting(1'700'000'000);
    }

    void TearDown() override
    {
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    static std::string Segment(const BabyFaceDemoScene& scene)
    {
        return scene.Current() != nullptr ? scene.Current()->Name() : "";
    }

    // What the test reads each frame.
    struct Seen {
        std::map<std::string, std::pair<BabyLayerToken, BabyLayerToken>> channelsAtEnd;
        std::map<std::string, FacialExpressionToken> expressionAtEnd;
        std::map<std::string, int> mouthLayerAtEnd;
        std::set<int> phases;
        std::set<int> voiceActions;
        bool welled = false;
        bool tearsLeftLimbo = false;
        bool outOfWindow = false;
        int stageAfterSoothing = 0;
        std::vector<int> sounds;
        std::vector<int> soundActions;
        // The states and actions seen in a walk segment.
        std::map<std::string, std::set<int>> walkStates;
        std::map<std::string, std::set<int>> walkActions;
    };
};

TEST_F(BabyFaceDemoTest, FacesFollowTheFeelingsTheCryingIsHeardAndClicksStartWalks)
{
    BabyFaceDemoScene scene;
    BabySprite& baby = scene.Baby();
    ASSERT_EQ(baby.m_layerTokens.GetSize(), 3);

    // The data of each voice sound, as the baby's sound list plays it.
    plat::HeadlessAudio& audio = backend->Audio();
    std::map<uint64_t, int> soundOf;
    for (int sound : {3, 5, 6, 7, 8, 9}) {
        audio.ClearLog();
        baby.XSoundPlay(sound, XSoundFX(), nullptr);
        const std::vector<plat::AudioLogEntry> plays = dxtest::PlaysOf(audio);
        ASSERT_EQ(plays.size(), 1u) << sound;
        soundOf[plays.back().dataHash] = sound;
    }
    ASSERT_EQ(soundOf.size(), 6u);
    audio.ClearLog();

    Seen seen;
    Sprite_Tears* tear = baby.m_tearSprite1;
    ASSERT_NE(tear, nullptr);
    Area* limbo = g_Oberon.GetArea("Limbo");
    size_t played = 0;
    while (!scene.Done()) {
        const std::string segment = Segment(scene);
        // A short voice action can play its sound and end within one frame.
        const int voiceBefore = baby.GetCloneBlock().m_TrackAction[0];
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        // The whole figure stays in the window, sitting, crying or crawling.
        const XRect body = baby.GetDrawRect();
        seen.outOfWindow = seen.outOfWindow || body.left < 0 || body.top < 0 ||
                           body.right > cBabyFaceDemoWidth || body.bottom > cBabyFaceDemoHeight;
        if (baby.m_cryingStage != -1) {
            seen.phases.insert(baby.m_cryingPhase);
            seen.welled = seen.welled || baby.m_tearsWelling;
        }
        seen.tearsLeftLimbo = seen.tearsLeftLimbo || tear->GetInHost() != limbo;
        const int voice = baby.GetCloneBlock().m_TrackAction[0];
        if (voice != -1)
            seen.voiceActions.insert(voice);
        // The voice's sounds among the device's plays (footsteps and the
        // room's sounds are others).
        const std::vector<int> sounds = dxtest::SoundsPlayed(audio, soundOf);
        for (; played < sounds.size(); ++played) {
            if (sounds[played] == -1)
                continue;
            seen.sounds.push_back(sounds[played]);
            seen.soundActions.push_back(voice != -1 ? voice : voiceBefore);
        }
        if (segment.rfind("crawl", 0) == 0) {
            seen.walkStates[segment].insert(baby.GetCurState());
            seen.walkActions[segment].insert(baby.GetCurAction());
        }
        if (Segment(scene) != segment || scene.Done()) {
            seen.channelsAtEnd[segment] = {baby.m_layerTokens[1], baby.m_layerTokens[2]};
            seen.expressionAtEnd[segment] = baby.m_facialExpression;
            seen.mouthLayerAtEnd[segment] = baby.m_mouthLayer;
            if (segment == "soothed")
                seen.stageAfterSoothing = baby.m_cryingStage;
        }
    }

    // Each emotion: the expression at its strength, both channels at the
    // hold of the layers chosen for it.
    for (const auto& [segment, channels] : seen.channelsAtEnd) {
        const auto& [mouth, face] = channels;
        EXPECT_EQ(mouth.m_currentScript, mouth.m_targetScript) << segment;
        EXPECT_EQ(face.m_currentScript, face.m_targetScript) << segment;
    }
    const char* names[] = {"happy", "sad", "angry", "disgust", "curious", "naughty", "surprised"};
    for (int emotion = 0; emotion < 7; ++emotion) {
        for (const int strength : {BabyFaceDemoScene::cLowStrength, BabyFaceDemoScene::cHighStrength}) {
            const std::string segment =
                std::string(names[emotion]) + (strength == BabyFaceDemoScene::cLowStrength ? " low" : " high");
            ASSERT_TRUE(seen.expressionAtEnd.count(segment)) << segment;
            EXPECT_EQ(seen.expressionAtEnd[segment].m_expression, emotion) << segment;
            EXPECT_EQ(seen.expressionAtEnd[segment].m_intensity, strength) << segment;
            EXPECT_EQ(seen.channelsAtEnd[segment].first.m_targetScript,
                baby.GetBabyLayerScript(seen.mouthLayerAtEnd[segment], 1))
                << segment;
        }
    }
    // The strong emotions' mouths differ from the weak ones' somewhere.
    EXPECT_NE(seen.mouthLayerAtEnd["sad low"], seen.mouthLayerAtEnd["sad high"]);
    // Tired: the even mood's face with the tired mouth, the frown (9).
    EXPECT_EQ(seen.expressionAtEnd["tired"].m_expression, 13);
    EXPECT_EQ(seen.mouthLayerAtEnd["tired"], 9);
    EXPECT_EQ(seen.channelsAtEnd["tired"].first.m_targetScript, 296);

    // Crying: whimper, cry and sobs, tears welling and falling from the eyes,
    // then soothed to the end.
    EXPECT_TRUE(seen.phases.count(0) && seen.phases.count(1) && seen.phases.count(2));
    EXPECT_TRUE(seen.welled);
    EXPECT_TRUE(seen.tearsLeftLimbo);
    EXPECT_TRUE(seen.voiceActions.count(112));
    EXPECT_TRUE(seen.voiceActions.count(105) || seen.voiceActions.count(107));
    EXPECT_EQ(seen.stageAfterSoothing, -1);
    EXPECT_FALSE(seen.outOfWindow);
    // Every sound the device played is its voice action's, in order.
    ASSERT_FALSE(seen.sounds.empty());
    for (size_t i = 0; i < seen.sounds.size(); ++i) {
        // The babble is also the sitting baby's own voice action (13, on its
        // main track, when it wants to say a word): not the voice track's.
        if (seen.sounds[i] == 3 && seen.soundActions[i] == -1)
            continue;
        const auto it = cFaceDemoSoundsOf.find(seen.soundActions[i]);
        ASSERT_NE(it, cFaceDemoSoundsOf.end()) << i << " action " << seen.soundActions[i];
        EXPECT_TRUE(it->second.count(seen.sounds[i])) << i << " sound " << seen.sounds[i];
    }
    EXPECT_TRUE(std::count(seen.sounds.begin(), seen.sounds.end(), 7) + std::count(seen.sounds.begin(), seen.sounds.end(), 8) > 0);

    // Each click sent it crawling through the walk states, with the steps
    // locomotion chooses (the demo's baby crawls): to the floor point, then
    // to the toy.
    for (const char* segment : {"crawl to the floor", "crawl to the toy"}) {
        EXPECT_TRUE(seen.walkStates[segment].count(eBabyState_PerformLocomote)) << segment;
        const std::set<int>& actions = seen.walkActions[segment];
        EXPECT_TRUE(actions.count(15) + actions.count(71) + actions.count(72) > 0) << segment;
    }
    EXPECT_EQ(baby.m_locomoteTarget.Get(), scene.Toy());
}

// A click sends the baby to a point on each side of it: it turns toward
// the point, crawls there and arrives within a bounded number of frames.
TEST_F(BabyFaceDemoTest, ABabySentToAPointOnAnySideCrawlsThereAndArrives)
{
    struct Case {
        const char* side;
        XPoint from;
        XPoint point;
    };
    const Case cases[] = {
        {"left", XPoint(600, 620), XPoint(150, 630)},
        {"right", XPoint(300, 620), XPoint(820, 640)},
        {"nearer the viewer", XPoint(460, 530), XPoint(480, 680)},
        {"farther back", XPoint(460, 690), XPoint(430, 530)},
        {"back and right", XPoint(250, 700), XPoint(700, 540)},
    };
    constexpr int cMaxFrames = 400;
    for (const Case& c : cases) {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("walk " + std::string(c.side)));
        BabyFaceDemoScene scene;
        BabySprite& baby = scene.Baby();
        scene.Step();
        baby.SetDrawPoint(c.from);
        scene.Click(c.point.x, c.point.y);
        // The walk starts at the click; it is over when the baby is back in
        // no state (it may spin on the spot on the way).
        ZuraSprite* target = baby.m_locomoteTarget.Get();
        const int first = baby.GetCurState();
        const bool walked = first == eBabyState_Locomote || first == eBabyState_PerformLocomote ||
                            first == eBabyState_SpinOnAFoot;
        int frames = 0;
        for (; frames < cMaxFrames && baby.GetCurState() != eBabyState_None; ++frames)
            scene.Step();
        EXPECT_TRUE(walked) << c.side;
        EXPECT_LT(frames, cMaxFrames) << c.side;
        EXPECT_EQ(baby.GetCurState(), eBabyState_None) << c.side;
        ASSERT_NE(target, nullptr) << c.side;
        EXPECT_TRUE(baby.IsLocomotionTargetReached(target, false)) << c.side;
        EXPECT_EQ(baby.GetSpriteLocation1(target), c.point) << c.side;
    }
}

TEST_F(BabyFaceDemoTest, TwoRunsDrawTheSameFrames)
{
    int run = 0;
    const auto frames = [this, &run] {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++run)));
        plat::MoveWindowTo(window, 0, 0, cBabyFaceDemoWidth, cBabyFaceDemoHeight, true);
        BabyFaceDemoScene scene;
        std::vector<uint32_t> sums;
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            sums.push_back(
                testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
        }
        return sums;
    };
    const std::vector<uint32_t> first = frames();
    EXPECT_GT(std::set<uint32_t>(first.begin(), first.end()).size(), first.size() / 4);
    EXPECT_EQ(testsupport::FirstPartingFrame(first, frames()), "");
}

TEST_F(BabyFaceDemoTest, FiguresLeftCleanWhenTheirStepChangesNothingShowWhatARedrawEveryStepShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::KeptCleanAgainstRedrawn<BabyFaceDemoScene>(*backend, sandbox.Root(), window,
                  cBabyFaceDemoWidth, cBabyFaceDemoHeight, presented),
              "");
    EXPECT_LE(presented[1], presented[0]);
}

TEST_F(BabyFaceDemoTest, FiguresDrawnFromTheirKeptPicturesShowWhatPaintingEveryDrawingShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::SameFramesEitherWay<BabyFaceDemoScene>(FigurePictures::s_Reuse, *backend, sandbox.Root(), window,
                  cBabyFaceDemoWidth, cBabyFaceDemoHeight, presented),
              "");
}

} // namespace
