// Flat clothing items: reading them and repainting the wearer's balls and
// lines while they are worn. The text format is described in
// ClothingInfo.cpp.

#include <algorithm>
#include <climits>

#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Figure/XOrbel.h"
#include "Sound/CDxSound.h"

namespace {

// Reads up to n integers of a line into values; returns how many were read.
int ReadInts(const char* line, int32_t* values, int n)
{
    myistrstream is(line);
    int read = 0;
    // Reading stops at the first value that does not parse, so the count tells the caller how many
    // leading entries are good. Entries past it keep what the caller put there.
    while (read < n && !ReadLnzInt(is, values[read]).fail()) {
        is >> SkipOptionalComma;
        ++read;
    }
    return read;
}

// The wearer's values of a ball, into a group record.
void ReadBallValues(const Linez& wearer, FlatClothingBallInfo& out)
{
    const int32_t b = out.m_Ball;
    out.m_Color = wearer.m_Color[b];
    out.m_OrigColor = wearer.m_OrigColor[b];
    out.m_OutlineColor = wearer.m_OutlineColor[b];
    out.m_Fuzz = wearer.m_Fuzz[b];
    out.m_Outline = wearer.m_OutlineType[b];
    out.m_SizeDiff = wearer.m_SizeDiff[b];
    out.m_ColorArea = wearer.m_ColorArea[b];
    out.m_Texture = wearer.GetTextureInfo(b).m_TextureIndex;
    out.m_PaintBalls = wearer.GetTextureInfo(b).m_PaintBalls;
}

} // namespace

// A count of -1 means that no put-on has recorded how many groups the item itself gave.
FlatClothingInfo::FlatClothingInfo() : m_GivenGroupCount(-1) {}

// Clears the item's lists first, so a repeated parse does not add to the old one, then reads the
// groups, paint balls and lines in that order, each section up to its end line. Only a bad head
// makes it fail; a bad line further down is reported and dropped.
bool FlatClothingInfo::Parse(LinezCache& cache, const XLibraryList* libraries)
{
    m_BallGroups.RemoveAll();
    m_SavedValues.RemoveAll();
    m_Lines.RemoveAll();
    m_SavedLines.RemoveAll();
    if (!ParseHead(cache, libraries))
        return false;

    // Ball groups: ball, colour, outline colour, fuzz, outline, size
    // difference, colour area, texture.
    const char* line = cache.GetNextLine();
    for (; line != nullptr && !IsClothingEndLine(line); line = cache.GetNextLine()) {
        int32_t v[8] = {};
        // All eight numbers are required, so a line with seven is dropped whole. The outline
        // colour may be -1, while the ball's colour must be 0 to 255. The cap on groups also drops
        // good lines once the list is full.
        if (ReadInts(line, v, 8) < 8 || !XSpeciesInfo::IsBallSlot(v[0]) || v[1] < 0 || v[1] > 255 ||
            v[2] < -1 || v[2] > 255 || m_BallGroups.GetSize() >= XSpeciesInfo::c_MaxBalls) {
            DroppedClothingLine("ball group", line);
            continue;
        }
        FlatClothingBallInfo& group = m_BallGroups.Append();
        group.m_Ball = v[0];
        // Special palette values are mapped here, once, so a colour of 0 is stored as 244 in both
        // the current and the original colour.
        group.m_Color = Linez::FixColor(v[1]);
        group.m_OrigColor = group.m_Color;
        group.m_OutlineColor = Linez::FixColor(v[2]);
        group.m_Fuzz = v[3];
        group.m_Outline = v[4];
        group.m_SizeDiff = Linez::ClampSize(v[5]);
        // Anything below -1 counts as -1, so the later translation meets a single negative value.
        group.m_ColorArea = std::max(v[6], -1);
        group.m_Texture = std::max(v[7], -1);
    }

    // Paint balls, each into the first group of its ball.
    if (line != nullptr)
        line = cache.GetNextLine();
    for (; line != nullptr && !IsClothingEndLine(line); line = cache.GetNextLine()) {
        myistrstream is(line);
        int32_t ball = -1;
        ReadLnzInt(is, ball) >> SkipOptionalComma;
        FlatClothingBallInfo* group = nullptr;
        for (int32_t i = 0; i < m_BallGroups.GetSize() && group == nullptr; ++i) {
            if (m_BallGroups[i].m_Ball == ball)
                group = &m_BallGroups[i];
        }
        if (group == nullptr) {
            DroppedClothingLine("paint ball", line);
            continue;
        }
        group->m_PaintBalls.Append().Parse(is);
    }

    // Lines that replace the wearer's.
    if (line != nullptr)
        line = cache.GetNextLine();
    for (; line != nullptr && !IsClothingEndLine(line); line = cache.GetNextLine()) {
        FlatClothingLine record;
        // Both ends start at -1, so an end the text does not give cannot pass for ball 0 in the
        // check below.
        record.m_StartBall = -1;
        record.m_EndBall = -1;
        myistrstream is(line);
        Linez::ParseALineSpec(record, is, false, 100);
        if (!XSpeciesInfo::IsBallSlot(record.m_StartBall) || !XSpeciesInfo::IsBallSlot(record.m_EndBall) ||
            m_Lines.GetSize() >= Linez::c_MaxLinez) {
            DroppedClothingLine("line", line);
            continue;
        }
        record.m_ReplacedLine = -1;
        m_Lines.Append(record);
    }

    m_BallGroups.Compact();
    m_Lines.Compact();
    for (int32_t i = 0; i < m_BallGroups.GetSize(); ++i)
        m_BallGroups[i].m_PaintBalls.Compact();
    return true;
}

