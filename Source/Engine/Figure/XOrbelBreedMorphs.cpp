// Breed body morphs of cats and dogs: a breed's proportions (body, legs,
// muzzle, head, ears, feet) reshape the species' standard frames right
// after each group load, and the legs again per drawn frame when a pose
// asks for it. Both species share one implementation driven by a plan of
// the balls each morph moves.
//
// Breed values come from add-on descriptions, so every product and sum runs
// in 64 bits and each position is clamped to its 16-bit field when stored;
// divisions truncate toward zero as integer division does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

#include "Figure/BallState.h"
#include "Figure/Linez.h"
#include "Figure/XOrbelData.h"
#include "Figure/XOrbelDataEach.h"

namespace {

struct Vec {
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = 0;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec Half(Vec v)
{
    return {v.x / 2, v.y / 2, v.z / 2};
}

// Lengths are only taken of differences of stored positions, so the
// squares fit a double exactly enough; the root is truncated.
int64_t Length(Vec v)
{
    const double x = static_cast<double>(v.x);
    const double y = static_cast<double>(v.y);
    const double z = static_cast<double>(v.z);
    return static_cast<int64_t>(std::sqrt(x * x + y * y + z * z));
}

// v x m / d; unchanged for d = 0. Operands stay far below 2^62: components
// are differences of 16-bit positions, factors 32-bit values plus a length.
Vec Scale(Vec v, int64_t m, int64_t d)
{
    if (d == 0)
        return v;
    return {v.x * m / d, v.y * m / d, v.z * m / d};
}

int16_t Clamp16(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
        std::numeric_limits<int16_t>::max()));
}

// Ball positions of a raw frame record.
class RawBalls {
public:
    explicit RawBalls(BallFrame& frame) : m_Frame(frame) {}
    Vec Get(int ball) const
    {
        const XPointRot3_16 r = m_Frame.GetBall(ball);
        return {r.x, r.y, r.z};
    }
    void Set(int ball, Vec v) { m_Frame.SetBallPosition(ball, Clamp16(v.x), Clamp16(v.y), Clamp16(v.z)); }

private:
    BallFrame& m_Frame;
};

// Ball positions of an expanded frame.
class ExpandedBalls {
public:
    explicit ExpandedBalls(BallFrameEx& frame) : m_Frame(frame) {}
    Vec Get(int ball) const
    {
        const XPointRot3_16& r = m_Frame.m_Balls[ball];
        return {r.x, r.y, r.z};
    }
    void Set(int ball, Vec v)
    {
        XPointRot3_16& r = m_Frame.m_Balls[ball];
        r.x = Clamp16(v.x);
        r.y = Clamp16(v.y);
        r.z = Clamp16(v.z);
    }

private:
    BallFrameEx& m_Frame;
};

template <class Balls>
void Shift(Balls& balls, std::span<const int> list, Vec by)
{
    for (int ball : list)
        balls.Set(ball, balls.Get(ball) + by);
}

// Each coordinate of the ball becomes centre + (ball - centre) x p / 100.
template <class Balls>
void Pull(Balls& balls, int ball, int centre, int64_t percent)
{
    const Vec c = balls.Get(centre);
    const Vec t = balls.Get(ball);
    balls.Set(ball, c + Scale(t - c, percent, 100));
}

// v = from - to, made `extension` long and pointing from `from` toward
// `to` (left as it is when from and to coincide).
template <class Balls>
Vec Direction(const Balls& balls, int from, int to, int64_t extension)
{
    const Vec v = balls.Get(from) - balls.Get(to);
    const int64_t length = Length(v);
    return length != 0 ? Scale(v, -extension, length) : v;
}

// Grows the three segments of a chain anchored at its first ball by
// increment / 5, increment and increment; a segment of length 0 stays.
template <class Balls>
void ExtendChain(Balls& balls, std::span<const int, 4> chain, int64_t increment)
{
    const int64_t increments[3] = {increment / 5, increment, increment};
    Vec segments[3];
    for (int j = 0; j < 3; ++j) {
        segments[j] = balls.Get(chain[j + 1]) - balls.Get(chain[j]);
        const int64_t length = Length(segments[j]);
        if (length != 0)
            segments[j] = Scale(segments[j], length + increments[j], length);
    }
    for (int j = 0; j < 3; ++j)
        balls.Set(chain[j + 1], balls.Get(chain[j]) + segments[j]);
}

} // namespace

