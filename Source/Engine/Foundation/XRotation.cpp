/*
 * Converts orientations between double matrices, 256-scaled integer matrices, Euler angles and
 * axis-angle pairs, and multiplies, corrects and tests the matrices. XRotation is the hub: Euler
 * angles and axis-angle pairs reach each other by way of it, and the byte angles of a ball record
 * go through Euler on the way in and out. The matrices that Euler and AxisRotate build turn row
 * vectors, so in a * b the turn a comes first. The sign and index patterns of building and
 * extracting are inverses of each other and have to change together. The shared state is the two
 * constant identity matrices.
 */
#include "Foundation/XRotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Figure/BallFrame.h"
#include "Figure/BallState.h"
#include "Foundation/FuzloMath.h"

// Constant-initialised, so they hold before any code of the program runs.
constinit const XRotation XRotation::_identity(true);
constinit const XIntRotation XIntRotation::_identity(true);

namespace {

// About 40.74 units per radian: a quarter turn of 1.5708 gives 64.
constexpr double cUnitsPerRadian = 256.0 / (2.0 * std::numbers::pi);
constexpr double cRadiansPerUnit = (2.0 * std::numbers::pi) / 256.0;

// Below this a matrix is at the gimbal limit, an axis is no axis and an
// angle is no angle.
constexpr double cTiny = 0.0001;

// An angle in radians as 256ths of a turn, halves away from zero; a half
// turn is stored as -128 so the value fits a signed byte.
int8_t AngleUnits(double radians)
{
    // ConvertTo passes atan2 results, which stay within half a turn either way, so units runs from
    // -128 to 128 and 128 is the one value that needs folding.
    int units = RoundToInt(radians * cUnitsPerRadian);
    if (units > 127)
        units = -128;
    return static_cast<int8_t>(units);
}

} // namespace

// ---- XRotation ----

XRotation::XRotation(const XIntRotation& fixed)
{
    // Dividing by a power of two is exact in a double, so the rounding already in the fixed
    // entries is carried over unchanged: 181 becomes 0.70703125, not 0.70711.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_Rows[r][c] = fixed[r][c] / 256.0;
}

XRotation::XRotation(const Euler& euler)
{
    euler.AsRotation(*this);
}

XRotation::XRotation(const AxisRotate& axis)
{
    axis.AsRotation(*this);
}

XRotation::XRotation(const Euler& euler, const XIntRotation& fixed) : XRotation(fixed)
{
    // The correction comes before the product so that fixed-point rounding does not spread into
    // it. A row (181, 181, 0) / 256 has squared length 0.99979 instead of 1.
    Orthogonalize(4);
    *this *= XRotation(euler);
}

XRotation& XRotation::SetToIdentity()
{
    *this = _identity;
    return *this;
}

double XRotation::Determinant() const
{
    const XRotation& m = *this;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

XRotation XRotation::operator*(const XRotation& other) const
{
    XRotation result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result[r][c] = m_Rows[r][0] * other[0][c] + m_Rows[r][1] * other[1][c] + m_Rows[r][2] * other[2][c];
    return result;
}

XRotation XRotation::operator*(const XIntRotation& other) const
{
    XRotation result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result[r][c] = (m_Rows[r][0] * other[0][c] + m_Rows[r][1] * other[1][c] + m_Rows[r][2] * other[2][c]) *
                           (1.0 / 256.0);
    return result;
}

XRotation& XRotation::operator*=(const XRotation& other)
{
    // The product is finished before this matrix is overwritten, so other may be this same matrix:
    // m *= m squares it.
    const XRotation product = *this * other;
    *this = product;
    return *this;
}

XRotation& XRotation::operator*=(const XIntRotation& other)
{
    const XRotation product = *this * other;
    *this = product;
    return *this;
}

XRotation& XRotation::operator*=(double factor)
{
    for (XDoubleVector3& row : m_Rows)
        row *= factor;
    return *this;
}

XRotation& XRotation::operator+=(const XRotation& other)
{
    for (int r = 0; r < 3; ++r)
        m_Rows[r] += other[r];
    return *this;
}

XRotation& XRotation::operator-=(const XRotation& other)
{
    for (int r = 0; r < 3; ++r)
        m_Rows[r] -= other[r];
    return *this;
}

XRotation XRotation::Transpose() const
{
    XRotation t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[r][c] = m_Rows[c][r];
    return t;
}

XRotation& XRotation::TransposeSelf()
{
    const XRotation t = Transpose();
    *this = t;
    return *this;
}

// Entry [r][c] is the dot product of column r here and column c of other. For a matrix with itself
// the diagonal holds squared column lengths and the rest shows how far the columns are from
// perpendicular, which is what Orthogonalize and isRotationMatrix measure.
XRotation& XRotation::TransposeTimes(const XRotation& other, XRotation& result) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result[r][c] = m_Rows[0][r] * other[0][c] + m_Rows[1][r] * other[1][c] + m_Rows[2][r] * other[2][c];
    return result;
}

