// Breed body morphs of cats and dogs: each load of a group reshapes its
// frames by the description's breed values, and the leg extension also
// reshapes single expanded frames.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/BallState.h"
#include "Figure/XOrbelData.h"
#include "Platform/System/Memory.h"

using namespace fixture;

namespace {

constexpr int cBalls = 67; // the cat's and dog's standard skeleton

// A test sets species and breed values on linez first and loads afterwards, because the group
// morphs are applied as frames are loaded. The base receives a plain pointer to linez, so a test
// replaces linez only after the base built on the earlier one is gone.
class BreedMorphsTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"breedmorphs"};
    std::unique_ptr<TestLinez> linez = std::make_unique<TestLinez>();

    void SetUp() override { FillTrigTables(); }

    // Writes the frames as one group, with size 20 for each ball, and opens a base on that file.
    // The values in linez at this point decide how the frames are morphed.
    XTRefCountSmartPtr<XOrbelDataBase*> Load(std::vector<Frame> frames, int balls = cBalls)
    {
        Data data;
        data.balls = balls;
        data.sizes.assign(static_cast<size_t>(balls), 20);
        data.groups.push_back(std::move(frames));
        WriteAll(sandbox, "pet", data);
        auto base = MakeBase("pet", linez.get());
        base->DoInitOrbel();
        return base;
    }

    // Every ball at its own place, no two on one another in any axis, and
    // far enough apart that a pull of any percentage other than 100 moves
    // each of them.
    static Frame Spread(int balls = cBalls)
    {
        // x rises by 10 from ball to ball, while y repeats after 23 balls and z after 29. Ball 9
        // is at (-210, 85, 3) and ball 24 at (-60, 35, 66).
        Frame frame;
        for (int b = 0; b < balls; ++b)
            frame.balls.push_back(XPointRot3_16{static_cast<int16_t>(10 * b - 300),
                static_cast<int16_t>((b * 7) % 23 * 5), static_cast<int16_t>((b * 13) % 29 * 3)});
        return frame;
    }

    static std::vector<XPointRot3_16> Balls(XOrbelDataBase& base, int frame, int count = cBalls)
    {
        std::vector<XPointRot3_16> out;
        // The balls are copied out before the frame is released. Each GetRawFramePtr needs its
        // ReleaseRawFramePtr: the reload test purges unlocked blocks and depends on no frame
        // staying locked here.
        const BallFrame* raw = base.GetRawFramePtr(frame);
        for (int b = 0; b < count; ++b)
            out.push_back(raw->GetBall(b));
        base.ReleaseRawFramePtr(frame);
        return out;
    }

    // Each call writes the frame anew and loads it through a new base, so the result starts from
    // the given frame and not from an earlier morph.
    std::vector<XPointRot3_16> Morphed(const Frame& frame, int count = cBalls)
    {
        auto base = Load({frame}, count);
        return Balls(*base, 0, count);
    }
};

std::set<int> Changed(const std::vector<XPointRot3_16>& before, const std::vector<XPointRot3_16>& after)
{
    // Returns ball numbers rather than a count, so a failure shows which balls differ. The second
    // list must be at least as long as the first, whose size bounds the loop.
    std::set<int> changed;
    for (size_t b = 0; b < before.size(); ++b)
        if (!(before[b] == after[b]))
            changed.insert(static_cast<int>(b));
    return changed;
}

void Expect(const XPointRot3_16& ball, int x, int y, int z, const std::string& what)
{
    EXPECT_EQ(ball.x, x) << what;
    EXPECT_EQ(ball.y, y) << what;
    EXPECT_EQ(ball.z, z) << what;
}

