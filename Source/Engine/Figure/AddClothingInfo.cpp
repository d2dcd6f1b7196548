// Add clothing items: reading them and hanging their balls and lines on the
// wearer while they are worn. The text format is described in
// ClothingInfo.cpp.

#include <algorithm>
#include <climits>
#include <vector>

#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Figure/XOrbel.h"
#include "Sound/CDxSound.h"

namespace {

// A colour ramp's third shade for a figure without a species.
int32_t ThirdShade(int32_t color)
{
    // Shades run in tens from 10 to 229 and the result is the third of its ten: 57 gives 47 / 10 *
    // 10 + 12 = 52, and 229 gives 222. Colours outside that range, an outline of -1 among them,
    // pass unchanged.
    return color >= 10 && color <= 229 ? (color - 10) / 10 * 10 + 12 : color;
}

// The number of the kept item ball a text ball index stands for, or -1.
int32_t KeptBall(const std::vector<int32_t>& kept, int32_t index)
{
    // With kept as {0, -1, 1}, text ball 2 gives item ball 1, while 1 (dropped), 3 (not read) and
    // negative indices all give -1, so callers need a single test.
    return index >= 0 && index < static_cast<int32_t>(kept.size()) ? kept[static_cast<size_t>(index)] : -1;
}

} // namespace

AddClothingInfo::AddClothingInfo()
    : m_FirstAddedBall(-1), m_AddedBallCount(-1), m_FirstAddedLine(-1), m_AddedLineCount(-1)
{
}

void AddClothingInfo::ClearBeingWorn()
{
    // This forgets where the balls and lines were hung but takes nothing off the wearer. DoTakeOff
    // needs these four numbers, so they must not be cleared before it has run.
    ClothingInfo::ClearBeingWorn();
    m_FirstAddedBall = -1;
    m_AddedBallCount = -1;
    m_FirstAddedLine = -1;
    m_AddedLineCount = -1;
}

