// Rotations: the matrix algebra, the four forms and their round trips, the
// fixed-point matrix of a figure's turn, and the ball-record angles.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Figure/BallFrame.h"
#include "Figure/BallState.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XRotation.h"

namespace {

// Checks rotation matrices in double and in fixed point, where 256 stands for 1, against the
// axis-and-angle form, the Euler form, the ball record's byte angles and a figure's turn. Most
// tests build a matrix from one form, convert it back and compare, usually by matrix, because
// several sets of angles can describe one turn. Entries are addressed as row, then column. The
// figure tests need InitMath to have run, which their fixture takes care of.
constexpr double kPi = std::numbers::pi;

// Compares entry by entry and names the one that differs. A tolerance of 0 demands equal values,
// which is used where two paths must give the same result.
void ExpectNear(const XRotation& a, const XRotation& b, double tolerance)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], tolerance) << "entry " << r << "," << c;
}

// A rotation that is no special case: three unequal turns.
XRotation SomeRotation()
{
    return XRotation(Euler(Euler::eOrder_XYZs, 0.3, -0.7, 1.1));
}

// Deterministic spread of values in [lo, hi].
std::vector<double> Spread(double lo, double hi, int n)
{
    std::vector<double> v;
    // Takes the midpoints of n equal steps, so the ends are left out: Spread(-3, 3, 5) gives -2.4,
    // -1.2, 0, 1.2 and 2.4. An odd n over a symmetric range includes 0.
    for (int i = 0; i < n; ++i)
        v.push_back(lo + (hi - lo) * (i + 0.5) / n);
    return v;
}

} // namespace

TEST(RotationMatrixTest, IdentityIsExactAndToleranceIsSeparate)
{
    EXPECT_TRUE(XRotation::Identity().isIdentity());
    EXPECT_TRUE(XRotation(true).isIdentity());
    // The flag makes no difference to the result here: both values give the identity.
    EXPECT_TRUE(XRotation(false).isIdentity());
    XRotation nudged(true);
    // An error of 1e-12 already fails the exact test but passes the one with a tolerance of 1e-9;
    // the 2e-9 set on the diagonal below fails both.
    nudged[1][2] = 1e-12;
    EXPECT_FALSE(nudged.isIdentity());
    EXPECT_TRUE(nudged.isAlmostIdentity(1e-9));
    nudged[0][0] = 1.0 + 2e-9;
    EXPECT_FALSE(nudged.isAlmostIdentity(1e-9));

    EXPECT_EQ(XIntRotation::Identity(), XIntRotation(true));
    EXPECT_EQ(XIntRotation::Identity()[1][1], 256);
    EXPECT_EQ(XIntRotation::Identity()[1][0], 0);
}

TEST(RotationMatrixTest, DeterminantAndRotationTest)
{
    EXPECT_DOUBLE_EQ(XRotation(true).Determinant(), 1.0);
    // Exchanging two rows keeps them perpendicular and of unit length but mirrors space. The
    // determinant of -1 is what tells this matrix from a rotation.
    const XRotation swapped(XDoubleVector3(0, 1, 0), XDoubleVector3(1, 0, 0), XDoubleVector3(0, 0, 1));
    EXPECT_DOUBLE_EQ(swapped.Determinant(), -1.0);
    EXPECT_FALSE(swapped.isRotationMatrix(1e-6));
    EXPECT_TRUE(SomeRotation().isRotationMatrix(1e-12));
    // Expansion along the first row of a general matrix.
    const XRotation m(XDoubleVector3(2, -1, 3), XDoubleVector3(0, 4, 1), XDoubleVector3(5, 2, -2));
    // The three terms are -20, -5 and -60, so the determinant is -85; unequal entries would expose
    // a wrong sign or a swapped minor.
    EXPECT_DOUBLE_EQ(m.Determinant(), 2 * (-8 - 2) + 1 * (0 - 5) + 3 * (0 - 20));
}