TEST_F(BreedMorphsTest, NeutralValuesAndOtherSpeciesLeaveTheFramesAlone)
{
    const Frame frame = Spread();
    linez->SetSpecies(eSpecies_Cat);
    // The balance counts only beside an enlargement that is not neutral. Subtracted from a neutral
    // 100, 37 would shrink the head to 63 percent and the set of changed balls would not be empty.
    linez->m_HeadEnlargement[1] = 37; // any balance: the head stays at 100
    linez->m_FeetEnlargement[1] = -12;
    EXPECT_TRUE(Changed(frame.balls, Morphed(frame)).empty());

    // A baby with every breed value set keeps its frames.
    linez->SetSpecies(eSpecies_Baby);
    linez->m_BodyExtension = 20;
    linez->m_LegExtension[0] = 20;
    linez->m_EarExtension = 150;
    EXPECT_TRUE(Changed(frame.balls, Morphed(frame)).empty());
}

// Each routine, with every other value neutral, moves exactly its balls.
TEST_F(BreedMorphsTest, EachRoutineMovesTheBallsOfItsSpeciesTable)
{
    // The setter is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* name;
        ESpecies species;
        void (*set)(Linez&);
        std::vector<int> moved; // besides the head-area balls when `head`
        bool head = false;
    };
    // Extensions are neutral at 0 and percentages at 100, so each row sets one value away from
    // neutral. Ball 2 of the cat and ball 48 of the dog appear in the body row and in both leg
    // rows: they are the middle, which follows each of these by half.
    const Case cases[] = {
        {"cat body", eSpecies_Cat, [](Linez& l) { l.m_BodyExtension = 20; },
            {3, 43, 44, 45, 46, 47, 48, 26, 25, 33, 32, 1, 0, 42, 41, 52, 53, 54, 49, 50, 51, 34, 35, 2}},
        {"cat hind legs", eSpecies_Cat, [](Linez& l) { l.m_LegExtension[1] = 20; },
            {1, 33, 26, 0, 32, 25, 3, 43, 44, 45, 46, 47, 48, 2}},
        {"cat front legs", eSpecies_Cat, [](Linez& l) { l.m_LegExtension[0] = 20; },
            {64, 13, 39, 63, 12, 38, 10, 11, 8, 9, 15, 28, 14, 27, 24, 29, 7, 40, 31, 30, 55, 56, 36, 37, 6, 4, 5,
                57, 58, 59, 60, 61, 62, 65, 2}},
        {"cat face", eSpecies_Cat, [](Linez& l) { l.m_FaceExtension = 20; },
            {37, 40, 7, 31, 30, 55, 56, 4, 5, 57, 58, 59, 60, 61, 62, 65}},
        {"cat head", eSpecies_Cat, [](Linez& l) { l.m_HeadEnlargement[0] = 130; }, {}, true},
        {"cat ears", eSpecies_Cat, [](Linez& l) { l.m_EarExtension = 150; }, {9, 11}},
        {"cat feet", eSpecies_Cat, [](Linez& l) { l.m_FeetEnlargement[0] = 150; },
            {19, 20, 21, 16, 17, 18, 52, 53, 54, 49, 50, 51}},
        {"dog body", eSpecies_Dog, [](Linez& l) { l.m_BodyExtension = 20; },
            {49, 57, 58, 59, 60, 61, 62, 0, 24, 12, 36, 19, 43, 20, 21, 22, 44, 45, 46, 40, 16, 48}},
        {"dog hind legs", eSpecies_Dog, [](Linez& l) { l.m_LegExtension[1] = 20; },
            {24, 40, 43, 0, 16, 19, 49, 57, 58, 59, 60, 61, 62, 48}},
        {"dog front legs", eSpecies_Dog, [](Linez& l) { l.m_LegExtension[0] = 20; },
            {47, 31, 42, 23, 7, 18, 1, 2, 3, 25, 26, 27, 4, 5, 6, 28, 29, 30, 32, 38, 8, 14, 52, 53, 51, 56, 39, 15,
                63, 64, 54, 55, 50, 17, 41, 65, 48}},
        {"dog face", eSpecies_Dog, [](Linez& l) { l.m_FaceExtension = 20; },
            {55, 56, 51, 39, 15, 63, 64, 17, 41, 65}},
        {"dog head", eSpecies_Dog, [](Linez& l) { l.m_HeadEnlargement[0] = 130; }, {}, true},
        {"dog ears", eSpecies_Dog, [](Linez& l) { l.m_EarExtension = 150; }, {5, 29, 6, 30}},
        {"dog feet", eSpecies_Dog, [](Linez& l) { l.m_FeetEnlargement[0] = 150; },
            {33, 34, 35, 9, 10, 11, 44, 45, 46, 20, 21, 22}},
    };
    const Frame frame = Spread();
    for (const Case& c : cases) {
        // A new description per case puts the other values back to their defaults, so one routine
        // acts at a time.
        linez = std::make_unique<TestLinez>();
        linez->SetSpecies(c.species);
        c.set(*linez);
        std::set<int> expected(c.moved.begin(), c.moved.end());
        // The head is scaled about this ball, which therefore stays where it is and must not be
        // expected among the moved ones.
        const int centre = c.species == eSpecies_Cat ? 24 : 52;
        if (c.head)
            for (int b = 0; b < cBalls; ++b)
                if (b != centre && linez->IsAHeadBall(b))
                    expected.insert(b);
        // If no ball counted as a head ball, the expected set would be empty and a head morph that
        // did nothing would pass.
        ASSERT_FALSE(expected.empty()) << c.name;
        // Comparing whole sets catches a ball that moved but should not have, as well as one that
        // stayed.
        EXPECT_EQ(Changed(frame.balls, Morphed(frame)), expected) << c.name;
    }
}