// Works in a fixed order: extend the groups to the wearer's own added balls, save the wearer's
// values, write the groups, then swap the lines. DoTakeOff relies on the saved lists running
// parallel to the item's. A wearer without a species counts as success with nothing changed, while
// one without frame data fails.
bool FlatClothingInfo::DoPutOn()
{
    Linez& wearer = Wearer();
    if (wearer.GetSpecies() == eSpecies_None) {
        CDxSound::dsprintf("#### ERROR: can't put FlatClothing on non-fuzlo!");
        return true;
    }
    const int32_t real = wearer.GetNumRealOrbel();
    const int32_t total = real + wearer.GetNumAddedOrbel();
    if (real < 0) {
        CDxSound::dsprintf("#### ERROR: FlatClothing needs a wearer with frame data");
        return false;
    }
    // Groups on balls the wearer does not have are skipped on this wearer;
    // the item keeps them for the next one.
    for (int32_t i = 0; i < m_BallGroups.GetSize(); ++i) {
        if (m_BallGroups[i].m_Ball >= total)
            CDxSound::dsprintf("#### WARNING: clothing group on ball %d skipped: the wearer has %d balls",
                m_BallGroups[i].m_Ball, total);
    }

    // Which group (a later one winning) is on each real ball.
    m_GivenGroupCount = m_BallGroups.GetSize();
    zqvector<int32_t> onBall;
    onBall.SetSize(real);
    for (int32_t b = 0; b < real; ++b)
        onBall[b] = -1;
    for (int32_t i = 0; i < m_GivenGroupCount; ++i) {
        if (m_BallGroups[i].m_Ball < real)
            onBall[m_BallGroups[i].m_Ball] = i;
    }

    // The wearer's own added balls from the fourth on take a copy of the
    // group on their base ball.
    const int32_t own = std::min(wearer.GetBaseNumAddedOrbel(), wearer.GetNumAddedOrbel());
    // Added ball k has index real + k: with 67 real balls, k = 3 is ball 70. If its base ball is
    // real and has a group, ball 70 is repainted like that base.
    for (int32_t k = 3; k < own; ++k) {
        const int32_t base = wearer.m_AddBalls[k].m_BaseBall;
        if (base < 0 || base >= real || onBall[base] < 0)
            continue;
        // The group is copied to a local before the append, because growing the list could move
        // the element it comes from.
        FlatClothingBallInfo copy = m_BallGroups[onBall[base]];
        copy.m_Ball = real + k;
        m_BallGroups.Append(copy);
    }

    // A saved record of ball -1 stands for a skipped group.
    m_SavedValues = m_BallGroups;
    // Every value is read before the loop below writes one. Two groups on the same ball therefore
    // both save the wearer's own values, and DoTakeOff may restore them in either order.
    for (int32_t i = 0; i < m_SavedValues.GetSize(); ++i) {
        if (m_SavedValues[i].m_Ball < total)
            ReadBallValues(wearer, m_SavedValues[i]);
        else
            m_SavedValues[i].m_Ball = -1;
    }

    Clothing* set = wearer.GetClothing();
    for (int32_t i = 0; i < m_BallGroups.GetSize(); ++i) {
        const FlatClothingBallInfo& group = m_BallGroups[i];
        const int32_t b = group.m_Ball;
        if (b >= total)
            continue;
        wearer.m_Color[b] = group.m_Color;
        wearer.m_OrigColor[b] = group.m_OrigColor;
        wearer.m_OutlineColor[b] = group.m_OutlineColor;
        wearer.m_Fuzz[b] = group.m_Fuzz;
        wearer.m_OutlineType[b] = group.m_Outline;
        // The size difference is added to the wearer's, unlike the other values, which replace
        // them: 10 on the wearer and 5 in the group give 15. The sum is taken in 64 bits so that
        // it cannot overflow before it is clamped.
        wearer.m_SizeDiff[b] = Linez::ClampSize(int64_t{wearer.m_SizeDiff[b]} + group.m_SizeDiff);
        wearer.m_ColorArea[b] = CalcColorArea(group.m_ColorArea, wearer);
        TextureInfo& info = wearer.GetTextureInfo(b);
        info.m_TextureIndex = CalcTextureIndex(group.m_Texture);
        if (set != nullptr)
            set->SetAClothingBall(b, true);
        info.m_PaintBalls = group.m_PaintBalls;
        // The paint balls carry the item's own texture and colour area numbers, so they are
        // translated for this wearer after the assignment, as the ball's own were above.
        for (int32_t p = 0; p < info.m_PaintBalls.GetSize(); ++p) {
            PaintBallInfo& paint = info.m_PaintBalls[p];
            paint.SetTextureIndex(CalcTextureIndex(paint.GetTextureIndex()));
            paint.SetColorArea(CalcColorArea(paint.GetColorArea(), wearer));
        }
    }

    // Each item line replaces the wearer's first line with the same two ends.
    m_SavedLines.RemoveAll();
    // One slot for each item line, at the same index. A slot whose line replaced nothing stays
    // unused, which m_ReplacedLine = -1 tells DoTakeOff.
    m_SavedLines.SetSize(m_Lines.GetSize());
    for (int32_t i = 0; i < m_Lines.GetSize(); ++i) {
        FlatClothingLine& line = m_Lines[i];
        line.m_ReplacedLine = -1;
        for (int32_t j = 0; j < wearer.m_NumLinez; ++j) {
            const LinezInfo& theirs = wearer.m_Linez[j];
            // The direction of a line does not matter: an item line from 3 to 7 also replaces the
            // wearer's line from 7 to 3.
            const bool same = (theirs.m_StartBall == line.m_StartBall && theirs.m_EndBall == line.m_EndBall) ||
                              (theirs.m_StartBall == line.m_EndBall && theirs.m_EndBall == line.m_StartBall);
            if (theirs.m_StartBall >= 0 && same) {
                line.m_ReplacedLine = j;
                m_SavedLines[i] = theirs;
                // Only the LinezInfo part is copied; m_ReplacedLine stays with the item. The new
                // line has the same two ends, so a second item line with those ends finds the same
                // j and saves the first item line, not the wearer's.
                wearer.m_Linez[j] = static_cast<const LinezInfo&>(line);
                break;
            }
        }
    }
    wearer.FixupLines();
    return true;
}