TEST(RotationMatrixTest, ProductsAndTransposes)
{
    const XRotation a = SomeRotation();
    const XRotation b(AxisRotate(XDoubleVector3(1, 2, 3), 0.8));
    const XRotation ab = a * b;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(ab[r][c], a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c]);

    // The in-place product multiplies on the right, as a * b does. It must not use entries it has
    // already overwritten, hence the comparison with tolerance 0.
    XRotation inPlace = a;
    inPlace *= b;
    ExpectNear(inPlace, ab, 0);

    XRotation result;
    // The result goes into the second argument and has to match transposing first and multiplying
    // afterwards.
    a.TransposeTimes(b, result);
    ExpectNear(result, a.Transpose() * b, 1e-15);
    XRotation t = a;
    t.TransposeSelf();
    ExpectNear(t, a.Transpose(), 0);
    EXPECT_EQ(t[0][1], a[1][0]);
    // A rotation's transpose is its inverse.
    EXPECT_TRUE((a.Transpose() * a).isAlmostIdentity(1e-12));

    XRotation sum = a;
    sum += b;
    sum -= b;
    ExpectNear(sum, a, 1e-15);
    XRotation scaled = a;
    scaled *= 2.0;
    EXPECT_DOUBLE_EQ(scaled[2][1], 2 * a[2][1]);
}

TEST(RotationMatrixTest, FixedPointEntriesCountIn256ths)
{
    const XIntRotation fixed(XLongVector3(256, 128, -64), XLongVector3(0, 512, 1), XLongVector3(-256, 0, 255));
    const XRotation asDouble(fixed);
    EXPECT_DOUBLE_EQ(asDouble[0][1], 0.5);
    EXPECT_DOUBLE_EQ(asDouble[0][2], -0.25);
    EXPECT_DOUBLE_EQ(asDouble[1][2], 1.0 / 256);
    const XRotation a = SomeRotation();
    // A product with a fixed-point matrix takes the 256 out again, so the result has the scale of
    // a double matrix and not one 256 times larger.
    ExpectNear(a * fixed, a * asDouble, 1e-15);
    XRotation inPlace = a;
    inPlace *= fixed;
    ExpectNear(inPlace, a * asDouble, 1e-15);
}

TEST(RotationMatrixTest, OrthogonalizePullsBackToARotation)
{
    const XRotation rotation = SomeRotation();
    XRotation drifted = rotation;
    // Scaling by 1.01 makes the squared length of each row 1.0201, which is well outside the
    // tolerance of 1e-4.
    drifted *= 1.01;
    EXPECT_FALSE(drifted.isRotationMatrix(1e-4));

    // Arguments of 0 and 1 leave the matrix exactly as it is, so correction starts with a second
    // term.
    XRotation unchanged = drifted;
    unchanged.Orthogonalize(1);
    ExpectNear(unchanged, drifted, 0);
    unchanged.Orthogonalize(0);
    ExpectNear(unchanged, drifted, 0);

    XRotation fixedUp = drifted;
    fixedUp.Orthogonalize(5);
    EXPECT_TRUE(fixedUp.isRotationMatrix(1e-4));
    ExpectNear(fixedUp, rotation, 1e-6);
    // More terms than the series has act as 5.
    XRotation many = drifted;
    many.Orthogonalize(9);
    ExpectNear(many, fixedUp, 0);
}

TEST(RotationMatrixTest, FixedPointTransposeTimesTruncatesTowardZero)
{
    XIntRotation result;
    XIntRotation::Identity().TransposeTimes(XIntRotation::Identity(), result);
    EXPECT_EQ(result, XIntRotation(true));

    struct Case {
        int32_t a, b, expected;
    };
    // result[0][0] = a * b / 256.
    const Case cases[] = {{-1, 1, 0}, {1, -257, -1}, {-257, 1, -1}, {511, 1, 1}, {256, 256, 256}, {-256, 3, -3}};
    for (const Case& c : cases) {
        const XIntRotation a(XLongVector3(c.a, 0, 0), XLongVector3(), XLongVector3());
        const XIntRotation b(XLongVector3(c.b, 0, 0), XLongVector3(), XLongVector3());
        a.TransposeTimes(b, result);
        EXPECT_EQ(result[0][0], c.expected) << c.a << " * " << c.b;
    }

    // transpose(a) * b, not a * b.
    const XIntRotation a(XLongVector3(0, 256, 0), XLongVector3(0, 0, 256), XLongVector3(256, 0, 0));
    a.TransposeTimes(XIntRotation(true), result);
    EXPECT_EQ(result, a.Transpose());
    XIntRotation t = a;
    t.TransposeSelf();
    EXPECT_EQ(t[1][0], 256);
}

