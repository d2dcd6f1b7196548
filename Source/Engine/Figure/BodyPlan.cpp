/*
 * Sorts a figure's balls into body areas and answers questions about a ball from its area.
 * Built-in area tables for three species are unpacked once and copied in; a description's text can
 * then override them and supply the key balls and eyes. The per-area counts and the tongue flags
 * are derived from those tables, so they hold only after the matching fixup has run. The
 * classification queries read the area table directly and do not use the counts. Writing goes the
 * other way, turning the tables back into text sections.
 */
#include "Figure/BodyPlan.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>

#include "Figure/LinezCache.h"
#include "Figure/XSkeleton.h"

// Indexed by EBodyArea, so the rows must stay in the order of that enum. Row 16, the tongue, has
// no section and so can't be set from text, yet its balls still count as head balls.
const XSpeciesInfo::BodyAreaInfo XSpeciesInfo::c_BodyAreaInfo[c_NumBodyAreas] = {
    {nullptr, false},
    {"[Body Balls]", false},
    {"[Right Leg Balls]", false},
    {"[Left Leg Balls]", false},
    {"[Right Hand Balls]", false},
    {"[Left Hand Balls]", false},
    {"[Right Foot Balls]", false},
    {"[Left Foot Balls]", false},
    {"[Head Balls]", true},
    {"[Right Arm Balls]", false},
    {"[Left Arm Balls]", false},
    {"[Right Ear Balls]", true},
    {"[Left Ear Balls]", true},
    {"[Tail Balls]", false},
    {"[Whisker Balls]", true},
    {"[Jowlz Balls]", true},
    {nullptr, true},
    {"[Right Brow Balls]", true},
    {"[Left Brow Balls]", true},
    {"[Extra Balls]", false},
    {"[Extra Head Balls]", true},
};

namespace {

// The default body areas of the species with a fixed ball layout, written as
// "area: balls" groups; balls not listed are in area 0.
const char c_CatAreas[] =
    "1: 2, 3, 6; 2: 1, 26, 33; 3: 0, 25, 32; 4: 19-21, 23; 5: 16-18, 22; "
    "6: 35, 42, 52-54; 7: 34, 41, 49-51; 8: 14, 15, 24, 27, 28, 36; 9: 13, 39, 64; "
    "10: 12, 38, 63; 11: 10, 11; 12: 8, 9; 13: 43-48; 14: 57-62; "
    "15: 4, 5, 7, 29-31, 37, 40; 16: 55, 56; 0: 65, 66";
const char c_DogAreas[] =
    "1: 48-50; 2: 24, 40, 43; 3: 0, 16, 19; 4: 33-35, 37; 5: 9-11, 13; "
    "6: 36, 44-46; 7: 12, 20-22; 8: 8, 14, 32, 38, 52, 54; 9: 31, 42, 47; "
    "10: 7, 18, 23; 11: 28-30; 12: 4-6; 13: 57-62; 15: 15, 17, 39, 41, 51, 53, 55, 56; "
    "16: 63, 64; 17: 25-27; 18: 1-3; 0: 65, 66";
const char c_BabyAreas[] =
    "1: 0-6, 10, 11, 32-34, 59-62, 64-67, 70-72, 81, 87, 94, 95, 102-107, 118; "
    "4: 48, 50, 52, 54, 56, 58, 89, 91, 93, 99, 101, 119; "
    "5: 47, 49, 51, 53, 55, 57, 88, 90, 92, 98, 100; "
    "8: 7-9, 12-29, 35-46, 63, 68, 69, 73-80, 82-86, 96, 97, 108-115; "
    "9: 31, 117; 10: 30, 116";

// One more than the highest ball named in the cat and dog tables, 66. FillAreas drops balls at or
// above the count it is given, so a longer table needs a larger count here.
constexpr int32_t c_CatDogBallCount = 67;
constexpr int32_t c_BabyBallCount = 120;

// Fills areas[0..count-1] from the written table.
void FillAreas(const char* table, EBodyArea* areas, int32_t count)
{
    // Clears everything first, because the table need not name every ball.
    std::fill(areas, areas + count, eBodyArea_None);
    // Walks the text once, group by group. For "4: 19-21, 23" it reads area 4, steps over the
    // colon, fills 19 to 21, sees the comma, fills 23 and leaves the inner loop at the semicolon.
    // The text must be well formed: the colon is skipped without being checked.
    const char* p = table;
    while (*p != '\0') {
        char* end = nullptr;
        const long area = std::strtol(p, &end, 10);
        p = end + 1; // past ':'
        for (;;) {
            const long first = std::strtol(p, &end, 10);
            // A single number is a range of one ball; a dash directly after it replaces the end of
            // the range.
            long last = first;
            p = end;
            if (*p == '-') {
                last = std::strtol(p + 1, &end, 10);
                p = end;
            }
            for (long b = first; b <= last && b < count; ++b)
                areas[b] = static_cast<EBodyArea>(area);
            while (*p == ' ')
                ++p;
            if (*p != ',')
                break;
            ++p;
        }
        while (*p == ';' || *p == ' ')
            ++p;
    }
}

struct DefaultAreas {
    EBodyArea cat[c_CatDogBallCount];
    EBodyArea dog[c_CatDogBallCount];
    EBodyArea baby[c_BabyBallCount];
    DefaultAreas()
    {
        FillAreas(c_CatAreas, cat, c_CatDogBallCount);
        FillAreas(c_DogAreas, dog, c_CatDogBallCount);
        FillAreas(c_BabyAreas, baby, c_BabyBallCount);
    }
};

const DefaultAreas& Defaults()
{
    // The tables are parsed on the first call and shared by every later one.
    static const DefaultAreas s_Defaults;
    return s_Defaults;
}

// A ball number read from a text: kept when it names a row of the per-ball
// tables, else -1 (none).
int32_t CheckedBall(int32_t ball)
{
    return XSpeciesInfo::IsBallSlot(ball) ? ball : -1;
}

} // namespace

