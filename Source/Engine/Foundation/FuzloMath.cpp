/*
 * Does the engine's angle, vector and random arithmetic in whole numbers, and maps baby body
 * indices to file paths and back. InitMath has to run first: it fills the sine and cosine tables
 * from which ProjectPoint and NormalizeVector take their offsets, and until then those tables hold
 * zeros. An angle is brought within -128..128 before it becomes a table index. The random helpers
 * share one generator, so a draw made by one of them shifts the sequence the others see.
 */
#include "Foundation/FuzloMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "Foundation/PathUtil.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"

int32_t theSinTable[cTrigTableSize];
int32_t theCosTable[cTrigTableSize];

namespace {

// Serves both as the units in a turn and as the scale of the table values, so a table entry of 256
// stands for 1.0 and products are divided by cTurn to get back to whole units.
constexpr int cTurn = 256;
constexpr int cHalfTurn = 128;

// One random draw: the generator's 15 bits less the two lowest, 0..8191.
int Draw()
{
    return plat::NextRandom() >> 2;
}

// The direction of the vector (dx, dy) in angle units, -128..128.
int AngleUnits(double dx, double dy)
{
    // Rounding can reach either end of the range, so -128 and 128 both occur for the same
    // direction; the tables have an entry for each.
    return RoundToInt(std::atan2(dy, dx) * cTurn / (2 * std::numbers::pi));
}

// Table index of an angle already within -128..128.
int TrigIndex(int a)
{
    return a + cHalfTurn;
}

// The position in this list is the index both look-ups use, so reordering it changes what a stored
// index means. With fewer than cBabyBodyLnzCount paths the remaining entries would be null, and
// the search would compare against them.
const char* const c_BabyBodyLnzPaths[cBabyBodyLnzCount] = {
    "\\fzlfiles\\baby\\ab.lnz",
    "\\fzlfiles\\baby\\abx.lnz",
    "\\fzlfiles\\baby\\ag.lnz",
    "\\fzlfiles\\baby\\agx.lnz",
    "\\fzlfiles\\baby\\bb.lnz",
    "\\fzlfiles\\baby\\bbx.lnz",
    "\\fzlfiles\\baby\\bg.lnz",
    "\\fzlfiles\\baby\\bgx.lnz",
    "\\fzlfiles\\baby\\brb.lnz",
    "\\fzlfiles\\baby\\brbx.lnz",
    "\\fzlfiles\\baby\\brg.lnz",
    "\\fzlfiles\\baby\\brgx.lnz",
    "\\fzlfiles\\baby\\wb.lnz",
    "\\fzlfiles\\baby\\wbx.lnz",
    "\\fzlfiles\\baby\\wg.lnz",
    "\\fzlfiles\\baby\\wgx.lnz",
};


} // namespace

void Randomize()
{
    plat::SeedRandom(plat::Milliseconds() / 17);
}

void InitMath()
{
    Randomize();
    CDxSound::dsprintf("initing sin/cos table");
    for (int i = 0; i < cTrigTableSize; ++i) {
        // For example i = 192 is angle 64, a quarter turn: the sine entry becomes 256 and the
        // cosine entry 0.
        const double radians = (i - cHalfTurn) * std::numbers::pi / cTurn * 2;
        theCosTable[i] = RoundToInt(std::cos(radians) * cTurn);
        theSinTable[i] = RoundToInt(std::sin(radians) * cTurn);
    }
}

int DiffAngle(int a, int b)
{
    // Whole turns are added in one step; 64-bit so extreme inputs cannot
    // overflow.
    const int64_t from = a;
    int64_t to = b;
    // The number of turns is rounded up. From 100 to -100 the gap is 200, so one turn is added, b
    // becomes 156 and the result is 56.
    if (to < from)
        to += cTurn * ((from - to + cTurn - 1) / cTurn);
    return static_cast<int>(to - from);
}

int MinDiffAngle(int a, int b)
{
    const int diff = DiffAngle(a, b);
    // From -100 to 100 DiffAngle gives 200, which becomes -56: the shorter way round is backwards.
    // Exactly half a turn stays 128.
    return diff > cHalfTurn ? diff - cTurn : diff;
}

int NormalizeAngleFar(int a)
{
    // Equivalent to stepping by whole turns until within range: values above
    // the range land in -127..128, values below it in -128..127.
    if (a > cHalfTurn)
        return static_cast<int>((static_cast<int64_t>(a) - (cHalfTurn + 1)) % cTurn) - (cHalfTurn - 1);
    // Negated in 64 bits because the lowest int has no positive counterpart. -300 gives 127 - 171
    // = -44, and -384 gives -128.
    if (a < -cHalfTurn)
        return (cHalfTurn - 1) - static_cast<int>((-static_cast<int64_t>(a) - (cHalfTurn + 1)) % cTurn);
    return a;
}

int ShortestAngle(int a)
{
    if (a > cHalfTurn)
        return a - cTurn;
    if (a < -cHalfTurn)
        return a + cTurn;
    return a;
}

