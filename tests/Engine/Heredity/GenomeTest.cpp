// Heredity's genome: alleles and their combination, the fading offset of
// data values, chromosomes and their crossover, the genome with its saved
// section (and damaged copies of it), and the descriptors made from it.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Characters/BehaviorDescriptor.h"
#include "Foundation/StreamIO.h"
#include "Heredity/Chromosome.h"
#include "Heredity/ChromosomeNames.h"
#include "Heredity/DataValue.h"
#include "Heredity/Genome.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"

namespace {

// ---- helpers -------------------------------------------------------------

// The values the heredity draws see after seeding: the generator's output
// shifted right by 2.
std::vector<int> Draws(uint32_t seed, int n)
{
    // Seeding replaces the generator's shared state, so a test that calls this, directly or
    // through FindSeed, has to seed again before it runs the code it wants to observe.
    plat::SeedRandom(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(plat::NextRandom() >> 2);
    return out;
}

// The generator's state after n draws from the seed.
uint32_t StateAfter(uint32_t seed, int n)
{
    // Moves the shared generator just as Draws does. The result is the raw state, not a shifted
    // output, and serves as the expected value where a test counts the numbers a combination
    // draws.
    plat::SeedRandom(seed);
    for (int i = 0; i < n; ++i)
        plat::NextRandom();
    return plat::RandomState();
}

// The first seed whose draws satisfy the condition.
template <class Pred>
uint32_t FindSeed(int draws, Pred pred)
{
    // Seeds are tried in rising order from 1, so the same condition gives the same seed on every
    // run and the branch a test aims at stays fixed.
    for (uint32_t seed = 1; seed < 100000; ++seed) {
        if (pred(Draws(seed, draws)))
            return seed;
    }
    // ADD_FAILURE marks the test as failed without leaving the function. The fatal FAIL cannot be
    // used here because the function returns a value, so seed 1 is handed back and the caller runs
    // on.
    ADD_FAILURE() << "no seed found";
    return 1;
}

// Writes one allele record field by field (the stream layout, independent
// of Allele's own writer).
void WriteRecord(std::ostream& os, int32_t value, int32_t range, uint8_t flag, int32_t weight, uint8_t weightType,
                 uint8_t combineType)
{
    // A record takes 15 bytes: value at offset 0, range at 4, flag at 8, weight at 9, weight type
    // at 13 and combine type at 14. The cut positions in the damaged section test are worked out
    // from these offsets, so a change of order or width has to be made there too.
    StreamWriteI32(os, value);
    StreamWriteI32(os, range);
    StreamWriteBytes(os, &flag, 1);
    StreamWriteI32(os, weight);
    StreamWriteBytes(os, &weightType, 1);
    StreamWriteBytes(os, &combineType, 1);
}

std::string SectionOf(const Genome& g)
{
    // Comparing two genomes by these bytes also compares the range, the weight and both types of
    // each allele, since the section writes them all.
    std::ostringstream os;
    g.StreamOut(os);
    return os.str();
}

// A section with varied alleles: state sets that carry a range, odd weight
// and combine types, negative and extreme values, a short chromosome (3
// behaviour alleles in the first set) and a long one (30 looks alleles in
// the second).
std::string VariedSection()
{
    std::ostringstream os;
    // With 15 bytes an allele and 4 a count, the first set takes 649 + 49 + 379 = 1077 bytes and
    // the second 649 + 154 + 454 = 1257, so the section holds 2334 bytes.
    const int32_t counts[2][3] = {{43, 3, 25}, {43, 10, 30}};
    for (int set = 0; set < 2; ++set) {
        for (int kind = 0; kind < 3; ++kind) {
            StreamWriteI32(os, counts[set][kind]);
            for (int32_t i = 0; i < counts[set][kind]; ++i) {
                // k runs over 0-42, 40-42 and 80-104 in the first set and over 100-142, 140-149
                // and 180-209 in the second. Other tests quote centres and ranges worked out from
                // it, so changing this formula changes their numbers.
                const int32_t k = set * 100 + kind * 40 + i;
                // These are the sprite positions that a default SpriteChromosome also holds as
                // state sets. For example k = 1 writes states (1 << 1) | 4 = 6, range 1 * 7 - 50 =
                // -43, weight 99, weight type 1 and combine type 1; where i is a multiple of 3 the
                // states are -1, a don't care.
                if (kind == 0 && (i < 8 || (i >= 39 && i <= 41)))
                    WriteRecord(os, i % 3 == 0 ? -1 : int32_t((1u << (k % 32)) | 4u), k * 7 - 50, 1, 100 - k, uint8_t(k % 5),
                                uint8_t(k % 3 == 0 ? 0 : k));
                else
                    WriteRecord(os, k % 4 == 0 ? -1 : k * 13 - 600, i % 6 == 5 ? INT32_MIN : k % 50, 0,
                                i % 7 == 3 ? INT32_MAX : k, uint8_t(i % 4 == 2 ? 2 : 255 - k % 3),
                                uint8_t(k % 11 == 0));
            }
        }
    }
    return os.str();
}

Genome GenomeFrom(const std::string& bytes)
{
    Genome g;
    std::istringstream is(bytes);
    g.StreamIn(is);
    // A fatal assertion needs a void function, so a failed read is reported here and the genome is
    // still returned to the caller.
    EXPECT_FALSE(is.fail());
    return g;
}

// The combine type is fixed at 0 so that two of these alleles blend; a test that wants another
// type sets it afterwards.
Allele Numeric(int center, int range, int weight = 100, unsigned char weightType = 1)
{
    return Allele(center, range, weight, weightType, 0);
}

// A chromosome of any length, for crossover and short-row cases.
class TestChromosome : public Chromosome {
public:
    explicit TestChromosome(int32_t n) : Chromosome(n) {}
    // The crossover test expects a child of this very class, so Clone has to create a
    // TestChromosome and not a base object. The caller owns the result.
    Chromosome* Clone() const override { return new TestChromosome(*this); }
};

// Allele i gets centre base + i and range i, so an allele found in a child tells both its parent
// and its position: with base 2000, allele 3 is centre 2003 with range 3.
std::unique_ptr<TestChromosome> Numbered(int32_t n, int base)
{
    auto c = std::make_unique<TestChromosome>(n);
    for (int32_t i = 0; i < n; ++i)
        c->AlleleAt(i) = Numeric(base + i, i);
    return c;
}

// ---- alleles ---------------------------------------------------------------

TEST(AlleleTest, ConstructorsSetTheirDefaults)
{
    struct Case {
        Allele a;
        int32_t value, range, weight;
        uint8_t weightType, combineType;
        bool multi;
    };
    // A first argument of true selects the state set constructor, whose next two arguments are
    // weight and weight type. The 90 and 2 in the last row are therefore not a centre and a range,
    // and the states begin as don't care, -1.
    const Case cases[] = {
        {Allele(), -1, 0, 100, 1, 0, false},
        {Allele(40, 7, 80, 2, 3), 40, 7, 80, 2, 3, false},
        {Allele(true, 90, 2), -1, 0, 90, 2, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Center(), c.value);
        EXPECT_EQ(c.a.Range(), c.range);
        EXPECT_EQ(c.a.GetWeight(), c.weight);
        EXPECT_EQ(c.a.GetWeightType(), c.weightType);
        EXPECT_EQ(c.a.GetCombineType(), c.combineType);
        EXPECT_EQ(c.a.IsMultiState(), c.multi);
    }
    // A data value built from a centre and a range starts with no offset, the default rate and the
    // same weight of 100 as a default allele.
    const DataValue dv(12, 3);
    EXPECT_EQ(dv.GetOffset(), 0);
    EXPECT_EQ(dv.GetCenteringRate(), DataValue::c_DefaultCenteringRate);
    EXPECT_EQ(dv.GetWeight(), 100);
    EXPECT_TRUE(DataValue(true).IsMultiState());
}

TEST(AlleleTest, CopyingAStateSetCopiesItsStatesButNotItsRange)
{
    Allele states(true, 70, 2);
    states.AddState(4);
    states.SetRange(33);
    states.SetCombineType(5);

    // The target starts as a number with a range of 9, so the assignment has to change its kind as
    // well as its fields. The source's range of 33 would show up if it were carried along.
    Allele target = Numeric(10, 9, 50, 1);
    target = states;
    EXPECT_TRUE(target.IsMultiState());
    EXPECT_EQ(target.GetStates(), 1u << 4);
    EXPECT_EQ(target.Range(), 9) << "the range stays the destination's";
    EXPECT_EQ(target.GetWeight(), 70);
    EXPECT_EQ(target.GetWeightType(), 2);
    EXPECT_EQ(target.GetCombineType(), 5);
    // A copy constructed allele has no earlier range to keep, so the source's 33 is dropped and
    // the default 0 stands.
    EXPECT_EQ(Allele(states).Range(), 0);

    // In the other direction a number assigned over a state set does bring its range, and the
    // allele stops being a state set.
    Allele number = states;
    number = Numeric(25, 6, 40, 1);
    EXPECT_FALSE(number.IsMultiState());
    EXPECT_EQ(number.Center(), 25);
    EXPECT_EQ(number.Range(), 6);
}

TEST(AlleleTest, AdjustedWeight)
{
    struct Case {
        int weight;
        unsigned char weightType;
        int percent;
        int32_t expected;
    };
    // Weight type 1 gives the percentage of the weight and type 2 the rest: 20 percent of 90 is
    // 18, and 90 - 18 = 72. The last two rows leave the 32-bit range, ten times INT32_MAX and
    // twice INT32_MIN, and have to stop at its limits instead of wrapping round.
    const Case cases[] = {
        {90, 1, 20, 18},
        {90, 2, 20, 72},
        {80, 1, 25, 20},
        {80, 2, 25, 60},
        {0, 1, 20, 0},
        {0, 2, 20, 0},
        {-90, 1, 20, -18}, // truncates toward zero
        {INT32_MAX, 1, 1000, INT32_MAX}, // a damaged weight: no overflow
        {INT32_MIN, 2, -100, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numeric(1, 0, c.weight, c.weightType).GetAdjustedWeight(c.percent), c.expected)
            << c.weight << " " << int(c.weightType) << " " << c.percent;
}

TEST(AlleleTest, StatesAreAddedTestedAndPicked)
{
    // A new state set is a don't care. It accepts any state when asked, yet has none to pick, so
    // PickState answers -1.
    Allele a(true, 100, 1);
    EXPECT_TRUE(a.HasState(5)) << "don't care allows every state";
    EXPECT_EQ(a.PickState(), -1);

    a.AddState(9);
    // The don't care mask has every bit set. Adding to it without clearing it first would leave
    // all states in place instead of just state 9.
    EXPECT_EQ(a.GetStates(), 1u << 9) << "a don't-care set starts empty";
    // 35 modulo 32 is 3, so the set now holds 3 and 9. PickState then returns 3 although 9 was
    // added first, which shows that it takes the lowest state.
    a.AddState(35); // taken modulo 32
    EXPECT_TRUE(a.HasState(3));
    EXPECT_FALSE(a.HasState(4));
    EXPECT_EQ(a.PickState(), 3);
    a.AddState(31);
    // -1 wraps to 31 in the same way, so the state just added is found.
    EXPECT_TRUE(a.HasState(-1));
    EXPECT_EQ(a.PickState(), 3);

    // A mask of 0 differs from a don't care: both pick -1, but the empty set refuses a state where
    // the don't care accepts it.
    a.SetStates(0);
    EXPECT_EQ(a.PickState(), -1) << "an empty set";
    EXPECT_FALSE(a.HasState(0));
}

// Arrays relocate elements by default construction and assignment: a data
// value keeps its centre, offset and rate; an allele its fields, a state set
// its states (its range is not carried, as with any assignment).
TEST(AlleleTest, ArraysRelocateAllelesAndDataValuesByAssignment)
{
    zqvector<DataValue> values(1);
    values.SetSize(1);
    values[0] = DataValue(30, 4);
    values[0].Offset(-6);
    values[0].SetCenteringRate(9);
    // The larger capacity forces the element into new storage. Relocating by copy construction
    // would lose the offset of -6 and put the default rate in place of 9, because a copied data
    // value starts afresh.
    values.SetCapacity(40);
    EXPECT_EQ(values[0].GetOffset(), -6);
    EXPECT_EQ(values[0].GetCenteringRate(), 9);
    EXPECT_EQ(values[0].Range(), 4);

    zqvector<Allele> alleles(1);
    alleles.SetSize(2);
    alleles[0] = Numeric(12, 3, 70, 2);
    // A default allele is a number, so moving this element into a new array has to turn a number
    // into a state set and bring over its states, here 1 << 6.
    alleles[1] = Allele(true, 80, 1);
    alleles[1].AddState(6);
    alleles.SetCapacity(40);
    EXPECT_EQ(alleles[0], Numeric(12, 3, 70, 2));
    EXPECT_TRUE(alleles[1].IsMultiState());
    EXPECT_EQ(alleles[1].GetStates(), 1u << 6);
    EXPECT_EQ(alleles[1].GetWeight(), 80);
}

// ---- combine ----------------------------------------------------------------

TEST(CombineTest, TwoSetNumbersFollowTheDrawOrder)
{
    // The inputs are odd enough to show the rounding: ranges 10 and 5 average to 7 and weights 80
    // and 41 to 60, both cut toward zero. Weight types 7 and 9 differ so that the result names the
    // parent it came from.
    const Allele a = Numeric(20, 10, 80, 7);
    const Allele b = Numeric(60, 5, 41, 9);
    struct Branch {
        const char* name;
        bool (*pick)(const std::vector<int>&);
        int draws;
    };
    // Draws: first coin (50), then either the second coin (50) or the
    // between coin (25) and, when that wins, rand2; last the weight coin.
    const Branch branches[] = {
        {"a's centre", [](const std::vector<int>& d) { return d[0] % 100 < 50 && d[1] % 100 < 50; }, 3},
        {"b's centre", [](const std::vector<int>& d) { return d[0] % 100 < 50 && d[1] % 100 >= 50; }, 3},
        {"between", [](const std::vector<int>& d) { return d[0] % 100 >= 50 && d[1] % 100 < 25; }, 4},
        {"mean", [](const std::vector<int>& d) { return d[0] % 100 >= 50 && d[1] % 100 >= 25; }, 3},
    };
    for (const Branch& br : branches) {
        // Four numbers are looked at because the longest branch uses four; the shorter ones leave
        // the last unused.
        const uint32_t seed = FindSeed(4, br.pick);
        const std::vector<int> d = Draws(seed, 4);
        int32_t center = 0;
        // The subtraction gives the branch's place in the table, so the cases here must stay in
        // the order of the rows above. Inserting a row without moving the cases would pair a name
        // with the wrong centre.
        switch (&br - branches) {
        case 0: center = 20; break;
        case 1: center = 60; break;
        // The draw covers both ends, 60 - 20 + 1 = 41 values. A remainder of 0 gives 20 and one of
        // 40 gives 60.
        case 2: center = 20 + d[2] % 41; break;
        default: center = 40; break;
        }
        // The weight coin is the last number drawn, so its index depends on the branch: d[3] for
        // the drawn centre and d[2] for the other three.
        const int weightCoin = d[br.draws - 1] % 100;

        // FindSeed and Draws have moved the generator, so it is seeded again for the combination
        // to see the numbers in d from the first one on.
        plat::SeedRandom(seed);
        const DataValue r = Allele::Combine(a, b);
        EXPECT_EQ(r.Center(), center) << br.name;
        EXPECT_EQ(r.Range(), 7) << br.name;
        EXPECT_EQ(r.GetWeight(), 60) << br.name;
        EXPECT_EQ(r.GetWeightType(), weightCoin < 50 ? 7 : 9) << br.name;
        EXPECT_EQ(r.GetCombineType(), 0);
        EXPECT_EQ(plat::RandomState(), StateAfter(seed, br.draws)) << br.name << ": draws used";
    }
}

TEST(CombineTest, TwoSetNumbersComeWithTheirFrequencies)
{
    // The fixed seed makes the counts repeatable, so the tolerances below cannot fail by chance
    // from one run to the next.
    plat::SeedRandom(1234);
    const Allele a = Numeric(10, 0);
    const Allele b = Numeric(90, 0);
    // The shares follow from the coins: 0.5 * 0.5 for each parent's centre, 0.5 * 0.25 for a drawn
    // centre and 0.5 * 0.75 for the mean of 50.
    int first = 0, second = 0, mean = 0, between = 0;
    const int n = 8000;
    for (int i = 0; i < n; ++i) {
        const int32_t c = Allele::Combine(a, b).Center();
        ASSERT_GE(c, 10);
        ASSERT_LE(c, 90);
        // Drawn centres spread over the 81 values from 10 to 90. Three of those are counted with
        // the other outcomes, which moves about 12.5 * 3 / 81 = 0.5 percent and stays well inside
        // the tolerance of 4.
        if (c == 10)
            ++first;
        else if (c == 90)
            ++second;
        else if (c == 50)
            ++mean;
        else
            ++between;
    }
    // 25, 25, 37.5 and 12.5 percent (the mean also takes the few draws
    // between the parents that land on 50, the ends the few that land there).
    EXPECT_NEAR(first * 100.0 / n, 25, 4);
    EXPECT_NEAR(second * 100.0 / n, 25, 4);
    EXPECT_NEAR(mean * 100.0 / n, 37.5, 4);
    EXPECT_NEAR(between * 100.0 / n, 12.5, 4);
}

TEST(CombineTest, DontCareSidesCombineTypesAndStateSets)
{
    // The don't care side keeps its default weight of 100, so the result's weight is (80 + 100) /
    // 2 = 90. Weights are averaged even here, while centre and range come from the set side alone:
    // the range stays 5 and is not halved.
    const Allele set = Numeric(70, 5, 80, 2);
    Allele dontCare;
    dontCare.SetWeightType(4);

    // Both argument orders are tried, since the side that doesn't care must not matter.
    for (int side = 0; side < 2; ++side) {
        plat::SeedRandom(77);
        const DataValue r = side == 0 ? Allele::Combine(dontCare, set) : Allele::Combine(set, dontCare);
        EXPECT_EQ(r.Center(), 70);
        EXPECT_EQ(r.Range(), 5);
        EXPECT_EQ(r.GetWeight(), 90);
        // Either type may win the coin; the test fixes that one of the two parents supplies it,
        // not which.
        EXPECT_TRUE(r.GetWeightType() == 2 || r.GetWeightType() == 4);
        EXPECT_EQ(plat::RandomState(), StateAfter(77, 1)) << "only the weight-type coin";
    }

    // A combine type of 3 meets one of 0, and the two numbers are not blended: the result is a
    // don't care with range 0 and combine type 0. The weight coin is still drawn, so the numbers
    // that follow do not shift.
    Allele noBlend = Numeric(30, 4);
    noBlend.SetCombineType(3);
    plat::SeedRandom(5);
    const DataValue r = Allele::Combine(noBlend, set);
    EXPECT_TRUE(r.DontCare());
    EXPECT_EQ(r.Range(), 0);
    EXPECT_EQ(r.GetCombineType(), 0);
    EXPECT_EQ(plat::RandomState(), StateAfter(5, 1));

    // State sets combine by joining their states, here bits 1 and 3. A don't care set is passed
    // over: its mask of all ones, joined in, would swallow the other parent's single state.
    Allele one(true, 100, 1), three(true, 100, 1), any(true, 100, 1);
    one.AddState(1);
    three.AddState(3);
    const DataValue both = Allele::Combine(one, three);
    EXPECT_TRUE(both.IsMultiState());
    EXPECT_EQ(both.GetStates(), (1u << 1) | (1u << 3));
    EXPECT_EQ(Allele::Combine(any, three).GetStates(), 1u << 3);
    EXPECT_EQ(Allele::Combine(one, any).GetStates(), 1u << 1);
}

TEST(CombineTest, ExtremeValuesFromAFileDoNotOverflow)
{
    const Allele a = Numeric(INT32_MAX, INT32_MAX, INT32_MAX);
    const Allele b = Numeric(INT32_MAX - 2, INT32_MAX - 2, INT32_MAX - 2);
    // This is the mean branch, where the two centres are added. A 32-bit sum would overflow; the
    // exact mean of INT32_MAX and INT32_MAX - 2 is INT32_MAX - 1, and the same holds for range and
    // weight.
    const uint32_t seed = FindSeed(3, [](const std::vector<int>& d) { return d[0] % 100 >= 50 && d[1] % 100 >= 25; });
    plat::SeedRandom(seed);
    const DataValue r = Allele::Combine(a, b);
    EXPECT_EQ(r.Center(), INT32_MAX - 1);
    EXPECT_EQ(r.Range(), INT32_MAX - 1);
    EXPECT_EQ(r.GetWeight(), INT32_MAX - 1);
}

// ---- crossover -----------------------------------------------------------

TEST(CrossoverTest, TheCutDecidesWhereTheOtherParentTakesOver)
{
    // The bases lie 1000 apart, more than the 43 positions, so no allele of one parent equals one
    // of the other and a wrong source shows at once.
    const auto a = Numbered(43, 1000);
    const auto b = Numbered(43, 2000);
    struct Case {
        bool cloneA;
        bool atEnd;
    };
    // Each parent is taken as the cloned one, with the cut at the very end, where nothing of the
    // other parent enters, and in the middle, where both give at least 6 positions: a cut of 6 to
    // 37 leaves 37 to 6 after it.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        // Draw 0 is the parent coin, draw 1 the cut rand2(0, 43).
        const uint32_t seed = FindSeed(2, [&](const std::vector<int>& d) {
            // rand2(0, 43) includes both ends and so has 44 outcomes. A cut equal to the count is
            // legal and leaves the clone whole.
            const int cut = d[1] % 44;
            return (d[0] % 100 < 50) == c.cloneA && (c.atEnd ? cut == 43 : cut > 5 && cut < 38);
        });
        const int cut = Draws(seed, 2)[1] % 44;
        // Draws in the line before has used up numbers, so the seed is set again for the crossover
        // to meet the parent coin first.
        plat::SeedRandom(seed);
        // The child belongs to the caller. The loop below compares its alleles with unchanged
        // alleles of the parents, so an altered value would fail the test.
        std::unique_ptr<Chromosome> child(Chromosome::CrossoverAndMutate(*a, *b));
        ASSERT_NE(dynamic_cast<TestChromosome*>(child.get()), nullptr) << "a clone of the parent's kind";
        const Chromosome& first = c.cloneA ? *a : *b;
        const Chromosome& other = c.cloneA ? *b : *a;
        ASSERT_EQ(child->GetNumAlleles(), 43);
        for (int32_t i = 0; i < 43; ++i)
            EXPECT_EQ(child->GetAllele(i), (i < cut ? first : other).GetAllele(i)) << "cut " << cut << " at " << i;
    }
}

TEST(CrossoverTest, AShortParentGivesOnlyThePositionsItHolds)
{
    // The cut is drawn over the cloned parent's 10 positions, 11 outcomes, not over the short
    // parent's 4. From position 4 on the short parent has nothing to give, and the clone's own
    // alleles must survive there instead of turning into don't cares.
    const auto a = Numbered(10, 100);
    const auto shortB = Numbered(4, 200);
    // a cloned, cut 2: positions 2 and 3 come from b, 4 to 9 stay a's.
    const uint32_t seed = FindSeed(2, [](const std::vector<int>& d) { return d[0] % 100 < 50 && d[1] % 11 == 2; });
    plat::SeedRandom(seed);
    std::unique_ptr<Chromosome> child(Chromosome::CrossoverAndMutate(*a, *shortB));
    ASSERT_EQ(child->GetNumAlleles(), 10);
    EXPECT_EQ(child->GetAllele(1).Center(), 101);
    EXPECT_EQ(child->GetAllele(3).Center(), 203);
    EXPECT_EQ(child->GetAllele(4).Center(), 104);
    EXPECT_EQ(child->GetAllele(9).Center(), 109);
}

TEST(ChromosomeTest, KindsHaveTheirCountsAndStateSets)
{
    const SpriteChromosome sprite;
    ASSERT_EQ(sprite.GetNumAlleles(), 43);
    for (int32_t i = 0; i < 43; ++i) {
        // The state sets are positions 0-7 and 39-41, 11 of 43. VariedSection sets its flags by
        // the same rule, so the two have to change together.
        const bool states = i < 8 || (i >= 39 && i <= 41);
        EXPECT_EQ(sprite.GetAllele(i).IsMultiState(), states) << i;
        EXPECT_TRUE(sprite.GetAllele(i).DontCare());
    }
    EXPECT_EQ(BehaviorChromosome().GetNumAlleles(), 10);
    EXPECT_EQ(LooksChromosome().GetNumAlleles(), 25);
    // The name tables are read with the trait enumerators as index; these samples fail if a table
    // and its enumeration get out of step.
    EXPECT_STREQ(ToyTraitStrings[eAdjSize], "Size");
    EXPECT_STREQ(ToyTraitStrings[eAdjReflective], "Reflective");
    EXPECT_STREQ(BehaviorTraitStrings[eMetabolism], "Metabolism");
}

TEST(ChromosomeTest, APositionNotHeldReadsAsDontCare)
{
    // Position 7 lies beyond the 3 alleles of the first chromosome, so b's allele, 50 + 7 = 57,
    // passes through unblended.
    const auto shortA = Numbered(3, 10);
    const auto b = Numbered(10, 50);
    plat::SeedRandom(3);
    const DataValue r = Chromosome::MapToPhenotype(*shortA, *b, 7);
    EXPECT_EQ(r.Center(), 57) << "b's allele against a don't care";
    // -1 and 3 are the nearest indexes outside the three alleles. Reading them must give a don't
    // care, which the combination of chromosomes of unequal length relies on.
    EXPECT_TRUE(shortA->GetAllele(-1).DontCare());
    EXPECT_TRUE(shortA->GetAllele(3).DontCare());
}

// ---- overlap and decay ---------------------------------------------------

TEST(DataValueTest, Overlap)
{
    struct Case {
        int32_t a, ra, b, rb, expected;
    };
    // The figures agree with the shared length as a percentage of the narrower span, cut to a
    // whole number. In the second row 0..60 and 21..79 share 39 of 58, which is 67; in the fourth
    // -10..90 and 11..109 share 79 of 98, which is 80. In the last row the spans meet at 0 alone,
    // and the result is 1.
    const Case cases[] = {
        {30, 5, 50, 4, 0},
        {30, 30, 50, 29, 67},
        {40, 10, 60, 9, 0},
        {40, 50, 60, 49, 80},
        {50, 0, 50, 0, 100},
        {50, -5, 50, -7, 100}, // negative ranges count as 0
        {40, -100, 60, -100, 0},
        {INT32_MIN + 1, INT32_MAX, INT32_MAX, INT32_MAX, 1}, // wide intermediates
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataValue(c.a, c.ra).Overlap(DataValue(c.b, c.rb)), c.expected) << c.a << "/" << c.ra << " "
                                                                                  << c.b << "/" << c.rb;

    // A don't care against a number counts as half a match, whichever side it is on.
    EXPECT_EQ(DataValue().Overlap(DataValue(10, 0)), 50);
    EXPECT_EQ(DataValue(10, 0).Overlap(DataValue()), 50);
    // One state in common is enough for 100, even though s1 also holds state 2 that s2 lacks;
    // without a common state the answer is 0.
    DataValue s1(true), s2(true), s3(true);
    s1.AddState(2);
    s1.AddState(5);
    s2.AddState(5);
    s3.AddState(6);
    EXPECT_EQ(s1.Overlap(s2), 100);
    EXPECT_EQ(s1.Overlap(s3), 0);
}

class DecayTest : public ::testing::Test {
protected:
    static constexpr uint32_t cTickMs = 17;
    // This comes to 61,200 ms for one step of the offset. The waits below are written as periods
    // plus or minus a tick so that they fall clearly on one side of a step.
    static constexpr uint32_t cPeriodMs = 3600 * cTickMs; // the default rate
    // The clock has run for a while, as in a game, before the values exist.
    void SetUp() override { plat::Sleep(20 * cPeriodMs); }
    static void Wait(uint32_t ms) { plat::Sleep(ms); }
};

TEST_F(DecayTest, OneStepPerPeriodAndNeverPastZero)
{
    DataValue up(50, 0), down(50, 0);
    up.Offset(3);
    down.Offset(-2);
    // This read and the next are needed before the first wait. Without them the period would not
    // have begun and the following checks would be a whole period off.
    EXPECT_EQ(up.Center(), 53) << "the first use starts the first period";
    EXPECT_EQ(down.Center(), 48);
    // Stops one tick short of the first step; the two ticks after the check then pass it by one.
    Wait(cPeriodMs - cTickMs);
    EXPECT_EQ(up.Center(), 53);
    Wait(2 * cTickMs);
    EXPECT_EQ(up.Center(), 52);
    EXPECT_EQ(down.Center(), 49);
    // Three steps are now due. The offset of 3 went to 2 and now reaches 0, while the one of -2
    // arrives a step earlier and has to stay there instead of turning positive.
    Wait(2 * cPeriodMs);
    EXPECT_EQ(up.Center(), 50);
    EXPECT_EQ(down.Center(), 50);
    Wait(5 * cPeriodMs);
    EXPECT_EQ(up.GetOffset(), 0);
    EXPECT_EQ(down.GetOffset(), 0);
}

TEST_F(DecayTest, AValueReadEveryFrameFadesAsOneReadOncePerPeriod)
{
    DataValue often(0, 0), seldom(0, 0);
    often.Offset(40);
    seldom.Offset(40);
    // Both values start their first period at the same moment, so any later difference comes from
    // how often they are read.
    often.Update();
    seldom.Update();
    const uint32_t frame = 5 * cTickMs;
    // The loop waits 4321 frames of 85 ms, 367,285 ms, which is 6 periods and one frame. Six steps
    // take the offset from 40 to 34. If a read restarted the period, the value read each frame
    // would still stand at 40, because 5 ticks never fill 3600.
    for (uint32_t t = 0; t < 6 * cPeriodMs + cTickMs; t += frame) {
        often.Update();
        Wait(frame);
    }
    EXPECT_EQ(often.Center(), 34);
    EXPECT_EQ(seldom.Center(), 34);
}

TEST_F(DecayTest, NewLoadedAndCopiedValuesStartTheirFirstPeriodAtFirstUse)
{
    DataValue source(10, 2);
    source.Offset(7);
    std::ostringstream os;
    source.StreamOut(os);
    EXPECT_EQ(os.str().size(), size_t(DataValue::c_StreamSize));

    // The time between writing and loading is longer than several steps, so a loaded value that
    // counted from the moment of writing would read 13 instead of 17.
    Wait(4 * cPeriodMs);
    DataValue loaded;
    std::istringstream is(os.str());
    loaded.StreamIn(is);
    ASSERT_FALSE(is.fail());
    EXPECT_EQ(loaded.Center(), 17) << "no fading for the time before it was loaded";
    EXPECT_EQ(loaded.GetCenteringRate(), 60);

    // Declared first and assigned afterwards on purpose: an initialisation from loaded would run
    // the copy constructor, which drops the offset.
    DataValue assigned;
    assigned = loaded;
    EXPECT_EQ(assigned.GetOffset(), 7) << "assignment copies offset and rate";
    EXPECT_EQ(assigned.Center(), 17);
    const DataValue copied(loaded);
    EXPECT_EQ(copied.GetOffset(), 0) << "a copy starts without offset";
    EXPECT_EQ(copied.GetCenteringRate(), DataValue::c_DefaultCenteringRate);

    // One step is due for both: the offset goes from 7 to 6, and 10 + 6 = 16. The assigned value
    // has its own period, begun by the read above.
    Wait(cPeriodMs + cTickMs);
    EXPECT_EQ(loaded.Center(), 16);
    EXPECT_EQ(assigned.Center(), 16);
}

TEST_F(DecayTest, ARateBelowOneNeverFades)
{
    // A rate of 0 or less turns fading off, so the offset of 5 stays for good. Treating it as a
    // period of no length would instead use up the offset at the first chance.
    for (int32_t rate : {0, -3, INT32_MIN}) {
        DataValue v(20, 0);
        v.SetCenteringRate(rate);
        v.Offset(5);
        EXPECT_EQ(v.Center(), 25);
        Wait(3 * cPeriodMs);
        EXPECT_EQ(v.Center(), 25) << rate;
    }
    DataValue slow(20, 0);
    slow.SetCenteringRate(INT32_MAX); // a period beyond the clock's range
    slow.Offset(5);
    EXPECT_EQ(slow.Center(), 25);
    Wait(30 * cPeriodMs);
    EXPECT_EQ(slow.Center(), 25);
}

// ---- genome -------------------------------------------------------------

TEST(GenomeTest, DefaultGenomeStreamsToTheStandardSection)
{
    const Genome g;
    const std::string bytes = SectionOf(g);
    // The size has to hold before the substr calls below, which throw when they start beyond the
    // end. Two sets of 1182 bytes give 2364.
    ASSERT_EQ(bytes.size(), size_t(Genome::c_StandardStreamSize));
    // The first set's sprite chromosome: count 43, then allele 0 a state set.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x2b\0\0\0", 4));
    // Read in little-endian order: states -1, range 0, flag 1, weight 0x64 = 100, weight type 1,
    // combine type 0. The length is passed because the zero bytes would otherwise end the literal
    // early.
    EXPECT_EQ(bytes.substr(4, 15), std::string("\xff\xff\xff\xff\0\0\0\0\x01\x64\0\0\0\x01\0", 15));
    // The second set starts after 649 + 154 + 379 bytes.
    EXPECT_TRUE(bytes.substr(0, 1182) == bytes.substr(1182));

    const Genome back = GenomeFrom(bytes);
    const int32_t counts[] = {43, 10, 25};
    for (int set = 0; set < 2; ++set) {
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_EQ(back.GetChromosome(set, Genome::EKind(kind)).GetNumAlleles(), counts[kind]);
    }
    EXPECT_EQ(back, g);
}

TEST(GenomeTest, AVariedSectionReStreamsToTheSameBytes)
{
    const std::string bytes = VariedSection();
    const Genome g = GenomeFrom(bytes);
    EXPECT_EQ(g.GetChromosome(0, Genome::eBehavior).GetNumAlleles(), 3);
    EXPECT_EQ(g.GetChromosome(1, Genome::eLooks).GetNumAlleles(), 30);
    // Allele 1 has k = 1 and was written with 1 * 7 - 50 = -43. Assigning a state set drops its
    // range, so a reader that put alleles in place by plain assignment would lose this value.
    EXPECT_EQ(g.GetChromosome(0, Genome::eSprite).GetAllele(1).Range(), -43) << "a state set keeps its range";
    EXPECT_TRUE(SectionOf(g) == bytes);
}

TEST(GenomeTest, CopiesAndGenomesFromGametesOwnTheirChromosomes)
{
    const Genome parent = GenomeFrom(VariedSection());
    auto copy = std::make_unique<Genome>(parent);
    EXPECT_EQ(*copy, parent);
    // In the parent this allele has k = 80 and so centre -1. Changing it through the copy shows
    // whether the two genomes share a chromosome.
    copy->GetChromosome(0, Genome::eLooks).AlleleAt(0).SetCenter(4242);
    EXPECT_NE(parent.GetChromosome(0, Genome::eLooks).GetAllele(0).Center(), 4242);

    Genome::Gamete first, second;
    plat::SeedRandom(99);
    // The two gametes come from consecutive draws, so they can differ although the parent is the
    // same.
    parent.GetGamete(first);
    parent.GetGamete(second);
    ASSERT_EQ(first.GetSize(), 3);
    EXPECT_NE(dynamic_cast<SpriteChromosome*>(first[0]), nullptr);
    EXPECT_NE(dynamic_cast<BehaviorChromosome*>(first[1]), nullptr);
    EXPECT_NE(dynamic_cast<LooksChromosome*>(first[2]), nullptr);
    // Each position of a gamete comes from one of the two sets.
    const Chromosome& looks = *first[2];
    // The gamete's own count is used because it is 25 or 30, depending on which set was cloned.
    // Past position 25 the first set answers with a don't care instead of an allele.
    for (int32_t i = 0; i < looks.GetNumAlleles(); ++i) {
        const Allele& x = looks.GetAllele(i);
        EXPECT_TRUE(x == parent.GetChromosome(0, Genome::eLooks).GetAllele(i)
                    || x == parent.GetChromosome(1, Genome::eLooks).GetAllele(i))
            << i;
    }

    auto child = std::make_unique<Genome>(first, second);
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(child->GetChromosome(0, Genome::EKind(kind)), *first[kind]);
        EXPECT_EQ(child->GetChromosome(1, Genome::EKind(kind)), *second[kind]);
        EXPECT_NE(&child->GetChromosome(0, Genome::EKind(kind)), first[kind]) << "clones, not the gamete's";
    }
    // The gametes hold plain pointers and have to be emptied by hand. Doing so before the last
    // look at the child makes sure that it reads its own clones.
    first.DeleteAll();
    second.DeleteAll();
    EXPECT_EQ(child->GetChromosome(1, Genome::eSprite).GetNumAlleles(), 43);

    // A gamete short of a chromosome, or with one of another kind at its
    // place, gives a default chromosome there.
    Genome::Gamete odd;
    // The behaviour chromosome sits at index 0, the sprite's place, so it is of the wrong kind
    // there, and the looks place at index 2 does not exist. Both paths have to end in a default
    // chromosome.
    odd.Append(new BehaviorChromosome);
    const Genome fromOdd(odd, odd);
    EXPECT_EQ(fromOdd.GetChromosome(0, Genome::eSprite), SpriteChromosome());
    EXPECT_EQ(fromOdd.GetChromosome(1, Genome::eLooks), LooksChromosome());
    odd.DeleteAll();
}

TEST(GenomeTest, AttitudesHoldTheCombinationOfBothSetsAtEveryPosition)
{
    const Genome g = GenomeFrom(VariedSection());
    // The sprite descriptor must be made before the goals, since the replay below draws for the 43
    // sprite positions first and then for the 10 behaviour positions from the same seed.
    plat::SeedRandom(2024);
    std::unique_ptr<SpriteDescriptor> sprite(g.CreateSpriteAttitudes());
    std::unique_ptr<GoalDescriptor> goals(g.CreateBehaviorAttitudes());
    ASSERT_EQ(sprite->GetSize(), 43);
    ASSERT_EQ(goals->GetSize(), 10) << "the first set's behaviour chromosome holds 3";

    // Starts the same sequence again, so that combining the positions one by one meets the very
    // numbers the two descriptors were made with.
    plat::SeedRandom(2024);
    for (int32_t i = 0; i < 43; ++i)
        EXPECT_EQ((*sprite)[i], Chromosome::MapToPhenotype(g.GetChromosome(0, Genome::eSprite),
                                                           g.GetChromosome(1, Genome::eSprite), i))
            << i;
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ((*goals)[i], Chromosome::MapToPhenotype(g.GetChromosome(0, Genome::eBehavior),
                                                          g.GetChromosome(1, Genome::eBehavior), i))
            << i;
    // Beyond the short chromosome the second set's allele stands alone.
    const Allele& second = g.GetChromosome(1, Genome::eBehavior).GetAllele(7);
    // Here k = 100 + 40 + 7 = 147, which gives centre 147 * 13 - 600 = 1311 and combine type 0.
    // The check makes sure the position compares a real number and not two don't cares.
    ASSERT_FALSE(second.DontCare());
    EXPECT_EQ((*goals)[7].Center(), second.Center());
}

// ---- damaged sections -----------------------------------------------------

TEST(GenomeTest, ADamagedSectionFailsAndLeavesTheGenomeAsItWas)
{
    const std::string good = SectionOf(GenomeFrom(VariedSection()));
    // Replaces the leading count and leaves the length as it was, so what fails is the count
    // itself or the data it claims.
    auto withCount = [&](int32_t count) {
        std::string s = good;
        std::ostringstream os;
        StreamWriteI32(os, count);
        s.replace(0, 4, os.str());
        return s;
    };
    auto withFlag = [&](char flag) {
        std::string s = good;
        s[4 + 15 * 2 + 8] = flag; // the third allele's flag
        return s;
    };
    // Works out to 2334 - 1257 = 1077. Cutting 20 bytes later leaves the first set complete and
    // ends inside the second allele of the next, so the damage shows after much has been read
    // without fault.
    const size_t secondSet = good.size() - (4 + 43 * 15) - (4 + 10 * 15) - (4 + 30 * 15);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 1024 is the largest count accepted: 1025 is refused for its size, while 1024 passes that
    // test and fails because 15,360 bytes of alleles are not there. Flags other than 0 and 1 are
    // refused too.
    const Case cases[] = {
        {"empty", ""},
        {"inside the count", good.substr(0, 2)},
        {"count alone", good.substr(0, 4)},
        {"inside a centre", good.substr(0, 4 + 2)},
        {"inside a range", good.substr(0, 4 + 6)},
        {"before the flag", good.substr(0, 4 + 8)},
        {"inside a weight", good.substr(0, 4 + 11)},
        {"before the weight type", good.substr(0, 4 + 13)},
        {"before the combine type", good.substr(0, 4 + 14)},
        {"inside the second set", good.substr(0, secondSet + 20)},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"negative count", withCount(-1)},
        {"most negative count", withCount(INT32_MIN)},
        {"count over the bound", withCount(1025)},
        {"huge count", withCount(INT32_MAX)},
        {"count beyond the data", withCount(1024)},
        {"flag 2", withFlag(2)},
        {"flag 255", withFlag('\xff')},
    };
    for (const Case& c : cases) {
        Genome g = GenomeFrom(good);
        std::istringstream is(c.bytes);
        // Failure is told by the stream's fail state. The section must be read in full before the
        // genome changes; replacing chromosomes one at a time would leave a mixture after damage
        // in the second set.
        g.StreamIn(is);
        EXPECT_TRUE(is.fail()) << c.name;
        EXPECT_TRUE(SectionOf(g) == good) << c.name;
    }
}