// The balls each morph names, per species.
struct BreedPlan {
    struct Pair {
        int ball;
        int centre;
    };
    struct Leg {
        int chains[2][4]; // each from the paw up
        int ends[2];      // the last balls of the chains
        std::span<const int> carried;
    };

    int bodyFrom, bodyTo;
    std::span<const int> body;
    int middle; // takes half the body shift and the mean of the leg deltas
    Leg hind;
    Leg front;
    int faceFrom, faceTo;
    std::span<const int> face;
    int headCentre;
    std::span<const Pair> ears; // in order: later pairs see earlier moves
    std::span<const Pair> feet;
};

namespace {

int Highest(std::initializer_list<std::span<const int>> lists)
{
    int highest = -1;
    for (std::span<const int> list : lists)
        for (int ball : list)
            highest = std::max(highest, ball);
    return highest;
}

int Highest(std::span<const BreedPlan::Pair> pairs)
{
    int highest = -1;
    for (const BreedPlan::Pair& pair : pairs)
        highest = std::max({highest, pair.ball, pair.centre});
    return highest;
}

int HighestLegBall(const BreedPlan& plan)
{
    const int one[] = {plan.middle};
    return Highest({plan.hind.chains[0], plan.hind.chains[1], plan.hind.carried, plan.front.chains[0],
        plan.front.chains[1], plan.front.carried, one});
}

// Extends both chains of a leg pair and moves what the pair carries by the
// shift of the chains' ends; returns that shift.
template <class Balls>
Vec ExtendLegPair(Balls& balls, const BreedPlan::Leg& leg, int64_t increment)
{
    const Vec before = Half(balls.Get(leg.ends[0]) + balls.Get(leg.ends[1]));
    ExtendChain(balls, std::span<const int, 4>(leg.chains[0]), increment);
    ExtendChain(balls, std::span<const int, 4>(leg.chains[1]), increment);
    const Vec delta = Half(balls.Get(leg.ends[0]) + balls.Get(leg.ends[1])) - before;
    Shift(balls, leg.carried, delta);
    return delta;
}

template <class Balls>
void ExtendLegs(Balls& balls, const BreedPlan& plan, int64_t front, int64_t hind)
{
    const Vec hindDelta = ExtendLegPair(balls, plan.hind, hind);
    const Vec frontDelta = ExtendLegPair(balls, plan.front, front);
    balls.Set(plan.middle, balls.Get(plan.middle) + Half(frontDelta + hindDelta));
}

// ---- the cat ----

constexpr int cCatBody[] = {3, 43, 44, 45, 46, 47, 48, 26, 25, 33, 32, 1, 0, 42, 41, 52, 53, 54, 49, 50, 51, 34, 35};
constexpr int cCatHindCarried[] = {3, 43, 44, 45, 46, 47, 48};
constexpr int cCatFrontCarried[] = {10, 11, 8, 9, 15, 28, 14, 27, 24, 29, 7, 40, 31, 30, 55, 56, 36, 37, 6, 4, 5, 57,
    58, 59, 60, 61, 62, 65};
constexpr int cCatFace[] = {37, 40, 7, 31, 30, 55, 56, 4, 5, 57, 58, 59, 60, 61, 62, 65};
constexpr BreedPlan::Pair cCatEars[] = {{9, 24}, {11, 24}};
constexpr BreedPlan::Pair cCatFeet[] = {
    {19, 23}, {20, 23}, {21, 23}, {16, 22}, {17, 22}, {18, 22}, {52, 42}, {53, 42}, {54, 42}, {49, 41}, {50, 41}, {51, 41}};

const BreedPlan cCatPlan = {
    .bodyFrom = 6,
    .bodyTo = 3,
    .body = cCatBody,
    .middle = 2,
    .hind = {{{42, 1, 33, 26}, {41, 0, 32, 25}}, {26, 25}, cCatHindCarried},
    .front = {{{23, 64, 13, 39}, {22, 63, 12, 38}}, {39, 38}, cCatFrontCarried},
    .faceFrom = 29,
    .faceTo = 37,
    .face = cCatFace,
    .headCentre = 24,
    .ears = cCatEars,
    .feet = cCatFeet,
};

// ---- the dog ----

constexpr int cDogBody[] = {49, 57, 58, 59, 60, 61, 62, 0, 24, 12, 36, 19, 43, 20, 21, 22, 44, 45, 46, 40, 16};
constexpr int cDogHindCarried[] = {49, 57, 58, 59, 60, 61, 62};
constexpr int cDogFrontCarried[] = {1, 2, 3, 25, 26, 27, 4, 5, 6, 28, 29, 30, 32, 38, 8, 14, 52, 53, 51, 56, 39, 15,
    63, 64, 54, 55, 50, 17, 41, 65};
constexpr int cDogFace[] = {55, 56, 51, 39, 15, 63, 64, 17, 41, 65};
// The ear tips follow the moved ear roots.
constexpr BreedPlan::Pair cDogEars[] = {{5, 52}, {29, 52}, {6, 5}, {30, 29}};
constexpr BreedPlan::Pair cDogFeet[] = {
    {33, 37}, {34, 37}, {35, 37}, {9, 13}, {10, 13}, {11, 13}, {44, 36}, {45, 36}, {46, 36}, {20, 12}, {21, 12}, {22, 12}};

const BreedPlan cDogPlan = {
    .bodyFrom = 50,
    .bodyTo = 49,
    .body = cDogBody,
    .middle = 48,
    .hind = {{{36, 24, 40, 43}, {12, 0, 16, 19}}, {43, 19}, cDogHindCarried},
    .front = {{{37, 47, 31, 42}, {13, 23, 7, 18}}, {42, 18}, cDogFrontCarried},
    .faceFrom = 53,
    .faceTo = 55,
    .face = cDogFace,
    .headCentre = 52,
    .ears = cDogEars,
    .feet = cDogFeet,
};

} // namespace

