/*
 * Checks the integer angle, vector, random and conversion helpers against tables of worked cases.
 * Angles count 256 units to a turn and normally lie from -128 to 128, where both ends mean the
 * same half turn. Before each test the fixture builds the sine and cosine tables and then sets a
 * fixed seed. The random tests depend on that: they collect results, seed again with the same
 * value and replay the raw draws to work out what each helper should have returned.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "Foundation/FuzloMath.h"
#include "Platform/Backend.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"

namespace {

class FuzloMathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // InitMath seeds the generator from the clock, so the fixed seed must be set after it. In
        // the other order the draws would differ from run to run.
        InitMath();
        plat::SeedRandom(c_Seed);
    }

    static constexpr uint32_t c_Seed = 4242;
};

// The draw every random helper is built on, taken straight from the generator.
int ExpectedDraw()
{
    // Dropping two bits leaves draws of at most 8191, the limit that the range tests check. Each
    // call advances the generator, so a replay must make exactly one call for each result
    // collected.
    return plat::NextRandom() >> 2;
}

// --- Tables and start-up ---------------------------------------------------

TEST_F(FuzloMathTest, TablesHoldSineAndCosineScaledBy256)
{
    // The index is the angle plus 128: entry 128 is angle 0, entry 192 is 64 units or 90 degrees,
    // and entries 0 and 256 are the two names of the half turn.
    EXPECT_EQ(theCosTable[128], 256);
    EXPECT_EQ(theSinTable[192], 256);
    EXPECT_EQ(theSinTable[64], -256);
    EXPECT_EQ(theCosTable[0], -256);
    EXPECT_EQ(theCosTable[256], -256);
    EXPECT_EQ(theSinTable[128], 0);
    EXPECT_EQ(theSinTable[0], 0);
    EXPECT_EQ(theSinTable[256], 0);
    EXPECT_EQ(theCosTable[64], 0);
    EXPECT_EQ(theCosTable[192], 0);
    EXPECT_EQ(theSinTable[160], 181); // 45 degrees
    EXPECT_EQ(theCosTable[96], 181);  // -45 degrees

    for (int i = 0; i < cTrigTableSize; ++i) {
        SCOPED_TRACE(i);
        // Entry 160, for example, is 32 units or an eighth of a turn: 0.7071 times 256 is 181.02,
        // stored as 181.
        const double radians = (i - 128) * 2 * std::numbers::pi / 256;
        EXPECT_EQ(theSinTable[i], std::lround(std::sin(radians) * 256));
        EXPECT_EQ(theCosTable[i], std::lround(std::cos(radians) * 256));
    }
}

TEST_F(FuzloMathTest, InitMathSeedsGeneratorFromClockOverSeventeen)
{
    // The cast to a reference throws if another backend is active, so the test cannot go on with a
    // clock it does not control.
    auto& backend = dynamic_cast<plat::HeadlessBackend&>(plat::CurrentBackend());
    const uint32_t saved = backend.Milliseconds();
    // 17016 divided by 17 is 1000 with remainder 16, the largest remainder that still gives 1000.
    // This shows that the division drops the fraction.
    backend.SetMilliseconds(17 * 1000 + 16);

    InitMath();
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i)
        drawn.push_back(plat::NextRandom());

    plat::SeedRandom(1000);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(drawn[i], plat::NextRandom());

    // The clock belongs to the shared backend, so it is put back for the tests that follow.
    backend.SetMilliseconds(saved);
}

// --- Angles ------------------------------------------------------------------

struct UnaryCase {
    int in;
    int expected;
};

TEST_F(FuzloMathTest, ShortestAngleCorrectsOneTurn)
{
    // One turn is added or taken away when the angle is outside the range: 200 becomes -56, and
    // 384 becomes 128. Both 128 and -128 count as inside and stay as they are.
    const UnaryCase cases[] = {
        {200, -56}, {-200, 56}, {128, 128}, {-128, -128}, {129, -127},
        {-129, 127}, {0, 0}, {384, 128}, {-384, -128},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortestAngle(c.in), c.expected) << c.in;
}

TEST_F(FuzloMathTest, NormalizeAngleFuncBringsAnyAngleIntoRange)
{
    // 600 less two turns is 88. INT_MIN is a whole number of turns and gives 0, while INT_MAX is
    // one unit short of a whole number and gives -1.
    const UnaryCase cases[] = {
        {600, 88}, {-129, 127}, {129, -127}, {128, 128}, {-128, -128},
        {384, 128}, {-384, -128}, {385, -127}, {0, 0},
        {INT_MAX, -1}, {INT_MIN, 0}, {INT_MIN + 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeAngleFunc(c.in), c.expected) << c.in;
}

TEST_F(FuzloMathTest, NormalizeAngleFuncMatchesStepwiseTurns)
{
    // The loops state the rule in its plainest form. They also fix which end a half turn lands on:
    // 384 steps down to 128, and -384 steps up to -128.
    for (int a = -2000; a <= 2000; ++a) {
        int stepped = a;
        while (stepped < -128)
            stepped += 256;
        while (stepped > 128)
            stepped -= 256;
        ASSERT_EQ(NormalizeAngleFunc(a), stepped) << a;
    }
}

TEST_F(FuzloMathTest, ReflectAngleMirrorsAboutVerticalAxis)
{
    // Positive angles give 128 minus the angle, so 32 becomes 96. Zero and negative angles give
    // -128 minus the angle, so -32 becomes -96 and 0 becomes -128, not 128.
    const UnaryCase cases[] = {
        {0, -128}, {32, 96}, {-32, -96}, {128, 0}, {-128, 0}, {1, 127}, {64, 64}, {-64, -64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReflectAngle(c.in), c.expected) << c.in;
}

struct BinaryCase {
    int a;
    int b;
    int diff;
    int minDiff;
};

TEST_F(FuzloMathTest, DiffAngleMeasuresHowFarBLiesAhead)
{
    // The first result is b minus a, raised by whole turns while it is negative: 5 - 10 = -5
    // becomes 251. The second is the same difference brought into the range around zero, so 251
    // becomes -5 and 256 becomes 0.
    const BinaryCase cases[] = {
        {10, 5, 251, -5},
        {5, 10, 5, 5},
        {5, 5, 0, 0},
        {0, 300, 300, 44},   // a turn or more ahead is not reduced
        {300, 0, 212, -44},  // raised by two turns
        {5, -251, 0, 0},     // exactly one turn behind
        {0, 128, 128, 128},
        {0, 129, 129, -127},
        {-128, 128, 256, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(DiffAngle(c.a, c.b), c.diff);
        EXPECT_EQ(MinDiffAngle(c.a, c.b), c.minDiff);
    }
}

// INT_MIN minus INT_MAX is -4294967295, which does not fit an int, so a plain int subtraction
// would overflow here.
TEST_F(FuzloMathTest, DiffAngleOfFarApartExtremesStaysDefined)
{
    // INT_MAX is one unit short of a whole number of turns above INT_MIN.
    EXPECT_EQ(DiffAngle(INT_MAX, INT_MIN), 1);
    EXPECT_EQ(DiffAngle(INT_MAX, INT_MAX - 1), 255);
}

TEST_F(FuzloMathTest, InclinationIgnoresDirectionOfLine)
{
    struct Case {
        XPoint p0;
        XPoint p1;
        int expected;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, 0},
        {{0, 0}, {-10, 0}, 0},
        {{0, 0}, {0, 10}, 64},
        {{0, 0}, {0, -10}, 64},
        {{3, 3}, {3, 3}, 0},
        {{0, 0}, {10, 10}, 32},
        {{0, 0}, {-10, 10}, 32},
        {{0, 0}, {10, -10}, 32},
        {{0, 0}, {3, 4}, 38},
        {{0, 0}, {-3, 4}, 38},
        {{3, 4}, {0, 0}, 38},
        {{5, 5}, {15, 5}, 0},
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p0.x << "," << c.p0.y << ")-(" << c.p1.x
                                        << "," << c.p1.y << ")");
        EXPECT_EQ(Inclination(c.p0, c.p1), c.expected);
    }
}

TEST_F(FuzloMathTest, ProjectPointMovesAlongAngle)
{
    struct Case {
        XPoint start;
        int angle;
        int distance;
        XPoint expected;
    };
    // Angle 0 points along positive y and 64 along negative x: the sine part is taken from x and
    // the cosine part added to y. Angles beyond the tables must be reduced before they serve as an
    // index.
    const Case cases[] = {
        {{0, 0}, 0, 10, {0, 10}},
        {{0, 0}, 64, 10, {-10, 0}},
        {{0, 0}, -64, 10, {10, 0}},
        {{0, 0}, 128, 10, {0, -10}},
        {{0, 0}, -128, 10, {0, -10}},
        {{0, 0}, 0, -10, {0, -10}},
        {{5, 7}, 32, 100, {-65, 77}},    // 181 * 100 / 256 = 70.7 -> 70
        {{0, 0}, 32, -100, {70, -70}},   // division truncates toward zero
        {{0, 0}, 64 + 256, 10, {-10, 0}},
        {{0, 0}, 64 + 3 * 256, 10, {-10, 0}}, // far outside the tables' range
        {{0, 0}, -64 - 5 * 256, 10, {10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " distance " << c.distance);
        // The point is changed in place, so the test works on a copy and keeps the case intact for
        // its messages.
        XPoint p = c.start;
        ProjectPoint(p, c.angle, c.distance);
        EXPECT_EQ(p, c.expected) << "got (" << p.x << "," << p.y << ")";
    }
}

TEST_F(FuzloMathTest, NormalizeVectorScalesToLength)
{
    struct Case {
        XPoint in;
        int length;
        XPoint expected;
    };
    // The exact answer for (3, 4) at length 10 is (6, 8). Going through an angle of 38 whole units
    // puts x at about 5.96, which truncation turns into 5. A zero vector has no direction and
    // stays zero.
    const Case cases[] = {
        {{3, 4}, 10, {5, 8}},      // angle 38 units
        {{-3, -4}, 10, {-5, -8}},  // truncation toward zero, not down
        {{0, 0}, 10, {0, 0}},
        {{10, 0}, 5, {5, 0}},
        {{0, -7}, 256, {0, -256}},
        {{-1000, 0}, 3, {-3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.in.x << "," << c.in.y << ") to " << c.length);
        XPoint p = c.in;
        NormalizeVector(p, c.length);
        EXPECT_EQ(p, c.expected) << "got (" << p.x << "," << p.y << ")";
    }
}

// --- Random numbers ----------------------------------------------------------

TEST_F(FuzloMathTest, Rand2ReducesOneDrawModuloRange)
{
    // The last range is wider than a draw, so rand2 never gets above 8191 there, even though 20000
    // is allowed.
    const std::pair<int, int> ranges[] = {{0, 1}, {-5, 5}, {10, 20}, {0, 20000}};
    for (const auto& [low, high] : ranges) {
        SCOPED_TRACE(testing::Message() << low << ".." << high);
        plat::SeedRandom(c_Seed);
        std::vector<int> got;
        for (int i = 0; i < 64; ++i)
            got.push_back(rand2(low, high));

        plat::SeedRandom(c_Seed);
        for (int value : got) {
            // For -5 to 5 there are 11 values, so the result is -5 plus the draw modulo 11.
            EXPECT_EQ(value, low + ExpectedDraw() % (high - low + 1));
            EXPECT_GE(value, low);
            EXPECT_LE(value, high);
            EXPECT_LE(value, low + 8191);
        }
    }
}

TEST_F(FuzloMathTest, RandomHelpersGiveLowWithoutDrawingWhenNoChoice)
{
    struct Case {
        const char* what;
        int result;
        int expected;
    };
    // The state is read before the table is built, because the helpers are called by the table's
    // initialisers. A draw made by one of them would show as a changed state at the end.
    const uint32_t before = plat::RandomState();
    const Case cases[] = {
        {"rand2(5, 5)", rand2(5, 5), 5},
        {"rand2(7, 3)", rand2(7, 3), 7},
        {"randNonInclusive2(0, 1)", randNonInclusive2(0, 1), 0},
        {"randNonInclusive2(3, 3)", randNonInclusive2(3, 3), 3},
        {"randNonInclusive2(5, 0)", randNonInclusive2(5, 0), 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(plat::RandomState(), before);
}

TEST_F(FuzloMathTest, RandNonInclusive2StaysStrictlyBetween)
{
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(randNonInclusive2(0, 2), 1);

    plat::SeedRandom(c_Seed);
    std::vector<int> got;
    for (int i = 0; i < 64; ++i)
        got.push_back(randNonInclusive2(-3, 7));
    plat::SeedRandom(c_Seed);
    for (int value : got) {
        // Nine whole numbers lie strictly between -3 and 7, so the draw modulo 9 is added to -2
        // and gives -2 to 6.
        EXPECT_EQ(value, -3 + 1 + ExpectedDraw() % 9);
        EXPECT_GT(value, -3);
        EXPECT_LT(value, 7);
    }
}

TEST_F(FuzloMathTest, RandomHelpersHandleFullIntRange)
{
    // The number of values in the full range does not fit an int. As a draw is far smaller than
    // that number, the modulo leaves it unchanged and the results stay close to INT_MIN.
    for (int i = 0; i < 32; ++i) {
        const int r = rand2(INT_MIN, INT_MAX);
        EXPECT_GE(r, INT_MIN);
        EXPECT_LE(r, INT_MIN + 8191);
        const int n = randNonInclusive2(INT_MIN, INT_MAX);
        EXPECT_GT(n, INT_MIN);
        EXPECT_LE(n, INT_MIN + 8192);
    }
}

TEST_F(FuzloMathTest, PickFromReturnsArgumentAtDrawModuloCount)
{
    const int args[] = {11, 22, 33, 44, 55, 66};
    using Picker = int (*)(const int*);
    // The two null entries make the index equal to the number of arguments; the loop starts at 2
    // and never calls them.
    const Picker pickers[] = {
        nullptr,
        nullptr,
        [](const int* a) { return PickFrom2(a[0], a[1]); },
        [](const int* a) { return PickFrom3(a[0], a[1], a[2]); },
        [](const int* a) { return PickFrom4(a[0], a[1], a[2], a[3]); },
        [](const int* a) { return PickFrom5(a[0], a[1], a[2], a[3], a[4]); },
        [](const int* a) { return PickFrom6(a[0], a[1], a[2], a[3], a[4], a[5]); },
    };
    for (int n = 2; n <= 6; ++n) {
        SCOPED_TRACE(n);
        plat::SeedRandom(c_Seed + n);
        std::vector<int> got;
        for (int i = 0; i < 100; ++i)
            got.push_back(pickers[n](args));

        plat::SeedRandom(c_Seed + n);
        // Comparing with the replay proves the formula, and this record proves that the 100 draws
        // reached every argument, the last one included.
        std::vector<bool> seen(n, false);
        for (int value : got) {
            const int index = ExpectedDraw() % n;
            EXPECT_EQ(value, args[index]);
            seen[index] = true;
        }
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(seen[i]) << "argument " << i << " never picked";
    }
}

// --- Other helpers -----------------------------------------------------------

TEST_F(FuzloMathTest, MapValueInterpolatesWithTruncation)
{
    struct Case {
        int low;
        int high;
        int percent;
        int expected;
    };
    // The result is low plus the span times the percentage over 100, so 200 to 100 at 50 gives 200
    // - 50 = 150. The percentage is not limited to 100: 150 percent of the way from 0 to 100 is
    // 150.
    const Case cases[] = {
        {100, 200, 50, 150},
        {200, 100, 50, 150},
        {0, 10, 15, 1},
        {0, -10, 15, -1}, // toward zero, not down
        {10, 20, 0, 10},
        {10, 20, 100, 20},
        {0, 100, 150, 150},
        {0, 2000000000, 100, 2000000000}, // product wider than 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapValue(c.low, c.high, c.percent), c.expected)
            << c.low << ", " << c.high << ", " << c.percent;
}

TEST_F(FuzloMathTest, RoundToIntRoundsHalvesAwayFromZero)
{
    struct Case {
        double in;
        int expected;
    };
    // Values beyond the int range stop at its nearest end and a NaN gives 0. Converting such
    // doubles directly to int is undefined in C++, so these cases need handling of their own.
    const Case cases[] = {
        {2.5, 3}, {-2.5, -3}, {-2.4, -2}, {2.4, 2}, {0.5, 1}, {-0.5, -1},
        {2.4999999, 2}, {-2.4999999, -2}, {0.0, 0}, {-0.0, 0}, {7.0, 7}, {-7.0, -7},
        {1e12, INT_MAX}, {-1e12, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.in), c.expected) << c.in;
}

TEST_F(FuzloMathTest, BabyBodyPathsFollowTable)
{
    // The position in this list is the index that both functions use, so the order matters as much
    // as the names. Each path must also lead back to its own index.
    const char* const expected[cBabyBodyLnzCount] = {
        "\\fzlfiles\\baby\\ab.lnz", "\\fzlfiles\\baby\\abx.lnz",
        "\\fzlfiles\\baby\\ag.lnz", "\\fzlfiles\\baby\\agx.lnz",
        "\\fzlfiles\\baby\\bb.lnz", "\\fzlfiles\\baby\\bbx.lnz",
        "\\fzlfiles\\baby\\bg.lnz", "\\fzlfiles\\baby\\bgx.lnz",
        "\\fzlfiles\\baby\\brb.lnz", "\\fzlfiles\\baby\\brbx.lnz",
        "\\fzlfiles\\baby\\brg.lnz", "\\fzlfiles\\baby\\brgx.lnz",
        "\\fzlfiles\\baby\\wb.lnz", "\\fzlfiles\\baby\\wbx.lnz",
        "\\fzlfiles\\baby\\wg.lnz", "\\fzlfiles\\baby\\wgx.lnz",
    };
    for (int i = 0; i < cBabyBodyLnzCount; ++i) {
        ASSERT_NE(GetBabyBodyLnzPath(i), nullptr) << i;
        EXPECT_STREQ(GetBabyBodyLnzPath(i), expected[i]) << i;
        EXPECT_EQ(GetBabyBodyLnzIndex(expected[i]), i);
    }
    // Indexes on either side of the table give null instead of reading outside it.
    EXPECT_EQ(GetBabyBodyLnzPath(-1), nullptr);
    EXPECT_EQ(GetBabyBodyLnzPath(16), nullptr);
    EXPECT_EQ(GetBabyBodyLnzPath(INT_MIN), nullptr);
}

TEST_F(FuzloMathTest, BabyBodyIndexIgnoresCaseAndRejectsOthers)
{
    struct Case {
        const char* path;
        int expected;
    };
    // Only case may differ. The whole path must match, including the leading backslash and the
    // ending, and forward slashes are not accepted in place of backslashes. Null is a valid
    // argument and gives -1 like any unknown path.
    const Case cases[] = {
        {"\\FZLFILES\\BABY\\BRBX.LNZ", 9},
        {"\\FzlFiles\\Baby\\Wg.Lnz", 14},
        {"\\fzlfiles\\baby\\cat.lnz", -1},
        {"\\fzlfiles\\baby\\ab", -1},
        {"\\fzlfiles\\baby\\ab.lnzx", -1},
        {"/fzlfiles/baby/ab.lnz", -1},
        {"fzlfiles\\baby\\ab.lnz", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBabyBodyLnzIndex(c.path), c.expected) << (c.path ? c.path : "(null)");
}

} // namespace