// The sections must be read in file order: head, fit line, balls, lines, colour sources. Only a
// bad head or a missing fit line fails the item; a bad line in a later section is dropped and
// reading goes on. The lists are emptied first, so a failed parse leaves nothing of an earlier
// one.
bool AddClothingInfo::Parse(LinezCache& cache, const XLibraryList* libraries)
{
    m_AttachInfo.Init();
    m_FirstAddedBall = -1;
    m_AddedBallCount = -1;
    m_FirstAddedLine = -1;
    m_AddedLineCount = -1;
    m_ColorSources.RemoveAll();
    m_Balls.RemoveAll();
    m_Lines.RemoveAll();
    if (!ParseHead(cache, libraries))
        return false;

    // The fit line; an item without one is no item.
    const char* line = cache.GetNextLine();
    if (line == nullptr)
        return false;
    {
        myistrstream is(line);
        ReadLnzInt(is, m_AttachInfo.m_FittingScale1) >> SkipOptionalComma;
        ReadLnzInt(is, m_AttachInfo.m_FittingScale2) >> SkipOptionalComma;
        ReadLnzInt(is, m_AttachInfo.m_FittingBaseBallSize) >> SkipOptionalComma;
        // Both counts are optional; without them the values from Init stand until the lists have
        // been read.
        if (LnzHasMore(is)) {
            ReadLnzInt(is, m_AttachInfo.m_BallCount) >> SkipOptionalComma;
            ReadLnzInt(is, m_AttachInfo.m_LineCount);
        }
        m_AttachInfo.m_Slot = m_Type;
    }

    // Balls. kept[i] is the item ball the i-th ball line became, or -1.
    std::vector<int32_t> kept;
    for (line = cache.GetNextLine(); line != nullptr && !IsClothingEndLine(line); line = cache.GetNextLine()) {
        const auto index = static_cast<int32_t>(kept.size());
        // The entry is added before any check, so a dropped line still uses up its index and later
        // references keep counting lines as the text does.
        kept.push_back(-1);
        BallAdd ball;
        ball.Init();
        ball.m_Color = 248;
        ball.m_BodyArea = eBodyArea_Extra;
        int32_t color = ball.m_Color;
        int32_t outline = ball.m_OutlineColor;
        myistrstream is(line);
        ReadLnzInt(is, ball.m_BaseBall) >> SkipOptionalComma;
        for (int32_t& offset : ball.m_Offset)
            ReadLnzInt(is, offset) >> SkipOptionalComma;
        ReadLnzInt(is, color) >> SkipOptionalComma;
        ReadLnzInt(is, outline) >> SkipOptionalComma;
        ReadLnzInt(is, ball.m_Fuzz) >> SkipOptionalComma;
        ReadLnzInt(is, ball.m_ColorArea) >> SkipOptionalComma;
        ReadLnzInt(is, ball.m_OutlineType) >> SkipOptionalComma;
        ReadLnzInt(is, ball.m_Size) >> SkipOptionalComma;
        ReadLnzInt(is, ball.m_Texture);

        // The first ball sits on a wearer ball (its sign ignored); a later
        // one on an earlier ball of the item that was kept.
        const int32_t base = ball.m_BaseBall;
        bool ok = color >= 0 && color <= 255 && outline >= -1 && outline <= 255 &&
                  m_Balls.GetSize() < Linez::c_MaxAddBalls;
        if (index == 0) {
            // INT32_MIN has to be ruled out before std::abs, which has no int result for it.
            ok = ok && base != INT32_MIN && XSpeciesInfo::IsBallSlot(std::abs(base));
        } else {
            // A base can only point backwards: a negative one, or the line's own index, has no
            // kept ball. DoPutOn relies on this to resolve the whole list in one pass.
            ok = ok && base < index && KeptBall(kept, base) >= 0;
            if (ok)
                ball.m_BaseBall = KeptBall(kept, base);
        }
        // Once the first ball is dropped, every later one goes too. So item ball 0, if there is
        // one, came from the first line and is the one whose base is a wearer ball.
        if (!ok || (index > 0 && m_Balls.GetSize() == 0)) {
            DroppedClothingLine("ball", line);
            continue;
        }
        ball.m_Color = Linez::FixColor(color);
        ball.m_OutlineColor = Linez::FixColor(outline);
        ball.m_ColorArea = std::max(ball.m_ColorArea, -1);
        ball.m_Texture = std::max(ball.m_Texture, -1);
        ball.m_Size = Linez::ClampSize(ball.m_Size);
        for (int32_t& offset : ball.m_Offset)
            offset = Linez::ClampCoordinate(offset);
        // The size before the append is the number this ball is about to get.
        kept.back() = m_Balls.GetSize();
        m_Balls.Append(ball);
        // One source per kept ball, -1 for none, keeps the two lists parallel and makes any kept
        // ball number a valid index below.
        m_ColorSources.Append(-1);
    }

    // Lines, their ends among the kept item balls.
    if (line != nullptr)
        line = cache.GetNextLine();
    for (; line != nullptr && !IsClothingEndLine(line); line = cache.GetNextLine()) {
        LinezInfo record;
        // Ends that stay at -1 match no kept ball, so such a line is dropped.
        record.m_StartBall = -1;
        record.m_EndBall = -1;
        myistrstream is(line);
        Linez::ParseALineSpec(record, is, false, 100);
        const int32_t start = KeptBall(kept, record.m_StartBall);
        const int32_t end = KeptBall(kept, record.m_EndBall);
        if (start < 0 || end < 0 || m_Lines.GetSize() >= Linez::c_MaxLinez) {
            DroppedClothingLine("line", line);
            continue;
        }
        record.m_StartBall = start;
        record.m_EndBall = end;
        m_Lines.Append(record);
    }

    // Counts: negative means all of the item's own; more than a figure can
    // hold falls back to the item's own, too.
    if (m_AttachInfo.m_BallCount > Linez::c_MaxAddBalls) {
        CDxSound::dsprintf("#### WARNING: clothing ball count %d too large", m_AttachInfo.m_BallCount);
        m_AttachInfo.m_BallCount = -1;
    }
    if (m_AttachInfo.m_LineCount > Linez::c_MaxLinez) {
        CDxSound::dsprintf("#### WARNING: clothing line count %d too large", m_AttachInfo.m_LineCount);
        m_AttachInfo.m_LineCount = -1;
    }
    // This has to wait until both lists are read, since a negative count becomes the list's size:
    // -1 with 12 kept balls gives 12.
    if (m_AttachInfo.m_BallCount < 0)
        m_AttachInfo.m_BallCount = m_Balls.GetSize();
    if (m_AttachInfo.m_LineCount < 0)
        m_AttachInfo.m_LineCount = m_Lines.GetSize();

    // Colour sources: item ball, wearer ball.
    if (line != nullptr)
        line = cache.GetNextLine();
    for (; line != nullptr && !IsClothingEndLine(line); line = cache.GetNextLine()) {
        // Both starting values are ones the check below refuses. A source of -1 is accepted and
        // means none.
        int32_t index = -1;
        int32_t source = -2;
        myistrstream is(line);
        ReadLnzInt(is, index) >> SkipOptionalComma;
        ReadLnzInt(is, source);
        const int32_t ball = KeptBall(kept, index);
        if (ball < 0 || source < -1 || source >= XSpeciesInfo::c_MaxBalls) {
            DroppedClothingLine("colour source", line);
            continue;
        }
        // When a ball is listed twice, the later line wins.
        m_ColorSources[ball] = source;
    }
    return true;
}

