// Frame geometry of the figure: a pose turned into an expanded frame (ball
// positions after difference layers, blending, body-part turning, scaling
// and rotation; radii; bounds), cached by the pose's key; depth order and
// shading; screen rectangles.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "Figure/FigureAngles.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"

namespace {

using figure::AngleOf;
using figure::Cos;
using figure::Sin;

int16_t ClampTo16(int32_t v)
{
    return static_cast<int16_t>(v);
}

// One plane turn a' = (S b + C a) >> 8, b' = (C b - S a) >> 8; skipped at 0.
void Turn(int32_t& a, int32_t& b, int angle)
{
    if (angle == 0)
        return;
    const int64_t s = Sin(angle);
    const int64_t c = Cos(angle);
    const int64_t a0 = a;
    const int64_t b0 = b;
    a = static_cast<int32_t>((s * b0 + c * a0) >> 8);
    b = static_cast<int32_t>((c * b0 - s * a0) >> 8);
}

// A plane turn's sine and cosine, looked up once for the many points a
// frame turns the same way; Apply is Turn's arithmetic exactly.
struct PlaneTurn {
    int64_t s = 0;
    int64_t c = 0;
    bool on = false;

    explicit PlaneTurn(int angle)
    {
        if (angle == 0)
            return;
        s = Sin(angle);
        c = Cos(angle);
        on = true;
    }

    void Apply(int32_t& a, int32_t& b) const
    {
        if (!on)
            return;
        const int64_t a0 = a;
        const int64_t b0 = b;
        a = static_cast<int32_t>((s * b0 + c * a0) >> 8);
        b = static_cast<int32_t>((c * b0 - s * a0) >> 8);
    }
};

// A figure turn (RotateFigurePoint's: yaw in x-z, roll in x-y, pitch and
// then tilt in y-z) with its sines and cosines looked up once.
struct FigureTurn {
    PlaneTurn yaw;
    PlaneTurn roll;
    PlaneTurn pitch;
    PlaneTurn tilt;

    explicit FigureTurn(const RotateParams& r) : yaw(r.m_Yaw), roll(r.m_Roll), pitch(r.m_Pitch), tilt(r.m_Tilt) {}

    void Apply(int32_t v[3]) const
    {
        yaw.Apply(v[0], v[2]);
        roll.Apply(v[0], v[1]);
        pitch.Apply(v[1], v[2]);
        tilt.Apply(v[1], v[2]);
    }
};

// A body part's turn about its pivot (DoBodypartRotation's: roll, pitch,
// yaw) with its sines and cosines looked up once.
struct BodypartTurn {
    PlaneTurn cock;
    PlaneTurn tilt;
    PlaneTurn rotation;

    explicit BodypartTurn(const BodypartTrackParams& p) : cock(p.m_Cock), tilt(p.m_Tilt), rotation(p.m_Rotation) {}

    void Apply(int32_t v[3]) const
    {
        cock.Apply(v[0], v[1]);
        tilt.Apply(v[1], v[2]);
        rotation.Apply(v[0], v[2]);
    }
};

} // namespace

// --------------------------------------------------------------- rotations

void XOrbel::sRotatePoint(int32_t v[3], int yaw, int roll, int pitch, int tilt)
{
    RotateFigurePoint(v[0], v[1], v[2], yaw, roll, pitch, tilt);
}

void XOrbel::sRotatePoint(int32_t v[3], const RotateParams& r)
{
    sRotatePoint(v, r.m_Yaw, r.m_Roll, r.m_Pitch, r.m_Tilt);
}

void XOrbel::sRotatePoint(int32_t v[3], const XPointRot3_16& ball)
{
    sRotatePoint(v, ball.yaw, ball.roll, ball.pitch, 0);
}

void XOrbel::DoBodypartRotation(int32_t v[3], const BodypartTrackParams& p, const XPointRot3_16* pivot) const
{
    if (pivot != nullptr) {
        v[0] -= pivot->x;
        v[1] -= pivot->y;
        v[2] -= pivot->z;
    }
    Turn(v[0], v[1], p.m_Cock);     // roll
    Turn(v[1], v[2], p.m_Tilt);     // pitch
    Turn(v[0], v[2], p.m_Rotation); // yaw
    if (pivot != nullptr) {
        v[0] += pivot->x;
        v[1] += pivot->y;
        v[2] += pivot->z;
    }
}

void XOrbel::RotateBallPoint(int32_t v[3], const BallState& state, int ball, const XPointRot3_16& record) const
{
    sRotatePoint(v, record);
    if (HasLinez() && TakesPart(ball)) {
        const Linez& l = L();
        if (l.IsAHeadBall(ball))
            DoBodypartRotation(v, state.m_HeadTrack, nullptr);
        if (l.IsAnArmLBall(ball))
            DoBodypartRotation(v, state.m_LeftArmTrack, nullptr);
        if (l.IsAnArmRBall(ball))
            DoBodypartRotation(v, state.m_RightArmTrack, nullptr);
        if (l.IsATorsoBall(ball) && KeyBallOf(eKeyBall_Belly) >= 0)
            DoBodypartRotation(v, state.m_TorsoTrack, nullptr);
    }
    sRotatePoint(v, state.m_Rotation);
}

void XOrbel::RotateBallPoint(XIntRotation& m, const BallState& state, int ball, const XPointRot3_16& record) const
{
    m.SetToIdentity();
    for (int r = 0; r < 3; ++r) {
        int32_t v[3] = {m[r].x, m[r].y, m[r].z};
        RotateBallPoint(v, state, ball, record);
        m[r] = XLongVector3(v[0], v[1], v[2]);
    }
}

void XOrbel::SetAfterTilt(int tilt)
{
    ++itsLookChanges;
    itsAfterTilt = tilt;
    itsInvSinAfterTilt = tilt == 0 ? 0 : RoundToInt(1.0 / std::sin(std::abs(tilt) * 2.0 * M_PI / 256.0));
}

