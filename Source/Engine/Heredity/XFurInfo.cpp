#include "Heredity/XFurInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "Figure/Linez.h"
#include "Figure/LinezCache.h"

namespace {

const char c_ColorAreasSection[] = "[Fur Color Areas]";
const char c_PatternSection[] = "[Fur Pattern Balls]";
const char c_PatternKeyword[] = "addballs:";

void SkipBlanksAndComma(const char*& p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == ',')
        ++p;
    while (*p == ' ' || *p == '\t')
        ++p;
}

// A decimal number at p (sign allowed); false when there is none.
bool ReadNumber(const char*& p, long& value)
{
    char* end = nullptr;
    value = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    p = end;
    return true;
}

} // namespace

XFurInfo::XFurInfo(Linez& lnz) : m_Lnz(&lnz)
{
    SetDefaults();
}

XFurInfo::XFurInfo(const XFurInfo& other, Linez& lnz)
    : m_Lnz(&lnz), m_BallEntries(other.m_BallEntries), m_PatternFlags(other.m_PatternFlags),
      m_MarkFactor(other.m_MarkFactor), m_SpotFactor(other.m_SpotFactor),
      m_FurColorTraits(other.m_FurColorTraits), m_Initialized(other.m_Initialized)
{
    std::copy(other.m_Areas, other.m_Areas + c_NumFurAreas, m_Areas);
    std::copy(other.m_ColorAreaMap, other.m_ColorAreaMap + c_NumColorAreas, m_ColorAreaMap);
}

void XFurInfo::SetDefaults()
{
    std::fill(m_Areas, m_Areas + c_NumFurAreas, FurArea());
    std::fill(m_ColorAreaMap, m_ColorAreaMap + c_NumColorAreas, -1);
    m_BallEntries.RemoveAll();
    m_PatternFlags.RemoveAll();
    m_MarkFactor = 100;
    m_SpotFactor = 100;
    m_FurColorTraits.RemoveAll();
    m_Initialized = 0;
}

void XFurInfo::DoParse(XFurInfo*& info, Linez& lnz, LinezCache& cache)
{
    delete info;
    info = nullptr;
    auto* fresh = new XFurInfo(lnz);
    if (fresh->Parse(cache))
        info = fresh;
    else
        delete fresh;
}

bool XFurInfo::ParseColorAreaLine(const char* line)
{
    const char* p = line;
    long area = 0;
    long ball = 0;
    SkipBlanksAndComma(p);
    if (!ReadNumber(p, area) || area < 1 || area > c_NumFurAreas)
        return false;
    SkipBlanksAndComma(p);
    if (!ReadNumber(p, ball) || !XSpeciesInfo::IsBallSlot(static_cast<int32_t>(ball)))
        return false;
    FurArea& entry = m_Areas[area - 1];
    entry.ball = static_cast<int32_t>(ball);
    SkipBlanksAndComma(p);
    if (*p == 'r') {
        while (*p != '\0' && *p != ' ' && *p != '\t')
            ++p;
        SkipBlanksAndComma(p);
        long rampBase = 0;
        if (ReadNumber(p, rampBase) && rampBase >= 1 && rampBase <= c_NumFurAreas)
            entry.rampBase = static_cast<int32_t>(rampBase - 1);
    }
    for (;;) {
        SkipBlanksAndComma(p);
        if (*p == '\0')
            break;
        const bool explicitBall = *p == '-';
        long value = 0;
        if (!ReadNumber(p, value))
            break; // not a number: the rest of the line is not read
        if (explicitBall) {
            const long b = value <= 0 && value > -XSpeciesInfo::c_MaxBalls ? -value : -1;
            if (XSpeciesInfo::IsBallSlot(static_cast<int32_t>(b)))
                m_BallEntries.Append(BallFurInfo{static_cast<int32_t>(area - 1), static_cast<int32_t>(b)});
        } else if (value >= 0 && value < c_NumColorAreas) {
            m_ColorAreaMap[value] = static_cast<int32_t>(area - 1);
        }
    }
    return true;
}