XRotation& XRotation::Orthogonalize(int terms)
{
    // (1 + x)^(-1/2) = 1 - x/2 + 3x^2/8 - 5x^3/16 + 35x^4/128 - ...
    static constexpr double cCoefficients[5] = {1.0, -0.5, 0.375, -0.3125, 0.2734375};

    // The error is zero for an exact rotation. The series converges only while the error is small
    // (eigenvalues below 1 in magnitude), so this repairs drift, not arbitrary matrices. Example:
    // 1.01 times the identity has error 0.0201; four terms sum to 0.990098966, and the product is
    // within 0.0000001 of the identity.
    XRotation error;
    TransposeTimes(*this, error);
    error -= _identity;

    // The cap keeps k inside the table of five coefficients.
    const int n = std::min(terms, 5);
    XRotation sum(true);
    XRotation power(true);
    for (int k = 1; k < n; ++k) {
        power *= error;
        // Scaled as a copy, because power must stay the plain k-th power of the error for the next
        // step.
        XRotation term = power;
        term *= cCoefficients[k];
        sum += term;
    }
    *this *= sum;
    return *this;
}

bool XRotation::isAlmostIdentity(double tolerance) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const double expected = r == c ? 1.0 : 0.0;
            if (std::fabs(m_Rows[r][c] - expected) > tolerance)
                return false;
        }
    return true;
}

bool XRotation::isRotationMatrix(double tolerance) const
{
    XRotation product;
    TransposeTimes(*this, product);
    // The determinant rules out mirrors: diag(1, 1, -1) passes the first test, but its determinant
    // is -1.
    return product.isAlmostIdentity(tolerance) && std::fabs(Determinant() - 1.0) <= tolerance;
}

void XRotation::ConvertTo(XPointRot3_16& record) const
{
    const Euler e(Euler::eOrder_BallRecord, *this);
    // The record's first angle (byte 6), second (byte 7) and third (byte 8).
    record.pitch = AngleUnits(e.GetC());
    // Negated to match the Euler constructor that reads a record. The second angle comes back
    // within a quarter turn, so a record may return as different angles for the same turn: pitch
    // 0, yaw 0, roll 100 becomes -128, -128, 28.
    record.yaw = AngleUnits(-e.GetA());
    record.roll = AngleUnits(e.GetB());
}

// ---- XIntRotation ----

XIntRotation::XIntRotation(const BallState& state)
{
    // The fourth angle is the one after roll in the state's turn record.
    const int fourth = state.m_Rotation.m_Tilt;
    for (int r = 0; r < 3; ++r) {
        int32_t v[3] = {0, 0, 0};
        // Starting from 256 instead of 1 leaves room for fractions in the integer coordinates.
        v[r] = cOne;
        RotateFigurePoint(v[0], v[1], v[2], state.GetRotation(), state.GetRoll(), state.GetTilt(), fourth);
        m_Rows[r] = XLongVector3(v[0], v[1], v[2]);
    }
    // Until here row r holds the turned axis r; afterwards column r does.
    TransposeSelf();
}

XIntRotation& XIntRotation::SetToIdentity()
{
    *this = _identity;
    return *this;
}

XIntRotation XIntRotation::Transpose() const
{
    XIntRotation t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[r][c] = m_Rows[c][r];
    return t;
}