int XOrbel::CalcAfterTilt(int yaw, const BallFrame* raw) const
{
    const int facing = KeyBallOf(eKeyBall_Facing);
    if (facing >= 0 && facing < RealCount() && raw != nullptr) {
        const XPointRot3_16 record = raw->GetBall(facing);
        return CalcAfterTiltFromFacing(yaw, &record);
    }
    return CalcAfterTiltFromFacing(yaw, nullptr);
}

int XOrbel::CalcAfterTiltFromFacing(int yaw, const XPointRot3_16* facing) const
{
    if (itsAfterTilt == 0)
        return 0;
    int a = yaw;
    if (facing != nullptr) {
        int32_t v[3] = {0, 0, 100};
        sRotatePoint(v, *facing);
        if (v[0] != 0 || v[2] != 0)
            a += AngleOf(v[0], v[2]);
    }
    a = NormalizeAngleFunc(a);
    const int d = a >= 1 ? std::abs(64 - a) : std::abs(a + 64);
    return itsAfterTilt - d / 10;
}

int XOrbel::CalcHalfWidth(int scale, int size, bool atLeastOne)
{
    const int64_t product = int64_t{size} * scale;
    if (atLeastOne && product < 512 && size > 0)
        return 1;
    return static_cast<int>(product >> 9);
}

int XOrbel::CalcHalfWidth(const BallState& state, int size, bool atLeastOne) const
{
    const int r = static_cast<int>(int64_t{size} * state.m_BallScale >> 9);
    return atLeastOne && r < 1 && size > 0 ? 1 : r;
}

void XOrbel::DoDynamicBallSizeMods(const BallState& state, const BallFrame* raw, int16_t* radii) const
{
    std::vector<std::pair<int32_t, int32_t>> changes;
    if (raw != nullptr)
        ReadSizeChanges(*raw, changes);
    DoDynamicBallSizeMods(state, changes, radii);
}

void XOrbel::ReadSizeChanges(const BallFrame& raw, std::vector<std::pair<int32_t, int32_t>>& out) const
{
    const int real = RealCount();
    const int count = std::clamp(raw.GetSizeChangeCount(real), 0, cMaxRealBalls);
    out.clear();
    for (int i = 0; i < count; ++i) {
        int ball = 0;
        int v = 0;
        raw.GetSizeChange(real, i, ball, v);
        out.emplace_back(ball, v);
    }
}

void XOrbel::DoDynamicBallSizeMods(
    const BallState& state, const std::vector<std::pair<int32_t, int32_t>>& sizeChanges, int16_t* radii) const
{
    const int real = RealCount();
    const int n = ActiveCount();
    const bool small = HasLinez() && L().GetDrawSmallBalls();
    for (const auto& [ball, v] : sizeChanges) {
        if (ball < 0 || ball >= n)
            continue;
        radii[ball] = ClampTo16(std::clamp(
            CalcHalfWidth(state.m_BallScale, m_BallSizes[ball] + itsSizeAdjust[ball] + v, small), -32768, 32767));
    }
    const int rightEye = Eye(false);
    const int leftEye = Eye(true);
    if (rightEye >= 0 && rightEye < n)
        radii[rightEye] = ClampTo16(std::clamp(radii[rightEye] + state.m_RightEyeSizeChange, -32768, 32767));
    if (leftEye >= 0 && leftEye < n)
        radii[leftEye] = ClampTo16(std::clamp(radii[leftEye] + state.m_LeftEyeSizeChange, -32768, 32767));
    if (HasLinez() && L().m_SizeSourceFlag) {
        for (int i = 0; i < itsNumActiveAddBalls; ++i) {
            const int s = L().m_AddBalls[i].m_SizeSource;
            if (s < 0 || s >= n)
                continue;
            const int64_t r = radii[s] + (int64_t{m_BallSizes[real + i]} * state.m_BallScale >> 8);
            radii[real + i] = ClampTo16(static_cast<int32_t>(std::clamp<int64_t>(r, -32768, 32767)));
        }
    }
    for (int b = 0; b < n; ++b)
        radii[b] = std::clamp<int16_t>(radii[b], 0, 64);
}

// ----------------------------------------------------- difference and blend

