// Personality: attitudes from inherited similarity and learned averages,
// learning and reinforcement, relaxation and forgetting, favourites, fear
// and attraction, and a personality without owner.
#include <gtest/gtest.h>

#include <vector>

#include "Characters/BehaviorPrototypes.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/SBehaviorRegistry.h"
#include "MindFixture.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

using mindtest::Guid;
using mindtest::MindBaby;
using mindtest::MindItem;
using mindtest::MindPet;

using mindtest::cGoalA;
using mindtest::cGoalB;

// A chest that exists only to be the current toy chest.
class MindChest : public Sprite_Case {
public:
    // The one cell's coordinates are static because the base constructor receives them before any
    // member of this class exists.
    static constexpr int cXs[1] = {0};
    static constexpr int cYs[1] = {0};
    MindChest() : Sprite_Case(1, cXs, cYs, 10, 10, false) {}
    // Does nothing, so the chest can be built without any art files.
    void load_case_art() override {}
};

class PersonalityTest : public mindtest::MindTest {
protected:
    // Sprite attitudes that score an item of Size 50 at 60 (54 +- 9).
    void LikeSizeFiftyAtSixty() { SpriteAttitudes()[eAdjSize] = DataValue(54, 9); }
    // Intelligence is stored among the goal attitudes, at a fixed position. The range of 0 makes
    // it an exact value.
    void SetIntelligence(int value) { GoalAttitudes()[Personality::cIntelligenceIndex] = DataValue(value, 0); }
    // Lists the associations in the matrix's cell order, so the expected lists below depend on the
    // order in which sprites were taught.
    std::vector<int> Values()
    {
        std::vector<int> values;
        for (int i = 0; i < Matrix().GetCellCount(); ++i)
            values.push_back(Matrix().GetCellAssociation(i));
        return values;
    }
};

TEST_F(PersonalityTest, AToysAttitudeIsItsSimilarityPlusItsLearnedAverage)
{
    LikeSizeFiftyAtSixty();
    MindItem toy(40);
    toy.SetAdjValue(eAdjSize, 50);
    EXPECT_EQ(SpriteAttitudes().Similarity(SpriteDescriptor(XTSmartPtr<ZuraSprite*>(&toy))), 60);
    struct Case {
        int a, b, attitude;
    };
    // The average of both goals is added to the similarity of 60 and the sum is held to 0..100.
    // -20 and -30 average -25 and give 35; 40 and 40 would give 100; -90 and -90 would give -30
    // and so end at 0.
    for (const Case c : {Case{-20, -30, 35}, Case{40, 40, 100}, Case{-90, -90, 0}, Case{0, 0, 60}}) {
        // A fresh matrix for each case, because reinforcement adds to what is already there.
        Matrix() = AssociationMatrix();
        Matrix().ReinforceAssociation(&toy, cGoalA, c.a);
        // The second goal is taught nine seconds after the start, so the time handed back can be
        // told to be that of the latest lesson.
        plat::SetWallClockForTesting(mindtest::cMindStartTime + 9);
        Matrix().ReinforceAssociation(&toy, cGoalB, c.b);
        XTimestamp time(0);
        EXPECT_EQ(m_Personality.GetAttitudeTowardsSprite(&toy, time), c.attitude) << c.a << ", " << c.b;
        EXPECT_EQ(static_cast<int32_t>(time), mindtest::cMindStartTime + 9);
    }
    // Adding 5 to the largest int would overflow, so the sum has to be limited without wrapping
    // round. The next line does the same at the lower end.
    EXPECT_EQ(Personality::CalcAttitudeTowardsSprite(2147483647, 5), 100);
    EXPECT_EQ(Personality::CalcAttitudeTowardsGoal(-2147483647 - 1, -5), 0);

    // Null and the empty sprite are neutral, whatever is learned.
    MindItem empty(1);
    g_EmptySprite = &empty;
    // The lesson for null is really made, so the neutral 50 below does not come from an empty
    // matrix.
    Matrix().ReinforceAssociation(nullptr, cGoalA, -80);
    EXPECT_EQ(m_Personality.GetAttitudeTowardsSprite(nullptr), 50);
    EXPECT_EQ(m_Personality.GetAttitudeTowardsSprite(&empty), 50);
    // `empty` is a local object, so the global must let go of it before the test returns.
    g_EmptySprite = nullptr;
}

