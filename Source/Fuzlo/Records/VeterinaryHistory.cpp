#include "Records/VeterinaryHistory.h"

#include "Foundation/XTimestamp.h"

bool VeterinaryHistory::Record(uint32_t code, int32_t value, int32_t seconds)
{
    const XTimestamp now;
    std::vector<Sample>& samples = m_Samples[code];
    // Differences in 64 bits: a saved time far from now never overflows.
    if (!samples.empty() &&
        static_cast<int64_t>(static_cast<int32_t>(now)) - samples.back().time < static_cast<int64_t>(seconds))
        return false;
    samples.push_back(Sample{value, static_cast<int32_t>(now)});
    return true;
}

const std::vector<VeterinaryHistory::Sample>& VeterinaryHistory::GetSamples(uint32_t code) const
{
    static const std::vector<Sample> s_None;
    const auto found = m_Samples.find(code);
    return found != m_Samples.end() ? found->second : s_None;
}