XSpeciesInfo& XSpeciesInfo::SetDefaults()
{
    m_Valid = false;
    // With -1 real balls and no added ones the total is -1, so IsValidBallIndex is false for every
    // ball until the counts are set.
    m_NumRealOrbel = -1;
    m_NumAddedOrbel = 0;
    m_BaseNumAddedOrbel = 0;
    m_LnzVersion = 1;
    m_Species = eSpecies_None;
    std::fill(m_BallsPerArea, m_BallsPerArea + c_NumBodyAreas, 0);
    m_NumHeadBalls = 0;
    std::fill(m_BodyArea, m_BodyArea + c_MaxBalls, eBodyArea_None);
    SetKeyBallsDefaults();
    m_REye = -1;
    m_LEye = -1;
    m_RIris = -1;
    m_LIris = -1;
    return *this;
}

void XSpeciesInfo::SetKeyBallsDefaults()
{
    std::fill(m_KeyBalls, m_KeyBalls + c_NumKeyBalls, -1);
    m_HasTongue = false;
    m_HasChinAndTongue = false;
    m_HasJawAndTongue = false;
}

void XSpeciesInfo::InitBodyAreaDefaults()
{
    // Changes the area table only. The counts per area stay as they were until FixupBodyAreas
    // runs.
    const DefaultAreas& d = Defaults();
    switch (GetSpecies()) {
    case eSpecies_Cat:
        std::copy(d.cat, d.cat + c_CatDogBallCount, m_BodyArea);
        break;
    case eSpecies_Dog:
        std::copy(d.dog, d.dog + c_CatDogBallCount, m_BodyArea);
        break;
    case eSpecies_Baby:
        std::copy(d.baby, d.baby + c_BabyBallCount, m_BodyArea);
        break;
    default:
        break;
    }
}

void XSpeciesInfo::FixupTongueFlags()
{
    // Both tongue balls are needed for any of the flags; the chin and jaw flags each ask for one
    // more ball on top.
    m_HasTongue = m_KeyBalls[eKeyBall_Tongue1] >= 0 && m_KeyBalls[eKeyBall_Tongue2] >= 0;
    m_HasChinAndTongue = m_HasTongue && m_KeyBalls[eKeyBall_Chin] >= 0;
    m_HasJawAndTongue = m_HasTongue && m_KeyBalls[eKeyBall_Jaw] >= 0;
}

