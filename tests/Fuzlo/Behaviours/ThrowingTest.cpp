// Throwing: a naughty hit recorded once with the current time (and read
// back by the goal choice as a fresh throw), the hit reaction, the throw
// without a target, the approach by the side the target lies on, the
// hand-over to block play and the item thrown being the one carried.
#include "ItemFixture.h"

#include <algorithm>
#include <sstream>

#include "Behaviours/Throwing.h"
#include "Characters/EmotionManager.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cHitReaction = 672; // the reaction of a baby hit

class ThrowingTest : public ItemTest {
protected:
    HandBaby* Baby(int16_t id, XPoint at)
    {
        HandBaby* baby = StarterBaby<HandBaby>(id, at);
        baby->m_ChoosesGoals = false;
        return baby;
    }
    static bool HasEmotion(BabySprite& baby, int emotion)
    {
        const EmotionManager& emotions = *baby.m_emotionManager;
        for (int slot = 0; slot < emotions.GetEmotionCount(); ++slot)
            if (emotions.GetEmotion(slot).m_Index == emotion)
                return true;
        return false;
    }
    static bool SearchedAbout(const SearchLogGoals& goals, const BabySprite& other)
    {
        const std::string wanted = "search 2 " + std::to_string(other.GetSessionID());
        for (const std::string& search : goals.m_Searches)
            if (search == wanted)
                return true;
        return false;
    }
};

TEST_F(ThrowingTest, ANaughtyHitIsRecordedOnceWithTheTimeAndReadAsAFreshThrow)
{
    HandBaby* ava = Baby(300, XPoint(200, 300));
    HandBaby* pip = Baby(301, XPoint(460, 300));
    SearchLogGoals& goals = LogSearches(*ava);
    ava->SetRelationshipValueToOtherBaby(pip, 0);
    // Pip threw at Ava half an hour ago; Ava has never thrown at Pip, so her
    // goal choice looks for a goal about Pip.
    const int64_t now = plat::WallClockSeconds();
    ASSERT_TRUE(AppendThrownAtRecord(*pip->GetFuzloInfo(), ava->GetInstanceID(), now - 30 * 60));
    ava->m_ChoosesGoals = true;
    ava->GenerateNewGoal();
    EXPECT_TRUE(SearchedAbout(goals, *pip));
    ava->m_ChoosesGoals = false;
    goals.DeleteAllGoalsBeyondIndex(-1, true);
    goals.m_Searches.clear();

    // Turned right with Pip on her right: she throws from where she sits.
    Turn(*ava, -20);
    RoomToy* toy = ToyAt(ava->GetDrawPoint());
    GiveToy(*ava, *toy);
    goals.AddGoal(GoalToken(eBabyGoal_ThrowSpriteAtSprite, 98, toy, pip, 0, 1, -1));
    EXPECT_EQ(Active(*ava).m_PlanToken.m_Index, eBabyPlan_ThrowSpriteAtSprite);
    EXPECT_EQ(Active(*ava).m_PlanToken.m_Step, 5) << "no approach: straight to the throw";
    EXPECT_TRUE(HasEmotion(*ava, 5)) << "naughty";
    // The flight hits Pip: the news lasts one update each time it comes.
    for (int f = 0; f < 4; ++f) {
        ava->m_throwHitBaby = true;
        Frames(1);
    }
    const std::vector<FuzloInfo::LinkRecord>& records = ava->GetFuzloInfo()->m_thrownAtBabies;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_other, pip->GetInstanceID());
    EXPECT_EQ(static_cast<int64_t>(records[0].m_time), now);
    EXPECT_EQ(records[0].m_value, 0);
    // The interaction with Pip is stamped with the time too.
    bool stamped = false;
    for (const FuzloInfo::LinkRecord& link : ava->GetFuzloInfo()->m_Relationships)
        stamped |= link.m_other == pip->GetInstanceID() && static_cast<int64_t>(link.m_time) == now;
    EXPECT_TRUE(stamped);
    // Her own throw is younger than Pip's: no search about Pip now.
    goals.DeleteAllGoalsBeyondIndex(-1, true);
    goals.m_Searches.clear();
    ava->m_ChoosesGoals = true;
    ava->GenerateNewGoal();
    EXPECT_FALSE(SearchedAbout(goals, *pip));
    ava->m_ChoosesGoals = false;
}

