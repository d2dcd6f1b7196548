#pragma once
// A character's veterinary history: samples of numbered measurements (codes
// are four-character tags, "MATE" = 0x4D415445) with the calendar time each
// was taken. Stand-in of the baby records: it keeps the samples in memory;
// the saved file's history arrives with the baby records.

#include <cstdint>
#include <map>
#include <vector>

class VeterinaryHistory {
public:
    struct Sample {
        int32_t value;
        int32_t time; // calendar seconds
    };

    // Records the value for the code when at least `seconds` have passed
    // since the code's last sample (a code without samples always takes
    // one); true when a sample was taken. The time is the clock service's
    // calendar time.
    bool Record(uint32_t code, int32_t value, int32_t seconds);

    // The code's samples, oldest first; empty when none.
    const std::vector<Sample>& GetSamples(uint32_t code) const;

private:
    std::map<uint32_t, std::vector<Sample>> m_Samples;
};