void XSpeciesInfo::ParseKeyBalls(LinezCache& cache)
{
    if (cache.SetFilePosition("[Key Balls]")) {
        // The section replaces the whole set: slots after its last line become -1 and do not keep
        // earlier values.
        SetKeyBallsDefaults();
        for (int32_t i = 0; i < c_NumKeyBalls; ++i) {
            int32_t ball = -1;
            if (!cache.GetAOneIntLine(ball))
                break;
            m_KeyBalls[i] = CheckedBall(ball);
        }
    }
    // Runs even without the section, so the flags also match key balls that were set before this
    // call.
    FixupTongueFlags();
    if (cache.SetFilePosition("[Eyes]")) {
        // The current balls are passed in, so a value the reader leaves untouched stays as it was.
        int32_t a = m_REye;
        int32_t b = m_LEye;
        cache.GetATwoIntLine(a, b);
        m_REye = CheckedBall(a);
        m_LEye = CheckedBall(b);
        a = m_RIris;
        b = m_LIris;
        cache.GetATwoIntLine(a, b);
        m_RIris = CheckedBall(a);
        m_LIris = CheckedBall(b);
    }
}

void XSpeciesInfo::ParseBodyAreas(LinezCache& cache)
{
    // A cat, dog or baby text of version 1 keeps the areas already in the table, and its area
    // sections are not looked at.
    if (m_Species == eSpecies_None || m_LnzVersion > 1) {
        for (int32_t area = 1; area < c_NumBodyAreas; ++area) {
            const char* section = c_BodyAreaInfo[area].section;
            if (section == nullptr || !cache.SetFilePosition(section))
                continue;
            int32_t ball = -1;
            // Balls named here override their earlier area and the others keep theirs. Sections
            // are taken by area number, not by their order in the text, so a ball listed under
            // both area 2 and area 9 ends in area 9.
            while (cache.GetAOneIntLine(ball)) {
                if (IsBallSlot(ball))
                    m_BodyArea[ball] = static_cast<EBodyArea>(area);
            }
        }
    }
    FixupBodyAreas();
}

void XSpeciesInfo::FixupBodyAreas()
{
    // Counts from zero, so it can be repeated after any change to the areas. The real and added
    // ball counts must be set first, since they decide how many table rows are counted.
    std::fill(m_BallsPerArea, m_BallsPerArea + c_NumBodyAreas, 0);
    const int32_t total = std::min(GetTotalNumOrbel(), c_MaxBalls);
    for (int32_t ball = 0; ball < total; ++ball) {
        const EBodyArea area = m_BodyArea[ball];
        // The area table can be written from outside through SetBodyArea, so a value is checked
        // before it serves as an index.
        if (IsArea(area))
            ++m_BallsPerArea[area];
    }
    m_NumHeadBalls = 0;
    for (int32_t area = 0; area < c_NumBodyAreas; ++area) {
        if (c_BodyAreaInfo[area].head)
            m_NumHeadBalls += m_BallsPerArea[area];
    }
}

void XSpeciesInfo::StreamOut(std::ostream& os) const
{
    if (m_Species == eSpecies_None) {
        for (int32_t area = 1; area < c_NumBodyAreas; ++area) {
            // Relies on the counts from FixupBodyAreas: an area whose count is still 0 is left out
            // even if balls were assigned to it since.
            if (c_BodyAreaInfo[area].section == nullptr || m_BallsPerArea[area] <= 0)
                continue;
            os << c_BodyAreaInfo[area].section << '\n';
            // Only real balls are listed; added balls are not written.
            const int32_t real = std::min(m_NumRealOrbel, c_MaxBalls);
            for (int32_t ball = 0; ball < real; ++ball) {
                if (m_BodyArea[ball] == area)
                    os << ball << '\n';
            }
        }
    }
    os << "[Eyes]\n";
    os << m_REye << ' ' << m_LEye << '\n';
    os << m_RIris << ' ' << m_LIris << '\n';
    // Finds one past the last used slot. Unused slots before it are written as -1, because
    // ParseKeyBalls assigns slots by line position: with only slots 0 and 2 set, n is 3 and the
    // second line is -1.
    int32_t n = 0;
    for (int32_t i = 0; i < c_NumKeyBalls; ++i) {
        if (m_KeyBalls[i] != -1)
            n = i + 1;
    }
    if (n > 0) {
        os << "[Key Balls]\n";
        for (int32_t i = 0; i < n; ++i)
            os << m_KeyBalls[i] << '\n';
    }
}