TEST_F(BreedMorphsTest, FrontLegExtensionRaisesTheShoulderAndHalfTheMiddle)
{
    // Both front legs stand straight up from their paws: segments of 10,
    // 40 and 40. An extension of 10 grows them by 2, 10 and 10, so the
    // chain ends rise by 22 and everything the front carries with them.
    Frame frame = Spread();
    // Places a paw and three joints on one vertical line, at y 100, 90, 50 and 10. Smaller y is
    // higher, so growth along the leg changes y alone.
    auto leg = [&](int paw, int k1, int k2, int k3, int x) {
        frame.balls[static_cast<size_t>(paw)] = XPointRot3_16{static_cast<int16_t>(x), 100, 0};
        frame.balls[static_cast<size_t>(k1)] = XPointRot3_16{static_cast<int16_t>(x), 90, 0};
        frame.balls[static_cast<size_t>(k2)] = XPointRot3_16{static_cast<int16_t>(x), 50, 0};
        frame.balls[static_cast<size_t>(k3)] = XPointRot3_16{static_cast<int16_t>(x), 10, 0};
    };
    leg(23, 64, 13, 39, 40);
    leg(22, 63, 12, 38, 60);
    linez->SetSpecies(eSpecies_Cat);
    // Traced from the paw at 100: lengths 10, 40 and 40 become 12, 50 and 50, which puts the
    // joints at 88, 38 and -12. The last one rose from 10 to -12, hence the 22 that the head moves
    // by.
    linez->m_LegExtension[0] = 10;
    const auto after = Morphed(frame);

    Expect(after[23], 40, 100, 0, "paw stays");
    Expect(after[64], 40, 88, 0, "first segment grows by 10 / 5");
    Expect(after[13], 40, 38, 0, "second by 10");
    Expect(after[39], 40, -12, 0, "third by 10");
    const XPointRot3_16& head = frame.balls[24];
    Expect(after[24], head.x, head.y - 22, head.z, "carried by the front delta");
    const XPointRot3_16& middle = frame.balls[2];
    Expect(after[2], middle.x, middle.y - 11, middle.z, "middle by half the delta");
    // The front extension must not reach the hind legs or ball 3.
    for (int hind : {0, 1, 25, 26, 32, 33, 41, 42, 3})
        EXPECT_EQ(after[static_cast<size_t>(hind)], frame.balls[static_cast<size_t>(hind)]) << hind;
}

