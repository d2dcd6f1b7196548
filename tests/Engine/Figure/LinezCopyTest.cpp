// Copying figure descriptions (whole or without their shape) and averaging
// two of them, as a growing figure does.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Figure/ClothingTestSupport.h"
#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingAdjustment.h"
#include "Heredity/XFurInfo.h"

namespace {

// Ten real balls and two added balls on ball 1.
const char c_Shape[] =
    "[Species]\n3\n\n"
    "[Add Ball]\n1 0 0 0 40 -1 0 0 -1 -1 3 0 0\n1 0 0 0 40 -1 0 0 -1 -1 3 0 0\n\n";

std::vector<BallMove> Moves(const Linez& d)
{
    // The pointer pair selects vector's range constructor, so exactly the first m_NumMoves entries
    // are copied and leftovers past the count never reach a comparison.
    return {d.m_Moves, d.m_Moves + d.m_NumMoves};
}

std::vector<BallProject> Projections(const Linez& d)
{
    return {d.m_Projections, d.m_Projections + d.m_NumProjections};
}

void SetMoves(Linez& d, std::vector<BallMove> moves)
{
    // Nothing here checks the size, so the list must fit the description's fixed table. Entries
    // past the new count keep their old contents, which is why readers have to go by m_NumMoves.
    d.m_NumMoves = static_cast<int32_t>(moves.size());
    std::copy(moves.begin(), moves.end(), d.m_Moves);
}

void SetProjections(Linez& d, std::vector<BallProject> projections)
{
    d.m_NumProjections = static_cast<int32_t>(projections.size());
    std::copy(projections.begin(), projections.end(), d.m_Projections);
}

// Gives a description a distinct geometry built from one number, so that
// each field shows which description it came from.
void SetGeometry(Linez& d, int32_t v)
{
    // Each value is v, or -v, plus a fixed amount, so averaging two descriptions at 50 percent
    // gives the same result as building one from the midpoint of their numbers. With 10 and 30,
    // m_Fat[7] is 17 and 37, and their middle 27 equals 20 + 7. Keep new fields linear in v, or
    // the midpoint comparison in AverageEndsAndMiddle stops holding.
    d.m_BodyExtension = v;
    d.m_FaceExtension = v + 1;
    d.m_EarExtension = v + 2;
    d.m_LegExtension[0] = v + 3;
    d.m_LegExtension[1] = v + 4;
    d.m_HeadEnlargement[0] = v + 5;
    d.m_HeadEnlargement[1] = v + 6;
    d.m_FeetEnlargement[0] = v + 7;
    d.m_FeetEnlargement[1] = v + 8;
    d.m_DefaultScales[0] = v + 9;
    d.m_DefaultScales[1] = v + 10;
    // Fills the whole tables and not just the ten real balls, so an average that stopped at the
    // real ball count would show up in the text. m_Thin falls while v grows, which also covers
    // negative values and a downward step.
    for (int32_t ball = 0; ball < XSpeciesInfo::c_MaxBalls; ++ball) {
        d.m_Thin[ball] = -v;
        d.m_Fat[ball] = v + ball;
        d.m_Fuzz[ball] = v + 11;
        d.m_SizeDiff[ball] = v - ball;
        d.m_ExtraFuzz[ball] = v + 12;
    }
    // Two is the number of added balls in c_Shape. m_Offset[1] is left as loaded.
    for (int32_t k = 0; k < 2; ++k) {
        d.m_AddBalls[k].m_Offset[0] = v + k;
        d.m_AddBalls[k].m_Offset[2] = -v;
        d.m_AddBalls[k].m_Fuzz = v + 13;
        d.m_AddBalls[k].m_Size = v + 14;
    }
    // Target, reference and both projection balls are the same for every v, so the entries of two
    // descriptions match and get averaged instead of being appended or faded.
    SetMoves(d, {{4, {v, 0, -v}, 4}});
    SetProjections(d, {{2, 3, v + 50}});
}

// The geometry group as text, field by field.
std::string Geometry(const Linez& d)
{
    // Comparing text instead of fields lets one EXPECT_EQ cover the group and print both sides on
    // failure. A geometry field missing from this text is not checked by the tests that rely on
    // it.
    std::ostringstream os;
    os << d.m_BodyExtension << ' ' << d.m_FaceExtension << ' ' << d.m_EarExtension;
    for (int i = 0; i < 2; ++i)
        os << ' ' << d.m_LegExtension[i] << ' ' << d.m_HeadEnlargement[i] << ' ' << d.m_FeetEnlargement[i] << ' '
           << d.m_DefaultScales[i];
    os << " |";
    for (int32_t ball = 0; ball < XSpeciesInfo::c_MaxBalls; ++ball)
        os << ' ' << d.m_Thin[ball] << '/' << d.m_Fat[ball] << '/' << d.m_Fuzz[ball] << '/' << d.m_SizeDiff[ball]
           << '/' << d.m_ExtraFuzz[ball];
    os << " | added " << d.GetNumAddedOrbel();
    // Runs to the description's own count, so two descriptions with different numbers of added
    // balls can never give equal text.
    for (int32_t k = 0; k < d.GetNumAddedOrbel(); ++k)
        os << ' ' << d.m_AddBalls[k].m_Offset[0] << ',' << d.m_AddBalls[k].m_Offset[1] << ','
           << d.m_AddBalls[k].m_Offset[2] << ',' << d.m_AddBalls[k].m_Fuzz << ',' << d.m_AddBalls[k].m_Size;
    os << " | moves";
    for (const BallMove& m : Moves(d))
        os << ' ' << m.m_Target << ':' << m.m_Offset[0] << ',' << m.m_Offset[1] << ',' << m.m_Offset[2] << '@'
           << m.m_Reference;
    os << " | projections";
    for (const BallProject& p : Projections(d))
        os << ' ' << p.m_From << '>' << p.m_To << '=' << p.m_Percent;
    return os.str();
}

// Two descriptions of the same shape with different geometry (a young one
// and an adult one).
struct Pair {
    // Both have ten real balls, so their added balls are numbers 10 and 11. The numbers 10 and 30
    // differ by an even amount, which keeps the halfway values free of rounding.
    LoadedLinez a{c_Shape, 10};
    LoadedLinez b{c_Shape, 10};
    Pair()
    {
        SetGeometry(*a, 10);
        SetGeometry(*b, 30);
    }
};

std::unique_ptr<Linez> Averaged(const Linez& a, const Linez& b, int32_t percent)
{
    // The result starts as an empty description, so whatever the tests find in it was put there by
    // Average.
    auto result = std::make_unique<Linez>(nullptr);
    result->Average(a, b, percent);
    return result;
}

} // namespace

