/*
 * Turns textual line descriptions into line records and keeps the figure's added balls, lines and
 * per-ball tables in step as clothing items come and go. AddXtraOrbel finds a free run of ball and
 * line records, has FixupAddBalls scale the item into it, spreads the records into the per-ball
 * tables through InitAddedOrbel, and last enters the lines in the lookups of their end balls.
 * RemoveXtraOrbel gives those records back, either by marking them free in place or by lowering
 * the counts. The shared state is the record arrays, their counts and the tables indexed by ball
 * number, where added record k belongs to ball m_NumRealOrbel + k.
 */
#include "Figure/LinezAddBall.h"

#include <algorithm>

#include "Figure/ClothingAdjustment.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Foundation/FuzloMath.h"
#include "Sound/CDxSound.h"

namespace {

// A colour read for a line or polygon: negative values select another
// ball's colour and stay; a value beyond the palette keeps the preset.
int32_t LineColor(int32_t read, int32_t preset)
{
    return read > 255 ? preset : Linez::FixColor(read);
}

} // namespace

void BallAdd::Init()
{
    m_BaseBall = -1;
    m_Offset[0] = 0;
    m_Offset[1] = 0;
    m_Offset[2] = 0;
    m_Color = 248;
    m_OutlineColor = -1;
    m_Fuzz = 0;
    m_ColorArea = -1;
    m_OutlineType = -1;
    m_Size = 0;
    m_BodyArea = 0;
    m_MorphGroup = 0;
    m_Texture = -1;
    m_SizeSource = -1;
}

// Ball numbers are stored as read, without a range check; LineFits does that check when the line
// is entered in the lookups.
void Linez::ParseALineSpec(LinezInfo& line, std::istream& is, bool after, int32_t thickness)
{
    line.m_Fuzz = 0;
    int32_t color = -1;
    int32_t left = 244;
    int32_t right = 244;
    line.m_StartThickness = thickness;
    line.m_EndThickness = thickness;

    ReadLnzInt(is, line.m_StartBall) >> SkipOptionalComma;
    ReadLnzInt(is, line.m_EndBall) >> SkipOptionalComma;
    ReadLnzInt(is, line.m_Fuzz) >> SkipOptionalComma;
    ReadLnzInt(is, color) >> SkipOptionalComma;
    ReadLnzInt(is, left) >> SkipOptionalComma;
    ReadLnzInt(is, right) >> SkipOptionalComma;
    ReadLnzInt(is, line.m_StartThickness) >> SkipOptionalComma;
    ReadLnzInt(is, line.m_EndThickness) >> SkipOptionalComma;
    // The last two are given when they could be read.
    const bool styleGiven = !ReadLnzInt(is, line.m_OutlineStyle).fail();
    is >> SkipOptionalComma;
    const bool modeGiven = !ReadLnzInt(is, line.m_AfterOrbel).fail();

    // This tests the outline colours as read, before LineColor changes them: left and right both
    // -1 give style -1, while -1 and 244 give style 0.
    if (!styleGiven)
        line.m_OutlineStyle = left == -1 && right == -1 ? -1 : 0;
    // A mode outside 0..3 stays as read: such a line is never drawn.
    if (!modeGiven)
        line.m_AfterOrbel = after ? eDrawLinez_AfterBoth : eDrawLinez_WithBalls;
    // The clamp also covers a thickness that came from the caller. For example, -5 becomes 0 and
    // 2500 becomes 1000.
    line.m_StartThickness = std::clamp(line.m_StartThickness, 0, c_MaxLineThickness);
    line.m_EndThickness = std::clamp(line.m_EndThickness, 0, c_MaxLineThickness);
    // A colour of 300 is beyond the palette, so it becomes -1 for the line itself and 244 for
    // either outline.
    line.m_Color = LineColor(color, -1);
    line.m_LeftOutlineColor = LineColor(left, 244);
    line.m_RightOutlineColor = LineColor(right, 244);
}

bool Linez::LineFits(const LinezInfo& line) const
{
    const int32_t a = line.m_StartBall;
    const int32_t b = line.m_EndBall;
    if (!IsBallSlot(a) || !IsBallSlot(b))
        return false;
    // A line from a ball to itself is entered twice in the same lookup, so it needs two free
    // places; with one place left it is refused.
    if (a == b)
        return m_LinezLookup[a].m_Count + 2 <= LinezLookup::c_Capacity;
    return !m_LinezLookup[a].IsFull() && !m_LinezLookup[b].IsFull();
}

