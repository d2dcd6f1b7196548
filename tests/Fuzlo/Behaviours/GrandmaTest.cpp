// Grandma's visit: a baby carried off beyond the left edge, whose file then
// moves to Rizeziz'a Razur, and a baby carried in that sets down and goes
// back to its goals.
#include "BehaviourFixture.h"

#include <filesystem>

#include "Behaviours/Grandma.h"
#include "Characters/EmotionManager.h"
#include "Foundation/PathUtil.h"
#include "World/Sprite_Hand.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cReturnGlideFrames = 30; // the glide in from the left

namespace fs = std::filesystem;

// A baby that logs the concepts it prepares words for.
class WordBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    // Logs the concept number first, then passes the call on so the baby still gets its words as
    // usual. Overriding this overload hides the base class's others by name, so the
    // using-declaration below brings them back.
    void GetABabyVocalization(VocalizationToken& token, WordConceptIndex word, int32_t tone, bool a, bool b) override
    {
        m_Words.push_back(static_cast<int>(word));
        FrameBaby::GetABabyVocalization(token, word, tone, a, b);
    }
    using FrameBaby::GetABabyVocalization;
    std::vector<int> m_Words;
};

// Builds the two things a send touches, the record tables and the files on disk, and reads back
// the words spoken and the state of the hands.
class GrandmaTest : public BehaviourTest {
protected:
    // An adopted record for the session id, with its file in the adopted
    // folder.
    void Adopt(int16_t id, const char* name)
    {
        LoadInfo info;
        info.itsClassID = id;
        SafeStringCopy(info.itsName, name, sizeof info.itsName);
        // The two tables run in parallel: both get an entry here, so one index means the same baby
        // in each.
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(new FuzloInfo));
        fs::create_directories(Adopted());
        std::ofstream(Adopted() / (std::string(name) + ".baby")) << "baby " << name;
    }
    fs::path Adopted() const { return m_Sandbox.Program() / "Adopted Cubbit"; }
    fs::path House() const { return m_Sandbox.Program() / "Rizeziz'a Razur"; }

    // Counts how often concept 32 was asked for; the tests expect one request per visit, however
    // many frames run.
    static int GrandmaWords(const WordBaby& baby)
    {
        return static_cast<int>(std::count(baby.m_Words.begin(), baby.m_Words.end(), 32));
    }
    static bool HandsFree()
    {
        return g_HandL->IsHandAvailable() && g_HandR->IsHandAvailable();
    }
};

TEST_F(GrandmaTest, ABabyCarriedOffIsSentWithItsOwnRecordWithinTheGlidesFrames)
{
    WordBaby* baby = StarterBaby<WordBaby>(300, XPoint(500, 300));
    MakeHands();
    // Bea goes in first, so the departing baby's record sits at index 1. A send that simply took
    // record 0 would remove Bea and fail the checks below.
    Adopt(299, "Bea");
    Adopt(baby->GetSessionID(), "Ava");
    // Drops whatever was logged during setup, so the count below covers the flight alone.
    baby->m_Words.clear();
    baby->FlyOffToGrandmasHouse();
    EXPECT_EQ(baby->GetCurState(), eBabyState_GrandmaGo);
    EXPECT_FALSE(baby->GetGoalManager()->GetGoalProcessing());
    EXPECT_FALSE(HandsFree());
    EXPECT_EQ(g_ShlGlobals->m_currentCharacter, baby);
    // |500 - (0 - 1000)| / 15 = 100 frames at most.
    EXPECT_EQ(BabyStateGrandmaGo::GlideFrames(500, 0), 100);
    int frames = 0;
    // The cap of 120 frames lies above the 100 of the glide, so a baby that never leaves fails the
    // test instead of hanging it.
    while (!baby->GetShouldIBeDeleted() && frames < 120) {
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(baby->GetShouldIBeDeleted());
    // 100 frames of glide and one more to finish.
    EXPECT_LE(frames, 101);
    EXPECT_EQ(GrandmaWords(*baby), 1);
    EXPECT_TRUE(HandsFree());
    // Record 1 (the baby's own) left the tables; the other stays.
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, "Bea");
    EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(), 1);
    EXPECT_FALSE(fs::exists(Adopted() / "Ava.baby"));
    EXPECT_TRUE(fs::exists(House() / "Ava.baby"));
    EXPECT_TRUE(fs::exists(Adopted() / "Bea.baby"));
    // Nothing more happens while the world has not deleted it yet.
    Frames(5);
    // Still one word and one record after five more frames: the send must not run again on a baby
    // already marked for deletion.
    EXPECT_EQ(GrandmaWords(*baby), 1);
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
}