TEST(LinezCopyTest, AveragedValuesTruncateTowardZero)
{
    struct Case {
        int32_t a, b, p, expected;
    };
    // It is the step from a toward b that is truncated, not the final value. From 10 to 15 the
    // step 2.5 becomes 2 and gives 12; from 15 to 10 it is -2.5, becomes -2 and gives 13. Swapping
    // a and b can therefore change the result by one. In the full-range rows the difference alone
    // is 4294967295, too large for 32 bits.
    const Case cases[] = {
        {10, 15, 50, 12},
        {15, 10, 50, 13},
        {-10, -15, 50, -12},
        {0, 7, 50, 3},
        {0, -7, 50, -3},
        {5, 9, 0, 5},
        {5, 9, 100, 9},
        // The ends of the 32-bit range do not overflow.
        {INT32_MIN, INT32_MAX, 50, -1},
        {INT32_MAX, INT32_MIN, 100, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Linez::AverageValue(c.a, c.b, c.p), c.expected) << c.a << " toward " << c.b << " at " << c.p;
}

TEST(LinezCopyTest, AverageEndsAndMiddle)
{
    Pair pair;
    // Not geometry: always a's.
    pair.b->m_Color[3] = 99;
    pair.b->m_BreedName[0] = 'B';

    EXPECT_EQ(Geometry(*Averaged(*pair.a, *pair.b, 0)), Geometry(*pair.a));
    // At 100 percent all the geometry is b's, yet the colour and breed name still have to be a's.
    const std::unique_ptr<Linez> adult = Averaged(*pair.a, *pair.b, 100);
    EXPECT_EQ(Geometry(*adult), Geometry(*pair.b));
    EXPECT_NE(adult->m_Color[3], 99);
    EXPECT_EQ(adult->m_BreedName[0], '\0');

    LoadedLinez expected{c_Shape, 10};
    SetGeometry(*expected, 20);
    EXPECT_EQ(Geometry(*Averaged(*pair.a, *pair.b, 50)), Geometry(*expected));

    // A percentage beyond the ends is taken as the nearer end: values stay
    // between a's and b's.
    EXPECT_EQ(Geometry(*Averaged(*pair.a, *pair.b, 250)), Geometry(*pair.b));
    // Unclamped, -40 percent would take m_BodyExtension from 10 down to 2, and 250 percent would
    // take it up to 60, both outside the range 10 to 30.
    EXPECT_EQ(Geometry(*Averaged(*pair.a, *pair.b, -40)), Geometry(*pair.a));
}

TEST(LinezCopyTest, AveragingIntoOneOfItsOwnDescriptions)
{
    Pair pair;
    const std::string expected = Geometry(*Averaged(*pair.a, *pair.b, 50));

    LoadedLinez first{c_Shape, 10};
    SetGeometry(*first, 10);
    // The target is also the first input, so each old value must be read before it is overwritten.
    first->Average(*first, *pair.b, 50);
    EXPECT_EQ(Geometry(*first), expected);

    LoadedLinez second{c_Shape, 10};
    SetGeometry(*second, 30);
    // This is the harder order. What is not averaged comes from a, so copying a into the target
    // first would wipe out b's geometry before it is read, and the result would show the values
    // for 10 instead of those for 20.
    second->Average(*pair.a, *second, 50);
    EXPECT_EQ(Geometry(*second), expected);
}

TEST(LinezCopyTest, MovesMergeByTargetAndReference)
{
    Pair pair;
    SetMoves(*pair.a, {{5, {10, 0, 0}, 5}, {7, {8, 8, 8}, 3}});
    SetMoves(*pair.b, {{5, {20, 0, 0}, 5}, {6, {0, 5, 0}, 6}, {7, {0, 0, 0}, 7}});
    const std::vector<BallMove> expected = {
        {5, {15, 0, 0}, 5}, // matched: averaged
        {7, {8, 8, 8}, 3},  // same target, other reference: a's unchanged
        {6, {0, 5, 0}, 6},  // b's unmatched moves appended unscaled
        {7, {0, 0, 0}, 7},
    };
    // The vector comparison also fixes the order: a's moves first, then b's unmatched ones in
    // their own order. Ball 7 keeps two moves because their references differ.
    EXPECT_EQ(Moves(*Averaged(*pair.a, *pair.b, 50)), expected);
}

TEST(LinezCopyTest, MovesOfBothBeyondTheTableAreDropped)
{
    Pair pair;
    // Set up before averaging, because it is asked afterwards for text traced during the call.
    DebugLines debug;
    std::vector<BallMove> many;
    for (int32_t i = 0; i < Linez::c_MaxMoves; ++i)
        many.push_back({i, {1, 1, 1}, i});
    SetMoves(*pair.a, many);
    // Ball 3 is in a's list with reference 3, so references 4 and 5 match nothing. Both moves
    // would need new entries, and a's list has already filled the table.
    SetMoves(*pair.b, {{3, {1, 1, 1}, 4}, {3, {2, 2, 2}, 5}});
    const std::unique_ptr<Linez> result = Averaged(*pair.a, *pair.b, 50);
    EXPECT_EQ(result->m_NumMoves, Linez::c_MaxMoves);
    EXPECT_EQ(Moves(*result), many);
    EXPECT_TRUE(debug.Has("move table full"));
}

TEST(LinezCopyTest, ProjectionsFadeMatchAndDrop)
{
    // A projection found on one side only is averaged with 100, the percentage taken for the
    // missing one. Halfway, a's 80 becomes 90 and b's 120 becomes 110. If both lists project the
    // same ball onto different ones, a's pair is kept and faded (60 becomes 80) and b's is left
    // out. The number in the "projectBall" traces is the entry's index in its list, not a ball
    // number.
    struct Case {
        const char* name;
        std::vector<BallProject> a, b, expected;
        bool flag;
        const char* trace;
    };
    // Real balls 0..9, added balls 10 and 11.
    const Case cases[] = {
        {"only a: toward 100", {{3, 4, 80}}, {}, {{3, 4, 90}}, false, nullptr},
        {"only b: from 100", {}, {{3, 4, 120}}, {{3, 4, 110}}, false, nullptr},
        {"matched", {{3, 4, 80}}, {{3, 4, 120}}, {{3, 4, 100}}, false, nullptr},
        {"mismatch: a's toward 100", {{3, 4, 60}}, {{3, 5, 120}}, {{3, 4, 80}}, false, "mismatch 3/4 vs. 3/5"},
        {"added ball sets the flag", {{1, 11, 60}}, {}, {{1, 11, 80}}, true, nullptr},
        {"missing added ball dropped", {{1, 2, 60}}, {{1, 2, 60}, {1, 12, 150}}, {{1, 2, 60}}, false,
            "projectBall 1 from second list"},
        {"negative ball dropped", {{-1, 2, 60}}, {}, {}, false, "projectBall 0"},
    };
    for (const Case& c : cases) {
        Pair pair;
        DebugLines debug;
        // Replaces the projection that SetGeometry gave both descriptions, which would otherwise
        // turn up in every result.
        SetProjections(*pair.a, c.a);
        SetProjections(*pair.b, c.b);
        const std::unique_ptr<Linez> result = Averaged(*pair.a, *pair.b, 50);
        EXPECT_EQ(Projections(*result), c.expected) << c.name;
        EXPECT_EQ(result->m_ProjectionFlag, c.flag) << c.name;
        // A null trace means that the case checks no trace, not that none may be written.
        if (c.trace != nullptr) {
            EXPECT_TRUE(debug.Has(c.trace)) << c.name;
        }
    }
}

TEST(LinezCopyTest, PaintBallsAveragedOnlyWhenCountsAgree)
{
    // Ball 2 has one paint ball in a and two in b, while ball 5 has one in each. The counts are
    // compared ball by ball, so a mismatch on ball 2 must not stop ball 5 from being averaged.
    const std::string shape = c_Shape;
    LoadedLinez a(shape + "[Paint Orbel]\n2 50 0 0 -1 40 0 0 -1 1\n5 20 1 0 0 40 0 0 -1 1\n", 10);
    LoadedLinez b(shape + "[Paint Orbel]\n2 70 0 0 -1 40 0 0 -1 1\n2 90 0 0 -1 40 0 0 -1 1\n"
                          "5 40 0 1 0 40 0 0 -1 1\n",
        10);
    DebugLines debug;
    const std::unique_ptr<Linez> result = Averaged(*a, *b, 50);

    const zqvector<PaintBallInfo>& kept = result->GetTextureInfo(2).m_PaintBalls;
    // b's extra paint ball is not appended, and the diameter stays at a's 50 instead of moving to
    // 60.
    ASSERT_EQ(kept.GetSize(), 1);
    EXPECT_EQ(kept[0].GetDiameterParam(), 50);
    EXPECT_TRUE(debug.Has("paintball lists don't match (ball 2)"));

    const zqvector<PaintBallInfo>& averaged = result->GetTextureInfo(5).m_PaintBalls;
    ASSERT_EQ(averaged.GetSize(), 1);
    EXPECT_EQ(averaged[0].GetDiameterParam(), 30);
    // Halfway between (1, 0, 0) and (0, 1, 0), made a unit vector again.
    EXPECT_NEAR(averaged[0].GetDirection()[0], 0.7071, 1e-3);
    // The plain average (0.5, 0.5, 0) has length 0.7071, and dividing by that length gives 0.7071
    // in both places.
    EXPECT_NEAR(averaged[0].GetDirection()[1], 0.7071, 1e-3);
    // a's own paint balls are untouched.
    EXPECT_EQ(a->GetTextureInfo(5).m_PaintBalls[0].GetDiameterParam(), 20);
}

TEST(LinezCopyTest, AddedBallsOfDifferentCountsKeepFirst)
{
    Pair pair;
    LoadedLinez three{c_Shape, 10};
    // Only the counts are raised; c_Shape has no record for a third added ball and SetGeometry
    // writes just the first two.
    three->m_NumAddedOrbel = 3;
    three->m_BaseNumAddedOrbel = 3;
    SetGeometry(*three, 30);
    DebugLines debug;
    const std::unique_ptr<Linez> result = Averaged(*pair.a, *three, 100);
    EXPECT_EQ(result->GetNumAddedOrbel(), 2);
    // At 100 percent b's values would be 31 and 44. Finding 11 and 24 shows that a's added balls
    // were kept whole.
    EXPECT_EQ(result->m_AddBalls[1].m_Offset[0], 11);
    EXPECT_EQ(result->m_AddBalls[1].m_Size, 24);
    // Both descriptions are named fixture.lnz, so this text cannot show which one was kept; the
    // value checks above do that.
    EXPECT_TRUE(debug.Has("Add ball lists are different!  Using fixture.lnz (instead of fixture.lnz)"));
    // Per-ball values are still averaged by ball number.
    EXPECT_EQ(result->m_Fuzz[4], 41);
}

TEST(LinezCopyTest, ClothingAdjustmentAveraged)
{
    Pair pair;
    ClothingAdjustment::CAPoint from{true, 0, -10, 4, 1.0};
    ClothingAdjustment::CAPoint to{true, 7, 10, 4, 2.0};
    pair.a->m_ClothingAdjustment = new ClothingAdjustment;
    pair.a->m_ClothingAdjustment->Set(3, from);
    // With an adjustment on one side only, the result takes it unchanged; unlike a projection, it
    // is not faded toward a neutral value.
    const std::unique_ptr<Linez> onlyA = Averaged(*pair.a, *pair.b, 50);
    ASSERT_NE(onlyA->GetClothingAdjustment(), nullptr);
    EXPECT_EQ(onlyA->GetClothingAdjustment()->Get(3), from);

    pair.b->m_ClothingAdjustment = new ClothingAdjustment;
    pair.b->m_ClothingAdjustment->Set(3, to);
    const std::unique_ptr<Linez> both = Averaged(*pair.a, *pair.b, 50);
    // The whole numbers truncate as in AverageValue, so 0 toward 7 gives 3, while the scale keeps
    // its fraction.
    EXPECT_EQ(both->GetClothingAdjustment()->Get(3), (ClothingAdjustment::CAPoint{true, 3, 0, 4, 1.5}));
}

TEST(LinezCopyTest, CopyWithAndWithoutGeometry)
{
    Pair pair;
    pair.b->m_Color[3] = 99;
    pair.b->m_OrigColor[3] = 98;
    pair.b->m_NumLinez = 1;
    pair.b->m_Linez[0].m_StartBall = 2;
    pair.b->m_Linez[0].m_EndBall = 5;
    pair.b->m_FurtherLimits[4][1] = 77;

    LoadedLinez partial{c_Shape, 10};
    SetGeometry(*partial, 50);
    const std::string ownGeometry = Geometry(*partial);
    // Without geometry the target keeps the shape built from 50, but still takes colours, lines
    // and limits from the source.
    partial->Copy(*pair.b, false);
    EXPECT_EQ(Geometry(*partial), ownGeometry);
    EXPECT_EQ(partial->m_Color[3], 99);
    EXPECT_EQ(partial->m_OrigColor[3], 98);
    EXPECT_EQ(partial->m_Linez[0], pair.b->m_Linez[0]);
    EXPECT_EQ(partial->m_NumLinez, 1);
    EXPECT_EQ(partial->m_FurtherLimits[4][1], 77);

    partial->Copy(*pair.b, true);
    EXPECT_EQ(Geometry(*partial), Geometry(*pair.b));

    // Assignment and the copy constructor copy everything.
    Linez assigned(nullptr);
    assigned = *pair.b;
    EXPECT_EQ(Geometry(assigned), Geometry(*pair.b));
    EXPECT_EQ(assigned.m_Color[3], 99);
    const Linez constructed(*pair.b);
    EXPECT_EQ(Geometry(constructed), Geometry(*pair.b));
    // The real ball count and the species are not part of the Geometry text, so they are checked
    // on their own.
    EXPECT_EQ(constructed.GetNumRealOrbel(), 10);
    EXPECT_EQ(constructed.GetSpecies(), eSpecies_Baby);

    // Copying a description onto itself changes nothing.
    Linez& same = *pair.b;
    // The reference puts the same object on both sides. An assignment that cleared its target
    // first would lose the data here, and the copy constructed earlier serves as the record of
    // what must remain.
    same = *pair.b;
    EXPECT_EQ(Geometry(*pair.b), Geometry(constructed));
}

TEST(LinezCopyTest, CopyTakesFileNameAndSeedButNoCachedText)
{
    LoadedLinez source{c_Shape, 10, 77};
    LoadedLinez target{c_Shape, 10, 5};
    // Makes sure there is cached text to lose, otherwise the null check after the copy would prove
    // nothing.
    ASSERT_NE(target->m_CachedText, nullptr);
    target->Copy(*source, true);
    EXPECT_STREQ(target->GetFileName(), "fixture.lnz");
    EXPECT_EQ(target->GetRandSeed(), 77u);
    EXPECT_EQ(target->m_CachedText, nullptr);

    Linez fresh(nullptr);
    // The target above already had the source's file name, so only this different name shows that
    // the name is really copied, and that it is copied without geometry too.
    fresh.GetCache().SetFileName("other.lnz", 9);
    fresh.Copy(*source, false);
    EXPECT_STREQ(fresh.GetFileName(), "fixture.lnz");
    EXPECT_EQ(fresh.GetRandSeed(), 77u);
}

TEST(LinezCopyTest, FrameDataSharedOnlyWhenTheCopyHasNone)
{
    LoadedLinez source{c_Shape, 10};
    // Twelve balls against the source's ten: a target with frame data of its own must keep it even
    // in a full copy.
    LoadedLinez own{c_Shape, 12};
    XOrbelDataBase* ownData = own->GetOrbelDataBase();
    own->Copy(*source, true);
    EXPECT_EQ(own->GetOrbelDataBase(), ownData);

    Linez bare(nullptr);
    bare.Copy(*source, true);
    EXPECT_EQ(bare.GetOrbelDataBase(), source->GetOrbelDataBase());
    // The shared data outlives the source's own reference.
    source.figureRef = nullptr;
    // Both of the source's holds have to go, figureRef and the description itself. The read
    // through bare then works only if bare keeps the shared data alive by a reference of its own.
    source.lnz.reset();
    EXPECT_EQ(bare.GetOrbelDataBase()->GetNumOrbel(), 10);
}

TEST(LinezCopyTest, CopyGetsItsOwnClothesAdjustmentAndFur)
{
    Wearer source("[Species]\n3\n\n[Linez]\n1 2\n\n[Fur Color Areas]\n1 2\n\n");
    // The fur checks on the copy mean something only if the source has fur information to begin
    // with.
    ASSERT_NE(source.L().GetFurInfo(), nullptr);
    FlatClothingInfo diaper = ParseOne<FlatClothingInfo>("[Flat Clothing]\nDiaper\nend\n1 100 244 0 0 0 -1 -1\n"
                                                         "end\nend\nend\n");
    source.Set().AddTo(diaper, source.figure);
    ASSERT_TRUE(source.Set().IsBeingWorn());
    source.L().m_ClothingAdjustment = new ClothingAdjustment;
    source.L().m_ClothingAdjustment->Set(3, {true, 1, 2, 3, 1.5});

    auto copy = std::make_unique<Linez>(nullptr);
    // Clothes, adjustment and fur do not count as geometry, so they must arrive even when the
    // shape is left out.
    copy->Copy(source.L(), false);
    ASSERT_NE(copy->GetClothing(), nullptr);
    EXPECT_NE(copy->GetClothing(), source.L().GetClothing());
    EXPECT_EQ(copy->GetClothing()->GetNumItems(), 1);
    // The copy lists the same item but starts with it not worn, and copying must not take it off
    // the source.
    EXPECT_FALSE(copy->GetClothing()->IsBeingWorn());
    EXPECT_TRUE(source.Set().IsBeingWorn());
    ASSERT_NE(copy->GetClothingAdjustment(), nullptr);
    EXPECT_NE(copy->GetClothingAdjustment(), source.L().GetClothingAdjustment());
    EXPECT_EQ(copy->GetClothingAdjustment()->Get(3).m_Scale, 1.5);
    ASSERT_NE(copy->GetFurInfo(), nullptr);
    // Fur information refers back to a description. In the copy that must be the copy itself, or
    // it would go on reading the source and be left dangling once the source is gone.
    EXPECT_EQ(&copy->GetFurInfo()->GetLnz(), copy.get());

    // Copying from a description without them leaves none.
    Linez bare(nullptr);
    // The copy still holds all three from the first call, so this shows that Copy replaces them,
    // even with nothing, and does not merge.
    copy->Copy(bare, true);
    EXPECT_EQ(copy->GetClothing(), nullptr);
    EXPECT_EQ(copy->GetClothingAdjustment(), nullptr);
    EXPECT_EQ(copy->GetFurInfo(), nullptr);
}