TEST(GenomeTest, CountsWithinTheBoundAreKeptAsRead)
{
    // Both ends of the accepted range are tried on the behaviour chromosome, whose usual count is
    // 10; the other kinds hold 2. A count is thus neither filled up to the usual number nor cut
    // down to it.
    for (int32_t count : {0, 1024}) {
        std::ostringstream os;
        for (int set = 0; set < 2; ++set) {
            for (int kind = 0; kind < 3; ++kind) {
                const int32_t n = kind == 1 ? count : 2;
                StreamWriteI32(os, n);
                for (int32_t i = 0; i < n; ++i)
                    WriteRecord(os, i, 1, 0, 100, 1, 0);
            }
        }
        const Genome g = GenomeFrom(os.str());
        EXPECT_EQ(g.GetChromosome(1, Genome::eBehavior).GetNumAlleles(), count);
        EXPECT_TRUE(SectionOf(g) == os.str());
    }
}

// ---- descriptors ----------------------------------------------------------

TEST(BehaviorDescriptorTest, StreamsCountAndValuesAndRefusesDamage)
{
    const Genome g = GenomeFrom(VariedSection());
    plat::SeedRandom(8);
    std::unique_ptr<SpriteDescriptor> d(g.CreateSpriteAttitudes());
    (*d)[9].Offset(-4);
    (*d)[10].SetCenteringRate(0);
    (*d)[2].SetRange(55); // a state set with a range
    // The offset, the rate of 0 and the state set's range set above differ from what a fresh value
    // holds, so losing one of them would show in the bytes.
    std::ostringstream os;
    d->StreamOut(os);
    const std::string bytes = os.str();
    ASSERT_EQ(bytes.size(), size_t(4 + 43 * DataValue::c_StreamSize));

    BehaviorDescriptor back;
    std::istringstream is(bytes);
    back.StreamIn(is);
    ASSERT_FALSE(is.fail());
    ASSERT_EQ(back.GetSize(), 43);
    EXPECT_EQ(back[9].GetOffset(), -4);
    std::ostringstream again;
    back.StreamOut(again);
    EXPECT_TRUE(again.str() == bytes);

    std::string badFlag = bytes;
    // A value takes 23 bytes here with its flag at offset 8, as in an allele record, so byte 4 +
    // 115 + 8 = 127 is the flag of the sixth value.
    badFlag[4 + 23 * 5 + 8] = 3;
    std::string negative = bytes;
    negative.replace(0, 4, std::string("\xff\xff\xff\xff", 4));
    // The three kinds of damage are data that ends early, a flag that is neither 0 nor 1 and a
    // count of -1. The same descriptor takes them in turn, so each failure also has to leave it
    // fit for the next comparison.
    for (const std::string& damaged : {bytes.substr(0, bytes.size() - 3), badFlag, negative}) {
        std::istringstream bad(damaged);
        back.StreamIn(bad);
        EXPECT_TRUE(bad.fail());
        std::ostringstream kept;
        back.StreamOut(kept);
        EXPECT_TRUE(kept.str() == bytes);
    }
}

} // namespace
