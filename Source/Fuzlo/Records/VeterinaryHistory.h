#pragma once
// A baby's or pet's health log: bounded series of numbered diagnostic
// samples (one VeterinaryInfo per code, codes being four-character tags,
// "MATE" = 0x4D415445) and at most one snapshot of the nine biorhythm values
// a day (BiorhythmInfo, ten kept).
//
// Stream forms, little-endian, no padding:
//
//   VeterinaryInfo      code u32, maximum i32, time count n i32, n times
//                       (i32 seconds, oldest first), value count m i32,
//                       m values i32 (oldest first); n and m are equal
//   BiorhythmInfo       nine values i32 in biorhythm order, then the sample
//                       time i32 (40 bytes)
//   VeterinaryHistory   series count k i32, k series, snapshot count b i32,
//                       b snapshots
//
// An empty history is 8 bytes. Reading refuses a negative count, one the
// bytes left cannot hold, one above the limits below and a series whose
// counts differ; the stream then fails and the record keeps what it held.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "Foundation/XTimestamp.h"
#include "Foundation/zqvector.h"

class FuzloInfo;

class VeterinaryInfo {
public:
    static constexpr int32_t c_DefaultMaxSamples = 30;
    // The most samples a series read from a stream may hold. The program
    // keeps 30 to a series; a series read with more keeps them and grows
    // by one a sample, so the limit leaves room for years of that.
    static constexpr int32_t c_MaxSamplesRead = 1 << 20;

    // Code four spaces, maximum 30, no samples.
    VeterinaryInfo() : VeterinaryInfo(0x20202020, c_DefaultMaxSamples) {}
    VeterinaryInfo(uint32_t code, int32_t maxSamples);
    VeterinaryInfo(const VeterinaryInfo& source) = default;
    VeterinaryInfo& operator=(const VeterinaryInfo&) = delete;

    // Appends a sample, first dropping the oldest when the series holds its
    // maximum.
    void AddInfo(const XTimestamp& time, int32_t value);
    // Moves every sample time by the seconds.
    void SynchTime(int32_t seconds);
    // The newest sample's time; the series must hold a sample.
    XTimestamp GetLastSampleTime() const { return m_Times[m_Times.GetSize() - 1]; }
    uint32_t GetDescriptor() const { return m_Code; }
    int32_t GetMaxSamples() const { return m_MaxSamples; }
    int32_t GetSampleCount() const { return m_Values.GetSize(); }
    XTimestamp GetSampleTime(int32_t i) const { return m_Times[i]; }
    int32_t GetSampleValue(int32_t i) const { return m_Values[i]; }

    void StreamOut(std::ostream& os) const;
    void StreamIn(std::istream& is);

private:
    uint32_t m_Code;
    int32_t m_MaxSamples;
    zqvector<XTimestamp> m_Times;
    zqvector<int32_t> m_Values;
};

class BiorhythmInfo {
public:
    static constexpr int c_NumValues = 9;

    // Taken now; every value 0.
    BiorhythmInfo();
    // Taken now from the record's first nine biorhythms.
    explicit BiorhythmInfo(const FuzloInfo& record);

    int32_t GetSampleTime() const { return m_SampleTime; }
    int32_t GetValue(int i) const { return m_Values[i]; }

    void StreamOut(std::ostream& os) const;
    void StreamIn(std::istream& is);

private:
    int32_t m_SampleTime;
    int32_t m_Values[c_NumValues] = {};
};

class VeterinaryHistory {
public:
    static constexpr int32_t c_MaxBiorhythmChecks = 10;
    // The most series and snapshots a history read from a stream may hold.
    // The program makes a series per code it records (one so far) and keeps
    // ten snapshots; a history read with more keeps them and grows by one
    // snapshot a day, so the snapshot limit leaves room for centuries.
    static constexpr int32_t c_MaxSeriesRead = 1 << 16;
    static constexpr int32_t c_MaxSnapshotsRead = 1 << 20;

    VeterinaryHistory() = default;
    VeterinaryHistory(const VeterinaryHistory& source);
    VeterinaryHistory& operator=(const VeterinaryHistory&) = delete;

    // Index of the first series of the code, or -1.
    int32_t FindDiagnosticInfo(uint32_t code) const;
    // Records the value under the code now. A code's first sample always
    // goes in; a later one only when more than `minSeconds` have passed since
    // the code's newest sample (a 32-bit difference of the times).
    void Record(uint32_t code, int32_t value, int32_t minSeconds);
    // Takes a snapshot of the record's biorhythms unless the newest one was
    // taken on the same day of the year (local time; the year is not
    // compared). Holding exactly ten, the oldest makes way.
    void RecordBiorhythms(const FuzloInfo& record);
    // Moves every diagnostic sample time by the seconds; snapshots keep
    // their times.
    void SynchTime(int32_t seconds);

    int32_t GetDiagnosticCount() const { return static_cast<int32_t>(m_Diagnostics.size()); }
    const VeterinaryInfo& GetDiagnostic(int32_t i) const { return *m_Diagnostics[static_cast<size_t>(i)]; }
    int32_t GetBiorhythmCount() const { return static_cast<int32_t>(m_Snapshots.size()); }
    const BiorhythmInfo& GetBiorhythmInfo(int32_t i) const { return *m_Snapshots[static_cast<size_t>(i)]; }

    // A reading aid: the samples of the code, oldest first; empty when none.
    struct Sample {
        int32_t value;
        int32_t time; // calendar seconds
    };
    std::vector<Sample> GetSamples(uint32_t code) const;

    void StreamOut(std::ostream& os) const;
    // Appends the series and snapshots read to those held, once all were
    // read.
    void StreamIn(std::istream& is);

private:
    std::vector<std::unique_ptr<VeterinaryInfo>> m_Diagnostics;
    std::vector<std::unique_ptr<BiorhythmInfo>> m_Snapshots;
};