template <class F>
void XOrbelData::MorphGroup(int group, int highestBall, F fn)
{
    if (group < 0 || group >= m_NumGroups || highestBall >= m_NumOrbel)
        return;
    ForEachRecord(group, [&](BallFrame& frame) {
        RawBalls balls(frame);
        fn(balls);
    });
}

// ---- the sequence ----

void XOrbelData::BreedModifyRawOrbelData(int group, const BreedPlan& plan)
{
    const Linez* linez = GetLinez();
    if (linez != nullptr) {
        if (linez->m_BodyExtension != 0)
            BreedExtendBody(group, plan, linez->m_BodyExtension);
        if (linez->m_LegExtension[0] != 0 || linez->m_LegExtension[1] != 0)
            BreedExtendLegLength(group, plan, linez->m_LegExtension[0], linez->m_LegExtension[1]);
        if (linez->m_FaceExtension != 0)
            BreedExtendFace(group, plan, linez->m_FaceExtension);
        if (linez->m_HeadEnlargement[0] != 100)
            BreedEnlargeHead(group, plan, linez->m_HeadEnlargement[0]);
        if (linez->m_EarExtension != 100)
            BreedExtendEars(group, plan, linez->m_EarExtension);
        if (linez->m_FeetEnlargement[0] != 100)
            BreedEnlargeFeet(group, plan, linez->m_FeetEnlargement[0]);
    }
    if (linez != nullptr && linez->m_NumMoves > 0)
        MoveOrbel(group);
    if (linez != nullptr && linez->m_NumProjections > 0)
        ProjectOrbel(group);
}

void XOrbelData::PurrixModifyRawOrbelData(int group)
{
    PurrixUpdateAlignmentList(group);
    BreedModifyRawOrbelData(group, cCatPlan);
}

void XOrbelData::WoofelModifyRawOrbelData(int group)
{
    WoofelUpdateAlignmentList(group);
    BreedModifyRawOrbelData(group, cDogPlan);
}

// ---- the morphs ----

void XOrbelData::BreedExtendBody(int group, const BreedPlan& plan, int extension)
{
    const int ends[] = {plan.bodyFrom, plan.bodyTo, plan.middle};
    MorphGroup(group, Highest({ends, plan.body}), [&](RawBalls& balls) {
        const Vec v = Direction(balls, plan.bodyFrom, plan.bodyTo, extension);
        Shift(balls, plan.body, v);
        balls.Set(plan.middle, balls.Get(plan.middle) + Half(v));
    });
}

void XOrbelData::BreedExtendLegLength(int group, const BreedPlan& plan, int front, int hind)
{
    MorphGroup(group, HighestLegBall(plan), [&](RawBalls& balls) { ExtendLegs(balls, plan, front, hind); });
}

