/*
 * Reads the fur sections of a figure description, works out from them each ball's fur colour area
 * and marking group, and writes the colour areas and pattern balls back. Parse stores the lists
 * much as the text gives them; Init then combines them with the description's own balls, colours
 * and paint balls into per-ball tables and cleaned-up marking groups. Until Init has run, the
 * per-ball queries answer with their defaults. The object only points to its description, which
 * must outlive it.
 */
#include "Heredity/XFurInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Figure/LinezTexture.h"
#include "Heredity/Traits.h"
#include "Heredity/XPhenotype.h"

namespace {

const char c_ColorAreasSection[] = "[Fur Color Areas]";
const char c_PatternSection[] = "[Fur Pattern Balls]";
const char c_MarkingsSection[] = "[Fur Markings]";
const char c_MarkFactorSection[] = "[Marking Factor]";
const char c_SpotFactorSection[] = "[Spot Factor]";
const char c_PatternKeyword[] = "addballs:";

// Explicit ball entries a text may add: each ball once per area.
constexpr int32_t c_MaxBallEntries = XFurInfo::c_NumFurAreas * XSpeciesInfo::c_MaxBalls;

bool IsFurBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

void SkipFurBlanks(const char*& p)
{
    while (IsFurBlank(*p))
        ++p;
}

// Blanks, then one comma when there is one, then blanks: what may follow a
// list item.
void SkipOptionalComma(const char*& p)
{
    SkipFurBlanks(p);
    if (*p == ',')
        ++p;
    SkipFurBlanks(p);
}

// A decimal number at p (after blanks, sign allowed) that fits 32 bits;
// false, p unchanged, when there is none.
bool ReadFurNumber(const char*& p, int32_t& value)
{
    const char* start = p;
    SkipFurBlanks(start);
    // strtoll skips more kinds of white space than IsFurBlank does, so the first character is
    // checked here before it is called.
    if (*start != '-' && *start != '+' && (*start < '0' || *start > '9'))
        return false;
    // strtoll sets errno on overflow but does not clear it on success; an old ERANGE would make a
    // good number look too large.
    errno = 0;
    char* end = nullptr;
    const long long read = std::strtoll(start, &end, 10);
    // A lone sign leaves end at start. A value such as 3000000000 is read whole as a long long and
    // then refused by the range test.
    if (end == start || errno == ERANGE || read < INT32_MIN || read > INT32_MAX)
        return false;
    value = static_cast<int32_t>(read);
    p = end;
    return true;
}

} // namespace

XFurInfo::XFurInfo(Linez& lnz) : m_Lnz(&lnz)
{
    // m_ColorAreaMap has no initialiser of its own, so this call is what gives it its values.
    SetDefaults();
}

// The per-ball tables and the initialised flag are copied as they stand. They suit the new
// description only if it numbers its balls the same way; otherwise Init has to run again.
XFurInfo::XFurInfo(const XFurInfo& other, Linez& lnz)
    : m_Lnz(&lnz), m_BallEntries(other.m_BallEntries), m_PatternFlags(other.m_PatternFlags),
      m_MarkingGroups(other.m_MarkingGroups), m_MarkFactor(other.m_MarkFactor),
      m_SpotFactor(other.m_SpotFactor), m_FurColorTraits(other.m_FurColorTraits),
      m_BallMarkingGroup(other.m_BallMarkingGroup), m_Initialized(other.m_Initialized)
{
    std::copy(other.m_Areas, other.m_Areas + c_NumFurAreas, m_Areas);
    std::copy(other.m_ColorAreaMap, other.m_ColorAreaMap + c_NumColorAreas, m_ColorAreaMap);
}

void XFurInfo::SetDefaults()
{
    std::fill(m_Areas, m_Areas + c_NumFurAreas, FurArea());
    // -1 means that no fur area has claimed the ball colour area.
    std::fill(m_ColorAreaMap, m_ColorAreaMap + c_NumColorAreas, -1);
    m_BallEntries.RemoveAll();
    m_PatternFlags.RemoveAll();
    m_MarkingGroups.RemoveAll();
    // The phenotype's defaults stay in force when a factor section is absent or has no readable
    // number.
    m_MarkFactor = XPhenotype::GetStaticDefVal(eTrait_MarkFactor);
    m_SpotFactor = XPhenotype::GetStaticDefVal(eTrait_SpotFactor);
    m_FurColorTraits.RemoveAll();
    m_BallMarkingGroup.RemoveAll();
    m_Initialized = 0;
}