bool AddClothingInfo::DoPutOn()
{
    Linez& wearer = Wearer();
    const int32_t real = wearer.GetNumRealOrbel();
    const int32_t added = wearer.GetNumAddedOrbel();
    if (real < 0) {
        CDxSound::dsprintf("#### ERROR: AddClothing needs a wearer with frame data");
        return false;
    }
    const bool noSpecies = wearer.GetSpecies() == eSpecies_None;
    // Bases, offsets and colours are worked out on copies, so the parsed item stays as read and
    // can be put on again, or on another wearer.
    zqvector<BallAdd> balls(m_Balls);
    zqvector<LinezInfo> lines(m_Lines);

    for (int32_t i = 0; i < balls.GetSize(); ++i) {
        BallAdd& ball = balls[i];
        int64_t offset[3] = {ball.m_Offset[0], ball.m_Offset[1], ball.m_Offset[2]};
        int32_t base = ball.m_BaseBall;
        if (i == 0) {
            base = std::abs(base);
            if (noSpecies) {
                base = 0;
                offset[0] = offset[1] = offset[2] = 0;
            }
            // Added balls are numbered after the real ones. With 60 real and 5 added, base 62 is
            // added ball 2, and the item takes over that ball's base and adds its offset. The step
            // is not repeated: a base that is still not a real ball is refused below.
            if (base >= real && base < real + added) {
                // A ball of the wearer's added balls: its own base, once.
                const BallAdd& theirs = wearer.m_AddBalls[base - real];
                base = theirs.m_BaseBall;
                for (int axis = 0; axis < 3; ++axis)
                    offset[axis] += theirs.m_Offset[axis];
            }
            // Giving up here is still clean for the wearer: nothing has been hung and no count
            // recorded.
            if (base < 0 || base >= real) {
                CDxSound::dsprintf("#### WARNING: clothing base ball %d is not on the wearer", ball.m_BaseBall);
                return false;
            }
        } else {
            // Read as an earlier item ball, already resolved.
            const BallAdd& earlier = balls[base];
            // If ball 1 was resolved to wearer ball 30 at offset 12, a ball at offset 5 from it
            // lands on ball 30 at 17. Every item ball thus ends up directly on a real ball.
            base = earlier.m_BaseBall;
            for (int axis = 0; axis < 3; ++axis)
                offset[axis] += earlier.m_Offset[axis];
        }
        ball.m_BaseBall = base;
        // The sums are kept in 64 bits until they are clamped, so adding offsets cannot overflow.
        for (int axis = 0; axis < 3; ++axis)
            ball.m_Offset[axis] = Linez::ClampCoordinate(offset[axis]);
        ball.m_BodyArea = wearer.IsAHeadBall(base) ? eBodyArea_ExtraHead : eBodyArea_Extra;
        if (noSpecies) {
            ball.m_Color = ThirdShade(ball.m_Color);
            ball.m_OutlineColor = ThirdShade(ball.m_OutlineColor);
        }
        ball.m_ColorArea = CalcColorArea(ball.m_ColorArea, wearer);
        ball.m_Texture = CalcTextureIndex(ball.m_Texture);
        const int32_t source = i < m_ColorSources.GetSize() ? m_ColorSources[i] : -1;
        // This comes after CalcColorArea so that a colour source overrides both the item's own
        // colour and its area. A source beyond the wearer's balls only warns, and the item's own
        // values stay.
        if (!noSpecies && source >= 0) {
            if (source < real + added) {
                ball.m_Color = wearer.m_Color[source];
                ball.m_ColorArea = wearer.m_ColorArea[source];
            } else {
                CDxSound::dsprintf("#### WARNING: clothing colour source %d is not on the wearer", source);
            }
        }
    }
    // The counts can cut the lists, 12 balls with a count of 8 keeping the first 8. A figure
    // without a species gets the full lists.
    if (!noSpecies) {
        balls.SetSize(std::max(m_AttachInfo.m_BallCount, 0));
        lines.SetSize(std::max(m_AttachInfo.m_LineCount, 0));
    }

    // The counts are taken after the resize, because DoTakeOff must remove exactly as many as were
    // handed over here.
    m_AddedBallCount = balls.GetSize();
    m_AddedLineCount = lines.GetSize();
    return wearer.AddXtraOrbel(m_AttachInfo, balls, m_FirstAddedBall, lines, m_FirstAddedLine);
}

void AddClothingInfo::DoTakeOff()
{
    Wearer().RemoveXtraOrbel(m_FirstAddedBall, m_AddedBallCount, m_FirstAddedLine, m_AddedLineCount);
}

int32_t AddClothingInfo::DoGetBaseBall() const
{
    if (m_Balls.GetSize() == 0)
        return 0;
    // This is the base as written in the text, without its sign; the wearer is not consulted.
    const int32_t base = m_Balls[0].m_BaseBall;
    return base == INT32_MIN ? 0 : std::abs(base);
}

bool AddClothingInfo::HasThisBall(int32_t ball) const
{
    if (m_WornOn == nullptr || m_FirstAddedBall < 0 || m_AddedBallCount <= 0)
        return false;
    // m_FirstAddedBall counts from the wearer's first added ball. With 60 real balls, first 3 and
    // count 4, balls 63 to 66 are the item's. The 64-bit difference holds for any ball number
    // passed in.
    const int64_t k = int64_t{ball} - Wearer().GetNumRealOrbel();
    return k >= m_FirstAddedBall && k < int64_t{m_FirstAddedBall} + m_AddedBallCount;
}