TEST_F(PersonalityTest, CharactersAndGoalsAreNeutralPlusAssociation)
{
    LikeSizeFiftyAtSixty();
    MindBaby other(700, 101, 2);
    MindPet pet(800, 102, 3);
    other.SetAdjValue(eAdjSize, 50); // inherited attitudes do not apply
    Matrix().ReinforceAssociation(&other, cGoalA, 30);
    Matrix().ReinforceAssociation(&pet, cGoalA, -70);
    // Neutral 50 plus 30. If the size of 50 counted as it does for a toy, the base would be 60 and
    // the result 90.
    EXPECT_EQ(m_Personality.GetAttitudeTowardsSprite(&other), 80);
    // 50 - 70 is -20, which is held at 0.
    EXPECT_EQ(m_Personality.GetAttitudeTowardsSprite(&pet), 0);

    SBehaviorRegistry::Initialize();
    // A strong inherited attitude that must have no effect: with a base of 90 the answers below
    // would reach 100 instead of 95.
    GoalAttitudes()[0] = DataValue(90, 0);
    // A GoalToken names its goal by its position in the registry, while the matrix is keyed by the
    // goal's class ID. The lesson must therefore be stored under the class ID to be found through
    // the token.
    const short goal = SBehaviorRegistry::GetGoal(1)->GetClassID();
    Matrix().ReinforceAssociation(&other, goal, 45);
    // Without a subject, what was learned about the goal with other sprites counts: 50 + 45 = 95.
    EXPECT_EQ(m_Personality.GetAttitudeTowardsGoal(GoalToken(1, 50, nullptr, nullptr, 0, 0, 0)), 95);
    EXPECT_EQ(m_Personality.GetAttitudeTowardsGoal(GoalToken(1, 50, &other, nullptr, 0, 0, 0)), 95);
    // The pet was taught under cGoalA only, so this goal stays neutral for it.
    EXPECT_EQ(m_Personality.GetAttitudeTowardsGoal(GoalToken(1, 50, &pet, nullptr, 0, 0, 0)), 50);
    // -1 is no position in the registry, and the answer is neutral.
    EXPECT_EQ(m_Personality.GetAttitudeTowardsGoal(GoalToken(-1, 50, nullptr, nullptr, 0, 0, 0)), 50);
}

TEST_F(PersonalityTest, LearningAboutOneItemMakesItsWholeClassKnown)
{
    // Both balls share the class 40 and differ in the second argument. The two babies share 700
    // but differ in the rest.
    MindItem ball(40);
    MindItem otherBall(40, 501);
    MindItem block(41);
    MindBaby twin(700, 101, 2);
    MindBaby twinsTwin(700, 102, 3);
    EXPECT_FALSE(m_Personality.DoIKnowOfSprite(&ball));
    m_Personality.LearnAboutSprite(&ball);
    m_Personality.LearnAboutSprite(&otherBall); // already known: nothing new
    m_Personality.LearnAboutSprite(&twin);
    EXPECT_TRUE(m_Personality.DoIKnowOfSprite(&otherBall));
    EXPECT_FALSE(m_Personality.DoIKnowOfSprite(&block));
    EXPECT_TRUE(m_Personality.DoIKnowOfSprite(&twin));
    // Items are known by class, characters one by one: the twin's twin stays unknown although it
    // shares the 700.
    EXPECT_FALSE(m_Personality.DoIKnowOfSprite(&twinsTwin));
    EXPECT_FALSE(m_Personality.DoIKnowOfSprite(nullptr));
    EXPECT_EQ(Matrix().GetSpriteKeyCount(), 2);
    EXPECT_EQ(Values(), (std::vector<int>{0, 0}));
    // Learning about a sprite needs a cell but has no goal to offer, so the cell goes under a
    // placeholder goal with the value 0. The sprite becomes known without a change in attitude.
    EXPECT_EQ(Matrix().GetGoalKey(0).GetIdentifier(), AssociationMatrix::cNoGoalClassID);
    XTimestamp time(0);
    EXPECT_EQ(Matrix().GetAssociation(&otherBall, time), 0);

    MindItem empty(1);
    g_EmptySprite = &empty;
    m_Personality.LearnAboutSprite(nullptr);
    m_Personality.LearnAboutSprite(&empty);
    EXPECT_EQ(Matrix().GetSpriteKeyCount(), 2);
    g_EmptySprite = nullptr;
}