XIntRotation& XIntRotation::TransposeSelf()
{
    const XIntRotation t = Transpose();
    *this = t;
    return *this;
}

XIntRotation& XIntRotation::TransposeTimes(const XIntRotation& other, XIntRotation& result) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // 64-bit sums, so large entries cannot overflow before the
            // division; the quotient truncates toward zero.
            const int64_t sum = int64_t(m_Rows[0][r]) * other[0][c] + int64_t(m_Rows[1][r]) * other[1][c] +
                                int64_t(m_Rows[2][r]) * other[2][c];
            // Both factors carry the scale 256, so one division restores it. Truncation shows: a
            // column (181, 181, 0) with itself sums to 65522 and gives 255, not 256.
            result[r][c] = static_cast<int32_t>(sum / cOne);
        }
    return result;
}

// ---- Euler ----

void Euler::Axes(Order order, int& i, int& j, int& k)
{
    i = order & eOrderFirstAxisMask;
    // Index 3 would reach past the three rows, so this value falls back to axis 0.
    if (i == 3) {
        i = j = k = 0;
        return;
    }
    // Parity decides which way round the remaining axes follow: order 20 has first axis 0 and odd
    // parity, giving (0, 2, 1).
    if (order & eOrderOddParity) {
        j = (i + 2) % 3;
        k = (i + 1) % 3;
    } else {
        j = (i + 1) % 3;
        k = (i + 2) % 3;
    }
}

Euler::Euler(const XPointRot3_16& record)
    : m_Order(eOrder_BallRecord),
      m_Angles{-record.yaw * cRadiansPerUnit, record.roll * cRadiansPerUnit, record.pitch * cRadiansPerUnit}
{
}

// Inverts AsRotation and expects a rotation matrix. The angles are first read as for even parity
// and a fixed frame; the sign change and the swap at the end then apply the order.
Euler::Euler(Order order, const XRotation& m) : m_Order(order), m_Angles{0, 0, 0}
{
    int i, j, k;
    Axes(order, i, j, k);
    double a, b, c;
    if (order & eOrderRepeated) {
        const double sy = std::sqrt(m[j][i] * m[j][i] + m[k][i] * m[k][i]);
        if (sy > cTiny) {
            a = std::atan2(m[j][i], m[k][i]);
            b = std::atan2(sy, m[i][i]);
            c = std::atan2(m[i][j], -m[i][k]);
        } else {
            // The middle angle is near 0 or a half turn here, so the outer two turn about the same
            // line and only their sum or difference can be read. It all goes into a, with c set to
            // 0.
            a = std::atan2(-m[k][j], m[j][j]);
            b = std::atan2(sy, m[i][i]);
            c = 0;
        }
    } else {
        const double cy = std::sqrt(m[i][i] * m[i][i] + m[i][j] * m[i][j]);
        if (cy > cTiny) {
            // Both arguments share the cosine of the middle angle as a factor, which cancels in
            // atan2. Near zero that ratio is noise, hence the other branch.
            a = std::atan2(m[j][k], m[k][k]);
            b = std::atan2(-m[i][k], cy);
            c = std::atan2(m[i][j], m[i][i]);
        } else {
            // With the middle angle at a quarter turn only the difference or sum of the outer
            // angles is left, and a takes it whole.
            a = std::atan2(-m[k][j], m[j][j]);
            b = std::atan2(-m[i][k], cy);
            c = 0;
        }
    }
    if (order & eOrderOddParity) {
        a = -a;
        b = -b;
        c = -c;
    }
    if (order & eOrderRotatingFrame)
        std::swap(a, c);
    m_Angles[0] = a;
    m_Angles[1] = b;
    m_Angles[2] = c;
}