bool XFurInfo::Parse(LinezCache& cache)
{
    SetDefaults();
    bool read = false;
    if (cache.SetFilePosition(c_ColorAreasSection)) {
        for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine())
            read = ParseColorAreaLine(line) || read;
    }
    if (cache.SetFilePosition(c_PatternSection)) {
        const int32_t real = m_Lnz->GetNumRealOrbel();
        for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
            read = true;
            if (std::strncmp(line, c_PatternKeyword, sizeof c_PatternKeyword - 1) != 0)
                continue;
            const char* p = line + sizeof c_PatternKeyword - 1;
            for (;;) {
                SkipBlanksAndComma(p);
                long ball = 0;
                if (!ReadNumber(p, ball))
                    break;
                // Only the description's added balls form the pattern.
                if (real >= 0 && ball >= real && ball - real < m_Lnz->GetNumAddedOrbel())
                    SetFurPatternAddball(static_cast<int32_t>(ball));
            }
        }
    }
    int32_t factor = 0;
    if (cache.SetFilePosition("[Marking Factor]") && cache.GetAOneIntLine(factor))
        m_MarkFactor = std::clamp(factor, 0, 100);
    if (cache.SetFilePosition("[Spot Factor]") && cache.GetAOneIntLine(factor))
        m_SpotFactor = std::clamp(factor, 0, 100);
    return read;
}

void XFurInfo::SetFurPatternAddball(int32_t ball)
{
    const int32_t k = ball - m_Lnz->GetNumRealOrbel();
    if (m_Lnz->GetNumRealOrbel() < 0 || k < 0 || k >= Linez::c_MaxAddBalls)
        return;
    while (m_PatternFlags.GetSize() <= k)
        m_PatternFlags.Append(0);
    m_PatternFlags[k] = 1;
}

bool XFurInfo::IsFurPatternAddball(int32_t ball) const
{
    const int32_t real = m_Lnz->GetNumRealOrbel();
    if (real < 0 || ball < real)
        return false;
    const int32_t k = ball - real;
    return k < m_PatternFlags.GetSize() && m_PatternFlags[k] != 0;
}

void XFurInfo::Init()
{
    const int32_t n = std::clamp(m_Lnz->GetTotalNumOrbel(), 0, XSpeciesInfo::c_MaxBalls);
    m_FurColorTraits.SetSize(n);
    for (int32_t b = 0; b < n; ++b) {
        int32_t entry = -1;
        for (int32_t i = 0; i < m_BallEntries.GetSize(); ++i) {
            if (m_BallEntries[i].ball == b) {
                entry = m_BallEntries[i].area;
                break;
            }
        }
        const int32_t colorArea = m_Lnz->m_ColorArea[b];
        int32_t area = entry;
        if (colorArea >= 0 && colorArea < c_NumColorAreas) {
            const int32_t mapped = m_ColorAreaMap[colorArea];
            area = mapped >= 0 ? mapped : (entry >= 0 ? entry : 0);
        }
        m_FurColorTraits[b] = area >= 0 ? 14 + area : 13;
    }
    m_Initialized = 1;
}

int32_t XFurInfo::GetFurColorTrait(int32_t ball) const
{
    return ball >= 0 && ball < m_FurColorTraits.GetSize() ? m_FurColorTraits[ball] : 13;
}

void XFurInfo::StreamOut(std::ostream& os) const
{
    os << c_ColorAreasSection << '\n';
    for (int32_t a = 0; a < c_NumFurAreas; ++a) {
        if (m_Areas[a].ball < 0)
            continue;
        os << a + 1 << ' ' << m_Areas[a].ball;
        if (m_Areas[a].rampBase >= 0)
            os << " rampbase: " << m_Areas[a].rampBase + 1;
        for (int32_t c = 0; c < c_NumColorAreas; ++c) {
            if (m_ColorAreaMap[c] == a)
                os << ' ' << c;
        }
        for (int32_t i = 0; i < m_BallEntries.GetSize(); ++i) {
            if (m_BallEntries[i].area == a)
                os << " -" << m_BallEntries[i].ball;
        }
        os << '\n';
    }
    if (m_PatternFlags.GetSize() > 0) {
        os << c_PatternSection << '\n' << c_PatternKeyword;
        const int32_t real = m_Lnz->GetNumRealOrbel();
        for (int32_t i = 0; i < m_PatternFlags.GetSize(); ++i) {
            if (m_PatternFlags[i] != 0)
                os << ' ' << i + real;
        }
        os << '\n';
    }
}