TEST_F(PersonalityTest, RewardsAndDisciplineReachSubjectAndObject)
{
    SBehaviorRegistry::Initialize();
    const short goal = SBehaviorRegistry::GetGoal(3)->GetClassID();
    MindItem ball(40);
    MindItem block(41);
    const GoalToken token(3, 50, &ball, &block, 0, 0, 0);
    m_Personality.ReinforceAssociation(token, true, true);
    // With both flags true the strength is 1, and the subject and the object each get it in full.
    EXPECT_EQ(Values(), (std::vector<int>{1, 1}));
    EXPECT_EQ(Matrix().GetGoalKey(0).GetIdentifier(), goal);

    struct Case {
        int intelligence, strength;
    };
    // The strength is intelligence / 20, at least 1 and at most 200: 80 gives 4, 24 gives 1, and 0
    // is raised to 1. The first flag only decides the sign, minus for discipline and plus for a
    // reward.
    for (const Case c : {Case{80, -4}, Case{24, -1}, Case{0, -1}, Case{100, -5}, Case{2147483647, -200}}) {
        SetIntelligence(c.intelligence);
        EXPECT_EQ(m_Personality.CalcReinforcementStrength(false, false), c.strength) << c.intelligence;
        EXPECT_EQ(m_Personality.CalcReinforcementStrength(true, false), -c.strength) << c.intelligence;
    }
    SetIntelligence(60);
    m_Personality.ReinforceAssociation(token, false, false);
    // An intelligence of 60 gives -3, added to the 1 from the reward above: 1 - 3 = -2.
    EXPECT_EQ(Values(), (std::vector<int>{-2, -2}));

    // A goal the registry does not hold teaches nothing.
    m_Personality.ReinforceAssociation(GoalToken(SBehaviorRegistry::GetGoalCount(), 50, &ball, &block, 0, 0, 0),
        true, true);
    EXPECT_EQ(Values(), (std::vector<int>{-2, -2}));
}

TEST_F(PersonalityTest, SelfEmptySpriteAndChestGoUnderTheEmptyIdentifier)
{
    SBehaviorRegistry::Initialize();
    MindItem empty(1);
    g_EmptySprite = &empty;
    MindChest chest;
    g_Case = &chest;
    MindBaby self(700, m_Baby.GetSessionID(), 9); // another sprite with the owner's session
    MindItem ball(40);

    // The owner as subject and the empty sprite as object share one identifier, so both lessons of
    // 1 land in the same cell and make 2.
    m_Personality.ReinforceAssociation(GoalToken(0, 50, &m_Baby, &empty, 0, 0, 0), true, true);
    EXPECT_EQ(Matrix().GetSpriteKeyCount(), 1);
    EXPECT_EQ(Matrix().GetSpriteKey(0).GetIdentifier(), SpriteIdentifier());
    EXPECT_EQ(Values(), std::vector<int>{2});
    // The current chest as subject and a sprite with the owner's session as object go there too,
    // which brings the cell to 4. The owner is thus told by its session and not by its address.
    m_Personality.ReinforceAssociation(GoalToken(0, 50, &chest, &self, 0, 0, 0), true, true);
    EXPECT_EQ(Values(), std::vector<int>{4});
    // The chest is taken out of the subject only.
    m_Personality.ReinforceAssociation(GoalToken(0, 50, &ball, &chest, 0, 0, 0), true, true);
    EXPECT_EQ(Matrix().GetSpriteKeyCount(), 3);
    // The ball and the chest get a cell of 1 each. As an object the chest keeps its own
    // identifier, and the shared cell stays at 4.
    EXPECT_EQ(Values(), (std::vector<int>{4, 1, 1}));
    g_Case = nullptr;
    g_EmptySprite = nullptr;
}

TEST_F(PersonalityTest, FearAndAttractionThresholdsAreExact)
{
    MindItem ball(40);
    struct Case {
        int association;
        bool afraid, attracted;
    };
    // Both limits are exclusive: -25 and 25 have no effect yet, while -26 brings fear and 26
    // attraction.
    for (const Case c : {Case{-25, false, false}, Case{-26, true, false}, Case{25, false, false},
             Case{26, false, true}}) {
        Matrix() = AssociationMatrix();
        Matrix().ReinforceAssociation(&ball, cGoalA, c.association);
        EXPECT_EQ(m_Personality.IsAfraidOf(&ball), c.afraid) << c.association;
        EXPECT_EQ(m_Personality.IsAttractedTo(&ball), c.attracted) << c.association;
    }
    // The attitude must agree: an item liked by inheritance is not feared.
    SpriteAttitudes()[eAdjSize] = DataValue(50, 0);
    ball.SetAdjValue(eAdjSize, 50);
    Matrix() = AssociationMatrix();
    Matrix().ReinforceAssociation(&ball, cGoalA, -40);
    EXPECT_EQ(m_Personality.GetAttitudeTowardsSprite(&ball), 60);
    EXPECT_FALSE(m_Personality.IsAfraidOf(&ball));
    EXPECT_FALSE(m_Personality.IsAfraidOf(nullptr));
}