int ReflectAngle(int a)
{
    // 30 becomes 98 and -30 becomes -98, so an angle within -128..128 stays there; 0 takes the
    // second branch and gives -128.
    return a > 0 ? cHalfTurn - a : -cHalfTurn - a;
}

int Inclination(const XPoint& p0, const XPoint& p1)
{
    const int64_t dx = static_cast<int64_t>(p1.x) - p0.x;
    const int64_t dy = static_cast<int64_t>(p1.y) - p0.y;
    if (dx == 0 && dy == 0)
        return 0;
    int a = AngleUnits(static_cast<double>(dx), static_cast<double>(dy));
    // Adding half a turn gives both directions of a line the same angle; the next step folds the
    // steep half back, so rising and falling slopes agree. -32 becomes 96 and then 32, while 128
    // becomes 0.
    if (a < 0)
        a += cHalfTurn;
    if (a >= cHalfTurn / 2)
        a = cHalfTurn - a;
    return a;
}

void ProjectPoint(XPoint& p, int angle, int distance)
{
    // A full normalisation keeps every angle inside the tables.
    const int index = TrigIndex(NormalizeAngleFunc(angle));
    // The product is formed in 64 bits and divided before it is applied, so the offset is
    // truncated toward zero whatever the sign of the coordinate.
    p.x = static_cast<int>(p.x - static_cast<int64_t>(theSinTable[index]) * distance / cTurn);
    p.y = static_cast<int>(p.y + static_cast<int64_t>(theCosTable[index]) * distance / cTurn);
}

void NormalizeVector(XPoint& p, int length)
{
    if (p.x == 0 && p.y == 0)
        return;
    // The length is rebuilt from the rounded direction, not by scaling the coordinates. (5, 5)
    // with length 100 has angle 32, both table entries are 181, and the result is (70, 70).
    const int index = TrigIndex(AngleUnits(p.x, p.y));
    p.x = static_cast<int>(static_cast<int64_t>(length) * theCosTable[index] / cTurn);
    p.y = static_cast<int>(static_cast<int64_t>(length) * theSinTable[index] / cTurn);
}

int rand2(int low, int high)
{
    const int64_t span = static_cast<int64_t>(high) - low;
    // The extra one makes high reachable: for 1..6 the span is 5 and the draw is taken modulo 6.
    // When the range is empty or a single value no draw is used up.
    if (span > 0)
        return static_cast<int>(low + Draw() % (span + 1));
    return low;
}

int randNonInclusive2(int low, int high)
{
    const int64_t span = static_cast<int64_t>(high) - low;
    // A span of 2 leaves one value between the ends, so 1 and 3 always give 2, though a draw is
    // still spent. A span of 1 would divide by zero without this test.
    if (span > 1)
        return static_cast<int>(low + 1 + Draw() % (span - 1));
    return low;
}

int PickFrom2(int a, int b)
{
    const int choices[] = {a, b};
    return choices[Draw() % 2];
}

int PickFrom3(int a, int b, int c)
{
    const int choices[] = {a, b, c};
    // 8192 is not a multiple of 3: 2731 of the possible draws pick a, 2731 pick b and 2730 pick c.
    return choices[Draw() % 3];
}

int PickFrom4(int a, int b, int c, int d)
{
    const int choices[] = {a, b, c, d};
    return choices[Draw() % 4];
}

int PickFrom5(int a, int b, int c, int d, int e)
{
    const int choices[] = {a, b, c, d, e};
    return choices[Draw() % 5];
}

int PickFrom6(int a, int b, int c, int d, int e, int f)
{
    const int choices[] = {a, b, c, d, e, f};
    return choices[Draw() % 6];
}

int MapValue(int low, int high, int percent)
{
    const int64_t range = static_cast<int64_t>(high) - low;
    // A percent outside 0..100 extends past the ends, and high may lie below low: 20, 10 and 55
    // give 20 - 5 = 15.
    return static_cast<int>(low + static_cast<int64_t>(percent) * range / 100);
}

int RandomDraw()
{
    return plat::NextRandom() >> 2;
}

int TruncToInt(double v)
{
    if (!(v == v))
        return 0;
    // Clamped before the cast, because converting a double outside the int range is undefined.
    return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

int RoundToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // The fraction is compared with one half instead of adding 0.5 first, which could round a
    // value just below one half up to 1. -2.5 truncates to -2, differs by 0.5 and becomes -3.
    int t = static_cast<int>(value);
    if (value > 0 && value - t >= 0.5)
        ++t;
    else if (value < 0 && t - value >= 0.5)
        --t;
    return t;
}

const char* GetBabyBodyLnzPath(int index)
{
    if (index < 0 || index >= cBabyBodyLnzCount)
        return nullptr;
    return c_BabyBodyLnzPaths[index];
}

int GetBabyBodyLnzIndex(const char* path)
{
    if (path == nullptr)
        return -1;
    for (int i = 0; i < cBabyBodyLnzCount; ++i) {
        if (SameTextIgnoringCase(c_BabyBodyLnzPaths[i], path))
            return i;
    }
    return -1;
}
