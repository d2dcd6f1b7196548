/*
 * Reads, blends and writes a table of shifts and scales indexed by clothing slot. The constructor
 * fills it from section lines, Average blends two other tables into the entries already set here,
 * and StreamOut writes the set entries as lines of the same form. Entry 0 is never written, so Get
 * can return it for a bad slot number.
 */
#include "Figure/ClothingAdjustment.h"

#include <algorithm>
#include <climits>
#include <ios>
#include <string>

#include "Figure/ClothingInfo.h"
#include "Figure/LinezCache.h"
#include "Sound/CDxSound.h"

namespace {

// The slot word: up to a blank or a comma, at most 255 characters.
std::string ReadSlotWord(std::istream& is)
{
    constexpr size_t cMaxWord = 255;
    std::string word;
    is >> std::ws;
    // Peeking leaves a comma in the stream for the SkipOptionalComma that the constructor applies
    // next.
    for (int c = is.peek(); c != std::char_traits<char>::eof() && c != ',' && !std::isspace(c); c = is.peek()) {
        is.get();
        // Characters past the limit are still consumed; otherwise the rest of an overlong word
        // would be read as the x shift.
        if (word.size() < cMaxWord)
            word.push_back(static_cast<char>(c));
    }
    return word;
}

// a + (b - a) * p / 100, in 64 bits so that no operand can overflow, the
// division truncating toward zero; kept within 32 bits.
int32_t AverageShift(int32_t a, int32_t b, int32_t p)
{
    // Only the product is truncated, so the result leans toward a: from 10 to -5 at 50 per cent
    // gives 10 + (-750 / 100) = 3.
    const int64_t v = a + (int64_t{b} - a) * p / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

ClothingAdjustment::ClothingAdjustment(LinezCache& cache)
{
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        myistrstream is(line);
        const std::string word = ReadSlotWord(is);
        is >> SkipOptionalComma;
        const int32_t slot = ClothingInfo::GetType(word.c_str());
        if (!IsSlot(slot)) {
            CDxSound::dsprintf("#### WARNING: [Adjust Clothing] line of no slot dropped: %s", line);
            continue;
        }
        // A fresh point for each line keeps values of an earlier line for the same slot from
        // carrying over.
        CAPoint point;
        ReadLnzInt(is, point.m_X) >> SkipOptionalComma;
        ReadLnzInt(is, point.m_Y) >> SkipOptionalComma;
        ReadLnzInt(is, point.m_Z) >> SkipOptionalComma;
        ReadLnzDouble(is, point.m_Scale);
        point.m_Set = true;
        m_Points[slot] = point;
    }
}

void ClothingAdjustment::Set(int32_t slot, const CAPoint& point)
{
    if (IsSlot(slot))
        m_Points[slot] = point;
}

void ClothingAdjustment::Average(const ClothingAdjustment& a, const ClothingAdjustment& b, int32_t p)
{
    p = std::clamp<int32_t>(p, 0, 100);
    for (int32_t slot = 1; slot < c_NumSlots; ++slot) {
        CAPoint& point = m_Points[slot];
        // Only this table's flag counts: a slot left at its defaults in b still pulls a scale of
        // 1.2 to 1.1 at 50 per cent.
        if (!point.m_Set)
            continue;
        const CAPoint& from = a.m_Points[slot];
        const CAPoint& to = b.m_Points[slot];
        point.m_X = AverageShift(from.m_X, to.m_X, p);
        point.m_Y = AverageShift(from.m_Y, to.m_Y, p);
        point.m_Z = AverageShift(from.m_Z, to.m_Z, p);
        point.m_Scale = from.m_Scale + (to.m_Scale - from.m_Scale) * p / 100.0;
    }
}

void ClothingAdjustment::StreamOut(std::ostream& os) const
{
    // The scale in the default form whatever the stream was set to; the
    // stream's own settings come back afterwards.
    const std::ios_base::fmtflags flags = os.flags();
    const std::streamsize precision = os.precision();
    // Replacing all flags also clears hex or showpos, which would alter the shifts.
    os.flags(std::ios_base::dec | std::ios_base::skipws);
    os.precision(6);
    os << Tag << '\n';
    for (int32_t slot = 1; slot < c_NumSlots; ++slot) {
        const CAPoint& point = m_Points[slot];
        if (point.m_Set)
            os << ClothingInfo::GetTypeName(slot) << ' ' << point.m_X << ' ' << point.m_Y << ' ' << point.m_Z << ' '
               << point.m_Scale << '\n';
    }
    os.flags(flags);
    os.precision(precision);
}
