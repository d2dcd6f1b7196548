#pragma once
// Orientation in space in four forms that convert into each other:
//   XRotation     a 3 x 3 matrix of doubles (set-up and conversions);
//   XIntRotation  the same in fixed point, 256 = 1.0 (per-frame work);
//   Euler         three angles in radians with an axis order;
//   AxisRotate    a unit axis and an angle in radians.
// Entry [r][c] is row r, column c. The figure engine's ball records and
// states carry angles in 256 units per turn; the conversions below turn
// them into and out of these forms.

#include <cstdint>

#include "Foundation/XTVector3.h"

class BallState;
struct XPointRot3_16;
class XIntRotation;
class Euler;
class AxisRotate;

using XDoubleVector3 = XTVector3<double, double>;
using XLongVector3 = XTVector3<int32_t, int32_t>;

class XRotation {
public:
    // Entries are left as the rows' defaults; set them before use.
    XRotation() = default;
    // The identity, whatever the value.
    constexpr explicit XRotation(bool)
        : m_Rows{XDoubleVector3(1, 0, 0), XDoubleVector3(0, 1, 0), XDoubleVector3(0, 0, 1)}
    {
    }
    constexpr XRotation(const XDoubleVector3& r0, const XDoubleVector3& r1, const XDoubleVector3& r2)
        : m_Rows{r0, r1, r2}
    {
    }
    // Each entry divided by 256.
    explicit XRotation(const XIntRotation& fixed);
    explicit XRotation(const Euler& euler);
    explicit XRotation(const AxisRotate& axis);
    // The fixed-point matrix, pulled back to a rotation (4 series terms),
    // times the Euler angles' rotation.
    XRotation(const Euler& euler, const XIntRotation& fixed);

    XRotation& SetToIdentity();
    static const XRotation& Identity() { return _identity; }
    bool isIdentity() const { return isAlmostIdentity(0.0); }

    XDoubleVector3& operator[](int row) { return m_Rows[row]; }
    const XDoubleVector3& operator[](int row) const { return m_Rows[row]; }

    // Expansion along the first row.
    double Determinant() const;

    XRotation operator*(const XRotation& other) const;
    // The product with the fixed-point entries taken as entry / 256.
    XRotation operator*(const XIntRotation& other) const;
    // this = this * other.
    XRotation& operator*=(const XRotation& other);
    XRotation& operator*=(const XIntRotation& other);
    XRotation& operator*=(double factor);
    XRotation& operator+=(const XRotation& other);
    XRotation& operator-=(const XRotation& other);

    XRotation Transpose() const;
    XRotation& TransposeSelf();
    // result = transpose(this) * other. The result must be a third matrix,
    // neither this nor other.
    XRotation& TransposeTimes(const XRotation& other, XRotation& result) const;

    // Pulls a matrix that has drifted from a rotation back toward the
    // nearest one: this * (transpose(this) * this)^(-1/2) by the first
    // `terms` terms (at most 5) of the binomial series. One term or fewer
    // changes nothing.
    XRotation& Orthogonalize(int terms);

    // Every diagonal entry within tolerance of 1, every other within
    // tolerance of 0.
    bool isAlmostIdentity(double tolerance) const;
    // transpose(this) * this is almost the identity and the determinant is
    // within tolerance of 1.
    bool isRotationMatrix(double tolerance) const;

    // Writes the record's three angles (256 units per turn, a half turn
    // stored as -128); its coordinates are left alone.
    void ConvertTo(XPointRot3_16& record) const;

private:
    XDoubleVector3 m_Rows[3];

    static const XRotation _identity;
};

class XIntRotation {
public:
    static constexpr int32_t cOne = 256;

    // Entries are left as the rows' defaults; set them before use.
    XIntRotation() = default;
    // The identity (256 on the diagonal), whatever the value.
    constexpr explicit XIntRotation(bool)
        : m_Rows{XLongVector3(cOne, 0, 0), XLongVector3(0, cOne, 0), XLongVector3(0, 0, cOne)}
    {
    }
    constexpr XIntRotation(const XLongVector3& r0, const XLongVector3& r1, const XLongVector3& r2)
        : m_Rows{r0, r1, r2}
    {
    }
    // The figure's turn of the state: the unit rows turned by the figure's
    // point rotation with its rotation, roll, tilt and fourth angle, then
    // transposed.
    explicit XIntRotation(const BallState& state);

