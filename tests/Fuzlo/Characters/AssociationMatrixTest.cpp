// The association matrix: keys and cells through reinforcement, averages,
// relaxation, clean-up, handing a sprite's cells over, affinities, and its
// record (round trip and a table of damaged records).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/StreamIO.h"
#include "MindFixture.h"
#include "World/Oberon.h"

namespace {

using mindtest::Guid;
using mindtest::MindBaby;
using mindtest::MindItem;
using mindtest::MindPet;

using mindtest::cGoalA;
using mindtest::cGoalB;

// Shared setup for the matrix tests: a matrix, three items and a fixed clock. Googletest builds a
// new fixture object for each test, so cells and keys never carry over and the expected indices
// can be written as plain numbers counted from 0.
class MatrixTest : public ::testing::Test {
protected:
    // Cell times come from the wall clock, so it is pinned before each test. A test that moves the
    // clock on does so between reinforcements, to give its cells times that can be told apart.
    void SetUp() override { plat::SetWallClockForTesting(5000); }

    // The cells listed by a key, in list order.
    static std::vector<int> Cells(const AssociationKey& key)
    {
        std::vector<int> cells;
        for (int i = 0; i < key.GetKeyCount(); ++i)
            cells.push_back(key.GetKey(i));
        return cells;
    }
    // Cells come out in index order, which is the order in which the pairs were first reinforced.
    // Tests that drop cells rely on the remaining ones keeping that order.
    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (int i = 0; i < m_Matrix.GetCellCount(); ++i)
            values.push_back(m_Matrix.GetCellAssociation(i));
        return values;
    }
    // The written record covers keys, cells, times and affinities, so comparing two of these
    // strings compares the whole state of two matrices at once.
    std::string Bytes() const
    {
        std::ostringstream out;
        m_Matrix.StreamOut(out);
        return out.str();
    }

    AssociationMatrix m_Matrix;
    MindItem m_Ball{40};
    // Same class as m_Ball but a different object. The matrix files both under one sprite key, so
    // reinforcing or asking through either one reaches the same cells.
    MindItem m_OtherBall{40, 501};
    MindItem m_Block{41};
};

TEST_F(MatrixTest, ANewPairMakesOneCellListedByBothKeys)
{
    // An amount of 0 still creates the cell and both keys. Such zero cells stay until Cleanup
    // removes them.
    m_Matrix.ReinforceAssociation(&m_Ball, cGoalA, 0);
    ASSERT_EQ(m_Matrix.GetSpriteKeyCount(), 1);
    ASSERT_EQ(m_Matrix.GetGoalKeyCount(), 1);
    EXPECT_EQ(Values(), std::vector<int>{0});
    EXPECT_EQ(m_Matrix.GetCellTime(0), 5000);
    EXPECT_EQ(Cells(m_Matrix.GetSpriteKey(0)), std::vector<int>{0});
    EXPECT_EQ(Cells(m_Matrix.GetGoalKey(0)), std::vector<int>{0});
    EXPECT_EQ(m_Matrix.GetGoalKey(0).GetIdentifier(), cGoalA);
    EXPECT_EQ(m_Matrix.FindGoalKeyFor(0), 0);
    EXPECT_EQ(m_Matrix.FindGoalKeyFor(1), -1);
    EXPECT_EQ(m_Matrix.LookUpGoalKey(cGoalB), -1);

    // A second goal for the same sprite: a new cell, the sprite key lists both.
    m_Matrix.ReinforceAssociation(&m_Ball, cGoalB, 3);
    // Cell 1 is ball/B. The ball's key now lists 0 and 1, while the new goal key lists only 1,
    // since a cell belongs to exactly one sprite key and one goal key.
    EXPECT_EQ(Cells(m_Matrix.GetSpriteKey(0)), (std::vector<int>{0, 1}));
    EXPECT_EQ(Cells(m_Matrix.GetGoalKey(1)), std::vector<int>{1});
}

