// The saved record of a figure's colour changes and its stream form (see
// the header for the byte layout).

#include "Figure/PetSavedColorInfo.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "Foundation/StreamIO.h"

void PetSavedColorInfo::SetToDefault()
{
    m_Valid = false;
    m_Imported = false;
    m_EyelidColor = -1;
    std::fill(std::begin(m_Changed), std::end(m_Changed), false);
    // A colour of -1 means the group keeps its own, so it must differ from every palette index.
    // The ball colours can be plain 0 because m_Changed decides whether they count.
    std::fill(std::begin(m_GroupColors), std::end(m_GroupColors), -1);
    std::fill(std::begin(m_Colors), std::end(m_Colors), 0);
}

void PetSavedColorInfo::StreamOut(std::ostream& os) const
{
    const unsigned char flags[2] = {static_cast<unsigned char>(m_Valid), static_cast<unsigned char>(m_Imported)};
    StreamWriteBytes(os, flags, sizeof flags);
    StreamWriteI32(os, m_EyelidColor);
    // The flags are copied to bytes so that the stream holds exactly one 0 or 1 per ball, whatever
    // size the compiler gives bool.
    unsigned char changed[cNumBalls];
    for (int32_t i = 0; i < cNumBalls; ++i)
        changed[i] = m_Changed[i] ? 1 : 0;
    StreamWriteI32(os, cNumBalls);
    StreamWriteBytes(os, changed, sizeof changed);
    StreamWriteI32(os, cNumGroups);
    for (int32_t g : m_GroupColors)
        StreamWriteI32(os, g);
    StreamWriteI32(os, cNumBalls);
    for (int32_t c : m_Colors)
        StreamWriteI32(os, c);
}

namespace {

// Reads a table's count; false (stream failed) when it does not fit the
// table of `capacity` entries.
bool ReadCount(std::istream& is, int32_t capacity, int32_t& count)
{
    if (!StreamReadI32(is, count))
        return false;
    if (count < 0 || count > capacity) {
        is.setstate(std::ios_base::failbit);
        return false;
    }
    return true;
}

// A count below capacity is accepted: with a count of 10 for 15 groups, entries 0 to 9 are read
// and 10 to 14 stay untouched.
bool ReadInts(std::istream& is, int32_t* table, int32_t capacity)
{
    int32_t count = 0;
    if (!ReadCount(is, capacity, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!StreamReadI32(is, table[i]))
            return false;
    return true;
}

} // namespace

void PetSavedColorInfo::StreamIn(std::istream& is)
{
    // Read into a copy; entries past a short table keep what they held.
    PetSavedColorInfo read = *this;
    // The fields must be read in the order StreamOut writes them, since the stream carries no
    // tags. Any failed step ends the whole read.
    auto readAll = [&]() {
        unsigned char flags[2];
        if (!StreamReadBytes(is, flags, sizeof flags) || !StreamReadI32(is, read.m_EyelidColor))
            return false;
        read.m_Valid = flags[0] != 0;
        read.m_Imported = flags[1] != 0;
        int32_t count = 0;
        unsigned char changed[cNumBalls];
        // ReadCount has to succeed first: its limit of cNumBalls is what keeps the byte read
        // inside the local buffer.
        if (!ReadCount(is, cNumBalls, count) || !StreamReadBytes(is, changed, static_cast<size_t>(count)))
            return false;
        for (int32_t i = 0; i < count; ++i)
            read.m_Changed[i] = changed[i] != 0;
        return ReadInts(is, read.m_GroupColors, cNumGroups) && ReadInts(is, read.m_Colors, cNumBalls);
    };
    if (!readAll()) {
        is.setstate(std::ios_base::failbit);
        // The earlier contents are dropped too, so after a failure the record holds the defaults,
        // not its old colours.
        SetToDefault();
        return;
    }
    *this = read;
}

// Colours of balls left unmarked keep their old values in m_Colors, which is harmless as m_Changed
// is cleared first.
void PetSavedColorInfo::ImportFuzloIColor(int32_t eyelidColor, const int32_t* colors, int32_t count)
{
    std::fill(std::begin(m_GroupColors), std::end(m_GroupColors), -1);
    std::fill(std::begin(m_Changed), std::end(m_Changed), false);
    // A null list counts as empty, a count of 700 becomes 645 and a negative one 0, so the loop
    // stays inside both arrays.
    const int32_t n = colors == nullptr ? 0 : std::clamp(count, 0, cNumBalls);
    for (int32_t i = n - 1; i >= 0; --i) {
        if (colors[i] >= 0) {
            m_Changed[i] = true;
            m_Colors[i] = colors[i];
        }
    }
    m_EyelidColor = eyelidColor;
    m_Valid = true;
    m_Imported = true;
}