TEST_F(BreedMorphsTest, NegativeIncrementsTruncateTowardZeroAndEmptySegmentsStay)
{
    Frame frame = Spread();
    frame.balls[23] = XPointRot3_16{0, 100, 0};
    frame.balls[64] = XPointRot3_16{0, 90, 0};  // 10 long: -7 / 5 is -1, so 9
    frame.balls[13] = XPointRot3_16{0, 90, 0};  // 0 long: stays 0
    frame.balls[39] = XPointRot3_16{0, 50, 0};  // 40 long: 33
    linez->SetSpecies(eSpecies_Cat);
    // From the paw at 100, length 9 puts ball 64 at 91. The empty segment has no direction to
    // change along, so ball 13 follows ball 64 to 91, and a length of 33 then puts ball 39 at 58.
    linez->m_LegExtension[0] = -7;
    const auto after = Morphed(frame);
    Expect(after[64], 0, 91, 0, "first segment");
    Expect(after[13], 0, 91, 0, "empty segment");
    Expect(after[39], 0, 58, 0, "third segment");
}

TEST_F(BreedMorphsTest, BodyExtensionMovesTheHindBodyAlongTheSpine)
{
    Frame frame = Spread();
    frame.balls[6] = XPointRot3_16{0, 0, 0};
    frame.balls[3] = XPointRot3_16{30, 40, 0}; // 50 from ball 6
    frame.balls[2] = XPointRot3_16{15, 20, 0};
    linez->SetSpecies(eSpecies_Cat);
    // The line from 6 to 3 is (30, 40) with length 50, so 20 along it is (12, 16) and ball 3
    // reaches (42, 56). Ball 2 gets half, (6, 8).
    linez->m_BodyExtension = 20;
    auto after = Morphed(frame);
    Expect(after[3], 42, 56, 0, "20 along the line from 6 through 3");
    Expect(after[2], 21, 28, 0, "half as far");

    // The second load starts from the original frame again. Ball 3 moves by (4, 5) and ball 2 by
    // half of that, where 2.5 truncates to 2, giving (17, 22).
    linez->m_BodyExtension = 7; // 4.2 and 5.6 truncate to 4 and 5
    after = Morphed(frame);
    Expect(after[3], 34, 45, 0, "truncated");
    Expect(after[2], 17, 22, 0, "half of the truncated shift");
}

TEST_F(BreedMorphsTest, PullsScaleTheDistanceFromTheirCentre)
{
    Frame frame = Spread();
    frame.balls[24] = XPointRot3_16{100, 100, 100};
    frame.balls[9] = XPointRot3_16{110, 120, 130};
    frame.balls[11] = XPointRot3_16{90, 81, 100};
    linez->SetSpecies(eSpecies_Cat);
    // Ball 9 lies (10, 20, 30) from ball 24; at 150 percent that becomes (15, 30, 45), measured
    // from (100, 100, 100).
    linez->m_EarExtension = 150;
    auto after = Morphed(frame);
    Expect(after[9], 115, 130, 145, "half as far again");
    Expect(after[11], 85, 72, 100, "-19 x 1.5 truncates to -28");

    // Head: enlargement minus balance.
    linez->m_EarExtension = 100;
    linez->m_HeadEnlargement[0] = 120;
    // 120 minus 10 gives 110 percent. The expected values multiply before dividing, so an offset
    // of -19 becomes -2090 / 100, which truncates to -20.
    linez->m_HeadEnlargement[1] = 10;
    after = Morphed(frame);
    for (int b = 0; b < cBalls; ++b)
        if (b != 24 && linez->IsAHeadBall(b)) {
            const XPointRot3_16& was = frame.balls[static_cast<size_t>(b)];
            Expect(after[static_cast<size_t>(b)], 100 + (was.x - 100) * 110 / 100, 100 + (was.y - 100) * 110 / 100,
                100 + (was.z - 100) * 110 / 100, "head ball " + std::to_string(b));
        }
}