TEST_F(ThrowingTest, TheMeetingListKeepsItsRecordsAcrossASaveAndStaysReadableWhenFull)
{
    FuzloInfo record;
    XGUID other;
    other.MakeGUID();
    // A time past 2038 and one at the far end of the range keep their bits.
    for (const int64_t time : {int64_t{1700000000}, int64_t{0x90000000}, int64_t{0xFFFFFFFF}})
        ASSERT_TRUE(AppendThrownAtRecord(record, other, time));
    std::stringstream saved;
    FuzloInfo::StreamOutLinks(saved, record.m_thrownAtBabies);
    std::vector<FuzloInfo::LinkRecord> read;
    FuzloInfo::StreamInLinks(saved, read);
    ASSERT_TRUE(saved);
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].m_other, other);
        EXPECT_EQ(read[i].m_time, record.m_thrownAtBabies[i].m_time);
        EXPECT_EQ(read[i].m_value, 0);
    }
    EXPECT_EQ(read[2].m_time, 0xFFFFFFFFu);
    // Full to what a saved record may hold: the oldest record gives way and
    // the list still reads back.
    record.m_thrownAtBabies.resize(FuzloInfo::c_MaxLinkRecords);
    record.m_thrownAtBabies.front().m_time = 7;
    ASSERT_TRUE(AppendThrownAtRecord(record, other, 1234));
    ASSERT_EQ(record.m_thrownAtBabies.size(), static_cast<size_t>(FuzloInfo::c_MaxLinkRecords));
    EXPECT_EQ(record.m_thrownAtBabies.back().m_time, 1234u);
    EXPECT_NE(record.m_thrownAtBabies.front().m_time, 7u);
    std::stringstream full;
    FuzloInfo::StreamOutLinks(full, record.m_thrownAtBabies);
    FuzloInfo::StreamInLinks(full, read);
    EXPECT_TRUE(full);
    EXPECT_EQ(read.size(), static_cast<size_t>(FuzloInfo::c_MaxLinkRecords));
}

TEST_F(ThrowingTest, AHitBabyFlingsWhatItCarriesAndReactsAtTopPriority)
{
    HandBaby* ava = Baby(300, XPoint(200, 300));
    HandBaby* pip = Baby(301, XPoint(460, 300));
    RoomToy* ball = ToyAt(XPoint(250, 300));
    RoomToy* carried = ToyAt(pip->GetDrawPoint());
    GiveToy(*pip, *carried);
    ASSERT_EQ(pip->GetShiftSprite(), carried);
    pip->m_Pushed.clear();
    // The ball Ava threw hits Pip.
    pip->m_hitThrower = ava;
    pip->m_hitObject = ball;
    Frames(1);
    GoalToken* reaction = nullptr;
    pip->GetGoalManager()->GetCurrentGoalOf(
        reaction, eBabyGoal_ThrowSpriteAtSprite, nullptr, nullptr, 100, static_cast<EVoda>(-1));
    const bool reacted = std::find(pip->m_Pushed.begin(), pip->m_Pushed.end(),
                             cHitReaction) != pip->m_Pushed.end();
    EXPECT_TRUE(reaction != nullptr || reacted);
    EXPECT_TRUE(reacted);
    EXPECT_EQ(pip->GetShiftSprite(), nullptr) << "what it carried is flung";
    EXPECT_FALSE(BabyHolds(*pip, carried));
    EXPECT_NE(carried->GetVelocity(), (XTPoint<double>(0, 0)));
    EXPECT_TRUE(HasEmotion(*pip, 2)) << "angry";
    EXPECT_TRUE(pip->m_Thrown.empty()) << "the reaction throws nothing back at once";
}

TEST_F(ThrowingTest, WithoutATargetTheThrowSkipsTheApproachAndMayEndAtOnce)
{
    HandBaby* ava = Baby(300, XPoint(300, 300));
    int endedAtOnce = 0;
    constexpr int cRuns = 40;
    for (int run = 0; run < cRuns; ++run) {
        RoomToy* toy = ToyAt(ava->GetDrawPoint());
        GiveToy(*ava, *toy);
        m_Trace.clear();
        ava->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ThrowSpriteAtSprite, 99, toy, g_EmptySprite, 0, 0, -1));
        ASSERT_TRUE(FramesUntil([&] { return Active(*ava).m_Index == -1; }, 200)) << run;
        EXPECT_TRUE(Traced("state " + std::to_string(eBabyState_Locomote)).empty()) << run;
        ASSERT_EQ(ava->m_Thrown.size(), static_cast<size_t>(run + 1));
        EXPECT_EQ(ava->m_Thrown.back(), toy) << "the carried item is the one thrown";
        // Ended after the throw, or after watching where it went.
        endedAtOnce += Traced("state " + std::to_string(eBabyState_Metascript)).empty() ? 1 : 0;
    }
    EXPECT_GT(endedAtOnce, 8);
    EXPECT_LT(endedAtOnce, 32);
}