TEST_F(MatrixTest, SumsAreClampedAtBothEndsOfTheRange)
{
    struct Case {
        int first, second, expected;
    };
    // The sum is limited to -100..100: 50 + 80 = 130 becomes 100, and -60 - 70 = -130 becomes
    // -100. In the case starting at -100, adding the smallest int would leave the range of a
    // 32-bit sum, so a plain int addition followed by a clamp is not enough. That smallest int is
    // written as a subtraction because 2147483648 does not fit an int literal.
    for (const Case c : {Case{50, 80, 100}, Case{-60, -70, -100}, Case{150, 0, 100}, Case{-90, -30, -100},
             Case{0, 2147483647, 100}, Case{-100, -2147483647 - 1, -100}, Case{100, -2147483647 - 1, -100}}) {
        AssociationMatrix matrix;
        matrix.ReinforceAssociation(&m_Ball, cGoalA, c.first);
        // The second amount goes in through the other ball, so each case also depends on the
        // shared class key: with separate keys there would be two cells and no sum.
        matrix.ReinforceAssociation(&m_OtherBall, cGoalA, c.second);
        ASSERT_EQ(matrix.GetCellCount(), 1);
        EXPECT_EQ(matrix.GetCellAssociation(0), c.expected) << c.first << " + " << c.second;
    }
}

// Items are keyed by class with a blank instance, characters by instance and class. Two babies of
// class 700 therefore get two keys, while the two balls of class 40 share one. A null sprite gets
// the default identifier, whose class is -1.
TEST_F(MatrixTest, ItemsOfAClassShareAKeyCharactersDoNot)
{
    MindBaby first(700, 100, 1);
    MindBaby second(700, 101, 2);
    MindPet pet(800, 102, 3);
    m_Matrix.ReinforceAssociation(&m_Ball, cGoalA, 1);
    m_Matrix.ReinforceAssociation(&m_OtherBall, cGoalA, 1);
    m_Matrix.ReinforceAssociation(&first, cGoalA, 1);
    m_Matrix.ReinforceAssociation(&second, cGoalA, 1);
    m_Matrix.ReinforceAssociation(&pet, cGoalA, 1);
    m_Matrix.ReinforceAssociation(nullptr, cGoalA, 1);
    ASSERT_EQ(m_Matrix.GetSpriteKeyCount(), 5);
    EXPECT_EQ(m_Matrix.GetSpriteKey(0).GetIdentifier(), SpriteIdentifier(XGUID(), 40));
    EXPECT_EQ(m_Matrix.GetSpriteKey(1).GetIdentifier(), SpriteIdentifier(Guid(1), 700));
    EXPECT_EQ(m_Matrix.GetSpriteKey(2).GetIdentifier(), SpriteIdentifier(Guid(2), 700));
    EXPECT_EQ(m_Matrix.GetSpriteKey(3).GetIdentifier(), SpriteIdentifier(Guid(3), 800));
    EXPECT_EQ(m_Matrix.GetSpriteKey(4).GetIdentifier(), SpriteIdentifier());
    EXPECT_EQ(m_Matrix.GetSpriteKey(4).GetIdentifier().GetClassID(), -1);
    // Six reinforcements make five cells: the two balls add up to 2 in cell 0, and the two babies,
    // the pet and the null sprite have one cell each.
    EXPECT_EQ(Values(), (std::vector<int>{2, 1, 1, 1, 1}));

    // The identifier made from a sprite never blanks the instance.
    MindItem tagged(40, 7, 9);
    EXPECT_EQ(SpriteIdentifier(XTSmartPtr<ZuraSprite*>(&tagged)), SpriteIdentifier(Guid(9), 40));
    // The lookup compares the instance as well as the class. A key for class 40 with a blank
    // instance exists, yet asking with instance 9 does not fall back to it.
    EXPECT_EQ(m_Matrix.LookUpSpriteKey(SpriteIdentifier(Guid(9), 40)), -1);
}

