#pragma once
// The engine's three-component vector: a point or direction in space, or a
// row of a rotation matrix. L is the wide type that goes with T in products
// (as for XTRect).

#include <cstdint>

template <class T, class L>
struct XTVector3 {
    using LongType = L;

    T x;
    T y;
    T z;

    constexpr XTVector3() : x(0), y(0), z(0) {}
    constexpr XTVector3(T px, T py, T pz) : x(px), y(py), z(pz) {}

    // Component 0, 1 or 2 (x, y, z); the index is not checked.
    constexpr T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr XTVector3& operator+=(const XTVector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }

    constexpr XTVector3& operator-=(const XTVector3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }

    constexpr XTVector3& operator*=(T factor)
    {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }

    constexpr XTVector3 operator+(const XTVector3& o) const { return XTVector3(x + o.x, y + o.y, z + o.z); }
    constexpr XTVector3 operator-(const XTVector3& o) const { return XTVector3(x - o.x, y - o.y, z - o.z); }

    constexpr L Dot(const XTVector3& o) const { return L(x) * L(o.x) + L(y) * L(o.y) + L(z) * L(o.z); }
    constexpr L LengthSquared() const { return Dot(*this); }

    constexpr bool operator==(const XTVector3&) const = default;
};