    XIntRotation& SetToIdentity();
    static const XIntRotation& Identity() { return _identity; }

    XLongVector3& operator[](int row) { return m_Rows[row]; }
    const XLongVector3& operator[](int row) const { return m_Rows[row]; }

    XIntRotation Transpose() const;
    XIntRotation& TransposeSelf();
    // result = transpose(this) * other / 256, each entry truncated toward
    // zero. The result must be a third matrix.
    XIntRotation& TransposeTimes(const XIntRotation& other, XIntRotation& result) const;

    bool operator==(const XIntRotation& other) const
    {
        return m_Rows[0] == other.m_Rows[0] && m_Rows[1] == other.m_Rows[1] && m_Rows[2] == other.m_Rows[2];
    }

private:
    XLongVector3 m_Rows[3];

    static const XIntRotation _identity;
};

class Euler {
public:
    // The axis order: bits 0-1 the first axis (0 x, 1 y, 2 z; 3 unused),
    // bit 2 odd parity, bit 3 the first axis repeated as the third, bit 4 a
    // rotating frame (first and third angles trade places). All 32 values
    // are accepted; those with first axis 3 use the axes (0, 0, 0).
    enum Order : int32_t {
        eOrder_XYZs = 0,
        eOrderFirstAxisMask = 3,
        eOrderOddParity = 4,
        eOrderRepeated = 8,
        eOrderRotatingFrame = 16,
        // The figure engine's ball records: x first, odd parity, not
        // repeated, rotating frame.
        eOrder_BallRecord = 20,
    };

    Euler() : m_Order(eOrder_XYZs), m_Angles{0, 0, 0} {}
    explicit Euler(Order order) : m_Order(order), m_Angles{0, 0, 0} {}
    Euler(Order order, double a, double b, double c) : m_Order(order), m_Angles{a, b, c} {}
    // Order 20 from the record's three angles.
    explicit Euler(const XPointRot3_16& record);
    // The angles of the matrix in the given order.
    Euler(Order order, const XRotation& m);

    double GetA() const { return m_Angles[0]; }
    double GetB() const { return m_Angles[1]; }
    double GetC() const { return m_Angles[2]; }
    void SetA(double v) { m_Angles[0] = v; }
    void SetB(double v) { m_Angles[1] = v; }
    void SetC(double v) { m_Angles[2] = v; }
    double& operator[](int i) { return m_Angles[i]; }
    double operator[](int i) const { return m_Angles[i]; }
    Order GetOrder() const { return m_Order; }

    void AsRotation(XRotation& m) const;

    // The axes (i, j, k) of an order.
    static void Axes(Order order, int& i, int& j, int& k);

private:
    Order m_Order;
    double m_Angles[3];
};

class AxisRotate {
public:
    AxisRotate() : m_Axis(1, 0, 0), m_Angle(0) {}
    // The axis is made unit length; an axis shorter than 0.0001 or an angle
    // below 0.0001 in magnitude gives axis (1, 0, 0) and angle 0.
    AxisRotate(const XDoubleVector3& axis, double angle);
    // The axis and angle of the rotation; (1, 0, 0) and 0 for the identity
    // and for a matrix that is no clean rotation.
    explicit AxisRotate(const XRotation& r);

    const XDoubleVector3& GetAxis() const { return m_Axis; }
    double GetAngle() const { return m_Angle; }

    void AsRotation(XRotation& m) const;

    // The same axis with the angle multiplied by n.
    AxisRotate operator*(int n) const;
    // Divides the angle by n; a zero divisor leaves it unchanged.
    AxisRotate& operator/=(int n);

private:
    XDoubleVector3 m_Axis;
    double m_Angle;
};