BallFrame* XOrbel::GenerateDiffFrame(BallFrame* raw, int32_t from, int32_t to, bool noRotate)
{
    const int real = RealCount();
    const BallFrame* a = GetRawFramePtr(from);
    const BallFrame* b = GetRawFramePtr(to);
    _copyBallFrameDataToTempMemory(raw);
    BallFrame* scratch = Scratch();
    const bool inPlace = raw == scratch;

    int d[N] = {};
    auto sizeChanges = [real](const BallFrame* f, auto fn) {
        const int count = std::clamp(f->GetSizeChangeCount(real), 0, cMaxRealBalls);
        for (int i = 0; i < count; ++i) {
            int ball = 0;
            int v = 0;
            f->GetSizeChange(real, i, ball, v);
            if (ball >= 0 && ball < real)
                fn(ball, v);
        }
    };
    sizeChanges(a, [&d](int ball, int v) { d[ball] -= v; });
    sizeChanges(b, [&d](int ball, int v) { d[ball] += v; });

    const bool tongue = HasLinez() && L().HasJawAndTongueOrbel();
    const int tongueBalls[2] = {KeyBallOf(eKeyBall_Tongue1), KeyBallOf(eKeyBall_Tongue2)};
    const int jaw = KeyBallOf(eKeyBall_Jaw);
    int diffShare[2] = {0, 0};
    int inputShare[2] = {0, 0};
    const bool tongueOk = tongue && jaw >= 0 && jaw < real && tongueBalls[0] >= 0 && tongueBalls[0] < real &&
                          tongueBalls[1] >= 0 && tongueBalls[1] < real;
    if (tongueOk) {
        for (int k = 0; k < 2; ++k) {
            d[tongueBalls[k]] = std::max(d[tongueBalls[k]], 0);
            diffShare[k] = d[tongueBalls[k]];
        }
    }
    // The size changes of the frame being changed (the scratch copy has none
    // when raw was copied; in place it keeps its own).
    const BallFrame* source = inPlace ? scratch : raw;
    sizeChanges(source, [&](int ball, int v) {
        if (HasLinez() && L().IsATongueBall(ball)) {
            const int share = std::max(v, 0);
            for (int k = 0; k < 2; ++k)
                if (tongueOk && ball == tongueBalls[k])
                    inputShare[k] = share;
            d[ball] = std::max(share, d[ball]);
        } else {
            d[ball] += v;
        }
    });

    for (int i = 0; i < real; ++i) {
        const XPointRot3_16 pa = a->GetBall(i);
        const XPointRot3_16 pb = b->GetBall(i);
        int32_t v[3] = {pb.x - pa.x, pb.y - pa.y, pb.z - pa.z};
        if (v[0] == 0 && v[1] == 0 && v[2] == 0)
            continue;
        XPointRot3_16 s = scratch->GetBall(i);
        if (!noRotate)
            sRotatePoint(v, s);
        scratch->SetBallPosition(i, ClampTo16(s.x + v[0]), ClampTo16(s.y + v[1]), ClampTo16(s.z + v[2]));
    }

    if (tongueOk && (d[tongueBalls[0]] > 0 || d[tongueBalls[1]] > 0)) {
        const XPointRot3_16 rawJaw = source->GetBall(jaw);
        const XPointRot3_16 aJaw = a->GetBall(jaw);
        const XPointRot3_16 scratchJaw = scratch->GetBall(jaw);
        for (int k = 0; k < 2; ++k) {
            const int c = tongueBalls[k];
            const XPointRot3_16 rawC = source->GetBall(c);
            const XPointRot3_16 bC = b->GetBall(c);
            const int32_t q[3] = {rawC.x - rawJaw.x, rawC.y - rawJaw.y, rawC.z - rawJaw.z};
            int32_t r[3] = {bC.x - aJaw.x, bC.y - aJaw.y, bC.z - aJaw.z};
            if (!noRotate)
                sRotatePoint(r, scratchJaw);
            if (diffShare[k] + inputShare[k] > 0) {
                const int w = (diffShare[k] * 100) / (diffShare[k] + inputShare[k]);
                for (int axis = 0; axis < 3; ++axis)
                    r[axis] = q[axis] + ((r[axis] - q[axis]) * w) / 100;
            }
            XPointRot3_16 placed = rawJaw;
            placed.x = ClampTo16(placed.x + r[0]);
            placed.y = ClampTo16(placed.y + r[1]);
            placed.z = ClampTo16(placed.z + r[2]);
            scratch->SetBall(c, placed);
        }
    }

    int pairs = 0;
    for (int i = 0; i < real; ++i)
        if (d[i] != 0)
            scratch->SetSizeChange(real, pairs++, i, d[i]);
    scratch->SetSizeChangeCount(real, pairs);

    ReleaseRawFramePtr(from);
    ReleaseRawFramePtr(to);
    return scratch;
}

BallFrame* XOrbel::GenerateBlendFrame(BallFrame* raw, const BallState& state)
{
    const int real = RealCount();
    const int p = state.m_BlendPercent;
    const BallFrame* c = GetRawFramePtr(state.m_Frame);
    const BallFrame* f = GetRawFramePtr(state.m_BlendFrame);
    _copyBallFrameDataToTempMemory(raw);
    BallFrame* scratch = Scratch();
    const int a = NormalizeAngleFunc(CheckAlignment(state.m_Frame, state.m_BlendFrame));
    for (int i = 0; i < real; ++i) {
        const XPointRot3_16 fb = f->GetBall(i);
        const XPointRot3_16 cb = c->GetBall(i);
        int32_t v[3] = {fb.x, fb.y, fb.z};
        Turn(v[0], v[2], a);
        const int32_t x = ((state.m_BlendOffsetX + v[0]) * (100 - p) + cb.x * p) / 100;
        const int32_t y = ((state.m_BlendOffsetY + v[1]) * (100 - p) + cb.y * p) / 100;
        const int32_t z = ((state.m_BlendOffsetZ + v[2]) * (100 - p) + cb.z * p) / 100;
        scratch->SetBallPosition(i, ClampTo16(x), ClampTo16(y), ClampTo16(z));
    }
    scratch->SetSizeChangeCount(real, 0);
    ReleaseRawFramePtr(state.m_Frame);
    ReleaseRawFramePtr(state.m_BlendFrame);
    return scratch;
}

// ------------------------------------------------------------------ cache

namespace {

// A digest of the fields that most often tell keys apart (the frame, the
// turns, the eyes' aim, the blend and the first layer): equal for keys
// SameKeyButStep finds equal, which it confirms.
uint64_t DigestButStep(const BallStateKey& k)
{
    uint64_t h = 0;
    for (const int32_t v : {k.m_Frame, k.m_Rotation.m_Yaw, k.m_Rotation.m_Pitch, k.m_Rotation.m_Roll,
             k.m_Rotation.m_Tilt, k.m_HeadTrack.m_Rotation, k.m_HeadTrack.m_Tilt, k.m_HeadTrack.m_Cock,
             k.m_EyeTargetX, k.m_EyeTargetY, k.m_EyeMode, k.m_PreRotation.m_Yaw, k.m_PreRotation.m_Roll,
             k.m_BlendFrame, k.m_BlendPercent, k.m_LayerFrameA[0], k.m_LayerFrameB[0]})
        h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
    return h;
}

// The key of `state` with what no ball, radius or bound is made from set to
// 0: the step count, the eyes' aim and lids, the outlines, the anchor ball,
// and the turn with its after-tilt switch (compared apart, as the turn the
// balls were computed with).
BallStateKey GeometryKeyOf(const BallState& state)
{
    BallStateKey k = state.GetKey();
    k.m_Step = 0;
    k.m_AfterTiltFixed = false;
    k.m_Rotation = RotateParams{};
    k.m_LeftEyelidTilt = 0;
    k.m_RightEyelidTilt = 0;
    k.m_RightEyelidHeight = 0;
    k.m_LeftEyelidHeight = 0;
    k.m_EyeEnlargement = 0;
    k.m_EyeTargetX = 0;
    k.m_EyeTargetY = 0;
    k.m_EyeMode = 0;
    k.m_AnchorBall = 0;
    k.m_RowOutline = 0;
    k.m_ColumnOutline = 0;
    return k;
}

// The geometry key with what only the scale, the turn and the radii are
// made from set to 0 as well: the key of a pose's balls before the figure's
// scale and turn.
BallStateKey UnturnedKeyOf(const BallStateKey& geometry)
{
    BallStateKey k = geometry;
    k.m_XScale = 0;
    k.m_YScale = 0;
    k.m_ZScale = 0;
    k.m_Scale = 0;
    k.m_BallScale = 0;
    k.m_PreRotation = RotateParams{};
    k.m_LeftEyeSizeChange = 0;
    k.m_RightEyeSizeChange = 0;
    return k;
}

// Whether the balls computed for a state of geometry key `geometry` would be
// those of `frame`: the same key but for what no ball, radius or bound is
// made from and the after-tilt switch, the turn the one the frame was
// computed with. A state whose after tilt is still to be computed only
// shares the balls of a frame whose after tilt was computed too: a fixed
// tilt equal to the turn proves nothing about the tilt the state would
// compute.
bool HasTheGeometryOf(const BallState& state, const BallStateKey& geometry, const BallFrameEx& frame)
{
    if (std::memcmp(&state.m_Rotation, &frame.m_Rotation, sizeof(RotateParams)) != 0)
        return false;
    if (!state.m_AfterTiltFixed && frame.m_State.m_AfterTiltFixed)
        return false;
    return std::memcmp(&geometry, &frame.m_Geometry, sizeof(BallStateKey)) == 0;
}

} // namespace

