// The baby talk demo run with the headless backend on the starter content,
// its words said through the scripted recogniser: the babies hear them
// with the starter word list's phrase indexes, meet once with one value,
// turn their heads to the toy held out and to the player at another baby's
// name, talk about the ball and learn its word, name the block held out,
// have the ball's word corrected, imitate a toy word they did not know,
// look into the mirror once dressed and poop, talk on their own, and one
// reads a picture book and answers the page's word; the frames change with
// what they do; the overlay is read as data. Two runs of one seed show the
// same voices and frames.

#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "BabyTalkDemoScene.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/GoalManager.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Objects/Sprite_Util.h"
#include "Platform/System/Clock.h"
#include "Speech/CustomDictionary.h"
#include "World/Oberon.h"
#include "support/FrameRuns.h"

namespace {

class BabyTalkDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "baby talk", cBabyTalkDemoWidth, cBabyTalkDemoHeight);
        plat::SetWallClockForTesting(1'700'000'000);
    }

    void TearDown() override
    {
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Runs the script up to the start of the named segment; every frame
    // checked with `each`.
    template <class Each>
    static void RunUntil(BabyTalkDemoScene& scene, const char* segment, Each each)
    {
        while (!scene.Done() && std::string(scene.Current()->Name()) != segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
            each();
        }
        ASSERT_FALSE(scene.Done()) << segment;
    }
    static void RunUntil(BabyTalkDemoScene& scene, const char* segment)
    {
        RunUntil(scene, segment, [] {});
    }

    static bool HasGoal(BabySprite& baby, int goal)
    {
        for (int slot = 0; slot < GoalManager::cNumGoalSlots; ++slot)
            if (baby.GetGoalManager()->GetGoal(slot).m_Index == goal)
                return true;
        return false;
    }

    uint32_t Checksum(BabyTalkDemoScene& scene)
    {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    }
};