TEST(AxisRotateTest, QuarterTurnAboutZAndBack)
{
    // The axis is given with length 2 and must be stored with length 1, while the angle stays
    // unchanged.
    const AxisRotate quarter(XDoubleVector3(0, 0, 2), kPi / 2);
    EXPECT_EQ(quarter.GetAxis(), XDoubleVector3(0, 0, 1));
    EXPECT_DOUBLE_EQ(quarter.GetAngle(), kPi / 2);
    XRotation m;
    quarter.AsRotation(m);
    // These signs fix the direction of the turn: row 0 is the x axis turned onto y, and row 1 is y
    // turned onto -x.
    EXPECT_NEAR(m[0][1], 1, 1e-15);
    EXPECT_NEAR(m[1][0], -1, 1e-15);
    EXPECT_NEAR(m[2][2], 1, 1e-15);
    const AxisRotate back(m);
    EXPECT_NEAR(back.GetAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(back.GetAxis().z, 1, 1e-12);
    EXPECT_NEAR(back.GetAxis().x, 0, 1e-12);
}

// Input without a usable axis or angle is brought to one form, the axis (1, 0, 0) with angle 0, so
// later code can rely on a unit axis. The quarter turn scaled by 0.5 is no longer a rotation, and
// it gives this form as well.
TEST(AxisRotateTest, DegenerateInputGivesNoTurn)
{
    struct Case {
        const char* what;
        AxisRotate rotate;
    };
    const XRotation halfScaled = [] {
        XRotation r(AxisRotate(XDoubleVector3(0, 0, 1), kPi / 2));
        r *= 0.5;
        return r;
    }();
    const Case cases[] = {
        {"default", AxisRotate()},
        {"short axis", AxisRotate(XDoubleVector3(0, 0, 0.00005), 1.0)},
        {"tiny angle", AxisRotate(XDoubleVector3(0, 1, 0), -0.00005)},
        {"from the identity", AxisRotate(XRotation(true))},
        {"from a scaled matrix", AxisRotate(halfScaled)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rotate.GetAxis(), XDoubleVector3(1, 0, 0));
        EXPECT_EQ(c.rotate.GetAngle(), 0.0);
        XRotation m;
        // Spoils the matrix first, to show that AsRotation fills it even when there is no turn.
        m[0][0] = 7;
        c.rotate.AsRotation(m);
        EXPECT_TRUE(m.isIdentity());
    }
}

TEST(AxisRotateTest, MatrixRoundTripsKeepAxisAndAngle)
{
    const XDoubleVector3 axes[] = {XDoubleVector3(1, 2, 3), XDoubleVector3(-1, 0.5, 0), XDoubleVector3(0, -1, 0),
                                   XDoubleVector3(0.2, 0.2, -0.9)};
    for (const XDoubleVector3& axis : axes) {
        // The angles stay between 0 and pi. At 0 a matrix holds no axis, and at pi the opposite
        // axis gives the same matrix, so the axis could not be compared there.
        for (double angle : Spread(0.01, kPi - 0.01, 17)) {
            const AxisRotate rotate(axis, angle);
            const XRotation m(rotate);
            ASSERT_TRUE(m.isRotationMatrix(1e-12));
            const AxisRotate back(m);
            EXPECT_NEAR(back.GetAngle(), angle, 1e-9);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(back.GetAxis()[i], rotate.GetAxis()[i], 1e-7);
        }
    }
    // A turn about x agrees with the Euler form that turns about x alone.
    ExpectNear(XRotation(AxisRotate(XDoubleVector3(1, 0, 0), 0.6)),
               XRotation(Euler(Euler::eOrder_XYZs, 0.6, 0, 0)), 1e-15);
}

TEST(AxisRotateTest, MultiplyAndDivideTheAngle)
{
    const AxisRotate base(XDoubleVector3(0, 3, 4), 0.25);
    // Scales the angle alone. The axis (0, 3, 4) has been stored as (0, 0.6, 0.8) and must not be
    // scaled with it.
    const AxisRotate tripled = base * 3;
    EXPECT_EQ(tripled.GetAxis(), base.GetAxis());
    EXPECT_DOUBLE_EQ(tripled.GetAngle(), 0.75);
    // Three steps of the base turn make the tripled turn.
    const XRotation step(base);
    ExpectNear(step * step * step, XRotation(tripled), 1e-14);

    AxisRotate divided = tripled;
    divided /= 3;
    EXPECT_DOUBLE_EQ(divided.GetAngle(), 0.25);
    // Dividing by zero leaves the angle as it was instead of making it infinite.
    divided /= 0;
    EXPECT_DOUBLE_EQ(divided.GetAngle(), 0.25);
}

TEST(EulerTest, ZeroAnglesAreTheIdentity)
{
    EXPECT_TRUE(XRotation(Euler(Euler::eOrder_XYZs)).isIdentity());
    EXPECT_TRUE(XRotation(Euler()).isIdentity());
    EXPECT_EQ(Euler().GetOrder(), Euler::eOrder_XYZs);
    Euler e(Euler::eOrder_BallRecord, 1, 2, 3);
    // Index and accessor reach the same three angles: [1] is B and [2] is C.
    e[1] = 5;
    e.SetC(6);
    EXPECT_EQ(e.GetB(), 5);
    EXPECT_EQ(e[2], 6);
}

TEST(EulerTest, AxisTableFollowsParity)
{
    struct Case {
        int order, i, j, k;
    };
    // The low two bits choose the first axis, and the bit of value 4 swaps the other two: order 5
    // is 4 + 1 and gives 1, 0, 2. The bits above don't change the axes, so 20 matches 4 and 26
    // matches 2. Low bits of 3 name no axis and give zeros.
    const Case cases[] = {{0, 0, 1, 2}, {1, 1, 2, 0}, {2, 2, 0, 1}, {4, 0, 2, 1}, {5, 1, 0, 2},
                          {6, 2, 1, 0}, {20, 0, 2, 1}, {3, 0, 0, 0}, {31, 0, 0, 0}, {26, 2, 0, 1}};
    for (const Case& c : cases) {
        int i, j, k;
        Euler::Axes(Euler::Order(c.order), i, j, k);
        EXPECT_EQ(i, c.i) << c.order;
        EXPECT_EQ(j, c.j) << c.order;
        EXPECT_EQ(k, c.k) << c.order;
    }
}

TEST(EulerTest, EveryOrderRoundTripsThroughTheMatrix)
{
    const std::vector<double> angles = Spread(-3.0, 3.0, 5);
    for (int order = 0; order < 32; ++order) {
        // Low bits of 3 stand for no valid axis, which leaves 24 of the 32 orders.
        if ((order & 3) == 3)
            continue;
        const auto o = Euler::Order(order);
        const bool repeated = (order & Euler::eOrderRepeated) != 0;
        // Without a repeated axis, the second angle stays inside plus or minus pi/2, about 1.571,
        // where the three angles are unique. With one, other triples give the same turn, and at 0
        // only the first and third angles combined matter, so just the matrix is compared.
        for (double a : angles)
            for (double b : Spread(repeated ? -3.0 : -1.5, repeated ? 3.0 : 1.5, 5))
                for (double c : angles) {
                    const XRotation m(Euler(o, a, b, c));
                    ASSERT_TRUE(m.isRotationMatrix(1e-12)) << order;
                    const Euler back(o, m);
                    EXPECT_EQ(back.GetOrder(), o);
                    SCOPED_TRACE(order);
                    ExpectNear(XRotation(back), m, 1e-12);
                    // Within the principal ranges the angles themselves come
                    // back.
                    if (!repeated) {
                        EXPECT_NEAR(back.GetA(), a, 1e-9);
                        EXPECT_NEAR(back.GetB(), b, 1e-9);
                        EXPECT_NEAR(back.GetC(), c, 1e-9);
                    }
                }
    }
}

TEST(EulerTest, GimbalLimitPutsTheWholeTurnInTheFirstAngle)
{
    // With the second angle at a quarter turn, the first and third turn about the same line, and
    // the matrix holds only their combined effect. The cosine of this floating-point pi/2 isn't
    // exactly 0, so the conversion must recognise the limit with some tolerance to return a third
    // angle of exactly 0.
    const XRotation m(Euler(Euler::eOrder_XYZs, 0.3, kPi / 2, 0.5));
    const Euler back(Euler::eOrder_XYZs, m);
    EXPECT_EQ(back.GetC(), 0.0);
    EXPECT_NEAR(back.GetB(), kPi / 2, 1e-12);
    ExpectNear(XRotation(back), m, 1e-12);

    // For a repeated axis the limit lies at a second angle of 0: turns of 0.4 and 0.2 about one
    // axis can't be told from a single turn of 0.6.
    const XRotation repeatedAtLimit(Euler(Euler::Order(Euler::eOrderRepeated), 0.4, 0, 0.2));
    const Euler repeatedBack(Euler::Order(Euler::eOrderRepeated), repeatedAtLimit);
    EXPECT_EQ(repeatedBack.GetC(), 0.0);
    ExpectNear(XRotation(repeatedBack), repeatedAtLimit, 1e-12);
}

TEST(EulerTest, FixedPointMatrixIsOrthogonalizedBeforeTheTurn)
{
    // A fixed-point identity that has drifted by one unit on the diagonal.
    const XIntRotation drifted(XLongVector3(257, 0, 0), XLongVector3(0, 257, 0), XLongVector3(0, 0, 257));
    // The diagonal of 257 means a scale of about 1.0039. Left in, it would carry over to the
    // product and fail the rotation test below.
    const Euler turn(Euler::eOrder_BallRecord, 0.2, -0.4, 0.9);
    const XRotation combined(turn, drifted);
    EXPECT_TRUE(combined.isRotationMatrix(1e-6));
    ExpectNear(combined, XRotation(turn), 1e-6);

    const XIntRotation quarter(XLongVector3(0, 256, 0), XLongVector3(-256, 0, 0), XLongVector3(0, 0, 256));
    // The fixed-point matrix stands on the left of the product; the two matrices don't commute, so
    // the order shows.
    ExpectNear(XRotation(turn, quarter), XRotation(quarter) * XRotation(turn), 1e-12);
}

TEST(BallRecordAnglesTest, RecordRoundTripsThroughTheMatrix)
{
    // First and second angles in -127..127, the third in -63..63.
    std::vector<int> wide;
    // Steps of 6 end at 125, so 127 is added to cover the upper end as well.
    for (int v = -127; v <= 127; v += 6)
        wide.push_back(v);
    wide.push_back(127);
    for (int first : wide)
        for (int second : wide)
            for (int third = -63; third <= 63; ++third) {
                XPointRot3_16 record;
                record.x = 11;
                record.y = -12;
                record.z = 13;
                record.pitch = int8_t(first);
                record.yaw = int8_t(second);
                record.roll = int8_t(third);
                record.extra = 99;
                XPointRot3_16 out;
                // ConvertTo sets just the angles. The coordinates and extra are filled in
                // beforehand because the comparison covers the whole record.
                out.x = 11;
                out.y = -12;
                out.z = 13;
                out.extra = 99;
                XRotation(Euler(record)).ConvertTo(out);
                ASSERT_EQ(out, record) << first << " " << second << " " << third;
            }
}

TEST(BallRecordAnglesTest, RecordAnglesMapToTheEulerAngles)
{
    XPointRot3_16 record;
    // A half turn counts 128 units, so an angle is its value times pi / 128: 32 gives pi/4 and 16
    // gives pi/8. The second angle changes sign on the way, and -64 becomes pi/2.
    record.pitch = 32;
    record.yaw = -64;
    record.roll = 16;
    const Euler e(record);
    EXPECT_EQ(e.GetOrder(), Euler::eOrder_BallRecord);
    EXPECT_DOUBLE_EQ(e.GetA(), kPi / 2);  // -second
    EXPECT_DOUBLE_EQ(e.GetB(), kPi / 8);  // third
    EXPECT_DOUBLE_EQ(e.GetC(), kPi / 4);  // first

    // A half turn does not fit a signed byte as 128 and is stored as -128;
    // the coordinates stay as they were.
    XPointRot3_16 out;
    out.x = 5;
    XRotation(Euler(Euler::eOrder_BallRecord, 0, 0, kPi)).ConvertTo(out);
    EXPECT_EQ(out.pitch, -128);
    EXPECT_EQ(out.yaw, 0);
    EXPECT_EQ(out.roll, 0);
    EXPECT_EQ(out.x, 5);
}

class FigureTurnTest : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so the figure calculations don't depend on which
    // tests ran earlier or on a test being run alone.
    void SetUp() override { InitMath(); }
};