void XOrbelData::BreedExtendLegLength(BallFrameEx& frame, const BreedPlan& plan, int front, int hind)
{
    const int count = std::min(m_NumOrbel, frame.m_Balls.GetSize());
    if (HighestLegBall(plan) >= count)
        return;
    ExpandedBalls balls(frame);
    ExtendLegs(balls, plan, front, hind);
}

void XOrbelData::BreedExtendFace(int group, const BreedPlan& plan, int extension)
{
    const int ends[] = {plan.faceFrom, plan.faceTo};
    MorphGroup(group, Highest({ends, plan.face}), [&](RawBalls& balls) {
        Shift(balls, plan.face, Direction(balls, plan.faceFrom, plan.faceTo, extension));
    });
}

void XOrbelData::BreedEnlargeHead(int group, const BreedPlan& plan, int enlargement)
{
    const Linez* linez = GetLinez();
    if (linez == nullptr)
        return;
    const int64_t percent = int64_t{enlargement} - linez->m_HeadEnlargement[1];
    const int balls = std::min(m_NumOrbel, cMaxFigureBalls);
    MorphGroup(group, plan.headCentre, [&](RawBalls& frame) {
        for (int ball = 0; ball < balls; ++ball)
            if (ball != plan.headCentre && linez->IsAHeadBall(ball))
                Pull(frame, ball, plan.headCentre, percent);
    });
}

void XOrbelData::BreedExtendEars(int group, const BreedPlan& plan, int percent)
{
    MorphGroup(group, Highest(plan.ears), [&](RawBalls& balls) {
        for (const BreedPlan::Pair& pair : plan.ears)
            Pull(balls, pair.ball, pair.centre, percent);
    });
}

void XOrbelData::BreedEnlargeFeet(int group, const BreedPlan& plan, int enlargement)
{
    const Linez* linez = GetLinez();
    const int64_t percent = int64_t{enlargement} - (linez != nullptr ? linez->m_FeetEnlargement[1] : 0);
    MorphGroup(group, Highest(plan.feet), [&](RawBalls& balls) {
        for (const BreedPlan::Pair& pair : plan.feet)
            Pull(balls, pair.ball, pair.centre, percent);
    });
}

// ---- the named forms ----

void XOrbelData::PurrixExtendBody(int group, int extension)
{
    BreedExtendBody(group, cCatPlan, extension);
}

void XOrbelData::PurrixExtendLegLength(int group, int front, int hind)
{
    BreedExtendLegLength(group, cCatPlan, front, hind);
}

void XOrbelData::PurrixExtendLegLength(BallFrameEx& frame, int front, int hind)
{
    BreedExtendLegLength(frame, cCatPlan, front, hind);
}

void XOrbelData::PurrixExtendFace(int group, int extension)
{
    BreedExtendFace(group, cCatPlan, extension);
}

void XOrbelData::PurrixEnlargeHead(int group, int enlargement)
{
    BreedEnlargeHead(group, cCatPlan, enlargement);
}

void XOrbelData::PurrixExtendEars(int group, int percent)
{
    BreedExtendEars(group, cCatPlan, percent);
}

void XOrbelData::PurrixEnlargeFeet(int group, int enlargement)
{
    BreedEnlargeFeet(group, cCatPlan, enlargement);
}

void XOrbelData::WoofelExtendBody(int group, int extension)
{
    BreedExtendBody(group, cDogPlan, extension);
}

void XOrbelData::WoofelExtendLegLength(int group, int front, int hind)
{
    BreedExtendLegLength(group, cDogPlan, front, hind);
}

void XOrbelData::WoofelExtendLegLength(BallFrameEx& frame, int front, int hind)
{
    BreedExtendLegLength(frame, cDogPlan, front, hind);
}

void XOrbelData::WoofelExtendFace(int group, int extension)
{
    BreedExtendFace(group, cDogPlan, extension);
}

void XOrbelData::WoofelEnlargeHead(int group, int enlargement)
{
    BreedEnlargeHead(group, cDogPlan, enlargement);
}

void XOrbelData::WoofelExtendEars(int group, int percent)
{
    BreedExtendEars(group, cDogPlan, percent);
}

void XOrbelData::WoofelEnlargeFeet(int group, int enlargement)
{
    BreedEnlargeFeet(group, cDogPlan, enlargement);
}