bool Linez::AddLineSpec(int32_t i)
{
    // Both ends are tested before either lookup changes, so a refused line never ends up entered
    // at one end only.
    if (i < 0 || i >= c_MaxLinez || !LineFits(m_Linez[i]))
        return false;
    const LinezInfo& line = m_Linez[i];
    m_LinezLookup[line.m_StartBall].Add(i);
    m_LinezLookup[line.m_EndBall].Add(i);
    // Any mode other than eDrawLinez_WithBalls raises the flag at both ends, including a mode
    // outside 0..3.
    if (line.m_AfterOrbel != eDrawLinez_WithBalls) {
        m_LinezLookup[line.m_StartBall].m_AfterLinez = true;
        m_LinezLookup[line.m_EndBall].m_AfterLinez = true;
    }
    return true;
}

// Rebuilds every lookup from the line records in record order, so when a ball has too many lines
// it is the later ones that are left out. A record with a negative start ball is a free one and is
// passed over without a warning.
void Linez::FixupLines()
{
    for (LinezLookup& lookup : m_LinezLookup)
        lookup.Clear();
    for (int32_t i = 0; i < m_NumLinez; ++i) {
        if (m_Linez[i].m_StartBall >= 0 && !AddLineSpec(i))
            CDxSound::dsprintf("#### WARNING: line %d does not fit its balls' lookups", i);
    }
}

void Linez::InitAddedOrbel(int32_t first, int32_t count)
{
    for (int32_t k = std::max(first, 0); k < first + count && k < c_MaxAddBalls; ++k) {
        const int32_t b = m_NumRealOrbel + k;
        if (!IsBallSlot(b))
            continue;
        const BallAdd& record = m_AddBalls[k];
        m_Color[b] = record.m_Color;
        m_OrigColor[b] = record.m_Color;
        m_OutlineColor[b] = record.m_OutlineColor;
        m_Fuzz[b] = record.m_Fuzz;
        m_ColorArea[b] = record.m_ColorArea;
        m_OutlineType[b] = record.m_OutlineType;
        m_TextureInfo[b].m_TextureIndex = record.m_Texture;
        m_BodyArea[b] = static_cast<EBodyArea>(record.m_BodyArea);
    }
    if (count > 0)
        CleanupTextureInfo();
    // The group count is the highest group plus one, so it is taken over all added balls and not
    // just the range being set up. Groups 0, 2 and 1 give 3; no added balls give 0.
    int32_t highest = -1;
    const int32_t added = std::min(m_NumAddedOrbel, c_MaxAddBalls);
    for (int32_t k = 0; k < added; ++k)
        highest = std::max(highest, m_AddBalls[k].m_MorphGroup);
    m_NumMorphGroups = highest + 1;
}

void Linez::InitAddedOrbel()
{
    InitAddedOrbel(0, m_NumAddedOrbel);
    CalcUnusedColorAreas();
}

// Packs the unused areas at the front of the list in ascending order and fills the rest with -1.
// If only areas 0 and 3 are in use, the count is 13, the list starts 1, 2, 4 and its last two
// entries are -1. An area counts as used when a ball or one of its paint balls has it.
void Linez::CalcUnusedColorAreas()
{
    int32_t users[c_NumColorAreas] = {};
    if (m_NumRealOrbel < 1) {
        m_NumUnusedColorAreas = c_NumColorAreas;
        for (int32_t i = 0; i < c_NumColorAreas; ++i)
            m_UnusedColorAreas[i] = i;
        return;
    }
    const int32_t total = std::min(GetTotalNumBodyOrbel(), c_MaxBalls);
    for (int32_t b = 0; b < total; ++b) {
        const int32_t area = m_ColorArea[b];
        if (area >= 0 && area < c_NumColorAreas)
            ++users[area];
        const zqvector<PaintBallInfo>& paint = m_TextureInfo[b].m_PaintBalls;
        for (int32_t p = 0; p < paint.GetSize(); ++p) {
            const int32_t paintArea = paint[p].GetColorArea();
            if (paintArea >= 0 && paintArea < c_NumColorAreas)
                ++users[paintArea];
        }
    }
    m_NumUnusedColorAreas = 0;
    for (int32_t area = 0; area < c_NumColorAreas; ++area) {
        if (users[area] == 0)
            m_UnusedColorAreas[m_NumUnusedColorAreas++] = area;
    }
    for (int32_t i = m_NumUnusedColorAreas; i < c_NumColorAreas; ++i)
        m_UnusedColorAreas[i] = -1;
}