TEST_F(PersonalityTest, FavouritesSkipBowlsCharactersAndOtherTypes)
{
    MindItem first(40), tie(41), bowl(42), otherType(43), five(44), lost(45);
    MindBaby friendly(46, 101, 2);
    // All five begin as items that qualify. The lines below then spoil one value each for
    // otherType, bowl and five, so that each is left out for a single reason.
    for (MindItem* item : {&first, &tie, &bowl, &otherType, &five}) {
        item->SetAdjValue(eAdjType, 1);
        item->SetAdjValue(eAdjVoda, 1);
    }
    otherType.SetAdjValue(eAdjType, 2);
    bowl.SetAdjValue(eAdjVoda, 8);
    five.SetAdjValue(eAdjVoda, 5);
    friendly.SetAdjValue(eAdjType, 1);
    for (ZuraSprite* sprite : std::initializer_list<ZuraSprite*>{&first, &tie, &bowl, &otherType, &five, &friendly})
        g_Oberon.AddZura(*sprite);

    // The excluded ones get 100, far more than any candidate will have, so a missing exclusion
    // would show at once. `lost` is taught as well but was not added to g_Oberon.
    for (ZuraSprite* sprite : std::initializer_list<ZuraSprite*>{&bowl, &otherType, &five, &friendly, &lost})
        Matrix().ReinforceAssociation(sprite, cGoalA, 100);
    EXPECT_EQ(m_Personality.GetFavoriteSprite(1), nullptr); // nothing but exclusions
    Matrix().ReinforceAssociation(&first, cGoalA, -100);
    EXPECT_EQ(m_Personality.GetFavoriteSprite(1), nullptr); // scores 0
    // Added to the -100 already there, this leaves 20, the same as `tie` gets on the next line.
    Matrix().ReinforceAssociation(&first, cGoalA, 120);
    Matrix().ReinforceAssociation(&tie, cGoalA, 20);
    // At equal scores the earlier one wins: `first` was both added and taught before `tie`.
    EXPECT_EQ(m_Personality.GetFavoriteSprite(1), &first);
    EXPECT_EQ(m_Personality.GetFavoriteSprite(2), &otherType);
    // A single point more, 21 against 20, is enough to change the favourite.
    Matrix().ReinforceAssociation(&tie, cGoalA, 1);
    EXPECT_EQ(m_Personality.GetFavoriteSprite(1), &tie);

    // The sprites live on the stack, so they have to leave the world before the test returns.
    for (ZuraSprite* sprite : std::initializer_list<ZuraSprite*>{&first, &tie, &bowl, &otherType, &five, &friendly})
        g_Oberon.RemZura(*sprite);
}

TEST_F(PersonalityTest, RelaxationOncePerWholeSecondAndForgettingItemsDeletesNothing)
{
    MindItem ball(40, 500, 5); // an item with an instance ID of its own
    MindBaby other(700, 101, 2);
    Matrix().ReinforceAssociation(&ball, cGoalA, -10);
    m_Personality.RelaxAssociations(); // no whole second since construction
    EXPECT_EQ(Values(), std::vector<int>{-10});
    plat::SetWallClockForTesting(mindtest::cMindStartTime + 1);
    m_Personality.RelaxAssociations();
    // The second call falls in the same second and changes nothing, so the value moves one step
    // towards 0, from -10 to -9, and not two.
    m_Personality.RelaxAssociations();
    EXPECT_EQ(Values(), std::vector<int>{-9});
    plat::SetWallClockForTesting(mindtest::cMindStartTime + 2);
    m_Personality.RelaxAssociations();
    EXPECT_EQ(Values(), std::vector<int>{-8});

    Matrix().ReinforceAssociation(&other, cGoalA, 7);
    m_Personality.ForgetAboutSprite(&ball);
    // The ball's key is still there: forgetting an item leaves its associations alone, unlike
    // forgetting a character below.
    EXPECT_EQ(Matrix().GetSpriteKeyCount(), 2);
    m_Personality.ForgetAboutSprite(&other);
    // Forgetting a character does not remove its row. The row passes to the empty identifier, so
    // the count stays at 2 while the character itself is unknown again.
    EXPECT_EQ(Matrix().GetSpriteKeyCount(), 2); // the ball's and the empty identifier's
    EXPECT_FALSE(m_Personality.DoIKnowOfSprite(&other));
    EXPECT_EQ(Matrix().GetSpriteKey(1).GetIdentifier(), SpriteIdentifier());
}