// Undoes DoPutOn from the saved lists: ball values first, then the appended groups are cut off,
// then the lines go back.
void FlatClothingInfo::DoTakeOff()
{
    Linez& wearer = Wearer();
    if (wearer.GetSpecies() == eSpecies_None)
        return;
    Clothing* set = wearer.GetClothing();
    // After a parse with no put-on the saved list is empty, so the smaller size makes this loop do
    // nothing.
    const int32_t n = std::min(m_BallGroups.GetSize(), m_SavedValues.GetSize());
    for (int32_t i = 0; i < n; ++i) {
        const FlatClothingBallInfo& saved = m_SavedValues[i];
        const int32_t b = m_BallGroups[i].m_Ball;
        if (saved.m_Ball < 0)
            continue;
        wearer.m_Color[b] = saved.m_Color;
        wearer.m_OrigColor[b] = saved.m_OrigColor;
        wearer.m_OutlineColor[b] = saved.m_OutlineColor;
        wearer.m_Fuzz[b] = saved.m_Fuzz;
        wearer.m_OutlineType[b] = saved.m_Outline;
        // The saved size is put back as it was instead of subtracting the group's, since clamping
        // at put-on may have lost part of the sum.
        wearer.m_SizeDiff[b] = saved.m_SizeDiff;
        wearer.m_ColorArea[b] = saved.m_ColorArea;
        TextureInfo& info = wearer.GetTextureInfo(b);
        info.m_TextureIndex = saved.m_Texture;
        info.m_PaintBalls = saved.m_PaintBalls;
        if (set != nullptr)
            set->SetAClothingBall(b, false);
    }
    // Cuts off the copies made for the wearer's added balls: 5 given groups and 2 copies become 5
    // again. Left in, they would be taken for the item's own groups at the next put-on.
    if (m_GivenGroupCount >= 0 && m_GivenGroupCount <= m_BallGroups.GetSize())
        m_BallGroups.SetSize(m_GivenGroupCount);
    m_GivenGroupCount = -1;

    // Written back last to first, so that two item lines on one wearer line
    // leave the wearer's own.
    for (int32_t i = std::min(m_Lines.GetSize(), m_SavedLines.GetSize()) - 1; i >= 0; --i) {
        FlatClothingLine& line = m_Lines[i];
        if (line.m_ReplacedLine >= 0 && line.m_ReplacedLine < Linez::c_MaxLineRecords)
            wearer.m_Linez[line.m_ReplacedLine] = m_SavedLines[i];
        line.m_ReplacedLine = -1;
    }
    wearer.FixupLines();
}

int32_t FlatClothingInfo::DoGetBaseBall() const
{
    // The first group stands for the whole item; an item without groups answers ball 0.
    return m_BallGroups.GetSize() > 0 ? m_BallGroups[0].m_Ball : 0;
}

bool FlatClothingInfo::HasThisBall(int32_t ball) const
{
    // While the item is worn the list also holds the copies for added balls, so those balls are
    // found too.
    for (int32_t i = 0; i < m_BallGroups.GetSize(); ++i) {
        if (m_BallGroups[i].m_Ball == ball)
            return true;
    }
    return false;
}
