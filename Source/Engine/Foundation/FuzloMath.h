#pragma once
// Integer mathematics shared by behaviours, sprites and the rasteriser.
// Angles are ints in 256 units per turn, usually within -128..128. Random
// draws come from the project generator only.

#include <cstdint>

#include "Foundation/XTRect.h"

// Sine and cosine of the angles -128..128, scaled by 256. The entry for
// angle a is at index a + 128. Filled by InitMath.
constexpr int cTrigTableSize = 257;
extern int32_t theSinTable[cTrigTableSize];
extern int32_t theCosTable[cTrigTableSize];

// Seeds the project generator from the platform clock (milliseconds / 17).
void Randomize();

// One draw of the project generator shifted right by two (the scripts'
// and objects' usual draw).
int RandomDraw();

// Re-seeds the generator from the clock (Randomize) when it goes out of
// scope, however the scope ends.
struct ReseedOnExit {
    ReseedOnExit() = default;
    ReseedOnExit(const ReseedOnExit&) = delete;
    ReseedOnExit& operator=(const ReseedOnExit&) = delete;
    ~ReseedOnExit() { Randomize(); }
};

// Start-up: seeds the generator and fills the sine and cosine tables. Must
// run before either table is read.
void InitMath();

// How far b lies ahead of a: b is raised by whole turns until it is not below
// a; a b already a turn or more ahead is not reduced. Never negative.
int DiffAngle(int a, int b);

// DiffAngle less a turn when it exceeds half a turn (-127..128 for angles
// within one turn).
int MinDiffAngle(int a, int b);

// The same direction within -128..128 for an angle outside that range.
int NormalizeAngleFar(int a);

// The same direction within -128..128 (inline: the figure's turns ask it for
// every ball).
inline int NormalizeAngleFunc(int a)
{
    return a >= -128 && a <= 128 ? a : NormalizeAngleFar(a);
}

// One correction step toward -128..128: enough for angles within a turn of
// the range.
int ShortestAngle(int a);

// The mirror image about the vertical axis.
int ReflectAngle(int a);

// Slope of the line p0-p1 regardless of its direction: 0 for horizontal, 64
// for vertical (also 0 when the points coincide).
int Inclination(const XPoint& p0, const XPoint& p1);

// Moves the point by distance along angle: angle 0 moves toward larger y,
// angle 64 toward smaller x. Any angle is accepted.
void ProjectPoint(XPoint& p, int angle, int distance);

// Scales the point, taken as a vector, to the given length keeping its
// direction as closely as whole angle units allow (the direction of (x, y) is
// measured from the x axis toward y). (0, 0) is left as it is.
void NormalizeVector(XPoint& p, int length);

// Random whole numbers. One draw gives 0..8191 reduced modulo the number of
// choices, so a range wider than 8192 values is covered only up to
// low + 8191.
int rand2(int low, int high);             // low..high; low when high <= low
int randNonInclusive2(int low, int high); // strictly between; low when none lies between
int PickFrom2(int a, int b);
int PickFrom3(int a, int b, int c);
int PickFrom4(int a, int b, int c, int d);
int PickFrom5(int a, int b, int c, int d, int e);
int PickFrom6(int a, int b, int c, int d, int e, int f);

// low + percent * (high - low) / 100, the division truncating toward zero.
int MapValue(int low, int high, int percent);

// The value clamped to the 32-bit range.
inline int32_t ClampToInt(int64_t v)
{
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// Truncated toward zero and clamped to the 32-bit range; NaN gives 0.
int TruncToInt(double v);

// Nearest integer, halves away from zero. Values beyond the int range give
// the nearest end of the range; NaN gives 0.
int RoundToInt(double value);

// The baby body figure files, as paths relative to the program folder.
constexpr int cBabyBodyLnzCount = 16;

// The path of the given index, or null outside 0..15.
const char* GetBabyBodyLnzPath(int index);

// The index of the path (compared without regard to case), or -1.
int GetBabyBodyLnzIndex(const char* path);