TEST_F(ThrowingTest, TheApproachGoesOnlyTowardTheSideTheBabyFaces)
{
    HandBaby* ava = Baby(300, XPoint(300, 300));
    HandBaby* left = Baby(301, XPoint(100, 300));
    HandBaby* right = Baby(302, XPoint(500, 300));
    struct Case {
        int rotation;
        BabySprite* target;
        bool walks;
        int min, max;
    };
    const Case cases[] = {
        {20, left, false, 0, 0},
        {20, right, true, -30, -10},
        {-20, right, false, 0, 0},
        {-20, left, true, 10, 30},
        {0, left, true, 10, 30},
    };
    for (const Case& c : cases) {
        Turn(*ava, c.rotation);
        RoomToy* toy = ToyAt(ava->GetDrawPoint());
        GiveToy(*ava, *toy);
        GoalManager& goals = *ava->GetGoalManager();
        // A walk request sets the facing window; without one it stays.
        BabyFields(*ava).m_locoMode = -1;
        goals.AddGoal(GoalToken(eBabyGoal_ThrowSpriteAtSprite, 99, toy, c.target, 0, 0, -1));
        if (c.walks) {
            EXPECT_EQ(BabyFields(*ava).m_locoMode, 11) << c.rotation;
            EXPECT_EQ(BabyFields(*ava).m_locoFacingMin, c.min) << c.rotation;
            EXPECT_EQ(BabyFields(*ava).m_locoFacingMax, c.max) << c.rotation;
        } else {
            EXPECT_EQ(BabyFields(*ava).m_locoMode, -1) << c.rotation;
            EXPECT_EQ(Active(*ava).m_PlanToken.m_Step, 5) << c.rotation;
        }
        goals.DeleteAllGoalsBeyondIndex(-1, true);
        ava->DetachSprites(-1, 0);
        ava->NewState(eBabyState_None);
    }
}

TEST_F(ThrowingTest, ABlockThrowThatHitsNothingGoesBackToBlockPlay)
{
    HandBaby* ava = Baby(300, XPoint(300, 300));
    for (const bool blocks : {true, false}) {
        // The goal stands still (processing off) while the throw runs.
        GoalManager& goals = *ava->GetGoalManager();
        goals.SetGoalProcessingFlag(false);
        goals.AddGoal(GoalToken(blocks ? eBabyGoal_PlayBlocks : eBabyGoal_Idle, 75, g_EmptySprite, g_EmptySprite,
            0, 0, -1));
        RoomToy* toy = ToyAt(ava->GetDrawPoint());
        GiveToy(*ava, *toy);
        ava->ThrowHeldSpriteAtSprite1(g_EmptySprite);
        ava->m_Entered.clear();
        for (int f = 0; f < 30 && ava->GetCurState() == eBabyState_ThrowSpriteAtSprite; ++f)
            Frames(1);
        ASSERT_FALSE(ava->m_Thrown.empty());
        EXPECT_EQ(ava->m_Thrown.back(), toy);
        // The state that ran in the frame after the throw's.
        const bool backToBlocks = ava->GetCurState() == eBabyState_PlayBlocks ||
                                  std::find(ava->m_Entered.begin(), ava->m_Entered.end(), eBabyState_PlayBlocks) !=
                                      ava->m_Entered.end();
        EXPECT_EQ(backToBlocks, blocks);
        goals.DeleteAllGoalsBeyondIndex(-1, true);
        ava->NewState(eBabyState_None);
    }
}

TEST_F(ThrowingTest, TheThrowFilterWantsAnotherBabyAnOlderBabyAndAThrowableToy)
{
    HandBaby* ava = Baby(300, XPoint(300, 300));
    HandBaby* pip = Baby(301, XPoint(500, 300));
    RoomToy* toy = ToyAt(XPoint(320, 320));
    RoomToy* prop = ToyAt(XPoint(330, 320));
    prop->SetAdjValue(eAdjType, 4);
    ava->SetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(3), static_cast<DevelopmentStage>(4));
    struct Case {
        const char* name;
        GoalSearchContext context;
        ZuraSprite* subject;
        ZuraSprite* object;
        int score;
    };
    const Case cases[] = {
        {"another baby near", eSearch_OtherBaby, toy, pip, 200},
        {"nothing to do", eSearch_Idle, toy, pip, 0},
        {"a prop", eSearch_OtherBaby, prop, pip, 0},
        {"no one to throw at", eSearch_OtherBaby, toy, g_EmptySprite, 0},
    };
    for (const Case& c : cases) {
        int priority = 0;
        int param1 = 0;
        EXPECT_EQ(Score(*ava, eBabyGoal_ThrowSpriteAtSprite, c.context, c.subject, c.object, priority, param1),
            c.score)
            << c.name;
        if (c.score != 0) {
            EXPECT_EQ(priority, 98);
            EXPECT_EQ(param1, 0);
        }
    }
    ava->SetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(3), static_cast<DevelopmentStage>(3));
    int priority = 0;
    int param1 = 0;
    EXPECT_EQ(Score(*ava, eBabyGoal_ThrowSpriteAtSprite, eSearch_OtherBaby, toy, pip, priority, param1), 0);
}

} // namespace
} // namespace behaviourtest
