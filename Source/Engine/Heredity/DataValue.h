#pragma once
// An attitude value: an allele plus an offset that fades back to 0 over time.
//
// Its stream record is the allele's 15 bytes followed by the offset (int32)
// and the centering rate (int32), 23 bytes, little-endian. The offset is
// brought up to date before it is written; the next-step time is not stored.
//
// The offset fades one unit per period of rate x 60 clock ticks (a tick is 17
// milliseconds of the platform clock). The first use of a value whose
// next-step time is 0 (new, loaded, or given a new offset) starts its first
// period; afterwards each period that has passed takes one unit, however
// often the value is read. A rate below 1 stops the fading.

#include <cstdint>

#include "Heredity/Allele.h"

class DataValue : public Allele {
public:
    static constexpr int32_t c_DefaultCenteringRate = 60;
    static constexpr int32_t c_StreamSize = 23;
    // Milliseconds per clock tick, and ticks per unit of the centering rate.
    static constexpr uint32_t c_MillisecondsPerTick = 17;
    static constexpr uint32_t c_TicksPerRateUnit = 60;

    DataValue();
    // Numeric: weight 100, weight type 1, combine type 0.
    DataValue(int center, int range);
    // Weight 100, weight type 1.
    explicit DataValue(bool multiState);
    // Copies the allele fields and the next-step time; offset 0, default
    // rate.
    DataValue(const DataValue& other);
    // Brings the source's offset up to date, then copies the allele fields,
    // offset and rate; the next-step time stays this value's own.
    DataValue& operator=(const DataValue& other);
    ~DataValue() override;

    // Centre plus the offset, after bringing the offset up to date.
    int32_t Center() const override;
    void StreamOut(std::ostream& os) const override;
    // A short record or a bad flag fails the stream and leaves the value as
    // it was.
    void StreamIn(std::istream& is) override;
    void Print() const override;

    // Lets the offset fade for the periods that have passed. The offset and
    // the next-step time are the value's clock-driven state, so this runs on
    // const values too.
    void Update() const;
    // Similarity to another value, 0 to 100: 50 when either is don't care;
    // for state sets 100 when they share a state, else 0; for numbers
    // 100 - d x 100 / (range + other range + 1), at least 0 (d the distance
    // of the centres, a negative range counting as 0).
    int32_t Overlap(const DataValue& other) const;

    // Sets the offset; its fading starts a new first period.
    void Offset(int32_t offset);
    int32_t GetOffset() const { return m_Offset; }
    void SetCenteringRate(int32_t rate) { m_CenteringRate = rate; }
    int32_t GetCenteringRate() const { return m_CenteringRate; }
    uint32_t GetNextStepTime() const { return m_NextStepTime; }

    // The allele's fields, offset and rate (never the next-step time).
    bool operator==(const DataValue& other) const;

private:
    mutable int32_t m_Offset = 0;
    int32_t m_CenteringRate = c_DefaultCenteringRate;
    mutable uint32_t m_NextStepTime = 0;
};
