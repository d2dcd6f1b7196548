/*
 * Keeps a rolling log of coded samples and biorhythm snapshots, and saves and restores it. Record
 * finds the series for a code, or makes one, and lets AddInfo push out the oldest sample;
 * RecordBiorhythms does the same job for whole snapshots. Each series holds times and values in
 * two parallel arrays, so both must always change together. The StreamIn methods read into locals
 * and touch the members only after the last read has succeeded.
 */
#include "Records/VeterinaryHistory.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "Foundation/StreamIO.h"
#include "Records/FuzloInfo.h"

namespace {

// Times are 32-bit: b - a and t + seconds wrap as 32-bit values (never an
// overflow).
int32_t Difference32(int32_t a, int32_t b)
{
    // The unsigned subtraction gives the right small gap even across the sign change: from
    // 0x7FFFFFFF to 0x80000000 it yields 1.
    return static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
}

int32_t Add32(int32_t t, int32_t seconds)
{
    return static_cast<int32_t>(static_cast<uint32_t>(t) + static_cast<uint32_t>(seconds));
}

// A series' smallest form: code, maximum and the two counts.
constexpr size_t cMinSeriesBytes = 16;
// Nine values and one time, ten 32-bit numbers of 4 bytes each.
constexpr size_t cSnapshotBytes = 40;

// A count, then that many items, each read into a new default one; false
// when the stream failed.
template <class Item>
bool ReadList(std::istream& is, size_t minItemBytes, int32_t maximum, std::vector<std::unique_ptr<Item>>& items)
{
    int32_t count = 0;
    if (!StreamReadCount(is, count, minItemBytes, maximum))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        auto read = std::make_unique<Item>();
        read->StreamIn(is);
        // The item's StreamIn returns nothing, so the stream's state is the only sign of failure.
        // Items read before it stay in the list, which the caller then throws away.
        if (!is)
            return false;
        items.push_back(std::move(read));
    }
    return true;
}

} // namespace

VeterinaryInfo::VeterinaryInfo(uint32_t code, int32_t maxSamples) : m_Code(code), m_MaxSamples(maxSamples)
{
}

void VeterinaryInfo::AddInfo(const XTimestamp& time, int32_t value)
{
    // The test is for equality, so a series already above its maximum loses nothing and grows by
    // one. The second condition keeps a maximum of 0 from removing an element of an empty series.
    if (m_Values.GetSize() == m_MaxSamples && m_Values.GetSize() > 0) {
        m_Values.RemoveAt(0);
        m_Times.RemoveAt(0);
    }
    m_Values.Append(value);
    m_Times.Append(time);
}

void VeterinaryInfo::SynchTime(int32_t seconds)
{
    // Every time moves by the same amount, so the gaps between samples, which Record compares with
    // its minimum, stay as they were.
    for (int32_t i = 0; i < m_Times.GetSize(); ++i)
        m_Times[i] = XTimestamp(Add32(m_Times[i], seconds));
}

void VeterinaryInfo::StreamOut(std::ostream& os) const
{
    StreamWriteU32(os, m_Code);
    StreamWriteI32(os, m_MaxSamples);
    StreamWriteI32(os, m_Times.GetSize());
    for (int32_t i = 0; i < m_Times.GetSize(); ++i)
        m_Times[i].StreamOut(os);
    StreamWriteI32(os, m_Values.GetSize());
    for (int32_t i = 0; i < m_Values.GetSize(); ++i)
        StreamWriteI32(os, m_Values[i]);
}

void VeterinaryInfo::StreamIn(std::istream& is)
{
    uint32_t code = 0;
    int32_t maxSamples = 0;
    int32_t count = 0;
    // A sample is a time and a value: 8 bytes each.
    if (!StreamReadU32(is, code) || !StreamReadI32(is, maxSamples) ||
        !StreamReadCount(is, count, 8, c_MaxSamplesRead))
        return;
    zqvector<XTimestamp> times;
    zqvector<int32_t> values;
    times.SetSize(count);
    values.SetSize(count);
    for (int32_t i = 0; i < count; ++i) {
        times[i].StreamIn(is);
        if (!is)
            return;
    }
    int32_t valueCount = 0;
    if (!StreamReadCount(is, valueCount, 4, c_MaxSamplesRead))
        return;
    // Index i must name the same sample in both arrays, so unequal counts are refused. The stream
    // is failed by hand because the reads themselves succeeded, and callers look only at its
    // state.
    if (valueCount != count) {
        is.setstate(std::ios::failbit);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!StreamReadI32(is, values[i]))
            return;
    }
    // Nothing can fail from here on; every earlier return leaves the series as it was.
    m_Code = code;
    m_MaxSamples = maxSamples;
    m_Times = times;
    m_Values = values;
}

BiorhythmInfo::BiorhythmInfo() : m_SampleTime(XTimestamp()) {}

BiorhythmInfo::BiorhythmInfo(const FuzloInfo& record) : m_SampleTime(XTimestamp())
{
    for (int i = 0; i < c_NumValues; ++i)
        m_Values[i] = record.GetBiorhythms()[i].GetVal();
}