void XFurInfo::DoParse(XFurInfo*& info, Linez& lnz, LinezCache& cache)
{
    delete info;
    // Cleared at once, so the caller's pointer does not dangle while the new text is being read.
    info = nullptr;
    auto* fresh = new XFurInfo(lnz);
    if (fresh->Parse(cache))
        info = fresh;
    else
        delete fresh;
}

// ---- reading ----------------------------------------------------------------

bool XFurInfo::ParseColorAreaLine(const char* line)
{
    // Areas are 1 to 5 in the text and 0 to 4 in memory. The line "1 12 rampbase: 3 4, -20" gives
    // area 0 ball 12 and ramp base 2, maps ball colour area 4 to area 0, and adds an explicit
    // entry for ball 20.
    const char* p = line;
    int32_t area = 0;
    int32_t ball = 0;
    if (!ReadFurNumber(p, area) || area < 1 || area > c_NumFurAreas)
        return false;
    if (!ReadFurNumber(p, ball) || !m_Lnz->IsTextBall(ball))
        return false;
    FurArea& entry = m_Areas[area - 1];
    entry.ball = ball;
    SkipFurBlanks(p);
    if (*p == 'r') {
        while (*p != '\0' && !IsFurBlank(*p))
            ++p;
        int32_t rampBase = 0;
        // Reading moves p past the number even when it is out of range, so a bad ramp base is not
        // taken for a colour area by the loop below.
        if (ReadFurNumber(p, rampBase) && rampBase >= 1 && rampBase <= c_NumFurAreas)
            entry.rampBase = rampBase - 1; // any other ramp base is ignored
    }
    for (;;) {
        SkipFurBlanks(p);
        if (*p == '\0')
            break;
        // The sign is taken from the text because "-0" means ball 0, while the value 0 alone would
        // mean colour area 0.
        const bool explicitBall = *p == '-';
        int32_t value = 0;
        if (!ReadFurNumber(p, value))
            break; // not a number: the rest of the line is not read
        if (explicitBall) {
            // Negating INT32_MIN would overflow, so it becomes -1, which is no ball number.
            const int32_t b = value == INT32_MIN ? -1 : -value;
            if (m_Lnz->IsTextBall(b) && m_BallEntries.GetSize() < c_MaxBallEntries)
                m_BallEntries.Append(BallFurInfo{area - 1, b});
        } else if (value >= 0 && value < c_NumColorAreas) {
            // Each colour area has one slot, so the last line to name it wins. Among explicit
            // entries for one ball it is the first that counts, see GetBallFurInfo.
            m_ColorAreaMap[value] = area - 1;
        }
        SkipOptionalComma(p);
    }
    return true;
}

void XFurInfo::ParsePatternLine(const char* line)
{
    // sizeof counts the terminating zero, hence the - 1: nine characters are compared, colon
    // included and case exact.
    if (std::strncmp(line, c_PatternKeyword, sizeof c_PatternKeyword - 1) != 0)
        return;
    const char* p = line + sizeof c_PatternKeyword - 1;
    // With 67 real and 10 added balls, numbers 67 to 76 are accepted and others are passed over
    // without ending the line.
    const int32_t real = m_Lnz->GetNumRealOrbel();
    int32_t ball = 0;
    while (ReadFurNumber(p, ball)) {
        // Only the description's added balls form the pattern.
        if (real >= 0 && ball >= real && ball - real < m_Lnz->GetNumAddedOrbel())
            SetFurPatternAddball(ball);
        SkipOptionalComma(p);
    }
}