TEST_F(BabyTalkDemoTest, TheBabiesMeetLookListenAndLearnTheBallsWord)
{
    BabyTalkDemoScene scene;
    BabySprite& ava = scene.Baby(0);
    BabySprite& pip = scene.Baby(1);
    const uint32_t first = Checksum(scene);
    RunUntil(scene, "held out");
    const int value = ava.GetRelationshipValueToOtherBaby(&pip);
    EXPECT_TRUE(value == 0 || value == 100) << value;
    EXPECT_EQ(pip.GetRelationshipValueToOtherBaby(&ava), value);
    EXPECT_NE(scene.Overlay()[0].find("likes Pip " + std::to_string(value)), std::string::npos) << scene.Overlay()[0];

    // The toy held out: both babies turn their heads to it for a while.
    bool looked[2] = {false, false};
    RunUntil(scene, "names", [&] {
        for (int i = 0; i < 2; ++i)
            looked[i] = looked[i] || scene.Baby(i).GetDivertedAttentionSprite() == scene.Toy() ||
                        scene.Baby(i).GetTargetHeadSprite() == scene.Toy();
    });
    EXPECT_TRUE(looked[0]);
    EXPECT_TRUE(looked[1]);

    // The name and the praise were said to the scripted recogniser: the
    // session gave them their phrase indexes from the starter word list,
    // and each baby filed them in its history.
    RunUntil(scene, "praise");
    EXPECT_EQ(scene.LastPhrase(), CustomDictionary::cFirstNamePhrase);
    RunUntil(scene, "the ball's name");
    const VoiceRecWordIndex praise = g_Dictionary.GetVoiceRecWordIndexForString(BabyTalkDemoScene::cPraiseWords);
    ASSERT_NE(praise, eVoiceRecWord_None);
    EXPECT_EQ(scene.LastPhrase(), praise);
    for (int i = 0; i < 2; ++i) {
        ASSERT_GT(scene.Baby(i).m_voicePhraseHistory.GetN(), 1) << i;
        EXPECT_EQ(scene.Baby(i).m_voicePhraseHistory[0].m_Phrase, praise) << i;
        EXPECT_EQ(scene.Baby(i).m_voicePhraseHistory[1].m_Phrase, CustomDictionary::cFirstNamePhrase) << i;
    }
    // The ball's name: a teaching conversation, answered with praise and
    // the word; the word grows stronger.
    const int before = scene.WordStrength(0) + scene.WordStrength(1);
    bool teaching = false;
    RunUntil(scene, "scolding", [&] {
        teaching = teaching || HasGoal(ava, eBabyGoal_TeachingConversation) ||
                   HasGoal(pip, eBabyGoal_TeachingConversation);
    });
    EXPECT_TRUE(teaching);
    EXPECT_GT(scene.WordStrength(0) + scene.WordStrength(1), before);
    // Pip's name is another baby's name to Ava: she turns to the player.
    RunUntil(scene, "another name");
    bool toPlayer = false;
    RunUntil(scene, "unrecognised", [&] {
        toPlayer = toPlayer || (ava.GetDivertedAttentionSprite() != nullptr &&
                                   ava.GetDivertedAttentionSprite() == ava.m_utilSprite4.Get());
    });
    EXPECT_TRUE(toPlayer);

    // The block held out: a baby names it.
    RunUntil(scene, "correction");
    EXPECT_TRUE(scene.SeenOf(0).namedBlock || scene.SeenOf(1).namedBlock);
    // The ball's word answered with "no": the word the baby said weakens.
    bool corrected = false;
    int strengths[2] = {scene.WordStrength(0), scene.WordStrength(1)};
    RunUntil(scene, "imitation", [&] {
        for (int i = 0; i < 2; ++i) {
            corrected = corrected || scene.WordStrength(i) < strengths[i];
            strengths[i] = scene.WordStrength(i);
        }
    });
    EXPECT_TRUE(corrected);
    // A toy word they did not know: imitated, and so learned.
    ASSERT_EQ(scene.WordStrength(0, BabyTalkDemoScene::cUnknownToyWords) +
                  scene.WordStrength(1, BabyTalkDemoScene::cUnknownToyWords),
        0);
    RunUntil(scene, "mirror");
    EXPECT_TRUE(scene.SeenOf(0).goals.count(eBabyGoal_ReactToSound) + scene.SeenOf(1).goals.count(eBabyGoal_ReactToSound));
    EXPECT_GT(scene.WordStrength(0, BabyTalkDemoScene::cUnknownToyWords) +
                  scene.WordStrength(1, BabyTalkDemoScene::cUnknownToyWords),
        0);
    // Pip dressed walks to the mirror and looks into it.
    RunUntil(scene, "poop");
    EXPECT_TRUE(scene.SeenOf(1).lookedInMirror);
    EXPECT_NE(pip.GetDrawPoint().x, 660);
    // Ava poops: her diaper is dirty.
    RunUntil(scene, "on their own");
    EXPECT_TRUE(scene.SeenOf(0).goals.count(eBabyGoal_Poop));
    EXPECT_EQ(static_cast<int>(ava.GetDiaperStatus()), 1);
    // Left alone, a baby says what it prepared on its own.
    bool heardOwnTalk = false;
    RunUntil(scene, "reading", [&] {
        heardOwnTalk = heardOwnTalk || scene.Overlay()[5] != "saying: Ava: -; Pip: -";
    });
    EXPECT_TRUE(scene.SeenOf(0).talkedOnItsOwn || scene.SeenOf(1).talkedOnItsOwn);
    EXPECT_TRUE(heardOwnTalk);
    // Ava reads the toys book and answers the ball's word said twice.
    while (!scene.Done()) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    EXPECT_TRUE(scene.SeenOf(0).readBook);
    EXPECT_TRUE(scene.SeenOf(0).answeredPage);
    // They met face to face; a reaction to "no" ran.
    EXPECT_TRUE(scene.SeenOf(0).goals.count(eBabyGoal_FaceToFace) || scene.SeenOf(1).goals.count(eBabyGoal_FaceToFace));
    EXPECT_TRUE(scene.SeenOf(0).goals.count(eBabyGoal_ReactToNo) || scene.SeenOf(1).goals.count(eBabyGoal_ReactToNo));
    EXPECT_NE(Checksum(scene), first);
    ASSERT_EQ(scene.Overlay().size(), 6u);
    const std::string seen = scene.Overlay()[4];
    const size_t pipFrom = seen.find("Pip:");
    ASSERT_NE(pipFrom, std::string::npos) << seen;
    EXPECT_NE(seen.find("looked in the mirror", pipFrom), std::string::npos) << seen;
    EXPECT_LT(seen.find("pooped"), pipFrom) << seen;
}

// The same seed plays the same talk: each frame's picture and what each
// baby says are the same in two runs.
TEST_F(BabyTalkDemoTest, TwoRunsOfOneSeedSayAndShowTheSame)
{
    int runs = 0;
    const auto run = [&] {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++runs)));
        plat::MoveWindowTo(window, 0, 0, cBabyTalkDemoWidth, cBabyTalkDemoHeight, true);
        std::vector<std::string> trace;
        BabyTalkDemoScene scene;
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            trace.push_back(std::to_string(Checksum(scene)) + " " + scene.Overlay()[5]);
        }
        return trace;
    };
    const std::vector<std::string> first = run();
    const std::vector<std::string> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "frame " << i;
}

} // namespace