const BallFrameEx& XOrbel::GetCartesianCoordinates(BallState& state)
{
    return FindOrMakeFrame(state, s_CopySameGeometry);
}

const BallFrameEx& XOrbel::FindOrMakeFrame(BallState& state, bool mayCopy)
{
    if (!itsFrameCache[0])
        SetupOrbelCache();
    // A hit leaves in the state what the entry's computation left in it (the
    // bounds unclamped, the depths), as a new entry does: what a look-up
    // gives never depends on what the cache held before.
    const auto hit = [&](int i) -> const BallFrameEx& {
        const BallFrameEx& entry = *itsFrameCache[i];
        itsLastCacheHit = i;
        itsCacheUsed[i] = true;
        state.m_Bounds = entry.m_State.m_Bounds;
        state.m_DepthMinimum = entry.m_State.m_DepthMinimum;
        state.m_DepthMaximum = entry.m_State.m_DepthMaximum;
        state.m_DepthRange = entry.m_State.m_DepthRange;
        return entry;
    };
    // No two valid entries have the same key (an entry is made only when
    // none matches): the last hit, most often asked for again, is tried
    // first.
    if (const BallFrameEx& last = *itsFrameCache[itsLastCacheHit];
        last.m_State.m_Valid && last.m_State.AreBallStatesEqual(state))
        return hit(itsLastCacheHit);
    // An entry whose key differs from the state's in the step count alone
    // has the balls the state's would have if it was turned the way the
    // state is: when copying is allowed it answers as the copy of it would,
    // without one (a figure's state moves on a step every frame, most often
    // with nothing else changed).
    int sameButStep = -1;
    const uint64_t digest = DigestButStep(state);
    const auto matches = [&](int i) {
        const BallFrameEx& entry = *itsFrameCache[i];
        if (!entry.m_State.m_Valid || entry.m_KeyDigest != digest || !SameKeyButStep(entry.m_State, state))
            return false;
        if (entry.m_State.m_Step == state.m_Step)
            return true;
        if (sameButStep < 0 && mayCopy && itsCacheFigureChanges[i] == itsFigureChanges
            && std::memcmp(&state.m_Rotation, &entry.m_Rotation, sizeof(RotateParams)) == 0)
            sameButStep = i;
        return false;
    };
    for (int i = 0; i < cCacheSize; ++i)
        if (matches(i))
            return hit(i);
    if (sameButStep >= 0)
        return hit(sameButStep);
    itsCacheCursor = (itsCacheCursor + 1) % cCacheSize;
    while (itsCacheUsed[itsCacheCursor]) {
        itsCacheUsed[itsCacheCursor] = false;
        itsCacheCursor = (itsCacheCursor + 1) % cCacheSize;
    }
    itsLastCacheHit = itsCacheCursor;
    itsCacheUsed[itsCacheCursor] = true;
    const BallStateKey geometry = GeometryKeyOf(state);
    if (mayCopy) {
        for (int i = 0; i < cCacheSize; ++i) {
            const BallFrameEx& entry = *itsFrameCache[i];
            if (i != itsCacheCursor && entry.m_State.m_Valid && itsCacheFigureChanges[i] == itsFigureChanges
                && HasTheGeometryOf(state, geometry, entry))
                return CopyFrame(state, entry, itsCacheCursor, geometry);
        }
    }
    return ComputeFrame(state, itsCacheCursor, geometry);
}

const BallFrameEx& XOrbel::CopyFrame(BallState& state, const BallFrameEx& same, int slot, const BallStateKey& geometry)
{
    itsCacheFigureChanges[slot] = itsFigureChanges;
    BallFrameEx& e = *itsFrameCache[slot];
    e.m_State = state;
    e.m_Geometry = geometry;
    e.m_KeyDigest = DigestButStep(state);
    const int n = ActiveCount();
    if (e.m_Balls.GetSize() < n)
        e.m_Balls.SetSize(n);
    for (int b = 0; b < n; ++b) {
        e.m_Balls[b] = same.m_Balls[b];
        e.m_Radii[b] = same.m_Radii[b];
    }
    std::copy(same.m_Bounds, same.m_Bounds + 6, e.m_Bounds);
    e.m_Rotation = same.m_Rotation;
    // The bounds and depths ComputeFrame leaves in the state, unclamped.
    for (BallState* s : {&state, &e.m_State}) {
        s->m_Bounds = same.m_State.m_Bounds;
        s->m_DepthMinimum = same.m_State.m_DepthMinimum;
        s->m_DepthMaximum = same.m_State.m_DepthMaximum;
        s->m_DepthRange = same.m_State.m_DepthRange;
    }
    e.m_HasUnturned = false;
    e.m_State.m_Valid = true;
    return e;
}