bool XFurInfo::ParseMarkingLine(const char* line)
{
    // The line "2 5 7:1" makes a primary group that lists ball 5 and paint ball 1 of ball 7.
    const char* p = line;
    int32_t kind = 0;
    if (!ReadFurNumber(p, kind) || m_MarkingGroups.GetSize() >= XSpeciesInfo::c_MaxBalls)
        return false;
    // The group is added before its items are read, so a line with a kind alone still takes a
    // group number. The reference holds because nothing more is appended to m_MarkingGroups in
    // this call.
    MarkingGroup& group = m_MarkingGroups.Append();
    group.kind = kind;
    int32_t ball = 0;
    while (ReadFurNumber(p, ball)) {
        // The colon has to touch the ball number: in "7 :1" ball 7 is listed as a ball, and the
        // line then ends at the colon.
        if (*p == ':') {
            ++p;
            int32_t index = 0;
            // ReadFurNumber would skip blanks by itself, so they are tested for first. Leaving
            // here drops the ball before the colon too.
            if (IsFurBlank(*p) || !ReadFurNumber(p, index))
                break; // "b:" without a number straight after it ends the line
            if (m_Lnz->IsTextBall(ball) && index >= 0)
                group.listedPaintBalls.Append(PBInfo{ball, index, false});
        } else if (m_Lnz->IsTextBall(ball)) {
            group.listedBalls.Append(ball);
        }
        SkipOptionalComma(p);
    }
    return true;
}

bool XFurInfo::Parse(LinezCache& cache)
{
    SetDefaults();
    bool read = false;
    if (cache.SetFilePosition(c_ColorAreasSection)) {
        for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
            // Set before the line is examined, so a line that is then dropped still counts as
            // read.
            read = true;
            ParseColorAreaLine(line);
        }
    }
    if (cache.SetFilePosition(c_PatternSection)) {
        for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
            read = true;
            ParsePatternLine(line);
        }
    }
    if (cache.SetFilePosition(c_MarkingsSection)) {
        // Markings and the factors below leave read alone: a text with only these makes Parse
        // return false, and DoParse then discards the object.
        for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine())
            ParseMarkingLine(line);
    }
    int32_t factor = 0;
    int32_t low = 0, high = 0, def = 0;
    if (cache.SetFilePosition(c_MarkFactorSection) && cache.GetAOneIntLine(factor)) {
        XPhenotype::GetStaticInfo(eTrait_MarkFactor, low, high, def);
        m_MarkFactor = std::clamp(factor, low, high);
    }
    if (cache.SetFilePosition(c_SpotFactorSection) && cache.GetAOneIntLine(factor)) {
        XPhenotype::GetStaticInfo(eTrait_SpotFactor, low, high, def);
        m_SpotFactor = std::clamp(factor, low, high);
    }
    return read;
}

// ---- initialising -----------------------------------------------------------

int32_t XFurInfo::BallCount() const
{
    // Keeps the table sizes within 0 and c_MaxBalls whatever total the description reports.
    return std::clamp(m_Lnz->GetTotalNumOrbel(), 0, XSpeciesInfo::c_MaxBalls);
}

void XFurInfo::Init()
{
    const int32_t n = BallCount();
    m_FurColorTraits.SetSize(n);
    m_BallMarkingGroup.SetSize(n);
    for (int32_t b = 0; b < n; ++b) {
        const int32_t entry = GetBallFurInfoArea(b);
        const int32_t colorArea = m_Lnz->m_ColorArea[b];
        // A mapped colour area beats the explicit entry. Take a ball with colour area 4 and an
        // entry for area 3: if 4 is mapped to area 1 it gets trait 15, if 4 is unmapped it gets
        // 17, and with no entry either it falls to area 0, trait 14. The entry decides alone when
        // the colour area is outside 0 to 14, and with none the ball gets trait 13.
        int32_t area = entry;
        if (colorArea >= 0 && colorArea < c_NumColorAreas) {
            const int32_t mapped = m_ColorAreaMap[colorArea];
            area = mapped >= 0 ? mapped : std::max(entry, 0);
        }
        m_FurColorTraits[b] = static_cast<ETrait>(area >= 0 ? eTrait_FurColor1 + area : eTrait_EyelidColor);
        m_BallMarkingGroup[b] = -1;
    }
    // A ball listed by several groups ends up with the last of them.
    for (int32_t g = 0; g < m_MarkingGroups.GetSize(); ++g) {
        const zqvector<int32_t>& listed = m_MarkingGroups[g].listedBalls;
        for (int32_t i = 0; i < listed.GetSize(); ++i) {
            if (listed[i] >= 0 && listed[i] < n)
                m_BallMarkingGroup[listed[i]] = g;
        }
    }
    m_Initialized = 1;
    // The fixups need the finished trait table to find base colours. Balls go before paint balls,
    // because FixupPaintBalls uses the colour and the ball list that FixupBalls leaves in the
    // group.
    for (int32_t g = 0; g < m_MarkingGroups.GetSize(); ++g) {
        FixupBalls(g);
        FixupPaintBalls(g);
    }
}