TEST_F(GrandmaTest, ABabyWithoutARecordStillLeavesAndTheHandsLetGo)
{
    FrameBaby* baby = StarterBaby(300, XPoint(200, 300));
    MakeHands();
    Adopt(299, "Bea");
    // Counted beforehand, since the check below only asks that the log has grown.
    const size_t warnings = m_Backend->MessageBoxLog().size();
    baby->FlyOffToGrandmasHouse();
    // From x = 200 the same sum gives 1200 / 15 = 80 frames, so 100 leaves room.
    ASSERT_TRUE(FramesUntil([&] { return baby->GetShouldIBeDeleted(); }, 100));
    EXPECT_TRUE(HandsFree());
    EXPECT_GT(m_Backend->MessageBoxLog().size(), warnings);
    // Bea's session id 299 does not match the baby's 300, so her record and file must stay.
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    EXPECT_TRUE(fs::exists(Adopted() / "Bea.baby"));
}

TEST_F(GrandmaTest, ABabyTakenAsleepIsCarriedInItsAsleepPose)
{
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    SetEnergy(*baby, 40);
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Sleep, 99, g_EmptySprite, g_EmptySprite, 1, -1, -1));
    // The sleep goal must already have taken effect, or the pose check below would prove nothing.
    ASSERT_TRUE(baby->AreWeAsleep());
    Frames(2);
    baby->FlyOffToGrandmasHouse();
    EXPECT_EQ(baby->m_heldSleepLevel, 100);

    // The counterpart: a baby taken awake keeps level 0, so the 100 above comes from being asleep.
    FrameBaby* awake = StarterBaby(301);
    awake->FlyOffToGrandmasHouse();
    EXPECT_EQ(awake->m_heldSleepLevel, 0);
}

TEST_F(GrandmaTest, AReturningBabyArrivesWithinItsTimeThenShowsItsEmotionWithGoalsOn)
{
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    // Makes this the first load, which the wanted value 31 checked below depends on.
    baby->GetFuzloInfo()->m_LoadCount = 1;
    MakeHands();
    baby->NewState(eBabyState_GrandmaReturn);
    EXPECT_FALSE(baby->GetGoalManager()->GetGoalProcessing());
    EXPECT_FALSE(HandsFree());
    EXPECT_LT(baby->GetDrawPoint().x, 0);
    // 30 glide frames plus two spare, so 32 at most.
    ASSERT_TRUE(FramesUntil([&] { return BabyFields(*baby).m_stateFlag3; }, cReturnGlideFrames + 2));
    // The hands withdraw (over their own animation).
    EXPECT_GT(baby->GetDrawPoint().x, 0);
    // The first load always wants the player.
    EXPECT_EQ(BabyFields(*baby).m_whatICurrentlyWant, 31);
    // Goals come back on later than the arrival itself, hence a separate and longer limit of 140
    // frames.
    ASSERT_TRUE(FramesUntil([&] { return baby->GetGoalManager()->GetGoalProcessing(); }, 14 * 10));
    GoalToken* emotional = nullptr;
    // The lookup hands the goal back through its first argument and returns its index, so zero or
    // more means it was found.
    EXPECT_GE(baby->GetGoalManager()->GetCurrentGoalOf(emotional, eBabyGoal_Emotional, nullptr, nullptr, 0,
                  static_cast<EVoda>(-1)),
        0);
    ASSERT_NE(emotional, nullptr);
    EXPECT_EQ(emotional->m_Priority, 99);
}

TEST_F(GrandmaTest, ABabyMadeAfterTheSecondFrameIsCarriedInAndArrives)
{
    // The hands must exist before the baby is initialised, because InitBabySprite itself puts it
    // into the return state.
    MakeHands();
    auto* baby = new FrameBaby(nullptr);
    LoadInfo info(300, "Ava");
    info.itsClassID = 300;
    info.itsGUID.MakeGUID();
    baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, false);
    m_Babies.push_back(baby);
    EXPECT_EQ(baby->GetCurState(), eBabyState_GrandmaReturn);
    ASSERT_TRUE(FramesUntil([&] { return baby->GetGoalManager()->GetGoalProcessing(); }, 14 * 10));
    EXPECT_TRUE(BabyFields(*baby).m_stateFlag3);
}

TEST_F(GrandmaTest, TheEntryHeightIsTheHorizonUnlessSomethingStandsThere)
{
    FrameBaby* baby = StarterBaby(300, XPoint(500, 300));
    const int horizon = m_Room->GetHorizonAt(XPoint(250, 0));
    EXPECT_EQ(BabyStateGrandmaReturn::EntryHeight(*baby), horizon);
    FrameBaby* other = StarterBaby(301);
    // The box spans x 200 to 300 and 50 above and below the horizon, so it covers the point at x =
    // 250 where the horizon was read.
    other->PlaceDrawRect(XRect(200, horizon - 50, 300, horizon + 50));
    // With the spot taken, the larger y of the horizon and 480 - 200 = 280 wins: a horizon of 250
    // would give 280, one of 300 would stay 300.
    EXPECT_EQ(BabyStateGrandmaReturn::EntryHeight(*baby), std::max(horizon, 480 - 200));
}

} // namespace
} // namespace behaviourtest