TEST_F(BreedMorphsTest, DogEarTipsFollowTheirMovedRoots)
{
    Frame frame = Spread();
    frame.balls[52] = XPointRot3_16{0, 0, 0};
    frame.balls[5] = XPointRot3_16{10, 0, 0};
    frame.balls[6] = XPointRot3_16{20, 0, 0};
    linez->SetSpecies(eSpecies_Dog);
    // The order of the two pulls shows in the numbers. The root goes from 10 to 20 first, and the
    // tip at 20 then has no distance left to double. Pulled from the unmoved root it would land at
    // 30.
    linez->m_EarExtension = 200;
    const auto after = Morphed(frame);
    Expect(after[5], 20, 0, 0, "root from the head");
    Expect(after[6], 20, 0, 0, "tip from the moved root: it was on it");
}

TEST_F(BreedMorphsTest, ExtremeValuesClampToTheFieldsWithoutOverflow)
{
    // Every value at its extremes runs clean under the sanitizers.
    for (int value : {INT_MAX, INT_MIN}) {
        for (ESpecies species : {eSpecies_Cat, eSpecies_Dog}) {
            linez = std::make_unique<TestLinez>();
            linez->SetSpecies(species);
            linez->m_BodyExtension = value;
            linez->m_LegExtension[0] = value;
            linez->m_LegExtension[1] = value;
            linez->m_FaceExtension = value;
            linez->m_HeadEnlargement[0] = value;
            // The balance takes the opposite extreme, so enlargement minus balance is far outside
            // the range of an int.
            linez->m_HeadEnlargement[1] = value == INT_MIN ? INT_MAX : INT_MIN;
            linez->m_EarExtension = value;
            linez->m_FeetEnlargement[0] = value;
            // Halving before negating matters: INT_MIN itself has no positive counterpart in an
            // int, but half of it has.
            linez->m_FeetEnlargement[1] = -(value / 2);
            Morphed(Spread());
        }
    }

    // A huge pull ends on the edges of the 16-bit range, on the side the
    // ball lies from its centre.
    linez = std::make_unique<TestLinez>();
    linez->SetSpecies(eSpecies_Cat);
    linez->m_EarExtension = INT_MAX;
    const Frame frame = Spread();
    // These two conditions fix which edge to expect: ball 9 is 150 below ball 24 in x and 50 above
    // it in y, so x must end at the minimum and y at the maximum.
    ASSERT_LT(frame.balls[9].x, frame.balls[24].x);
    ASSERT_GT(frame.balls[9].y, frame.balls[24].y);
    const auto after = Morphed(frame);
    EXPECT_EQ(after[9].x, INT16_MIN);
    EXPECT_EQ(after[9].y, INT16_MAX);

    // A huge body extension carries the hind body to the edge.
    linez->m_EarExtension = 100;
    linez->m_BodyExtension = INT_MIN;
    const auto shifted = Morphed(frame);
    // Either edge is accepted, since the side depends on the direction from ball 6 to ball 3 as
    // well as on the sign of the value.
    EXPECT_TRUE(shifted[3].x == INT16_MIN || shifted[3].x == INT16_MAX) << shifted[3].x;
}