const BallFrameEx& XOrbel::ComputeFrame(BallState& state, int slot, const BallStateKey& geometry)
{
    ++itsComputedFrames;
    itsCacheFigureChanges[slot] = itsFigureChanges;
    BallFrameEx& e = *itsFrameCache[slot];
    e.m_State = state;
    e.m_Geometry = geometry;
    e.m_KeyDigest = DigestButStep(state);
    // Not valid until complete: a fetch that throws leaves no half entry.
    e.m_State.m_Valid = false;
    e.m_HasUnturned = false;
    const int real = RealCount();
    const int n = ActiveCount();

    // Which balls take part, asked once: nothing below changes it.
    bool takes[N];
    for (int b = 0; b < n; ++b)
        takes[b] = b < real || TakesPart(b);

    // A pose whose balls before the scale and turn are an entry's (a step
    // turned, or the last pose turned the new way) starts from that entry's:
    // the same balls the frame data would give, without fetching it.
    const BallStateKey& key = e.m_UnturnedKey = UnturnedKeyOf(geometry);
    const BallFrameEx* unturned = nullptr;
    if (s_ReuseUnturnedBalls) {
        for (int i = 0; i < cCacheSize && unturned == nullptr; ++i) {
            const BallFrameEx& entry = *itsFrameCache[i];
            const BallStateKey& other = entry.m_UnturnedKey;
            // The fields that most often tell poses apart are compared
            // before the whole key.
            if (i != slot && entry.m_State.m_Valid && entry.m_HasUnturned && other.m_Frame == key.m_Frame &&
                other.m_LayerFrameB[0] == key.m_LayerFrameB[0] &&
                other.m_HeadTrack.m_Rotation == key.m_HeadTrack.m_Rotation &&
                itsCacheFigureChanges[i] == itsFigureChanges && entry.m_Unturned.GetSize() >= n &&
                std::memcmp(&other, &key, sizeof(BallStateKey)) == 0)
                unturned = &entry;
        }
    }
    if (e.m_Balls.GetSize() < n)
        e.m_Balls.SetSize(n);
    if (unturned != nullptr) {
        ++itsUnturnedReuses;
        std::copy_n(unturned->m_Unturned.GetData(), n, e.m_Balls.GetData());
        e.m_HasFacing = unturned->m_HasFacing;
        e.m_Facing = unturned->m_Facing;
        e.m_SizeChanges = unturned->m_SizeChanges;
    } else {
        MakeUnturnedBalls(state, e, takes);
    }
    if (e.m_Unturned.GetSize() < n)
        e.m_Unturned.SetSize(n);
    std::copy_n(e.m_Balls.GetData(), n, e.m_Unturned.GetData());
    e.m_HasUnturned = true;

    if (!state.m_AfterTiltFixed)
        state.m_Rotation.m_Tilt = CalcAfterTiltFromFacing(state.m_Rotation.m_Yaw, e.m_HasFacing ? &e.m_Facing : nullptr);
    e.m_Rotation = state.m_Rotation;

    TurnAndBound(state, e, takes);
    e.m_State.m_Valid = true;
    return e;
}

void XOrbel::MakeUnturnedBalls(BallState& state, BallFrameEx& e, const bool* takes)
{
    const int real = RealCount();
    const int n = ActiveCount();
    BallFrame* raw = GetRawFramePtr(state.m_Frame);
    for (int k = 0; k < cNumDiffLayers; ++k) {
        const int32_t from = state.m_LayerFrameA[k];
        const int32_t to = state.m_LayerFrameB[k];
        if (from >= 0 && to >= 0 && from != to && IsOKFrameNum(from) && IsOKFrameNum(to))
            raw = GenerateDiffFrame(raw, from, to, state.m_LayerNoRotate[k]);
    }
    if (state.m_BlendPercent != 0 && IsOKFrameNum(state.m_BlendFrame))
        raw = GenerateBlendFrame(raw, state);

    for (int i = 0; i < real; ++i)
        e.m_Balls[i] = raw->GetBall(i);

    DoSpeciesSpecificMods(e, state.m_Mods);

    const Linez* l = GetFigureDescription();
    for (int i = 0; i < itsNumActiveAddBalls; ++i) {
        XPointRot3_16& p = e.m_Balls[real + i];
        const int base = l != nullptr ? l->m_AddBalls[i].m_BaseBall : -1;
        if (itsAddBallPercent[i] < 1 || base < 0 || base >= real) {
            p = XPointRot3_16{};
            p.x = p.y = p.z = cOffFigure;
            continue;
        }
        p = e.m_Balls[base];
        const int32_t* offset = itsAddBallOffset[i];
        if (offset[0] != 0 || offset[1] != 0 || offset[2] != 0) {
            int32_t v[3] = {offset[0], offset[1], offset[2]};
            sRotatePoint(v, p);
            p.x = ClampTo16(p.x + v[0]);
            p.y = ClampTo16(p.y + v[1]);
            p.z = ClampTo16(p.z + v[2]);
        }
    }

    if (l != nullptr && l->m_ProjectionFlag) {
        const int count = std::clamp(l->m_NumProjections, 0, Linez::c_MaxProjections);
        for (int i = 0; i < count; ++i) {
            const BallProject& pr = l->m_Projections[i];
            if (pr.m_From < 0 || pr.m_To < 0 || pr.m_From >= n || pr.m_To >= n)
                continue;
            if (pr.m_From < real && pr.m_To < real)
                continue;
            const XPointRot3_16 a = e.m_Balls[pr.m_From];
            XPointRot3_16& b = e.m_Balls[pr.m_To];
            b.x = ClampTo16(a.x + ((b.x - a.x) * pr.m_Percent) / 100);
            b.y = ClampTo16(a.y + ((b.y - a.y) * pr.m_Percent) / 100);
            b.z = ClampTo16(a.z + ((b.z - a.z) * pr.m_Percent) / 100);
        }
    }

    if (l != nullptr) {
        auto pass = [&](auto qualifies, const BodypartTrackParams& params, int pivotBall) {
            if (pivotBall < 0 || pivotBall >= n)
                return;
            if (params.m_Rotation == 0 && params.m_Tilt == 0 && params.m_Cock == 0)
                return;
            const XPointRot3_16 pivot = e.m_Balls[pivotBall];
            const BodypartTurn turn(params);
            for (int b = 0; b < n; ++b) {
                if (!takes[b] || !qualifies(b))
                    continue;
                XPointRot3_16& p = e.m_Balls[b];
                int32_t v[3] = {p.x - pivot.x, p.y - pivot.y, p.z - pivot.z};
                turn.Apply(v);
                p.x = ClampTo16(v[0] + pivot.x);
                p.y = ClampTo16(v[1] + pivot.y);
                p.z = ClampTo16(v[2] + pivot.z);
            }
        };
        pass([l](int b) { return l->IsAHeadBall(b); }, state.m_HeadTrack, KeyBallOf(eKeyBall_Neck));
        pass([l](int b) { return l->IsAnArmLBall(b); }, state.m_LeftArmTrack, KeyBallOf(eKeyBall_ShoulderL));
        pass([l](int b) { return l->IsAnArmRBall(b); }, state.m_RightArmTrack, KeyBallOf(eKeyBall_ShoulderR));
        pass([l](int b) { return l->IsATorsoBall(b); }, state.m_TorsoTrack, KeyBallOf(eKeyBall_Belly));
    }

    // What the scale and turn read of the frame.
    const int facing = KeyBallOf(eKeyBall_Facing);
    e.m_HasFacing = facing >= 0 && facing < real;
    if (e.m_HasFacing)
        e.m_Facing = raw->GetBall(facing);
    ReadSizeChanges(*raw, e.m_SizeChanges);
    ReleaseRawFramePtr(state.m_Frame);
}