void XFurInfo::FixupBalls(int32_t g)
{
    if (g < 0 || g >= m_MarkingGroups.GetSize())
        return;
    MarkingGroup& group = m_MarkingGroups[g];
    // The result is rebuilt from listedBalls, which stays untouched, so the fixup can be repeated
    // after colours or areas change.
    group.color = -1;
    group.balls.RemoveAll();
    // Before Init the group table is empty, which makes n 0 and keeps the write to
    // m_BallMarkingGroup in bounds.
    const int32_t n = std::min(BallCount(), m_BallMarkingGroup.GetSize());
    for (int32_t i = 0; i < group.listedBalls.GetSize(); ++i) {
        const int32_t b = group.listedBalls[i];
        if (b < 0 || b >= n)
            continue;
        const int32_t base = GetBaseFurColor(GetFurColorTraitArea(b));
        const int32_t own = m_Lnz->GetOrigBallColor(b);
        // With an area ball of colour 23 the base is 20; a listed ball of colour 27 lies in the
        // same ramp and so is no marking. Colours outside the ramps have to be equal to count as
        // the same.
        const bool sameRamp = IsRampColor(own) && IsRampColor(base) && RampOfColor(own) == RampOfColor(base);
        if (own == base || sameRamp) {
            m_BallMarkingGroup[b] = -1; // coloured with its area
            continue;
        }
        group.balls.Append(b);
        // Overwritten by each ball that is kept, so the last one sets the group's colour.
        group.color = FirstShade(own);
    }
}

void XFurInfo::FixupPaintBalls(int32_t g)
{
    if (g < 0 || g >= m_MarkingGroups.GetSize())
        return;
    MarkingGroup& group = m_MarkingGroups[g];
    group.paintBalls.RemoveAll();
    const int32_t n = BallCount();
    for (int32_t i = 0; i < group.listedPaintBalls.GetSize(); ++i) {
        const PBInfo& listed = group.listedPaintBalls[i];
        // Parsing checked only that the index is not negative; whether the ball really has that
        // paint ball is settled here.
        if (listed.ball < 0 || listed.ball >= n || listed.index < 0 ||
            listed.index >= m_Lnz->GetTextureInfo(listed.ball).m_PaintBalls.GetSize())
            continue;
        const PaintBallInfo& paint = m_Lnz->GetTextureInfo(listed.ball).m_PaintBalls[listed.index];
        const int32_t pc = FirstShade(paint.GetColor());
        // A paint ball without a colour area has no base to blend into, so it is compared with -1.
        int32_t base = -1;
        if (paint.GetColorArea() >= 0)
            base = GetBaseFurColor(GetFurColorTraitArea(listed.ball));
        // Only a group that got no colour from its balls takes one here, from its first paint ball
        // that stands out from the base.
        if (group.color < 0 && pc != base)
            group.color = pc;
        // Compared by first shade: in a group of colour 40, a paint ball of colour 47 does not
        // differ.
        group.paintBalls.Append(PBInfo{listed.ball, listed.index, pc != group.color});
    }
    // A body-area group finds its body area through its first ball. Without one its paint balls
    // are removed as well, so IsMarkingGroup no longer counts it.
    if (group.kind == c_BodyAreaGroup && group.balls.GetSize() == 0)
        group.paintBalls.RemoveAll();
}

// ---- queries ----------------------------------------------------------------