TEST_F(BreedMorphsTest, FrameSetsWithTooFewBallsAreLeftAlone)
{
    linez->SetSpecies(eSpecies_Cat);
    linez->m_BodyExtension = 20;
    linez->m_LegExtension[0] = 20;
    linez->m_LegExtension[1] = 20;
    linez->m_FaceExtension = 20;
    linez->m_HeadEnlargement[0] = 130;
    linez->m_EarExtension = 150;
    linez->m_FeetEnlargement[0] = 150;
    // Every routine names a ball at or above 24.
    for (int balls : {5, 20}) {
        const Frame frame = Spread(balls);
        EXPECT_TRUE(Changed(frame.balls, Morphed(frame, balls)).empty()) << balls;
    }
    // The legs and the face name ball 65: one ball short, only the body,
    // head, ears and feet act.
    linez->m_BodyExtension = 0;
    linez->m_HeadEnlargement[0] = 100;
    linez->m_EarExtension = 100;
    linez->m_FeetEnlargement[0] = 100;
    const Frame frame = Spread(65);
    EXPECT_TRUE(Changed(frame.balls, Morphed(frame, 65)).empty());

    BallFrameEx expanded(10);
    auto base = Load({Spread(10)}, 10);
    // The single-frame forms are called directly and must check the frame's size themselves. The
    // balls were never filled in, so they must still equal a default point.
    base->PurrixExtendLegLength(expanded, 20, 20);
    base->WoofelExtendLegLength(expanded, 20, 20);
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(expanded.m_Balls[b], XPointRot3_16{}) << b;
}

TEST_F(BreedMorphsTest, ExpandedFrameLegsMatchTheGroupForm)
{
    const Frame frame = Spread();
    for (ESpecies species : {eSpecies_Cat, eSpecies_Dog}) {
        // The plain frame, extended per drawn frame.
        BallFrameEx expanded(cBalls + 4);
        {
            linez = std::make_unique<TestLinez>();
            // The leg values stay neutral for this load. Otherwise the raw frame would be extended
            // already and the call below would extend it a second time.
            linez->SetSpecies(species);
            auto plain = Load({frame});
            const std::vector<XPointRot3_16> raw = Balls(*plain, 0);
            for (int b = 0; b < cBalls; ++b)
                expanded.m_Balls[b] = raw[static_cast<size_t>(b)];
            // The front value comes first and the hind value second, as in m_LegExtension.
            plain->DoSpeciesSpecificMods(expanded, BallMods{13, -8});
        }

        // The same values in the description, applied at load.
        linez = std::make_unique<TestLinez>();
        linez->SetSpecies(species);
        linez->m_LegExtension[0] = 13;
        linez->m_LegExtension[1] = -8;
        const auto grouped = Morphed(frame);
        // Without this check, two forms that both did nothing would agree and pass.
        ASSERT_FALSE(Changed(frame.balls, grouped).empty());
        for (int b = 0; b < cBalls; ++b)
            EXPECT_EQ(expanded.m_Balls[b], grouped[static_cast<size_t>(b)]) << species << " ball " << b;
    }
}

TEST_F(BreedMorphsTest, ReloadedGroupsAreMorphedOnceFromTheFile)
{
    linez->SetSpecies(eSpecies_Dog);
    linez->m_BodyExtension = 15;
    linez->m_LegExtension[0] = 9;
    linez->m_EarExtension = 130;
    auto base = Load({Spread(), Spread()});
    const auto first = Balls(*base, 1);
    // At least one block must really have been dropped, or the next read would prove nothing about
    // reloading.
    EXPECT_GE(plat::PurgeUnlockedDiscardableBlocks(), 1);
    // Morphing a frame that was already morphed would shift it again, by another 15 along the body
    // for instance, and the comparison would fail.
    EXPECT_EQ(Balls(*base, 1), first);
    base->PurgeAllBallData();
    EXPECT_EQ(Balls(*base, 1), first);
}

TEST_F(BreedMorphsTest, GroupRoutinesIgnoreGroupsOutOfRange)
{
    linez->SetSpecies(eSpecies_Cat);
    const Frame frame = Spread();
    auto base = Load({frame});
    // The base has group 0 alone, so these lie below the range, just past it and far past it. Its
    // breed values are neutral, so the frame must still equal the one written.
    for (int group : {-1, 1, 1000}) {
        base->PurrixExtendBody(group, 20);
        base->WoofelExtendLegLength(group, 20, 20);
        base->PurrixEnlargeHead(group, 150);
    }
    EXPECT_TRUE(Changed(frame.balls, Balls(*base, 0)).empty());
}

} // namespace