void XOrbel::TurnAndBound(BallState& state, BallFrameEx& e, const bool* takes)
{
    const int n = ActiveCount();
    const Linez* l = GetFigureDescription();
    std::fill(e.m_Radii, e.m_Radii + n, int16_t{0});
    const bool small = l != nullptr && l->GetDrawSmallBalls();
    const RotateParams& extra = state.m_PreRotation;
    const bool hasExtra = extra.m_Yaw != 0 || extra.m_Pitch != 0 || extra.m_Roll != 0 || extra.m_Tilt != 0;
    const FigureTurn extraTurn(extra);
    const FigureTurn turn(state.m_Rotation);
    const int64_t scaleX = state.m_Scale + state.m_XScale;
    const int64_t scaleY = state.m_Scale + state.m_YScale;
    const int64_t scaleZ = state.m_Scale + state.m_ZScale;
    for (int b = 0; b < n; ++b) {
        XPointRot3_16& p = e.m_Balls[b];
        if (!takes[b]) {
            p.x = p.y = p.z = cOffFigure;
            e.m_Radii[b] = 0;
            continue;
        }
        int32_t v[3] = {
            static_cast<int32_t>(p.x * scaleX >> 8),
            static_cast<int32_t>(p.y * scaleY >> 8),
            static_cast<int32_t>(p.z * scaleZ >> 8),
        };
        if (hasExtra)
            extraTurn.Apply(v);
        turn.Apply(v);
        const int size = itsSizeAdjust[b] + m_BallSizes[b];
        int r = static_cast<int>(int64_t{size} * state.m_BallScale >> 9);
        if (small && r < 1 && size > 0)
            r = 1;
        p.x = ClampTo16(v[0]);
        p.y = ClampTo16(v[1]);
        p.z = ClampTo16(v[2]);
        e.m_Radii[b] = ClampTo16(std::clamp(r, -32768, 32767));
    }

    DoDynamicBallSizeMods(state, e.m_SizeChanges, e.m_Radii);

    int lo[3] = {9999, 9999, 9999};
    int hi[3] = {-9999, -9999, -9999};
    for (int b = 0; b < n; ++b) {
        if (!takes[b] || (l != nullptr && l->m_Omitted[b]))
            continue;
        const XPointRot3_16& p = e.m_Balls[b];
        const int r = e.m_Radii[b];
        const int c[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], c[axis] - r);
            hi[axis] = std::max(hi[axis], c[axis] + r);
        }
    }
    lo[0] -= 5;
    lo[1] -= 5;
    hi[0] += 5;
    hi[1] += 5;
    for (int axis = 0; axis < 3; ++axis) {
        e.m_Bounds[axis] = ClampTo16(lo[axis]);
        e.m_Bounds[3 + axis] = ClampTo16(hi[axis]);
    }
    for (BallState* s : {&state, &e.m_State}) {
        s->m_Bounds = XRect(lo[0], lo[1], hi[0], hi[1]);
        s->m_DepthMinimum = lo[2];
        s->m_DepthMaximum = hi[2];
        s->m_DepthRange = hi[2] - lo[2];
    }
}

// ------------------------------------------------------- depth and shading

bool XOrbel::SortByDepthLeavesOrder(BallFrameEx& frame, int threshold, bool keepOnChange)
{
    const int n = std::clamp(ActiveCount(), 0, int{N});
    int32_t order[N];
    int32_t shade[N];
    int32_t shadeDepth[N];
    std::copy_n(itsZOrder, n, order);
    std::copy_n(itsZShade, n, shade);
    std::copy_n(itsZShadeDepth, n, shadeDepth);
    SortByDepth(frame, threshold);
    const bool same = std::equal(order, order + n, itsZOrder) && std::equal(shade, shade + n, itsZShade) &&
                      std::equal(shadeDepth, shadeDepth + n, itsZShadeDepth);
    if (!same && keepOnChange) {
        std::copy_n(order, n, itsZOrder);
        std::copy_n(shade, n, itsZShade);
        std::copy_n(shadeDepth, n, itsZShadeDepth);
    }
    return same;
}