void Euler::AsRotation(XRotation& m) const
{
    double ti = m_Angles[0];
    double tj = m_Angles[1];
    double th = m_Angles[2];
    // The formulas below are for a fixed frame; turning about moving axes equals turning about
    // fixed ones in reverse order, so the outer angles trade places.
    if (m_Order & eOrderRotatingFrame)
        std::swap(ti, th);
    if (m_Order & eOrderOddParity) {
        ti = -ti;
        tj = -tj;
        th = -th;
    }
    const double ci = std::cos(ti), cj = std::cos(tj), ch = std::cos(th);
    const double si = std::sin(ti), sj = std::sin(tj), sh = std::sin(th);
    const double cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    int i, j, k;
    Axes(m_Order, i, j, k);
    if (m_Order & eOrderRepeated) {
        m[i][i] = cj;
        m[j][i] = sj * si;
        m[k][i] = sj * ci;
        m[i][j] = sj * sh;
        m[j][j] = -cj * ss + cc;
        m[k][j] = -cj * cs - sc;
        m[i][k] = -sj * ch;
        m[j][k] = cj * sc + cs;
        m[k][k] = cj * cc - ss;
    } else {
        m[i][i] = cj * ch;
        m[j][i] = sj * sc - cs;
        m[k][i] = sj * cc + ss;
        m[i][j] = cj * sh;
        m[j][j] = sj * ss + cc;
        m[k][j] = sj * cs - sc;
        m[i][k] = -sj;
        m[j][k] = cj * si;
        m[k][k] = cj * ci;
    }
}

// ---- AxisRotate ----

AxisRotate::AxisRotate(const XDoubleVector3& axis, double angle) : m_Axis(axis), m_Angle(angle)
{
    const double length = std::sqrt(axis.LengthSquared());
    if (length < cTiny || std::fabs(angle) < cTiny) {
        m_Axis = XDoubleVector3(1, 0, 0);
        m_Angle = 0;
    } else {
        m_Axis *= 1.0 / length;
    }
}

AxisRotate::AxisRotate(const XRotation& r) : m_Axis(1, 0, 0), m_Angle(0)
{
    // The trace of a rotation is 1 + 2 cos(angle). The clamp matters because rounding can push the
    // value just past 1, where acos gives NaN.
    const double c = std::clamp((r[0][0] + r[1][1] + r[2][2] - 1.0) / 2.0, -1.0, 1.0);
    const double angle = std::acos(c);
    const double s = std::sin(angle);
    if (s <= cTiny)
        return;
    // In a rotation these differences are 2 sin(angle) times the unit axis, so the scaled vector
    // has length 1. For a quarter turn about z the last one is 1 - (-1) = 2, giving (0, 0, 1). A
    // vector that comes out too short leaves the defaults from the initialiser list.
    XDoubleVector3 axis(r[1][2] - r[2][1], r[2][0] - r[0][2], r[0][1] - r[1][0]);
    axis *= 1.0 / (2.0 * s);
    if (axis.LengthSquared() < 0.9998)
        return; // no clean rotation
    m_Axis = axis;
    m_Angle = angle;
}

void AxisRotate::AsRotation(XRotation& m) const
{
    if (m_Angle == 0) {
        m.SetToIdentity();
        return;
    }
    // The formulas need a unit axis. A quarter turn about z has s = 1 and c = 0, so m[0][1] = 1
    // and m[1][0] = -1: the row (1, 0, 0) goes to (0, 1, 0).
    const double s = std::sin(m_Angle);
    const double c = std::cos(m_Angle);
    const double t = 1.0 - c;
    const double x = m_Axis.x, y = m_Axis.y, z = m_Axis.z;
    m[0][0] = t * x * x + c;
    m[0][1] = s * z + t * x * y;
    m[0][2] = t * x * z - s * y;
    m[1][0] = t * x * y - s * z;
    m[1][1] = t * y * y + c;
    m[1][2] = s * x + t * y * z;
    m[2][0] = s * y + t * x * z;
    m[2][1] = t * y * z - s * x;
    m[2][2] = t * z * z + c;
}

AxisRotate AxisRotate::operator*(int n) const
{
    AxisRotate result;
    result.m_Axis = m_Axis;
    // The angle is not wrapped to one turn, so dividing by the same n leads back to the start; a
    // negative n reverses the turn.
    result.m_Angle = m_Angle * n;
    return result;
}

AxisRotate& AxisRotate::operator/=(int n)
{
    if (n != 0)
        m_Angle /= n;
    return *this;
}