void Linez::FixupAddBalls(const BallAttachInfo& attach, const zqvector<BallAdd>& balls, int32_t first)
{
    if (balls.GetSize() == 0)
        return;
    // The item's own base size stands in when the figure has no species, no frame data or no slot
    // for the base ball. Only the first ball's base is consulted, and its size sets the scale for
    // the whole item.
    int32_t realBaseSize = attach.m_FittingBaseBallSize;
    const int32_t base = balls[0].m_BaseBall;
    XOrbelDataBase* data = m_OrbelData.Get();
    if (m_Species != eSpecies_None && data != nullptr && IsBallSlot(base))
        realBaseSize = static_cast<int32_t>((int64_t{data->GetRealBallSize(base)} + m_SizeDiff[base]) / 2);
    CDxSound::dsprintf("Real base ballsize is %d (clothes spec is %d)", realBaseSize,
        attach.m_FittingBaseBallSize);

    // A scale or base size of 0 would divide by zero: that ratio is then 1.
    const double ballScale = m_DefaultScales[1];
    // Example without adjustment: fitting scales 200 and 200, figure scales 100 and 100, fitting
    // base size 40, real base size 60. Then k1 is 2, f is 60 / 80 = 0.75, and k0 and sizeScale are
    // both 1.5, so an offset of 20 becomes 30 and a size of 10 becomes 15.
    const double k1 = ballScale != 0 ? attach.m_FittingScale2 / ballScale : 1.0;
    const double fitDenominator = attach.m_FittingBaseBallSize * k1;
    double f = fitDenominator != 0 ? realBaseSize / fitDenominator : 1.0;
    const ClothingAdjustment* adjustment = m_ClothingAdjustment;
    const bool adjusted = adjustment != nullptr && adjustment->IsSet(attach.m_Slot);
    // Multiplying f here carries the wearer's scale into both the offsets and the sizes.
    if (adjusted)
        f *= adjustment->Get(attach.m_Slot).m_Scale;
    const double positionScale = m_DefaultScales[0];
    const double k0 = (positionScale != 0 ? attach.m_FittingScale1 / positionScale : 1.0) * f;
    const double sizeScale = k1 * f;

    for (int32_t i = 0; i < balls.GetSize(); ++i) {
        const int32_t j = first + i;
        const int32_t b = m_NumRealOrbel + j;
        if (j < 0 || j >= c_MaxAddBalls || !IsBallSlot(b))
            continue;
        // RemoveXtraOrbel marks freed balls as omitted, so a reused one has to be shown again.
        m_Omitted[b] = false;
        BallAdd& record = m_AddBalls[j];
        record = balls[i];
        // Keeps the group within 0..15, because InitAddedOrbel derives the number of morph groups
        // from the highest one it finds.
        if (record.m_MorphGroup < 0 || record.m_MorphGroup >= c_MaxMorphGroups)
            record.m_MorphGroup = 0;
        // RemoveXtraOrbel leaves the lookups alone, so a reused ball may still list the lines of
        // the item that had it before. This must happen before AddXtraOrbel enters the new lines.
        m_LinezLookup[b].Clear();
        for (int axis = 0; axis < 3; ++axis)
            record.m_Offset[axis] = ClampCoordinate(RoundToInt(record.m_Offset[axis] * k0));
        // The shift is added after scaling, so it moves the item by the same amount whatever the
        // figure's size.
        if (adjusted) {
            const ClothingAdjustment::CAPoint& shift = adjustment->Get(attach.m_Slot);
            const int32_t shifts[3] = {shift.m_X, shift.m_Y, shift.m_Z};
            for (int axis = 0; axis < 3; ++axis)
                record.m_Offset[axis] = ClampCoordinate(int64_t{record.m_Offset[axis]} + shifts[axis]);
        }
        // One factor k1 f (which is the base-size ratio): multiplying by k1
        // and then by f rounds differently at halves.
        record.m_Size = ClampSize(RoundToInt(record.m_Size * sizeScale));
    }
}

namespace {

// The first run of `needed` free records from `start` on: a record is free
// when `isFree` says so; a run may extend past `end`.
template <class IsFree>
int32_t FindFreeRun(int32_t start, int32_t end, int32_t needed, IsFree isFree)
{
    int32_t j = start;
    for (;;) {
        while (j < end && !isFree(j))
            ++j;
        if (j >= end)
            return j;
        int32_t e = j;
        int32_t found = 0;
        while (e < end && found < needed && isFree(e)) {
            ++e;
            ++found;
        }
        if (e >= end || found >= needed)
            return j;
        // Record e has just been found in use, so the search resumes behind it.
        j = e + 1;
    }
}

} // namespace