void XOrbel::ZOrder(BallFrameEx& frame, int threshold)
{
    const bool same = SortByDepthLeavesOrder(frame, threshold, false);
    itsLastOrderExact = threshold == 0;
    itsDepthOrderSettled = same;
    if (!itsDepthOrderSettled) {
        ++itsLookChanges;
        ++itsOrderChanges;
    }
}

void XOrbel::SortByDepth(BallFrameEx& frame, int threshold)
{
    const int n = ActiveCount();
    const int depth = frame.m_Bounds[5] - frame.m_Bounds[2];
    const int k1 = KeyBallOf(eKeyBall_Center);
    const int k8 = KeyBallOf(eKeyBall_Shade);
    const bool shading = k1 >= 0 && k1 < n && k8 >= 0 && k8 < n && depth != 0;
    const int centre = shading ? (frame.m_Balls[k1].z + frame.m_Balls[k8].z) / 2 : 0;

    // Nearer balls (larger z) move ahead of farther ones, but only by more
    // than the threshold, so balls at about the same depth keep last
    // frame's order and do not flicker. That relation is no strict weak
    // order, which the library sorts need. An insertion sort is stable,
    // ends in the order a bubble sort with the same test gives, and costs
    // one pass plus the moves: last frame's order is nearly sorted.
    for (int j = 1; j < n; ++j) {
        const int ball = itsZOrder[j];
        const int z = frame.m_Balls[ball].z;
        int k = j;
        for (; k > 0 && z - frame.m_Balls[itsZOrder[k - 1]].z > threshold; --k)
            itsZOrder[k] = itsZOrder[k - 1];
        itsZOrder[k] = ball;
    }

    if (shading) {
        const double factor = L().m_ZShadeSlope / 50.0 + 2.2;
        for (int b = 0; b < n; ++b) {
            if (!TakesPart(b))
                continue;
            const int dz = frame.m_Balls[b].z - centre;
            if (std::abs(dz - itsZShadeDepth[b]) > 10) {
                itsZShade[b] = std::clamp(RoundToInt(dz * 6 * factor / depth), -6, 6);
                itsZShadeDepth[b] = dz;
            }
        }
    }

    // Where each ball stands in the order, kept up to date by the swaps
    // below (a search of the order for every look-up cost more than the
    // sort).
    int32_t position[N];
    const int indexed = std::clamp(n, 0, N);
    for (int b = 0; b < indexed; ++b)
        position[b] = -1;
    for (int j = indexed - 1; j >= 0; --j)
        if (itsZOrder[j] >= 0 && itsZOrder[j] < indexed)
            position[itsZOrder[j]] = j;
    auto positionOf = [&](int ball) {
        if (ball >= 0 && ball < indexed)
            return position[ball];
        for (int j = 0; j < n; ++j)
            if (itsZOrder[j] == ball)
                return j;
        return -1;
    };
    auto swapPositions = [&](int p0, int p1) {
        std::swap(itsZOrder[p0], itsZOrder[p1]);
        for (int p : {p0, p1})
            if (itsZOrder[p] >= 0 && itsZOrder[p] < indexed)
                position[itsZOrder[p]] = p;
    };
    const int head = KeyBallOf(eKeyBall_Head);
    const int jaw = KeyBallOf(eKeyBall_Jaw);
    if (head >= 0 && head < n && jaw >= 0 && Eye(true) >= 0 && Eye(false) >= 0) {
        for (bool left : {true, false}) {
            const int eye = Eye(left);
            if (eye >= n)
                continue;
            const int pe = positionOf(eye);
            const int ph = positionOf(head);
            if (pe >= 0 && ph >= 0 && frame.m_Balls[eye].z < frame.m_Balls[head].z && pe < ph)
                swapPositions(pe, ph);
        }
    }
    if (HasLinez() && L().HasJawAndTongueOrbel() && L().HasChinAndTongueOrbel()) {
        const int a[4] = {jaw, KeyBallOf(eKeyBall_Chin), KeyBallOf(eKeyBall_Tongue1), KeyBallOf(eKeyBall_Tongue2)};
        if (std::all_of(a, a + 4, [n](int b) { return b >= 0 && b < n; })) {
            for (int i = 1; i <= 3; ++i) {
                for (int j = 0; j < i; ++j) {
                    const int p0 = positionOf(a[j]);
                    const int p1 = positionOf(a[j + 1]);
                    if (p1 < p0)
                        swapPositions(p0, p1);
                }
            }
        }
    }
}

int XOrbel::GetZDepthBall(BallState& state, int depth)
{
    BallFrameEx& f = const_cast<BallFrameEx&>(GetCartesianCoordinates(state));
    ZOrder(f, 4);
    const int n = ActiveCount();
    int ball = 0;
    for (int j = 0; j < n; ++j) {
        ball = itsZOrder[j];
        if (f.m_Balls[ball].z < state.m_DepthReference + depth)
            return ball;
    }
    return ball;
}

// -------------------------------------------------------- screen rectangles

bool XOrbel::AreRawFramesEquivalent(int32_t a, int32_t b, int tolerance)
{
    if (a == b)
        return true;
    const int real = RealCount();
    BallState first;
    first.m_Frame = a;
    first.m_Scale = 256;
    first.m_BallScale = 256;
    first.m_Rotation.m_Yaw = NormalizeAngleFunc(CheckAlignment(a, b));
    BallState second;
    second.m_Frame = b;
    second.m_Scale = 256;
    second.m_BallScale = 256;
    // The first frame's positions are kept: the second may reuse its entry.
    zqvector<XPointRot3_16> ofFirst;
    ofFirst.SetSize(real);
    const BallFrameEx& fa = GetCartesianCoordinates(first);
    for (int i = 0; i < real; ++i)
        ofFirst[i] = fa.m_Balls[i];
    const BallFrameEx& fb = GetCartesianCoordinates(second);
    const int centre = KeyBallOf(eKeyBall_Center);
    int32_t o[3] = {0, 0, 0};
    if (centre >= 0 && centre < real) {
        o[0] = ofFirst[centre].x - fb.m_Balls[centre].x;
        o[1] = ofFirst[centre].y - fb.m_Balls[centre].y;
        o[2] = ofFirst[centre].z - fb.m_Balls[centre].z;
    }
    for (int i = 0; i < real; ++i) {
        if (IsOmitted(i))
            continue;
        const int32_t d[3] = {ofFirst[i].x - (fb.m_Balls[i].x + o[0]), ofFirst[i].y - (fb.m_Balls[i].y + o[1]),
            ofFirst[i].z - (fb.m_Balls[i].z + o[2])};
        for (int32_t v : d)
            if (std::abs(v) > tolerance)
                return false;
    }
    return true;
}