void BiorhythmInfo::StreamOut(std::ostream& os) const
{
    for (int32_t value : m_Values)
        StreamWriteI32(os, value);
    StreamWriteI32(os, m_SampleTime);
}

void BiorhythmInfo::StreamIn(std::istream& is)
{
    // One slot more than the values: indexes 0 to 8 are the biorhythms, index 9 is the sample
    // time.
    int32_t read[c_NumValues + 1];
    for (int32_t& value : read) {
        if (!StreamReadI32(is, value))
            return;
    }
    std::copy(read, read + c_NumValues, m_Values);
    m_SampleTime = read[c_NumValues];
}

VeterinaryHistory::VeterinaryHistory(const VeterinaryHistory& source)
{
    // The history owns its entries through unique_ptr, so each one is cloned; later changes to
    // either history do not reach the other.
    for (const auto& series : source.m_Diagnostics)
        m_Diagnostics.push_back(std::make_unique<VeterinaryInfo>(*series));
    for (const auto& snapshot : source.m_Snapshots)
        m_Snapshots.push_back(std::make_unique<BiorhythmInfo>(*snapshot));
}

int32_t VeterinaryHistory::FindDiagnosticInfo(uint32_t code) const
{
    for (size_t i = 0; i < m_Diagnostics.size(); ++i) {
        if (m_Diagnostics[i]->GetDescriptor() == code)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void VeterinaryHistory::Record(uint32_t code, int32_t value, int32_t minSeconds)
{
    const XTimestamp now;
    const int32_t found = FindDiagnosticInfo(code);
    if (found < 0) {
        auto series = std::make_unique<VeterinaryInfo>(code, VeterinaryInfo::c_DefaultMaxSamples);
        series->AddInfo(now, value);
        m_Diagnostics.push_back(std::move(series));
        return;
    }
    VeterinaryInfo& series = *m_Diagnostics[static_cast<size_t>(found)];
    // The count is tested first because a series read from a stream may be empty and would have no
    // last sample. The gap must exceed the minimum: with minSeconds 60 and a last sample at 1000,
    // a value at 1060 is dropped and one at 1061 is kept. If the clock was set back, the gap is
    // negative, and a minimum of 0 or more drops the value.
    if (series.GetSampleCount() == 0 || Difference32(series.GetLastSampleTime(), now) > minSeconds)
        series.AddInfo(now, value);
}

void VeterinaryHistory::RecordBiorhythms(const FuzloInfo& record)
{
    // This check comes before the eviction, so a second call on the same day does not cost the
    // oldest snapshot.
    if (!m_Snapshots.empty() &&
        XTimestamp(m_Snapshots.back()->GetSampleTime()).dayOfYear() == XTimestamp().dayOfYear())
        return;
    // Exactly ten: a history read with more keeps them all.
    if (m_Snapshots.size() == static_cast<size_t>(c_MaxBiorhythmChecks))
        m_Snapshots.erase(m_Snapshots.begin());
    m_Snapshots.push_back(std::make_unique<BiorhythmInfo>(record));
}

void VeterinaryHistory::SynchTime(int32_t seconds)
{
    for (const auto& series : m_Diagnostics)
        series->SynchTime(seconds);
}

std::vector<VeterinaryHistory::Sample> VeterinaryHistory::GetSamples(uint32_t code) const
{
    std::vector<Sample> samples;
    const int32_t found = FindDiagnosticInfo(code);
    if (found >= 0) {
        const VeterinaryInfo& series = *m_Diagnostics[static_cast<size_t>(found)];
        for (int32_t i = 0; i < series.GetSampleCount(); ++i)
            samples.push_back(Sample{series.GetSampleValue(i), series.GetSampleTime(i)});
    }
    return samples;
}

void VeterinaryHistory::StreamOut(std::ostream& os) const
{
    StreamWriteI32(os, static_cast<int32_t>(m_Diagnostics.size()));
    for (const auto& series : m_Diagnostics)
        series->StreamOut(os);
    StreamWriteI32(os, static_cast<int32_t>(m_Snapshots.size()));
    for (const auto& snapshot : m_Snapshots)
        snapshot->StreamOut(os);
}

void VeterinaryHistory::StreamIn(std::istream& is)
{
    std::vector<std::unique_ptr<VeterinaryInfo>> series;
    std::vector<std::unique_ptr<BiorhythmInfo>> snapshots;
    if (!ReadList(is, cMinSeriesBytes, c_MaxSeriesRead, series) ||
        !ReadList(is, cSnapshotBytes, c_MaxSnapshotsRead, snapshots))
        return;
    // A series read for a code already held goes behind the existing one. FindDiagnosticInfo
    // returns the first match, so Record and GetSamples keep using the earlier series.
    for (auto& read : series)
        m_Diagnostics.push_back(std::move(read));
    for (auto& read : snapshots)
        m_Snapshots.push_back(std::move(read));
}