TEST_F(FigureTurnTest, NoTurnIsTheIdentity)
{
    BallState state;
    EXPECT_EQ(XIntRotation(state), XIntRotation(true));
}

TEST_F(FigureTurnTest, QuarterRotationTurnsXTowardMinusZ)
{
    BallState state;
    // Figure angles count 256 units to the full turn, so 64 is a quarter.
    state.SetRotation(64);
    const XIntRotation m(state);
    // Columns are the turned unit vectors: x goes to -z, z to x.
    EXPECT_EQ(m, XIntRotation(XLongVector3(0, 0, 256), XLongVector3(0, 256, 0), XLongVector3(-256, 0, 0)));
}

TEST_F(FigureTurnTest, MatrixTurnsPointsAsTheFigureDoes)
{
    BallState state;
    state.SetRotation(20).SetTilt(-35).SetRoll(50);
    // This is a separate angle from the one given to SetTilt: both reach the calculation, here as
    // 10 and -35.
    state.m_Rotation.m_Tilt = 10;  // the fourth angle
    const XIntRotation m(state);
    const int32_t points[][3] = {{1000, 0, 0}, {0, 1000, 0}, {0, 0, 1000}, {300, -700, 450}};
    for (const auto& p : points) {
        int32_t x = p[0], y = p[1], z = p[2];
        // The argument order differs from the setters above: rotation, roll, tilt and then the
        // fourth angle.
        RotateFigurePoint(x, y, z, 20, 50, -35, 10);
        const int32_t turned[3] = {x, y, z};
        for (int r = 0; r < 3; ++r) {
            // Multiplies the point as a column by row r of the matrix, then divides by 256 to take
            // out the fixed-point scale.
            const int64_t viaMatrix = (int64_t(m[r][0]) * p[0] + int64_t(m[r][1]) * p[1] + int64_t(m[r][2]) * p[2]) / 256;
            // Fixed-point rounding of the unit vectors and of the points.
            EXPECT_NEAR(double(viaMatrix), double(turned[r]), 25.0) << r;
        }
    }
    // Each angle matters.
    BallState fourthOnly;
    // An eighth of a turn with the other angles at their defaults, so any difference from the
    // identity comes from this angle alone.
    fourthOnly.m_Rotation.m_Tilt = 32;
    EXPECT_FALSE(XIntRotation(fourthOnly) == XIntRotation(true));
}