bool Linez::AddXtraOrbel(const BallAttachInfo& attach, const zqvector<BallAdd>& balls,
    int32_t& firstBall, const zqvector<LinezInfo>& lines, int32_t& firstLine)
{
    firstBall = m_NumAddedOrbel;
    firstLine = m_NumLinez;
    const int32_t numBalls = balls.GetSize();
    if (numBalls == 0)
        return true;
    const int32_t numLines = lines.GetSize();

    // Both searches start behind the figure's own balls and lines, so an item cannot overwrite
    // them.
    const int32_t j = FindFreeRun(m_BaseNumAddedOrbel, m_NumAddedOrbel, numBalls,
        [this](int32_t k) { return m_AddBalls[k].m_BodyArea == eBodyArea_None; });
    const int32_t m = FindFreeRun(m_NumFileLinez, m_NumLinez, numLines,
        [this](int32_t i) { return m_Linez[i].m_StartBall < 0; });
    // All limits are checked before anything is written. With 445 added balls at most, 6 balls
    // from record 440 are refused; 6 lines from record 250 just fit and 7 do not.
    if (m_NumRealOrbel < 0 || j + numBalls > c_MaxAddBalls ||
        m_NumRealOrbel + j + numBalls > c_MaxBalls || (numLines > 0 && m + numLines > c_MaxLinez)) {
        CDxSound::dsprintf("#### WARNING: clothing item of %d balls and %d lines does not fit",
            numBalls, numLines);
        return false;
    }

    FixupAddBalls(attach, balls, j);
    // The count must rise before InitAddedOrbel, whose morph group scan stops at m_NumAddedOrbel.
    m_NumAddedOrbel = std::max(m_NumAddedOrbel, j + numBalls);
    InitAddedOrbel(j, numBalls);
    FixupBodyAreas();
    firstBall = j;

    const int32_t offset = m_NumRealOrbel + j;
    for (int32_t i = 0; i < numLines; ++i) {
        LinezInfo& line = m_Linez[m + i];
        line = lines[i];
        // An item numbers its line ends among its own balls.
        const bool own = line.m_StartBall >= 0 && line.m_StartBall < numBalls && line.m_EndBall >= 0 &&
                         line.m_EndBall < numBalls;
        // With 67 real balls and the item placed at added ball 4, the offset is 71, so a line from
        // 0 to 2 joins balls 71 and 73.
        line.m_StartBall += offset;
        line.m_EndBall += offset;
        if (!own || !AddLineSpec(m + i)) {
            CDxSound::dsprintf("#### WARNING: clothing line %d dropped", i);
            // A dropped line keeps its record, marked free, so firstLine and the item's line count
            // still describe the whole block at removal.
            line.m_StartBall = -1;
            line.m_EndBall = -1;
        }
    }
    m_NumLinez = std::max(m_NumLinez, m + numLines);
    firstLine = m;
    return true;
}

void Linez::RemoveXtraOrbel(int32_t firstBall, int32_t ballCount, int32_t firstLine, int32_t lineCount)
{
    if (firstBall >= 0 && ballCount > 0) {
        // Balls behind the removed ones keep their numbers, since other items' lines refer to
        // them. The records are therefore freed in place, with the body area that AddXtraOrbel's
        // search takes as free.
        if (firstBall + ballCount < m_NumAddedOrbel) {
            for (int32_t k = firstBall; k < firstBall + ballCount && k < c_MaxAddBalls; ++k) {
                const int32_t b = m_NumRealOrbel + k;
                if (IsBallSlot(b)) {
                    m_Omitted[b] = true;
                    m_TextureInfo[b].Clear();
                }
                m_AddBalls[k].m_Size = 0;
                m_AddBalls[k].m_BodyArea = eBodyArea_None;
            }
        } else {
            m_NumAddedOrbel = std::min(m_NumAddedOrbel, firstBall);
        }
    }
    FixupBodyAreas();
    if (firstLine >= 0 && lineCount > 0) {
        if (firstLine + lineCount < m_NumLinez) {
            for (int32_t i = firstLine; i < firstLine + lineCount; ++i) {
                m_Linez[i].m_StartBall = -1;
                m_Linez[i].m_EndBall = -1;
            }
        } else {
            m_NumLinez = std::min(m_NumLinez, firstLine);
        }
    }
    while (m_NumLinez > 0 && m_Linez[m_NumLinez - 1].m_StartBall < 0)
        --m_NumLinez;
}