TEST_F(PersonalityTest, AttitudeValuesAndAffinitiesPassThrough)
{
    GoalAttitudes()[2] = DataValue(70, 10);
    DataValue out;
    m_Personality.GetBehavioralAttitude(2, out);
    EXPECT_EQ(out.Center(), 70);
    // 70 is the centre of the stored attitude of 70 +- 10, which gives the full match of 100.
    EXPECT_EQ(m_Personality.MatchAttitude(DataValue(70, 0), 2), 100);
    EXPECT_EQ(m_Personality.MatchAttitude(DataValue(), 2), 50);
    // Positions the attitudes do not hold give the neutral value.
    for (int n : {-1, 10, 1 << 20}) {
        m_Personality.GetBehavioralAttitude(n, out);
        EXPECT_EQ(out.Center(), 50);
        EXPECT_EQ(out.Range(), 0);
    }
    MindItem ball(40);
    EXPECT_EQ(m_Personality.MatchAttitude(DataValue(50, 0), &ball), 100);
    m_Personality.SetSpriteAttitude(eAdjSize, DataValue(12, 3));
    m_Personality.GetSpriteAttitude(eAdjSize, out);
    EXPECT_EQ(out.Center(), 12);
    // c_NumValues is one past the last valid position. The value is ignored, and the attitudes do
    // not grow to make room for it.
    m_Personality.SetSpriteAttitude(SpriteDescriptor::c_NumValues, DataValue(12, 3));
    EXPECT_EQ(SpriteAttitudes().GetSize(), SpriteDescriptor::c_NumValues);

    m_Personality.SetAffinity(Guid(4), AffinityDescriptor(eAffinity_Positive, eAffinityMod_FirstBase));
    m_Personality.SetTemporaryAffinity(Guid(4), AffinityDescriptor(eAffinity_Negative, eAffinityMod_Aggressive));
    AffinityDescriptor affinity;
    EXPECT_TRUE(m_Personality.GetAffinity(Guid(4), affinity));
    // The temporary affinity covers the lasting one for the same sprite but does not overwrite it.
    EXPECT_EQ(affinity.GetType(), eAffinity_Negative);
    m_Personality.ResetAffinity(Guid(4), AffinityDescriptor());
    EXPECT_TRUE(m_Personality.GetAffinity(Guid(4), affinity));
    // Once the temporary affinity is gone, the lasting one set first shows again.
    EXPECT_EQ(affinity.GetType(), eAffinity_Positive);
}

TEST_F(PersonalityTest, WithoutOwnerEverythingIsNeutralAndNothingIsLearned)
{
    MindItem ball(40);
    Personality alone;
    const Personality copied(m_Personality); // a copy has no owner either
    // Both personalities have no owner, one from the start and one through copying, and must
    // answer each question alike without reaching for a matrix.
    for (const Personality* p : std::initializer_list<const Personality*>{&alone, &copied}) {
        EXPECT_EQ(p->GetMatrix(), nullptr);
        EXPECT_EQ(p->GetSpriteAttitudes(), nullptr);
        EXPECT_EQ(p->GetGoalAttitudes(), nullptr);
        EXPECT_EQ(p->GetAttitudeTowardsSprite(&ball), 50);
        EXPECT_EQ(p->GetAttitudeTowardsGoal(GoalToken()), 50);
        EXPECT_FALSE(p->DoIKnowOfSprite(&ball));
        EXPECT_EQ(p->GetFavoriteSprite(1), nullptr);
        DataValue out;
        p->GetBehavioralAttitude(6, out);
        EXPECT_EQ(out.Center(), 50);
    }
    // Without an owner there is nowhere to store a lesson, so these calls do nothing. The count
    // below is read from the fixture's own matrix, which the copied source personality uses.
    alone.LearnAboutSprite(&ball);
    alone.ReinforceAssociation(GoalToken(-1, 50, &ball, nullptr, 0, 0, 0), true, true);
    alone.RelaxAssociations();
    EXPECT_EQ(Matrix().GetSpriteKeyCount(), 0);
    // Assignment copies the owner.
    alone = m_Personality;
    // The addresses are compared: after the assignment both personalities work on one and the same
    // matrix, not on two equal ones.
    EXPECT_EQ(alone.GetMatrix(), &Matrix());
    // A pet's personality reaches the pet's record.
    MindPet pet(800);
    const Personality pets{XTSmartPtr<ZuraSprite*>(&pet)};
    EXPECT_EQ(pets.GetMatrix(), pet.GetFuzloInfo()->GetAssociationMatrix());
}

} // namespace