XLongVector3 XOrbel::GetRawOffset(int32_t a, int32_t b, int ball)
{
    if (ball < 0 || ball >= RealCount())
        return XLongVector3(0, 0, 0);
    const XPointRot3_16 pa = GetRawFramePtr(a)->GetBall(ball);
    ReleaseRawFramePtr(a);
    const XPointRot3_16 pb = GetRawFramePtr(b)->GetBall(ball);
    ReleaseRawFramePtr(b);
    int32_t v[3] = {pb.x, pb.y, pb.z};
    Turn(v[0], v[2], NormalizeAngleFunc(CheckAlignment(a, b)));
    return XLongVector3(pa.x - v[0], pa.y - v[1], pa.z - v[2]);
}


void XOrbel::MoveFrameRect(XRect& rect, BallState& newState, BallState& oldState)
{
    if (newState.AreBallStatesEqual(oldState))
        return;
    // An anchor ball outside the figure anchors nothing: the corner is kept.
    if (newState.m_AnchorBall >= 0 && newState.m_AnchorBall < ActiveCount()) {
        MoveFrameRectBall(rect, newState, oldState, newState.m_AnchorBall);
        return;
    }
    const BallFrameEx& nf = GetCartesianCoordinates(newState);
    const int16_t newMinX = nf.m_Bounds[0];
    const int16_t newMinY = nf.m_Bounds[1];
    const int width = nf.m_Bounds[3] - nf.m_Bounds[0];
    const int height = nf.m_Bounds[4] - nf.m_Bounds[1];
    const RotateParams saved = oldState.m_Rotation;
    const bool savedFixed = oldState.m_AfterTiltFixed;
    oldState.m_Rotation = newState.m_Rotation;
    oldState.m_AfterTiltFixed = true;
    // The old frame turned the new way is most often in the cache under
    // another step count (the old frame as drawn last step, or the new
    // frame itself), which no ball depends on: its balls are copied then,
    // not computed a second time. When it is the new frame but for the step
    // and the after-tilt switch, turned the way the new frame's balls were
    // (a figure at rest), its balls and bounds are the new frame's: the
    // corner stays, and the old state takes the bounds and depths a look-up
    // would have left in it.
    const int newSlot = itsLastCacheHit;
    BallStateKey turned = oldState.GetKey();
    turned.m_AfterTiltFixed = newState.m_AfterTiltFixed;
    int dx = 0;
    int dy = 0;
    if (SameKeyButStep(turned, newState) && itsCacheFigureChanges[newSlot] == itsFigureChanges &&
        std::memcmp(&oldState.m_Rotation, &nf.m_Rotation, sizeof(RotateParams)) == 0) {
        oldState.m_Bounds = newState.m_Bounds;
        oldState.m_DepthMinimum = newState.m_DepthMinimum;
        oldState.m_DepthMaximum = newState.m_DepthMaximum;
        oldState.m_DepthRange = newState.m_DepthRange;
    } else {
        const BallFrameEx& of = FindOrMakeFrame(oldState, true);
        dx = newMinX - of.m_Bounds[0];
        dy = newMinY - of.m_Bounds[1];
    }
    oldState.m_Rotation = saved;
    oldState.m_AfterTiltFixed = savedFixed;
    rect.left += dx;
    rect.top += dy;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

void XOrbel::MoveFrameRectBall(XRect& rect, BallState& newState, BallState& oldState, int ball)
{
    if (newState.AreBallStatesEqual(oldState) || ball < 0 || ball >= ActiveCount())
        return;
    XPoint shown;
    const int oldZ = GetBallOffset(shown, oldState, rect, ball).m_Balls[ball].z;
    const BallFrameEx& nf = GetCartesianCoordinates(newState);
    const XPointRot3_16& p = nf.m_Balls[ball];
    const int left = shown.x + nf.m_Bounds[0] - p.x;
    const int top = shown.y + nf.m_Bounds[1] - p.y;
    rect = XRect(left, top, left + nf.m_Bounds[3] - nf.m_Bounds[0], top + nf.m_Bounds[4] - nf.m_Bounds[1]);
    if (newState.m_Clip || oldState.m_Clip)
        newState.m_DepthReference += oldZ - p.z;
}

void XOrbel::CenterFrameOnBall(XRect& rect, BallState& state, const XPoint& point)
{
    const BallFrameEx& f = GetCartesianCoordinates(state);
    int k = KeyBallOf(eKeyBall_Center);
    if (k < 0 || k >= ActiveCount())
        k = 0;
    rect = XRect(0, 0, f.m_Bounds[3] - f.m_Bounds[0], f.m_Bounds[4] - f.m_Bounds[1]);
    if (ActiveCount() > 0)
        rect.Offset(XPoint(point.x - f.m_Balls[k].x, point.y - f.m_Balls[k].y));
}

void XOrbel::GetCenterOffset(BallState& a, BallState& b, XPoint& out)
{
    const BallFrameEx& fa = GetCartesianCoordinates(a);
    const int ax = fa.m_Bounds[0] + fa.m_Bounds[3];
    const int ay = fa.m_Bounds[1] + fa.m_Bounds[4];
    const BallFrameEx& fb = GetCartesianCoordinates(b);
    out = XPoint((ax - fb.m_Bounds[0] - fb.m_Bounds[3]) / 2, (ay - fb.m_Bounds[1] - fb.m_Bounds[4]) / 2);
}
