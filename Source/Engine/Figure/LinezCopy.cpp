// Copying a figure description and averaging two of them for growth.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Figure/Clothing.h"
#include "Figure/ClothingAdjustment.h"
#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Heredity/XFurInfo.h"
#include "Sound/CDxSound.h"

namespace {

// Both parameters share the one deduced N, so copying between arrays of different lengths does not
// compile.
template <class T, size_t N>
void CopyArray(T (&to)[N], const T (&from)[N])
{
    std::copy(from, from + N, to);
}

// A list count as the table can hold it.
int32_t TableCount(int32_t count, int32_t size)
{
    // A count of -3 becomes 0 and a count of size + 5 becomes size, so a pointer range built from
    // the result stays inside the table.
    return std::clamp(count, 0, size);
}

} // namespace

// Delegating first gives Copy an initialised object to work on: Copy deletes the owned pointers
// and tests m_OrbelData before it replaces them. Once the delegated constructor has finished, an
// exception from Copy also runs the destructor.
Linez::Linez(const Linez& other) : Linez(nullptr)
{
    Copy(other, true);
}

// Moves from a toward b: 0 gives a and 100 gives b. The division truncates toward zero, so a
// fraction is lost on a's side: 10 toward 20 at 25 gives 10 + 250 / 100 = 12, and 20 toward 10 at
// 25 gives 20 - 2 = 18.
int32_t Linez::AverageValue(int32_t a, int32_t b, int32_t percent)
{
    // In 64 bits no operand can overflow; for values of a text and a percent
    // of 0..100 this is the 32-bit result.
    const int64_t v = a + (int64_t{b} - a) * percent / 100;
    // With a percent of 0..100 the value lies between a and b and the clamp changes nothing; it
    // matters for a percent outside that range.
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// With geometry true this is a full copy, as the copy constructor needs. With false the
// extensions, scales, thin and fat values, moves, added balls, projections, fuzz and sizes are
// left for Average to fill.
Linez& Linez::Copy(const Linez& other, bool geometry)
{
    // Raised before the self test, so even a copy onto itself counts as a change. A call through
    // Average raises it more than once, so only a difference in the number means something, not
    // its size.
    ++m_LookChanges;
    if (&other == this)
        return *this;

    // The owned parts of the other are copied before anything of this one
    // goes, so a copy that throws leaves this description as it was.
    std::unique_ptr<Clothing> clothing(other.m_Clothing != nullptr ? new Clothing(*other.m_Clothing) : nullptr);
    std::unique_ptr<ClothingAdjustment> adjustment(
        other.m_ClothingAdjustment != nullptr ? new ClothingAdjustment(*other.m_ClothingAdjustment) : nullptr);
    // The constructor is handed this description while it still holds its old values, so it must
    // not count on the fields copied below.
    std::unique_ptr<XFurInfo> fur(other.m_FurInfo != nullptr ? new XFurInfo(*other.m_FurInfo, *this) : nullptr);

    // The copy has no cached text: its next load reads the files.
    DeleteCachedBytes();

    XSpeciesInfo::operator=(other);

    // The base assignment above covers only the inherited part. A field of this class is copied
    // only if it is named here, so a new one needs its own line, inside the geometry block when
    // Average computes it.
    m_LinezBeforeOrbel = other.m_LinezBeforeOrbel;
    m_CircleRenderMode = other.m_CircleRenderMode;
    m_LineRenderMode = other.m_LineRenderMode;
    m_DefaultGlueBall = other.m_DefaultGlueBall;
    m_ZShadeSlope = other.m_ZShadeSlope;
    m_ForceToFemale = other.m_ForceToFemale;
    m_ForceToMale = other.m_ForceToMale;
    m_DrawSmallBalls = other.m_DrawSmallBalls;
    CopyArray(m_SoundListFileName, other.m_SoundListFileName);
    CopyArray(m_BreedName, other.m_BreedName);
    CopyArray(m_KittenLnzFileName, other.m_KittenLnzFileName);
    CopyArray(m_AdditionalFrames, other.m_AdditionalFrames);
    CopyArray(m_HeadRotationLimits, other.m_HeadRotationLimits);
    CopyArray(m_HeadTiltLimits, other.m_HeadTiltLimits);
    // A byte copy, which holds only while the elements are plain data without pointers they own.
    std::memcpy(m_FurtherLimits, other.m_FurtherLimits, sizeof m_FurtherLimits);
    m_Eyelid = other.m_Eyelid;
    m_Omitted = other.m_Omitted;
    m_NumFileLinez = other.m_NumFileLinez;
    m_NumLinez = other.m_NumLinez;
    CopyArray(m_Linez, other.m_Linez);
    CopyArray(m_LinezLookup, other.m_LinezLookup);
    m_NumPolygons = other.m_NumPolygons;
    CopyArray(m_Polygons, other.m_Polygons);
    // The lookup holds indexes into m_Polygons, so it is right only beside the table it was built
    // from; the two must be copied together.
    CopyArray(m_PolygonLookup, other.m_PolygonLookup);
    m_Color = other.m_Color;
    m_OrigColor = other.m_OrigColor;
    m_OutlineColor = other.m_OutlineColor;
    m_OutlineType = other.m_OutlineType;
    m_ColorArea = other.m_ColorArea;
    m_NumUnusedColorAreas = other.m_NumUnusedColorAreas;
    CopyArray(m_UnusedColorAreas, other.m_UnusedColorAreas);
    CopyArray(m_Whiskers, other.m_Whiskers);
    CopyArray(m_WhiskerLookup, other.m_WhiskerLookup);
    m_Eyelashes = other.m_Eyelashes;

    // Average passes false because it sets these fields itself right after the copy.
    if (geometry) {
        m_BodyExtension = other.m_BodyExtension;
        m_FaceExtension = other.m_FaceExtension;
        m_EarExtension = other.m_EarExtension;
        CopyArray(m_LegExtension, other.m_LegExtension);
        CopyArray(m_HeadEnlargement, other.m_HeadEnlargement);
        CopyArray(m_FeetEnlargement, other.m_FeetEnlargement);
        CopyArray(m_DefaultScales, other.m_DefaultScales);
        m_Thin = other.m_Thin;
        m_Fat = other.m_Fat;
        m_NumMoves = other.m_NumMoves;
        CopyArray(m_Moves, other.m_Moves);
        m_SizeSourceFlag = other.m_SizeSourceFlag;
        m_NumMorphGroups = other.m_NumMorphGroups;
        CopyArray(m_AddBalls, other.m_AddBalls);
        m_ProjectionFlag = other.m_ProjectionFlag;
        m_NumProjections = other.m_NumProjections;
        CopyArray(m_Projections, other.m_Projections);
        m_Fuzz = other.m_Fuzz;
        m_SizeDiff = other.m_SizeDiff;
        m_ExtraFuzz = other.m_ExtraFuzz;
    }

    // A description that has frame data keeps it; one without shares the
    // other's.
    if (m_OrbelData.Get() == nullptr)
        m_OrbelData = other.m_OrbelData;

    SetLibraryList(other.m_LibraryList);

    // Deleting a null pointer does nothing, so no test is needed. release() hands the finished
    // copy to the raw member, which owns it from then on; when the other had no clothing, the
    // member becomes null.
    delete m_Clothing;
    m_Clothing = clothing.release();
    delete m_ClothingAdjustment;
    m_ClothingAdjustment = adjustment.release();
    delete m_FurInfo;
    m_FurInfo = fur.release();

    CopyTextures(other);
    CopyTextureInfo(other);
    m_HeadShotState = other.m_HeadShotState;
    // Both descriptions must own a cache object by now, since both pointers are followed here.
    m_Cache->Set(*other.m_Cache);
    return *this;
}

// Takes everything that cannot be blended from a, then moves the numbers toward b. The copy has to
// come first, since the paint ball lists and the clothing adjustment are then averaged in place.
// Either argument may be this description.
Linez& Linez::Average(const Linez& a, const Linez& b, int32_t percent)
{
    ++m_LookChanges;
    if (&b == this) {
        // b's values are read after a's copy has replaced them: average
        // toward a copy of b.
        const std::unique_ptr<Linez> second = std::make_unique<Linez>(b);
        // This goes one level deep at most, because the new copy cannot be this object. The
        // percent is passed on as it came and clamped in the inner call.
        return Average(a, *second, percent);
    }
    // Held to 0..100 so that a blend never leaves the span between a and b: 130 counts as 100.
    const int32_t p = std::clamp(percent, 0, 100);

    // When a is this description, Copy returns at its self test and a's values stay. The loops
    // below still work then, because each element is read before that same element is written.
    Copy(a, false);

    m_BodyExtension = AverageValue(a.m_BodyExtension, b.m_BodyExtension, p);
    m_FaceExtension = AverageValue(a.m_FaceExtension, b.m_FaceExtension, p);
    m_EarExtension = AverageValue(a.m_EarExtension, b.m_EarExtension, p);
    for (int i = 0; i < 2; ++i) {
        m_LegExtension[i] = AverageValue(a.m_LegExtension[i], b.m_LegExtension[i], p);
        m_HeadEnlargement[i] = AverageValue(a.m_HeadEnlargement[i], b.m_HeadEnlargement[i], p);
        m_FeetEnlargement[i] = AverageValue(a.m_FeetEnlargement[i], b.m_FeetEnlargement[i], p);
        m_DefaultScales[i] = AverageValue(a.m_DefaultScales[i], b.m_DefaultScales[i], p);
    }

    AverageTextureInfo(a.m_TextureInfo, b.m_TextureInfo, p);
    AverageFatList(a, b, p);
    AverageBallMoveList(a.m_Moves, a.m_NumMoves, b.m_Moves, b.m_NumMoves, p);
    // Added balls go before projections, because the projection pass checks its ball numbers
    // against the figure's total, added balls included.
    AverageBallAddedList(a, b, p);
    AverageBallProjectList(a.m_Projections, a.m_NumProjections, b.m_Projections, b.m_NumProjections, p);

    for (int32_t ball = 0; ball < c_MaxBalls; ++ball) {
        m_Fuzz[ball] = AverageValue(a.m_Fuzz[ball], b.m_Fuzz[ball], p);
        m_SizeDiff[ball] = AverageValue(a.m_SizeDiff[ball], b.m_SizeDiff[ball], p);
        m_ExtraFuzz[ball] = AverageValue(a.m_ExtraFuzz[ball], b.m_ExtraFuzz[ball], p);
    }

    // Averaging needs both adjustments; with only a's, a's entries stay.
    if (m_ClothingAdjustment != nullptr && a.m_ClothingAdjustment != nullptr && b.m_ClothingAdjustment != nullptr)
        m_ClothingAdjustment->Average(*a.m_ClothingAdjustment, *b.m_ClothingAdjustment, p);
    return *this;
}

// Paint balls are paired by position within each ball's list. Where a's and b's lists differ in
// length there is no sound pairing, so that ball keeps the list it has and the others are still
// averaged.
void Linez::AverageTextureInfo(const zqarray<TextureInfo, c_MaxBalls>& ta,
    const zqarray<TextureInfo, c_MaxBalls>& tb, int32_t percent)
{
    for (int32_t ball = c_MaxBalls - 1; ball >= 0; --ball) {
        const zqvector<PaintBallInfo>& from = ta[ball].m_PaintBalls;
        const zqvector<PaintBallInfo>& to = tb[ball].m_PaintBalls;
        zqvector<PaintBallInfo>& mine = m_TextureInfo[ball].m_PaintBalls;
        if (from.GetSize() != to.GetSize()) {
            CDxSound::dsprintf("#### WARNING: paintball lists don't match (ball %d)", ball);
            continue;
        }
        // Entries are changed and never added here, so the loop must also stop at the end of this
        // description's own list.
        const int32_t count = std::min(from.GetSize(), mine.GetSize());
        for (int32_t j = 0; j < count; ++j)
            mine[j].Average(from[j], to[j], percent);
    }
}

void Linez::AverageFatList(const Linez& a, const Linez& b, int32_t percent)
{
    for (int32_t ball = 0; ball < c_MaxBalls; ++ball) {
        m_Thin[ball] = AverageValue(a.m_Thin[ball], b.m_Thin[ball], percent);
        m_Fat[ball] = AverageValue(a.m_Fat[ball], b.m_Fat[ball], percent);
    }
}

// Moves are paired by target and reference ball, not by position. A pair is blended; a move found
// in only one list is kept at full strength whatever the percent. With a moving balls 5 and 7 and
// b moving 7 and 9, the result has 5 from a, 7 averaged and 9 from b, in that order.
void Linez::AverageBallMoveList(const BallMove* ma, int32_t na, const BallMove* mb, int32_t nb, int32_t percent)
{
    // The lists are read from copies: either may be this description's own.
    const std::vector<BallMove> first(ma, ma + TableCount(na, c_MaxMoves));
    const std::vector<BallMove> second(mb, mb + TableCount(nb, c_MaxMoves));
    auto matches = [](const BallMove& x, const BallMove& y) {
        return x.m_Target == y.m_Target && x.m_Reference == y.m_Reference;
    };

    // Cleared only after both copies are made. Filling the whole table leaves no old move behind
    // the new count.
    m_NumMoves = 0;
    std::fill(m_Moves, m_Moves + c_MaxMoves, BallMove{});
    // a's and b's moves together may outnumber the table; the rest is
    // dropped.
    auto append = [this](const BallMove& move) {
        if (m_NumMoves < c_MaxMoves)
            m_Moves[m_NumMoves++] = move;
        else
            CDxSound::dsprintf("#### WARNING: move of ball %d dropped: move table full", move.m_Target);
    };

    for (const BallMove& move : first) {
        BallMove result = move;
        // The first match in b is the one used. A later move of b with the same two balls is
        // neither averaged nor appended, as the second loop finds it matched.
        const auto match = std::find_if(second.begin(), second.end(),
            [&](const BallMove& other) { return matches(move, other); });
        if (match != second.end())
            for (int i = 0; i < 3; ++i)
                result.m_Offset[i] = AverageValue(move.m_Offset[i], match->m_Offset[i], percent);
        append(result);
    }
    // b's own moves go last. a's moves always fit, being at most c_MaxMoves, so when space runs
    // out it is b's that are dropped.
    for (const BallMove& move : second) {
        const bool matched = std::any_of(first.begin(), first.end(),
            [&](const BallMove& other) { return matches(move, other); });
        if (!matched)
            append(move);
    }
}

// The counts and the records come from a; only offsets, fuzz and size are then blended, so
// colours, base balls and textures stay a's.
void Linez::AverageBallAddedList(const Linez& a, const Linez& b, int32_t percent)
{
    m_SizeSourceFlag = a.m_SizeSourceFlag;
    m_NumMorphGroups = a.m_NumMorphGroups;
    m_NumAddedOrbel = a.m_NumAddedOrbel;
    m_BaseNumAddedOrbel = a.m_BaseNumAddedOrbel;
    const int32_t count = TableCount(a.m_NumAddedOrbel, c_MaxAddBalls);
    // std::copy must not write to the start of the range it reads, so the step is skipped when a
    // is this description.
    if (&a != this)
        std::copy(a.m_AddBalls, a.m_AddBalls + count, m_AddBalls);

    // Records are paired by index, which means nothing when the counts differ. The result is then
    // a's added balls unchanged.
    if (a.m_NumAddedOrbel != b.m_NumAddedOrbel || a.m_BaseNumAddedOrbel != b.m_BaseNumAddedOrbel) {
        CDxSound::dsprintf("# WARNING: Add ball lists are different!  Using %s (instead of %s)", a.GetFileName(),
            b.GetFileName());
        return;
    }
    for (int32_t k = 0; k < count; ++k) {
        BallAdd& record = m_AddBalls[k];
        const BallAdd& to = b.m_AddBalls[k];
        for (int i = 0; i < 3; ++i)
            record.m_Offset[i] = AverageValue(a.m_AddBalls[k].m_Offset[i], to.m_Offset[i], percent);
        record.m_Fuzz = AverageValue(a.m_AddBalls[k].m_Fuzz, to.m_Fuzz, percent);
        record.m_Size = AverageValue(a.m_AddBalls[k].m_Size, to.m_Size, percent);
    }
}

// Projections are paired by position. One that exists on a single side is blended with 100, so it
// fades in or out: 60 only in a gives 60 + 40 * 50 / 100 = 80 at percent 50, and 60 only in b
// gives 100 - 20 = 80.
void Linez::AverageBallProjectList(const BallProject* pa, int32_t na, const BallProject* pb, int32_t nb,
    int32_t percent)
{
    // 100 leaves a ball where it is.
    constexpr int32_t c_InPlace = 100;
    // Copied because m_Projections is rewritten from index 0 below and pa may point into it.
    const std::vector<BallProject> first(pa, pa + TableCount(na, c_MaxProjections));
    const std::vector<BallProject> second(pb, pb + TableCount(nb, c_MaxProjections));
    const int32_t n = static_cast<int32_t>(std::max(first.size(), second.size()));

    m_ProjectionFlag = false;
    m_NumProjections = 0;
    const int32_t total = GetTotalNumOrbel();
    for (int32_t i = 0; i < n; ++i) {
        const bool inA = i < static_cast<int32_t>(first.size());
        const bool inB = i < static_cast<int32_t>(second.size());
        BallProject candidate;
        if (inA && inB) {
            const BallProject& x = first[i];
            const BallProject& y = second[i];
            candidate = x;
            if (x.m_From == y.m_From && x.m_To == y.m_To) {
                candidate.m_Percent = AverageValue(x.m_Percent, y.m_Percent, percent);
            } else {
                CDxSound::dsprintf("# ERROR: can't average project orbel #%d: mismatch %d/%d vs. %d/%d", i, x.m_From,
                    x.m_To, y.m_From, y.m_To);
                // Two different ball pairs cannot be blended, so b's is left out and a's fades
                // toward its place: 40 at percent 25 becomes 40 + 60 * 25 / 100 = 55.
                candidate.m_Percent = AverageValue(x.m_Percent, c_InPlace, percent);
            }
        } else if (inA) {
            candidate = first[i];
            candidate.m_Percent = AverageValue(candidate.m_Percent, c_InPlace, percent);
        } else {
            candidate = second[i];
            candidate.m_Percent = AverageValue(c_InPlace, candidate.m_Percent, percent);
        }

        // A ball number below 0 has no row in the tables either.
        auto present = [total](int32_t ball) { return ball >= 0 && ball < total; };
        // The added balls come from a, so a projection out of b's list may name a ball this figure
        // does not have.
        if (!present(candidate.m_From) || !present(candidate.m_To)) {
            CDxSound::dsprintf("# WARNING: projectBall %d from second list refers to non-existant addball!", i);
            continue;
        }
        if (IsAddball(candidate.m_From) || IsAddball(candidate.m_To))
            m_ProjectionFlag = true;
        // Needs no bound test: n is at most c_MaxProjections and each turn stores one record at
        // most.
        m_Projections[m_NumProjections++] = candidate;
    }
}