int32_t XFurInfo::GetBaseFurColor(int32_t area) const
{
    // IsUsed only rules out negative balls, and SetFurColor stores its ball unchecked, so the slot
    // test guards the colour lookup.
    if (!IsUsed(area) || !XSpeciesInfo::IsBallSlot(m_Areas[area].ball))
        return -1;
    return FirstShade(m_Lnz->GetOrigBallColor(m_Areas[area].ball));
}

ETrait XFurInfo::GetFurColorTrait(int32_t ball) const
{
    // The eyelid trait, 13, turns into area -1 in GetFurColorTraitArea, which IsFurArea rejects.
    return ball >= 0 && ball < m_FurColorTraits.GetSize() ? m_FurColorTraits[ball] : eTrait_EyelidColor;
}

bool XFurInfo::IsFurPatternAddball(int32_t ball) const
{
    const int32_t real = m_Lnz->GetNumRealOrbel();
    if (real < 0 || ball < real)
        return false;
    const int32_t k = ball - real;
    // The flag list reaches only as far as the highest ball flagged so far; added balls beyond it
    // are not in the pattern.
    return k < m_PatternFlags.GetSize() && m_PatternFlags[k] != 0;
}

int32_t XFurInfo::GetMarkingGroup(int32_t ball) const
{
    return ball >= 0 && ball < m_BallMarkingGroup.GetSize() ? m_BallMarkingGroup[ball] : -1;
}

const XFurInfo::BallFurInfo* XFurInfo::GetBallFurInfo(int32_t ball) const
{
    // Searches in reading order, so a later entry for the same ball has no effect on its area.
    for (int32_t i = 0; i < m_BallEntries.GetSize(); ++i) {
        if (m_BallEntries[i].ball == ball)
            return &m_BallEntries[i];
    }
    return nullptr;
}

int32_t XFurInfo::GetBallFurInfoArea(int32_t ball) const
{
    const BallFurInfo* entry = GetBallFurInfo(ball);
    return entry != nullptr ? entry->area : -1;
}

const XFurInfo::MarkingGroup* XFurInfo::GetMarkingGroupInfo(int32_t group) const
{
    return group >= 0 && group < m_MarkingGroups.GetSize() ? &m_MarkingGroups[group] : nullptr;
}

bool XFurInfo::IsMarkingGroup(int32_t group) const
{
    const MarkingGroup* info = GetMarkingGroupInfo(group);
    return info != nullptr && IsMarkingGroup(*info);
}

bool XFurInfo::IsPrimaryMarkingGroup(int32_t group) const
{
    return IsMarkingGroup(group) && m_MarkingGroups[group].kind == c_PrimaryGroup;
}

bool XFurInfo::IsPawMarkingGroup(int32_t group) const
{
    return IsMarkingGroup(group) && m_MarkingGroups[group].kind == c_PawGroup;
}

EBodyArea XFurInfo::GetMarkingGroupBodyArea(const MarkingGroup& group) const
{
    // Testing for an empty ball list matters even for a group that counts, since balls[0] is read
    // below.
    if (!IsMarkingGroup(group) || group.kind != c_BodyAreaGroup || group.balls.GetSize() == 0)
        return static_cast<EBodyArea>(0);
    return m_Lnz->GetBodyArea(group.balls[0]);
}

EBodyArea XFurInfo::GetMarkingGroupBodyArea(int32_t group) const
{
    const MarkingGroup* info = GetMarkingGroupInfo(group);
    return info != nullptr ? GetMarkingGroupBodyArea(*info) : static_cast<EBodyArea>(0);
}

const zqvector<int32_t>* XFurInfo::GetMarkingGroupBalls(int32_t group) const
{
    const MarkingGroup* info = GetMarkingGroupInfo(group);
    // The pointer leads into the group itself: Init refills the list behind it, and a new Parse
    // removes the group.
    return info != nullptr ? &info->balls : nullptr;
}

const zqvector<XFurInfo::PBInfo>* XFurInfo::GetMarkingGroupPaintBalls(int32_t group) const
{
    const MarkingGroup* info = GetMarkingGroupInfo(group);
    return info != nullptr ? &info->paintBalls : nullptr;
}