TEST_F(MatrixTest, AveragesTruncateTowardZeroWithTheLatestTime)
{
    m_Matrix.ReinforceAssociation(&m_Ball, cGoalA, 5);
    plat::SetWallClockForTesting(6000);
    m_Matrix.ReinforceAssociation(&m_Ball, cGoalB, -12);
    plat::SetWallClockForTesting(7000);
    XTimestamp time(1);
    // The ball's cells hold 5 and -12, so the mean is -7 / 2 = -3.5, cut to -3; rounding down
    // would give -4. The time is that of the newest cell, 6000, and not the clock's current 7000.
    EXPECT_EQ(m_Matrix.GetAssociation(&m_OtherBall, time), -3);
    EXPECT_EQ(static_cast<int32_t>(time), 6000);

    // No key: 0 and time 0.
    EXPECT_EQ(m_Matrix.GetAssociation(&m_Block, time), 0);
    EXPECT_EQ(static_cast<int32_t>(time), 0);
}

TEST_F(MatrixTest, GoalAssociationAloneOrWithItsSubject)
{
    // A goal token carries an index into the registry, whereas the matrix keys goals by class ID.
    // The registry has to be filled before a token can be translated from one to the other.
    SBehaviorRegistry::Initialize();
    const short goal = SBehaviorRegistry::GetGoal(2)->GetClassID();
    m_Matrix.ReinforceAssociation(&m_Ball, goal, 10);
    plat::SetWallClockForTesting(5100);
    m_Matrix.ReinforceAssociation(&m_Block, goal, -31);
    m_Matrix.ReinforceAssociation(nullptr, AssociationMatrix::cNoGoalClassID, 40);
    XTimestamp time(1);

    GoalToken alone(2, 50, nullptr, nullptr, 0, 0, 0);
    // Without a subject the answer is the average over the goal's cells: (10 - 31) / 2 = -10.5,
    // cut to -10, with the time of the later cell.
    EXPECT_EQ(m_Matrix.GetAssociation(alone, time), -10);
    EXPECT_EQ(static_cast<int32_t>(time), 5100);

    MindItem empty(1);
    // The global empty sprite counts as having no subject, so a token naming it gets the same
    // average as a null one. The global points at a local object here and must be cleared before
    // the test returns, or later tests would see a dangling pointer.
    g_EmptySprite = &empty;
    GoalToken withEmpty(2, 50, &empty, nullptr, 0, 0, 0);
    EXPECT_EQ(m_Matrix.GetAssociation(withEmpty, time), -10);

    GoalToken withBlock(2, 50, &m_Block, nullptr, 0, 0, 0);
    // Set to a non-zero value first, so that the 0 below is known to have been written by the
    // call. With a subject the result is that one pair's value, and the time is reported as 0
    // although the cell was stamped 5100.
    time = XTimestamp(1);
    EXPECT_EQ(m_Matrix.GetAssociation(withBlock, time), -31);
    EXPECT_EQ(static_cast<int32_t>(time), 0);

    // No goal (-1) is class 20000; an index the registry does not hold has
    // no association.
    GoalToken none(-1, 50, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(m_Matrix.GetAssociation(none, time), 40);
    // One past the last goal, one below the -1 that means no goal, and an index far beyond the
    // table. Each gives 0 for both value and time.
    for (int index : {SBehaviorRegistry::GetGoalCount(), -2, 1 << 30}) {
        GoalToken stray(index, 50, nullptr, nullptr, 0, 0, 0);
        EXPECT_EQ(m_Matrix.GetAssociation(stray, time), 0);
        EXPECT_EQ(static_cast<int32_t>(time), 0);
    }
    g_EmptySprite = nullptr;
}

// One call moves each negative value a single step toward 0: -1 becomes 0 and -100 becomes -99.
// Zero and positive values stay as they are, and no cell is removed.
TEST_F(MatrixTest, RelaxationRaisesNegativesOnly)
{
    m_Matrix.ReinforceAssociation(&m_Ball, cGoalA, -1);
    m_Matrix.ReinforceAssociation(&m_Ball, cGoalB, 0);
    m_Matrix.ReinforceAssociation(&m_Block, cGoalA, 5);
    m_Matrix.ReinforceAssociation(&m_Block, cGoalB, -100);
    m_Matrix.RelaxAssociations();
    EXPECT_EQ(Values(), (std::vector<int>{0, 0, 5, -99}));
}

TEST_F(MatrixTest, CleanupKeepsNonZeroCellsAndRepointsEveryKey)
{
    MindItem cup(42);
    // Cells (0, 5, 0, -3): ball/A, block/A, cup/B, block/B.
    m_Matrix.ReinforceAssociation(&m_Ball, cGoalA, 0);
    m_Matrix.ReinforceAssociation(&m_Block, cGoalA, 5);
    m_Matrix.ReinforceAssociation(&cup, cGoalB, 0);
    // Gives the last cell a time of its own, so the check on cell 1 after the clean-up shows that
    // times move down together with their values.
    plat::SetWallClockForTesting(5500);
    m_Matrix.ReinforceAssociation(&m_Block, cGoalB, -3);
    // Cells 1 and 3 survive and become 0 and 1, so each index held by a key has to be rewritten.
    // Goal A's list {0, 1} turns into {0} and goal B's {2, 3} into {1}. A key left with no cells
    // is dropped.
    m_Matrix.Cleanup();
    EXPECT_EQ(Values(), (std::vector<int>{5, -3}));
    EXPECT_EQ(m_Matrix.GetCellTime(1), 5500);
    ASSERT_EQ(m_Matrix.GetSpriteKeyCount(), 1); // ball and cup held zeros only
    EXPECT_EQ(m_Matrix.GetSpriteKey(0).GetIdentifier().GetClassID(), 41);
    EXPECT_EQ(Cells(m_Matrix.GetSpriteKey(0)), (std::vector<int>{0, 1}));
    ASSERT_EQ(m_Matrix.GetGoalKeyCount(), 2);
    EXPECT_EQ(Cells(m_Matrix.GetGoalKey(0)), std::vector<int>{0});
    EXPECT_EQ(Cells(m_Matrix.GetGoalKey(1)), std::vector<int>{1});
}

TEST_F(MatrixTest, DeleteSpriteKeyHandsCellsToTheEmptyIdentifier)
{
    MindBaby other(700, 101, 2);
    m_Matrix.ReinforceAssociation(nullptr, cGoalA, 30);  // cell 0: empty/A
    m_Matrix.ReinforceAssociation(&other, cGoalA, 90);   // cell 1: other/A (merged)
    plat::SetWallClockForTesting(5200);
    m_Matrix.ReinforceAssociation(&other, cGoalB, -7);   // cell 2: other/B (handed over)
    m_Matrix.ReinforceAssociation(&m_Ball, cGoalB, 4);   // cell 3: ball/B (untouched)
    // What happens to a cell depends on whether the empty identifier already has one for the same
    // goal. For goal A it does, so cell 1 is added into cell 0 and removed. For goal B it does
    // not, so cell 2 only changes its sprite key. Closing the gap turns cells 2 and 3 into 1 and
    // 2.
    m_Matrix.DeleteSpriteKey(SpriteIdentifier(Guid(2), 700));

    ASSERT_EQ(m_Matrix.GetSpriteKeyCount(), 2);
    EXPECT_EQ(m_Matrix.LookUpSpriteKey(SpriteIdentifier(Guid(2), 700)), -1);
    // Looked up by identifier because removing a key can shift the positions of the others.
    const SpriteKey& empty = m_Matrix.GetSpriteKey(m_Matrix.LookUpSpriteKey(SpriteIdentifier()));
    // 30 + 90 clamped; the handed-over cell keeps value and time; the cell
    // merged away is gone and later cells moved down.
    EXPECT_EQ(Values(), (std::vector<int>{100, -7, 4}));
    EXPECT_EQ(m_Matrix.GetCellTime(1), 5200);
    EXPECT_EQ(Cells(empty), (std::vector<int>{0, 1}));
    EXPECT_EQ(Cells(m_Matrix.GetSpriteKey(m_Matrix.LookUpSpriteKey(SpriteIdentifier(XGUID(), 40)))),
        std::vector<int>{2});
    EXPECT_EQ(Cells(m_Matrix.GetGoalKey(m_Matrix.LookUpGoalKey(cGoalA))), std::vector<int>{0});
    EXPECT_EQ(Cells(m_Matrix.GetGoalKey(m_Matrix.LookUpGoalKey(cGoalB))), (std::vector<int>{1, 2}));

    // Without an empty key one is made; an unknown identifier changes nothing.
    AssociationMatrix fresh;
    fresh.ReinforceAssociation(&other, cGoalA, -5);
    fresh.DeleteSpriteKey(SpriteIdentifier(Guid(9), 700));
    EXPECT_EQ(fresh.GetSpriteKeyCount(), 1);
    fresh.DeleteSpriteKey(SpriteIdentifier(Guid(2), 700));
    ASSERT_EQ(fresh.GetSpriteKeyCount(), 1);
    EXPECT_EQ(fresh.GetSpriteKey(0).GetIdentifier(), SpriteIdentifier());
    EXPECT_EQ(Cells(fresh.GetSpriteKey(0)), std::vector<int>{0});
}

TEST_F(MatrixTest, AffinitiesWithTheTemporaryOverride)
{
    const XGUID target = Guid(5);
    // Starts out non-neutral, so the check below proves that a failed query resets the output to
    // neutral and does not leave it untouched.
    AffinityDescriptor out(eAffinity_Positive, eAffinityMod_HomeRun);
    EXPECT_FALSE(m_Matrix.GetAffinity(target, out));
    EXPECT_EQ(out, AffinityDescriptor(eAffinity_Neutral, eAffinityMod_None));
    // Neither setting nor resetting a temporary affinity creates an entry for an unknown target.
    // Only SetAffinity does.
    m_Matrix.SetTemporaryAffinity(target, AffinityDescriptor(eAffinity_Negative, eAffinityMod_Terrified));
    m_Matrix.ResetAffinity(target, AffinityDescriptor());
    EXPECT_EQ(m_Matrix.GetAffinityCount(), 0);

    m_Matrix.SetAffinity(target, AffinityDescriptor(eAffinity_Positive, eAffinityMod_FirstBase));
    ASSERT_EQ(m_Matrix.GetAffinityCount(), 1);
    m_Matrix.SetTemporaryAffinity(target, AffinityDescriptor(eAffinity_Negative, eAffinityMod_Terrified));
    // While the override is active, SetAffinity writes to the temporary slot and leaves the
    // lasting value alone. That is why FirstBase comes back after the reset, and why the temporary
    // slot then holds Aggressive and no longer Terrified.
    m_Matrix.SetAffinity(target, AffinityDescriptor(eAffinity_Negative, eAffinityMod_Aggressive));
    EXPECT_TRUE(m_Matrix.GetAffinity(target, out));
    EXPECT_EQ(out, AffinityDescriptor(eAffinity_Negative, eAffinityMod_Aggressive));
    // Ends the override. The descriptor passed in turns up neither in the affinity read back nor
    // in the temporary slot.
    m_Matrix.ResetAffinity(target, AffinityDescriptor(eAffinity_Neutral, eAffinityMod_SecondBase));
    EXPECT_TRUE(m_Matrix.GetAffinity(target, out));
    EXPECT_EQ(out, AffinityDescriptor(eAffinity_Positive, eAffinityMod_FirstBase));
    EXPECT_EQ(m_Matrix.GetAffinityEntry(0).GetTemporaryRelations(),
        AffinityDescriptor(eAffinity_Negative, eAffinityMod_Aggressive));
    EXPECT_STREQ(AffinityStrings[eAffinity_Positive], "Positive");
    EXPECT_STREQ(AffinityModifierStrings[eAffinityMod_Aggressive], "Aggressive");
}

// A matrix of every kind of entry.
void MatrixFill(AssociationMatrix& matrix, ZuraSprite* ball, ZuraSprite* baby)
{
    matrix.ReinforceAssociation(ball, cGoalA, 12);
    matrix.ReinforceAssociation(baby, cGoalB, -40);
    // A zero cell is part of the sample on purpose: writing a record does not clean up first, so
    // the cell has to survive the round trip.
    matrix.ReinforceAssociation(nullptr, AssociationMatrix::cNoGoalClassID, 0);
    matrix.ReinforceAssociation(ball, cGoalB, 100);
    matrix.SetAffinity(Guid(7), AffinityDescriptor(eAffinity_Negative, eAffinityMod_Terrified));
    matrix.SetTemporaryAffinity(Guid(7), AffinityDescriptor(eAffinity_Positive, eAffinityMod_HomeRun));
    matrix.SetAffinity(Guid(8), AffinityDescriptor(eAffinity_Positive, eAffinityMod_ThirdBase));
}

TEST_F(MatrixTest, ARecordReadBackWritesTheSameBytes)
{
    MindBaby baby(700, 101, 2);
    MatrixFill(m_Matrix, &m_Ball, &baby);
    const std::string bytes = Bytes();
    // 3 sprite keys (4 + 4n + 18), 3 goal keys (4 + 4n + 2), 4 cells twice,
    // 2 affinity entries, five counts.
    EXPECT_EQ(bytes.size(), 5 * 4 + (3 * 22 + 4 * 4) + (3 * 6 + 4 * 4) + 2 * 4 * 4 + 2 * 33u);

    AssociationMatrix read;
    std::istringstream in(bytes);
    read.StreamIn(in);
    ASSERT_FALSE(in.fail());
    // The reader stops exactly at the end of its own record, so data following it in a longer
    // stream would stay in place.
    EXPECT_EQ(in.peek(), EOF);
    std::ostringstream again;
    read.StreamOut(again);
    EXPECT_EQ(again.str(), bytes);
    ASSERT_EQ(read.GetSpriteKeyCount(), 3);
    EXPECT_EQ(read.GetSpriteKey(1).GetIdentifier(), SpriteIdentifier(Guid(2), 700));
    EXPECT_EQ(Cells(read.GetSpriteKey(0)), (std::vector<int>{0, 3}));
    EXPECT_EQ(read.GetCellAssociation(1), -40);
    EXPECT_EQ(read.GetCellTime(3), 5000);
    AffinityDescriptor out;
    EXPECT_TRUE(read.GetAffinity(Guid(7), out));
    // The override was active when written, so getting HomeRun back and not Terrified shows that
    // the temporary flag was stored too.
    EXPECT_EQ(out, AffinityDescriptor(eAffinity_Positive, eAffinityMod_HomeRun));

    // A copy is a new object with the same tables.
    const AssociationMatrix copy(read);
    std::ostringstream copied;
    copy.StreamOut(copied);
    EXPECT_EQ(copied.str(), bytes);
}

// Little-endian pieces for hand-made records.
std::string MatrixI32(int32_t v)
{
    std::ostringstream out;
    StreamWriteI32(out, v);
    return out.str();
}
std::string MatrixI16(int16_t v)
{
    // Low byte first: 40 becomes 28 00 in hex, and -1 becomes FF FF.
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string MatrixZeros(size_t n)
{
    return std::string(n, '\0');
}

// A record of one sprite key and one goal key sharing cell 0, plus one
// affinity entry, built from its parts so a case can replace one.
struct MatrixRecordParts {
    // 30 bytes: key count at 0, list count at 4, cell index at 8, instance at 12, class at 28. The
    // damage cases below replace bytes at these offsets, so a change in layout must be carried
    // over to them.
    std::string spriteKeys = MatrixI32(1) + MatrixI32(1) + MatrixI32(0) + MatrixZeros(16) + MatrixI16(40);
    std::string goalKeys = MatrixI32(1) + MatrixI32(1) + MatrixI32(0) + MatrixI16(cGoalA);
    // -100 is the lowest value accepted; the damage cases try -101 and 101.
    std::string associations = MatrixI32(1) + MatrixI32(-100);
    std::string times = MatrixI32(1) + MatrixI32(5000);
    // 37 bytes: count at 0, target at 4, type at 20, modifier at 24, temporary type at 28,
    // temporary modifier at 32, flag at 36. Type 2 and modifier 6 are the highest accepted, so the
    // cases with 3 and 7 lie just outside.
    std::string affinities = MatrixI32(1) + MatrixZeros(16) + MatrixI32(2) + MatrixI32(6) + MatrixI32(0) + MatrixI32(0) + std::string(1, '\1');
    // The key tables come before the cells, so a reader cannot check a key's cell indices until
    // the cell count further on has been read.
    std::string Whole() const { return spriteKeys + goalKeys + associations + times + affinities; }
};

TEST_F(MatrixTest, DamagedRecordsFailAndChangeNothing)
{
    // The undamaged record must load first. Otherwise each case below could fail for a reason
    // unrelated to its damage.
    const std::string sound = MatrixRecordParts().Whole();
    {
        AssociationMatrix check;
        std::istringstream in(sound);
        check.StreamIn(in);
        ASSERT_FALSE(in.fail()) << "the sound record must load";
    }
    struct Case {
        const char* name;
        std::function<void(MatrixRecordParts&)> damage;
    };
    const Case cases[] = {
        {"negative sprite key count", [](MatrixRecordParts& r) { r.spriteKeys = MatrixI32(-1); }},
        {"huge sprite key count", [](MatrixRecordParts& r) { r.spriteKeys.replace(0, 4, MatrixI32(0x7FFFFFFF)); }},
        {"goal key count one above the bytes left",
            [](MatrixRecordParts& r) {
                // 6 bytes at least per goal key: claim one more than the rest of the record holds.
                const size_t left = r.goalKeys.size() - 4 + r.associations.size() + r.times.size() +
                                    r.affinities.size();
                // Here 10 + 8 + 8 + 37 = 63 bytes are left, room for at most 10 keys of 6 bytes,
                // so the claim is 11. This is the smallest count that the remaining length alone
                // can rule out.
                r.goalKeys.replace(0, 4, MatrixI32(static_cast<int32_t>(left / 6 + 1)));
            }},
        {"negative key list count", [](MatrixRecordParts& r) { r.spriteKeys.replace(4, 4, MatrixI32(-5)); }},
        {"huge key list count", [](MatrixRecordParts& r) { r.goalKeys.replace(4, 4, MatrixI32(1 << 30)); }},
        {"negative association count", [](MatrixRecordParts& r) { r.associations = MatrixI32(-1); }},
        {"huge time count", [](MatrixRecordParts& r) { r.times.replace(0, 4, MatrixI32(0x40000000)); }},
        {"affinity count above the cap", [](MatrixRecordParts& r) { r.affinities.replace(0, 4, MatrixI32(65537)); }},
        {"more times than associations", [](MatrixRecordParts& r) { r.times = MatrixI32(2) + MatrixI32(1) + MatrixI32(2); }},
        {"fewer times than associations", [](MatrixRecordParts& r) { r.times = MatrixI32(0); }},
        {"sprite key cell -1", [](MatrixRecordParts& r) { r.spriteKeys.replace(8, 4, MatrixI32(-1)); }},
        {"goal key cell equal to the cell count", [](MatrixRecordParts& r) { r.goalKeys.replace(8, 4, MatrixI32(1)); }},
        {"the empty identifier's key sharing the cell",
            [](MatrixRecordParts& r) {
                // The count is raised to match the appended key, so the record still parses from
                // start to end. What is wrong is only that cell 0 now has two sprite keys.
                r.spriteKeys.replace(0, 4, MatrixI32(2));
                r.spriteKeys += MatrixI32(1) + MatrixI32(0) + MatrixZeros(16) + MatrixI16(-1);
            }},
        {"a second goal key sharing the cell",
            [](MatrixRecordParts& r) {
                r.goalKeys.replace(0, 4, MatrixI32(2));
                r.goalKeys += MatrixI32(1) + MatrixI32(0) + MatrixI16(cGoalB);
            }},
        {"the cell listed twice by its sprite key",
            [](MatrixRecordParts& r) { r.spriteKeys.replace(4, 8, MatrixI32(2) + MatrixI32(0) + MatrixI32(0)); }},
        {"a cell no sprite key lists", [](MatrixRecordParts& r) { r.spriteKeys.replace(4, 8, MatrixI32(0)); }},
        {"a cell no goal key lists", [](MatrixRecordParts& r) { r.goalKeys.replace(4, 8, MatrixI32(0)); }},
        {"association 101", [](MatrixRecordParts& r) { r.associations = MatrixI32(1) + MatrixI32(101); }},
        {"association -101", [](MatrixRecordParts& r) { r.associations = MatrixI32(1) + MatrixI32(-101); }},
        {"affinity type 3", [](MatrixRecordParts& r) { r.affinities.replace(20, 4, MatrixI32(3)); }},
        {"affinity type -1", [](MatrixRecordParts& r) { r.affinities.replace(20, 4, MatrixI32(-1)); }},
        {"modifier 7", [](MatrixRecordParts& r) { r.affinities.replace(24, 4, MatrixI32(7)); }},
        {"temporary modifier -1", [](MatrixRecordParts& r) { r.affinities.replace(32, 4, MatrixI32(-1)); }},
        {"temporary flag 2", [](MatrixRecordParts& r) { r.affinities.back() = '\2'; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case so that damage does not add up.
        MatrixRecordParts parts;
        c.damage(parts);
        AssociationMatrix matrix;
        // Gives the matrix contents that differ from the record's. A load that cleared or partly
        // filled the tables before failing would show up in the byte comparison.
        matrix.ReinforceAssociation(&m_Block, cGoalB, 9);
        std::ostringstream before;
        matrix.StreamOut(before);
        std::istringstream in(parts.Whole());
        matrix.StreamIn(in);
        EXPECT_TRUE(in.fail()) << c.name;
        std::ostringstream after;
        matrix.StreamOut(after);
        EXPECT_EQ(after.str(), before.str()) << c.name;
    }
    // Cut inside every field.
    for (size_t cut = 0; cut < sound.size(); ++cut) {
        AssociationMatrix matrix;
        std::istringstream in(sound.substr(0, cut));
        matrix.StreamIn(in);
        EXPECT_TRUE(in.fail()) << "cut at " << cut;
        EXPECT_EQ(matrix.GetSpriteKeyCount(), 0) << "cut at " << cut;
        EXPECT_EQ(matrix.GetCellCount(), 0) << "cut at " << cut;
    }
}

TEST_F(MatrixTest, DeleteSpriteKeyTakesAKeysOwnIdentifierAndEnds)
{
    // The key merged away leaves the empty identifier's key in its slot:
    // the argument, a reference into the table, would then name that key.
    MindBaby other(700, 101, 2);
    m_Matrix.ReinforceAssociation(&other, cGoalA, 30);
    m_Matrix.ReinforceAssociation(nullptr, cGoalA, 20);
    // Cell 0 (30) and cell 1 (20) belong to the same goal and merge into 50. The empty key then
    // moves to slot 0, the place the argument refers to, so the result holds only if the call does
    // not go by that reference once the table has changed.
    m_Matrix.DeleteSpriteKey(m_Matrix.GetSpriteKey(0).GetIdentifier());
    ASSERT_EQ(m_Matrix.GetSpriteKeyCount(), 1);
    EXPECT_EQ(m_Matrix.GetSpriteKey(0).GetIdentifier(), SpriteIdentifier());
    EXPECT_EQ(Cells(m_Matrix.GetSpriteKey(0)), std::vector<int>{0});
    EXPECT_EQ(Values(), std::vector<int>{50});

    // A key without cells (a record may hold one): appending the empty
    // identifier's key moves the table the argument lives in.
    std::string record;
    // One sprite key whose cell list is empty.
    for (int32_t v : {1, 0})
        record += MatrixI32(v);
    // The last instance byte is 1 and the class 700, so this key is distinct from the empty
    // identifier.
    record += MatrixZeros(15) + std::string(1, '\1') + MatrixI16(700);
    // Zero goal keys, associations, times and affinities. With no cells at all, the rule that each
    // cell is listed by both kinds of key holds trivially, and the record loads.
    for (int i = 0; i < 4; ++i)
        record += MatrixI32(0);
    ASSERT_EQ(record.size(), 42u);
    AssociationMatrix read;
    std::istringstream in(record);
    read.StreamIn(in);
    ASSERT_FALSE(in.fail());
    read.DeleteSpriteKey(read.GetSpriteKey(0).GetIdentifier());
    ASSERT_EQ(read.GetSpriteKeyCount(), 1);
    EXPECT_EQ(read.GetSpriteKey(0).GetIdentifier(), SpriteIdentifier());
    // The empty identifier's key is made even when there are no cells to hand over.
    EXPECT_EQ(read.GetSpriteKey(0).GetKeyCount(), 0);
}

} // namespace