const XSkeleton& XSpeciesInfo::GetSkeleton() const
{
    return XSkeleton::Get(GetSpecies());
}

bool XSpeciesInfo::IsAnEarBall(int32_t ball) const
{
    const EBodyArea a = GetBodyArea(ball);
    return a == eBodyArea_RightEar || a == eBodyArea_LeftEar;
}

bool XSpeciesInfo::IsAnArmLBall(int32_t ball) const
{
    const EBodyArea a = GetBodyArea(ball);
    return a == eBodyArea_LeftArm || a == eBodyArea_LeftHand;
}

bool XSpeciesInfo::IsAnArmRBall(int32_t ball) const
{
    const EBodyArea a = GetBodyArea(ball);
    return a == eBodyArea_RightArm || a == eBodyArea_RightHand;
}

bool XSpeciesInfo::IsAFootBall(int32_t ball) const
{
    // Hands count as feet here, as they do for the feet-size trait in IsBallPartOf.
    const EBodyArea a = GetBodyArea(ball);
    return a == eBodyArea_RightFoot || a == eBodyArea_LeftFoot || a == eBodyArea_RightHand ||
           a == eBodyArea_LeftHand;
}

bool XSpeciesInfo::IsATorsoBall(int32_t ball) const
{
    if (IsAnArmLBall(ball) || IsAnArmRBall(ball) || IsAHeadBall(ball))
        return true;
    return ball == 10 || ball == 11 || ball == 94 || ball == 95 || ball == 122;
}

bool XSpeciesInfo::IsBallPartOf(int32_t ball, ETrait trait) const
{
    // A ball number outside the table gives area 0, which no trait claims, so the answer is false.
    const EBodyArea a = GetBodyArea(ball);
    switch (trait) {
    case eTrait_EarSize:
        return a == eBodyArea_RightEar || a == eBodyArea_LeftEar;
    case eTrait_HeadSize:
        // Ears and whiskers are head areas too, but have size traits of their own. Leaving them
        // out keeps the groups apart, so no area belongs to two traits.
        return c_BodyAreaInfo[a].head && a != eBodyArea_RightEar && a != eBodyArea_LeftEar &&
               a != eBodyArea_Whisker;
    case eTrait_WhiskerSize:
        return a == eBodyArea_Whisker;
    case eTrait_FeetSize:
        return a == eBodyArea_RightHand || a == eBodyArea_LeftHand || a == eBodyArea_RightFoot ||
               a == eBodyArea_LeftFoot;
    case eTrait_LegSize:
        return a == eBodyArea_RightLeg || a == eBodyArea_LeftLeg || a == eBodyArea_RightArm ||
               a == eBodyArea_LeftArm;
    case eTrait_TailSize:
        return a == eBodyArea_Tail;
    case eTrait_BodySize:
        return a == eBodyArea_Body;
    default:
        return false;
    }
}

ETrait XSpeciesInfo::GetTraitFromBall(int32_t ball) const
{
    // IsBallPartOf is virtual, so a derived class can change the result, and the lowest trait
    // number wins if it lets groups overlap. The version here claims nothing for the fur pattern,
    // and balls in area 0 or 19 end up as eTrait_None.
    for (int32_t t = eTrait_EarSize; t <= eTrait_FurPattern; ++t) {
        if (IsBallPartOf(ball, static_cast<ETrait>(t)))
            return static_cast<ETrait>(t);
    }
    return eTrait_None;
}