int32_t XFurInfo::GetGroupColor(int32_t group) const
{
    const MarkingGroup* info = GetMarkingGroupInfo(group);
    return info != nullptr ? info->color : -1;
}

bool XFurInfo::IsMarkingPaintBall(const PaintBallSpec& spec) const
{
    for (int32_t g = 0; g < m_MarkingGroups.GetSize(); ++g) {
        // Uses the lists as read, so the answer does not depend on Init and includes paint balls
        // that FixupPaintBalls left out.
        const zqvector<PBInfo>& listed = m_MarkingGroups[g].listedPaintBalls;
        for (int32_t i = 0; i < listed.GetSize(); ++i) {
            if (listed[i].ball == spec.GetBallIndex() && listed[i].index == spec.GetPaintBallIndex())
                return true;
        }
    }
    return false;
}

// ---- the mixer's changes ----------------------------------------------------

void XFurInfo::SetFurColor(int32_t area, int32_t ball)
{
    if (!IsFurArea(area))
        return;
    m_Areas[area].ball = ball;
    // For area 3 this moves ball colour area 3 into fur area 3; other colour areas already mapped
    // there stay.
    m_ColorAreaMap[area] = area;
}

void XFurInfo::SetRampBaseIndex(int32_t area, int32_t rampBase)
{
    if (IsFurArea(area))
        m_Areas[area].rampBase = rampBase;
}

void XFurInfo::SetFurPatternAddball(int32_t ball)
{
    const int32_t real = m_Lnz->GetNumRealOrbel();
    const int32_t k = ball - real;
    if (real < 0 || ball < real || k >= Linez::c_MaxAddBalls)
        return;
    // Flags are stored by added-ball number. With 67 real balls, flagging ball 70 first fills the
    // list with three zeros and then sets entry 3.
    while (m_PatternFlags.GetSize() <= k)
        m_PatternFlags.Append(0);
    m_PatternFlags[k] = 1;
}

void XFurInfo::ChangeFurColorArea(int32_t ball, int32_t /*unused*/)
{
    // The area is the one the last Init worked out. Before Init it is -1 and nothing is added.
    const int32_t area = GetFurColorTraitArea(ball);
    if (IsFurArea(area) && GetBallFurInfo(ball) == nullptr && m_BallEntries.GetSize() < c_MaxBallEntries)
        m_BallEntries.Append(BallFurInfo{area, ball});
}

// ---- writing ----------------------------------------------------------------

void XFurInfo::StreamOut(std::ostream& os) const
{
    os << c_ColorAreasSection << '\n';
    for (int32_t a = 0; a < c_NumFurAreas; ++a) {
        // A line cannot be read back without its ball, so an area lacking one is left out together
        // with its colour areas and entries.
        if (m_Areas[a].ball < 0)
            continue;
        os << a + 1 << ' ' << m_Areas[a].ball;
        // The blank after the colon is needed, because the reader skips the whole word up to the
        // next blank before it looks for the number.
        if (m_Areas[a].rampBase >= 0)
            os << " rampbase: " << m_Areas[a].rampBase + 1;
        for (int32_t c = 0; c < c_NumColorAreas; ++c) {
            if (m_ColorAreaMap[c] == a)
                os << ' ' << c;
        }
        for (int32_t i = 0; i < m_BallEntries.GetSize(); ++i) {
            // The minus sign is what marks the item as a ball when it is read again, ball 0
            // included.
            if (m_BallEntries[i].area == a)
                os << " -" << m_BallEntries[i].ball;
        }
        os << '\n';
    }
    if (m_PatternFlags.GetSize() > 0) {
        os << c_PatternSection << '\n' << c_PatternKeyword;
        const int32_t real = m_Lnz->GetNumRealOrbel();
        for (int32_t i = 0; i < m_PatternFlags.GetSize(); ++i) {
            // Adding the real-ball count turns the flag's position back into the ball number that
            // ParsePatternLine expects.
            if (m_PatternFlags[i] != 0)
                os << ' ' << i + real;
        }
        os << '\n';
    }
}
